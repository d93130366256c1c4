/*
 * Serves loopback TCP connections and ends each one in a chosen way once its first bytes arrive.
 * listen() binds a port the system picks. accept() runs on each newConnection signal and sets up
 * every pending socket. On the socket's first readyRead, it closes, resets or silently drains the
 * socket according to m_end.
 */
#include "support/HangingUpPeer.h"

#include <QTcpSocket>

#include <sys/socket.h>

HangingUpPeer::HangingUpPeer(End end) : m_end(end)
{
    connect(&m_listener, &QTcpServer::newConnection, this, &HangingUpPeer::accept);
}

bool HangingUpPeer::listen()
{
    return m_listener.listen(QHostAddress::LocalHost, 0);
}

void HangingUpPeer::accept()
{
    // Loops because one newConnection signal may stand for several queued connections.
    while (QTcpSocket* client = m_listener.nextPendingConnection()) {
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::readyRead, client, [this, client] {
            switch (m_end) {
            case End::Close: client->disconnectFromHost(); break;
            case End::Reset: {
                // Closing with a zero linger time sends a reset rather than the end.
                const linger now{1, 0};
                ::setsockopt(int(client->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now,
                             sizeof now);
                client->abort();
                client->deleteLater();
                break;
            }
            // Discarding the bytes keeps the connection open, with no reply ever sent.
            case End::Silent: client->readAll(); break;
            }
        });
    }
}
