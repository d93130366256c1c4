#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>

#include <cstdint>

// A TCP server on a free port of 127.0.0.1 that ends each connection the way a
// device server or a gateway may, once the client's first request has arrived:
// closing it, resetting it, or never answering. It serves from the event loop:
// the test waits with one running.
class HangingUpPeer : public QObject {
public:
    enum class End {
        Close,  // closes the connection (a server that stops, or ends the session)
        Reset,  // resets it (a server killed with the request unread, a firewall)
        Silent, // keeps it open and never answers
    };

    explicit HangingUpPeer(End end);
    bool listen();
    uint16_t port() const { return m_listener.serverPort(); }

private:
    void accept();

    End m_end;
    QTcpServer m_listener;
};
