#include "link/NetworkLine.h"

#include "link/CommControl.h"
#include "link/ModbusCrc.h"

#include <QtEndian>

namespace {

// MBAP header: transaction, protocol (0), length of what follows, unit.
constexpr int HeaderSize = 7;
constexpr int LengthFieldEnd = 6;
// A Modbus PDU has at most 253 bytes; the length field counts the unit as well.
constexpr int MaximumLength = 254;

uint16_t word(const QByteArray& bytes, int at)
{
    return qFromBigEndian<uint16_t>(bytes.constData() + at);
}

void appendWord(QByteArray& bytes, uint16_t value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

} // namespace

NetworkLine::NetworkLine(const NetworkAddress& address, QObject* parent)
    : QObject(parent), m_address(address)
{
    connect(&m_socket, &QTcpSocket::readyRead, this, &NetworkLine::onReadyRead);
    // Queued: bytes that came before the end are handled first, and the owner may
    // close the line from its handler without doing so inside the socket's own call.
    connect(&m_socket, &QTcpSocket::disconnected, this, &NetworkLine::onGone, Qt::QueuedConnection);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &NetworkLine::onGone,
            Qt::QueuedConnection);
}

NetworkLine::~NetworkLine()
{
    m_open = false;
    m_socket.abort();
}

void NetworkLine::open(const QString& name)
{
    m_closedByPeer = false;
    m_stream.clear();
    m_replies.clear();
    m_socket.abort();
    // Requests leave at once: no waiting to gather small frames.
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket.connectToHost(m_address.host, m_address.port);
    if (m_socket.waitForConnected(ConnectTimeout)) {
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_open = true;
        return;
    }
    const QAbstractSocket::SocketError error = m_socket.error();
    const QString reason = m_socket.errorString();
    m_socket.abort();
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        throw CommError(CommControl::HostNotFound,
                        QStringLiteral("Host not found: %1 (%2)").arg(name, m_address.host));
    case QAbstractSocket::ConnectionRefusedError:
        throw CommError(CommControl::ConnectionRefused,
                        QStringLiteral("Connection refused: %1").arg(name));
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
        throw CommError(CommControl::HostNotAnswering,
                        QStringLiteral("No connection within %1 s: %2 (%3)")
                            .arg(ConnectTimeout / 1000)
                            .arg(name, reason));
    default:
        throw CommError(CommControl::DeviceNotAvailable,
                        QStringLiteral("%1: %2").arg(name, reason));
    }
}

void NetworkLine::close()
{
    m_open = false;
    m_socket.abort();
    m_stream.clear();
    m_replies.clear();
    m_repliesOnLine.clear();
}

void NetworkLine::onGone()
{
    if (!m_open)
        return;
    m_closedByPeer = true;
    close();
    emit lost();
}

void NetworkLine::write(const QByteArray& frame)
{
    if (m_address.framing == NetworkAddress::Framing::Rtu) {
        m_socket.write(frame);
        m_socket.flush();
        return;
    }
    if (frame.size() < 4)
        return;
    m_socket.write(Adu(frame, ++m_transaction));
    m_socket.flush();
}

QByteArray NetworkLine::Adu(const QByteArray& frame, uint16_t transaction)
{
    // Address, PDU, CRC: the PDU travels, the address becomes the unit.
    const QByteArray pdu = frame.mid(1, frame.size() - 3);
    QByteArray adu;
    appendWord(adu, transaction);
    appendWord(adu, 0);
    appendWord(adu, uint16_t(pdu.size() + 1));
    adu.append(frame.at(0));
    adu.append(pdu);
    return adu;
}

QByteArray NetworkLine::RequestOnLine(const QByteArray& frame) const
{
    if (m_address.framing == NetworkAddress::Framing::Rtu || frame.size() < 4)
        return frame;
    return Adu(frame, uint16_t(m_transaction + 1));
}

QByteArray NetworkLine::ReplyOnLine(const QByteArray& reply) const
{
    return m_address.framing == NetworkAddress::Framing::Rtu ? reply : m_repliesOnLine;
}

void NetworkLine::onReadyRead()
{
    if (m_address.framing == NetworkAddress::Framing::ModbusTcp) {
        takeReplies();
        if (m_replies.isEmpty())
            return;
    }
    emit readyRead();
}

void NetworkLine::takeReplies()
{
    m_stream += m_socket.readAll();
    while (m_stream.size() >= HeaderSize) {
        const uint16_t transaction = word(m_stream, 0);
        const uint16_t protocol = word(m_stream, 2);
        const int length = word(m_stream, 4);
        if (protocol != 0 || length < 2 || length > MaximumLength) {
            // Not Modbus TCP: handed on as it came, for the reply check to reject.
            m_replies += m_stream;
            m_repliesOnLine += m_stream;
            m_stream.clear();
            return;
        }
        if (m_stream.size() < LengthFieldEnd + length)
            return;
        const QByteArray adu = m_stream.left(LengthFieldEnd + length);
        m_stream.remove(0, LengthFieldEnd + length);
        if (transaction != m_transaction)
            continue;
        const QByteArray rtu = adu.mid(LengthFieldEnd);
        m_replies += rtu + ModbusCrc(rtu, int(rtu.size()));
        m_repliesOnLine += adu;
    }
}

qint64 NetworkLine::bytesAvailable() const
{
    return m_address.framing == NetworkAddress::Framing::Rtu ? m_socket.bytesAvailable()
                                                             : m_replies.size();
}

QByteArray NetworkLine::readAll()
{
    if (m_address.framing == NetworkAddress::Framing::Rtu)
        return m_socket.readAll();
    QByteArray replies;
    replies.swap(m_replies);
    return replies;
}

void NetworkLine::clearInput()
{
    // A gateway's stream keeps its framing: only replies already whole are dropped.
    if (m_address.framing == NetworkAddress::Framing::Rtu) {
        m_socket.readAll();
    } else {
        m_replies.clear();
        m_repliesOnLine.clear();
    }
}
