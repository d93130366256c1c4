#pragma once

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>

// Relays one client at a time on a free port of 127.0.0.1 to a server, and can
// end the client's connection as a given request arrives (that request not passed
// on): a device server that closes the connection in the middle of a job. Every
// request of the program is 8 bytes, so the Nth request starts at byte 8(N-1);
// requests are counted over every connection since the cut was set (a job may
// connect more than once).
// It serves from the event loop: the test waits with one running.
class TcpRelay : public QObject {
    Q_OBJECT
public:
    static constexpr int RequestSize = 8;

    explicit TcpRelay(uint16_t serverPort);
    bool listen();
    uint16_t port() const { return m_listener.serverPort(); }
    // Closes the client's connection when its Nth request arrives; 0 never.
    void CutAtRequest(int request)
    {
        m_cutAt = request;
        m_received = 0;
    }

private:
    void accept();
    void fromClient();

    uint16_t m_serverPort;
    QTcpServer m_listener;
    QPointer<QTcpSocket> m_client;
    QPointer<QTcpSocket> m_server;
    qint64 m_received = 0;
    int m_cutAt = 0;
};
