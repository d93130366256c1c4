/*
 * Stands in for the serial control in memory. Sent frames are kept in m_sent and announced by
 * frameSent, delivered bytes wait in m_input until Input() takes them all, and OnComm() is raised
 * for receives and line events. Sending, reading and discarding throw CommError PortNotOpen while
 * the port is closed.
 */
#include "support/FakeCommControl.h"

void FakeCommControl::setCommPort(int16_t port)
{
    // Valid ports run from 1 to m_lastValidPort, which is 255 unless a test lowers it; 0 or 256
    // throws InvalidPortNumber.
    if (port < 1 || port > m_lastValidPort)
        throw CommError(InvalidPortNumber, QStringLiteral("Invalid port number"));
    m_port = port;
}

void FakeCommControl::setPortOpen(bool open)
{
    // The failure is cleared before it is thrown, so only one open fails and the next one
    // succeeds.
    if (open && m_openFailure) {
        const CommError failure = *m_openFailure;
        m_openFailure.reset();
        throw failure;
    }
    m_open = open;
}

void FakeCommControl::setInBufferCount(int16_t count)
{
    if (!m_open)
        throw CommError(PortNotOpen, QStringLiteral("Port not open"));
    // Only a count of zero empties the buffer, but every call is counted as a discard.
    if (count == 0)
        m_input.clear();
    ++m_discards;
}

void FakeCommControl::setOutput(const QByteArray& bytes)
{
    if (!m_open)
        throw CommError(PortNotOpen, QStringLiteral("Port not open"));
    m_sent << bytes;
    emit frameSent(bytes);
}

QByteArray FakeCommControl::Input()
{
    if (!m_open)
        throw CommError(PortNotOpen, QStringLiteral("Port not open"));
    QByteArray bytes;
    bytes.swap(m_input);
    return bytes;
}

void FakeCommControl::deliver(const QByteArray& bytes)
{
    m_input += bytes;
    // With RThreshold left at its default of -1, or set to 0, the bytes are only buffered and no
    // event is raised.
    if (m_rThreshold > 0)
        raiseEvent(EvReceive);
}

void FakeCommControl::raiseEvent(int16_t event)
{
    m_event = event;
    emit OnComm();
}

void FakeCommControl::failNextOpen(int32_t number, const QString& description)
{
    m_openFailure = CommError(number, description);
}
