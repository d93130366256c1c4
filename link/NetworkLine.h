#pragma once

#include "link/NetworkAddress.h"
#include "link/NetworkSocket.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>
#include <memory>

// The line to a module behind the network: a TCP connection to a serial device
// server (RTU frames carried unchanged) or to a Modbus TCP gateway. With a gateway
// the RTU frames the program builds travel as Modbus TCP (the MBAP header in place
// of address and CRC) and each reply comes back as the RTU frame the module would
// have sent, its CRC computed here, so that the channel and the reply checks work
// as on a serial line. A gateway's reply is handed on once its length field says it
// is whole; a reply to an earlier request (another transaction) is dropped. The
// connection itself is a NetworkSocket, from the library that alone loads Qt Network.
class NetworkLine : public QObject {
    Q_OBJECT
public:
    // How long opening waits for the name and the connection.
    static constexpr int ConnectTimeout = 3000;

    explicit NetworkLine(const NetworkAddress& address, QObject* parent = nullptr);
    ~NetworkLine() override;

    const NetworkAddress& Address() const { return m_address; }
    // Connects; a failure throws CommError (HostNotFound, ConnectionRefused,
    // HostNotAnswering or DeviceNotAvailable, the last also when the network
    // library cannot be loaded) naming `name`, the port as the user gave it.
    void open(const QString& name);
    void close();
    bool isOpen() const { return m_open; }
    // True once the other side closed the connection (or it broke) while open.
    bool closedByPeer() const { return m_closedByPeer; }

    void write(const QByteArray& frame);
    // Modbus TCP: the frame a request goes out as next, and the frames of the
    // replies handed over since the input was last cleared. RTU: as given.
    QByteArray RequestOnLine(const QByteArray& frame) const;
    QByteArray ReplyOnLine(const QByteArray& reply) const;
    qint64 bytesAvailable() const;
    QByteArray readAll();
    void clearInput();

signals:
    void readyRead();
    // The connection went away while open; the line is closed.
    void lost();

private:
    void onReadyRead();
    void onGone();
    // Modbus TCP: whole replies taken off the stream into m_replies.
    void takeReplies();
    // The Modbus TCP frame of an RTU frame (address, PDU, CRC).
    static QByteArray Adu(const QByteArray& frame, uint16_t transaction);

    NetworkAddress m_address;
    // Why the network library could not be loaded, if it could not; then no socket.
    QString m_socketError;
    std::unique_ptr<NetworkSocket> m_socket;
    bool m_open = false;
    bool m_closedByPeer = false;
    uint16_t m_transaction = 0;
    QByteArray m_stream;        // Modbus TCP bytes of a reply not yet whole
    QByteArray m_replies;       // Modbus TCP replies as RTU frames, not yet read
    QByteArray m_repliesOnLine; // the same as they came, until the input is cleared
};
