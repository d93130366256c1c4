/*
 * Carries RTU frames to a network module through a NetworkSocket, either unchanged or translated
 * to Modbus TCP. On the way out, write wraps each frame in an ADU with a fresh transaction number.
 * On the way in, the socket callback reaches onReadyRead, which for Modbus TCP first lets
 * takeReplies cut whole ADUs from m_stream, keep those of the current transaction and rebuild them
 * as RTU frames with a computed CRC in m_replies, while the raw ADUs collect in m_repliesOnLine
 * for the log. readyRead is emitted only once replies exist, and readAll then empties m_replies.
 */
#include "link/NetworkLine.h"

#include "link/CommControl.h"
#include "link/ModbusCrc.h"

#include <QtEndian>

namespace {

// MBAP header: transaction, protocol (0), length of what follows, unit.
constexpr int HeaderSize = 7;
// A whole ADU is 6 + length bytes; the reply to a 1-register read has unit, function, count and 2
// data bytes, length 5, so 11 bytes.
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

// When no socket can be made, m_socketError holds the reason and open reports it.
NetworkLine::NetworkLine(const NetworkAddress& address, QObject* parent)
    : QObject(parent), m_address(address),
      m_socket(NetworkSocket::Make([this] { onReadyRead(); }, [this] { onGone(); }, &m_socketError))
{
}

NetworkLine::~NetworkLine()
{
    // Cleared before the socket is destroyed, so a gone callback during teardown finds the line
    // closed and emits nothing.
    m_open = false;
    m_socket.reset();
}

void NetworkLine::open(const QString& name)
{
    m_closedByPeer = false;
    m_stream.clear();
    m_replies.clear();
    if (!m_socket)
        throw CommError(CommControl::DeviceNotAvailable,
                        QStringLiteral("%1: %2").arg(name, m_socketError), name, m_socketError);
    QString reason;
    switch (m_socket->Connect(m_address.host, m_address.port, ConnectTimeout, &reason)) {
    case NetworkSocket::Failure::None: m_open = true; return;
    case NetworkSocket::Failure::HostNotFound:
        throw CommError(CommControl::HostNotFound,
                        QStringLiteral("Host not found: %1 (%2)").arg(name, m_address.host));
    case NetworkSocket::Failure::Refused:
        throw CommError(CommControl::ConnectionRefused,
                        QStringLiteral("Connection refused: %1").arg(name));
    case NetworkSocket::Failure::NoAnswer:
        throw CommError(CommControl::HostNotAnswering,
                        QStringLiteral("No connection within %1 s: %2 (%3)")
                            .arg(ConnectTimeout / 1000)
                            .arg(name, reason));
    case NetworkSocket::Failure::Other: break;
    }
    throw CommError(CommControl::DeviceNotAvailable, QStringLiteral("%1: %2").arg(name, reason));
}

void NetworkLine::close()
{
    m_open = false;
    if (m_socket)
        m_socket->Abort();
    m_stream.clear();
    m_replies.clear();
    m_repliesOnLine.clear();
}

void NetworkLine::onGone()
{
    // close sets m_open false before Abort, so a callback caused by our own abort returns here
    // instead of reporting a loss.
    if (!m_open)
        return;
    m_closedByPeer = true;
    close();
    emit lost();
}

void NetworkLine::write(const QByteArray& frame)
{
    if (!m_socket)
        return;
    if (m_address.framing == NetworkAddress::Framing::Rtu) {
        m_socket->Write(frame);
        return;
    }
    // Fewer than 4 bytes cannot hold address, at least one PDU byte and the CRC.
    if (frame.size() < 4)
        return;
    // Incremented before sending, so m_transaction is the number of the request in flight that
    // takeReplies matches; as uint16_t it wraps from 65535 to 0.
    m_socket->Write(Adu(frame, ++m_transaction));
}

QByteArray NetworkLine::Adu(const QByteArray& frame, uint16_t transaction)
{
    // Address, PDU, CRC: the PDU travels, the address becomes the unit.
    const QByteArray pdu = frame.mid(1, frame.size() - 3);
    QByteArray adu;
    appendWord(adu, transaction);
    appendWord(adu, 0);
    // Example: 01 03 00 0A 00 01 plus CRC gives PDU 03 00 0A 00 01 and length 6, so the 12-byte
    // ADU is transaction, 00 00, 00 06, 01, PDU.
    appendWord(adu, uint16_t(pdu.size() + 1));
    adu.append(frame.at(0));
    adu.append(pdu);
    return adu;
}

QByteArray NetworkLine::RequestOnLine(const QByteArray& frame) const
{
    if (m_address.framing == NetworkAddress::Framing::Rtu || frame.size() < 4)
        return frame;
    // Predicts the next transaction without changing state, so the logged frame matches the one
    // write sends next.
    return Adu(frame, uint16_t(m_transaction + 1));
}

QByteArray NetworkLine::ReplyOnLine(const QByteArray& reply) const
{
    // For Modbus TCP the argument is ignored: all raw ADUs since the last clear are returned.
    return m_address.framing == NetworkAddress::Framing::Rtu ? reply : m_repliesOnLine;
}

void NetworkLine::onReadyRead()
{
    if (m_address.framing == NetworkAddress::Framing::ModbusTcp) {
        takeReplies();
        // Without a whole reply the channel is not woken by a partial ADU.
        if (m_replies.isEmpty())
            return;
    }
    emit readyRead();
}

void NetworkLine::takeReplies()
{
    m_stream += m_socket->ReadAll();
    while (m_stream.size() >= HeaderSize) {
        const uint16_t transaction = word(m_stream, 0);
        const uint16_t protocol = word(m_stream, 2);
        const int length = word(m_stream, 4);
        // Length 2 is the least a unit and a function byte need.
        if (protocol != 0 || length < 2 || length > MaximumLength) {
            // Not Modbus TCP: handed on as it came, for the reply check to reject.
            m_replies += m_stream;
            m_repliesOnLine += m_stream;
            m_stream.clear();
            return;
        }
        // Not whole yet: the bytes stay in m_stream for the next read.
        if (m_stream.size() < LengthFieldEnd + length)
            return;
        const QByteArray adu = m_stream.left(LengthFieldEnd + length);
        m_stream.remove(0, LengthFieldEnd + length);
        // The stale ADU is already removed, so the loop goes on to the next one.
        if (transaction != m_transaction)
            continue;
        const QByteArray rtu = adu.mid(LengthFieldEnd);
        // The unit byte plus the PDU is the RTU frame without its CRC; appending one lets the RTU
        // reply checks judge it.
        m_replies += rtu + ModbusCrc(rtu, int(rtu.size()));
        m_repliesOnLine += adu;
    }
}

qint64 NetworkLine::bytesAvailable() const
{
    if (m_address.framing == NetworkAddress::Framing::ModbusTcp)
        return m_replies.size();
    return m_socket ? m_socket->BytesAvailable() : 0;
}

QByteArray NetworkLine::readAll()
{
    if (m_address.framing == NetworkAddress::Framing::Rtu)
        return m_socket ? m_socket->ReadAll() : QByteArray();
    QByteArray replies;
    // The swap hands over the replies and leaves m_replies empty in one step.
    replies.swap(m_replies);
    return replies;
}

void NetworkLine::clearInput()
{
    // A gateway's stream keeps its framing: only replies already whole are dropped.
    if (m_address.framing == NetworkAddress::Framing::Rtu) {
        if (m_socket)
            m_socket->ReadAll();
    } else {
        // m_stream is kept, so a half-received ADU stays aligned with its header.
        m_replies.clear();
        m_repliesOnLine.clear();
    }
}
