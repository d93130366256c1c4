/*
 * Sits between a client and a server on localhost, copying bytes both ways, and can cut the client
 * off at a chosen request. accept pairs each new client with a fresh connection to the server and
 * drops any earlier pair. fromClient forwards the client's bytes and counts them against the cut.
 */
#include "support/TcpRelay.h"

TcpRelay::TcpRelay(uint16_t serverPort) : m_serverPort(serverPort)
{
    connect(&m_listener, &QTcpServer::newConnection, this, &TcpRelay::accept);
}

bool TcpRelay::listen()
{
    return m_listener.listen(QHostAddress::LocalHost, 0);
}

void TcpRelay::accept()
{
    while (QTcpSocket* client = m_listener.nextPendingConnection()) {
        // Only the latest client is relayed; the previous pair is deleted once control returns to
        // the event loop.
        if (m_client)
            m_client->deleteLater();
        if (m_server)
            m_server->deleteLater();
        m_client = client;
        m_server = new QTcpSocket(this);
        m_server->connectToHost(QHostAddress::LocalHost, m_serverPort);
        // The program's first request follows its connection at once.
        m_server->waitForConnected(3000);
        connect(client, &QTcpSocket::readyRead, this, &TcpRelay::fromClient);
        connect(m_server, &QTcpSocket::readyRead, client,
                [client, server = m_server] { client->write(server->readAll()); });
        connect(client, &QTcpSocket::disconnected, m_server, &QTcpSocket::disconnectFromHost);
        connect(m_server, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
    }
}

void TcpRelay::fromClient()
{
    const QByteArray bytes = m_client->readAll();
    // For a cut at request 3 the limit is 16 bytes: with 10 bytes already sent, a 10-byte read
    // passes 6 on, and then both sides are closed.
    const qint64 cutAtByte = qint64(m_cutAt - 1) * RequestSize;
    if (m_cutAt > 0 && m_received + bytes.size() > cutAtByte) {
        // What came before the cut still goes on; the request at the cut does not.
        m_server->write(bytes.left(cutAtByte - m_received));
        // m_received stays at the limit, so after a cut any later bytes on any connection cause
        // another cut, with nothing passed on.
        m_received = cutAtByte;
        m_client->disconnectFromHost();
        m_server->disconnectFromHost();
        return;
    }
    m_received += bytes.size();
    m_server->write(bytes);
}
