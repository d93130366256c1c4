/*
 * Sends frames one at a time over a CommControl and gathers each answer into a fixed 256-byte
 * buffer. Init attaches the control, builds both timers and opens the port. Invia opens the
 * reception window and starts the time-out before the frame leaves. receive, driven by the
 * control's OnComm, appends each burst and restarts the end-of-answer timer, whose firing closes
 * the window and raises Ricezione. The time-out timer instead closes the window and raises Errore,
 * and every Errore first stores a LinkFault in m_fault for Fault().
 */
#include "link/ComByte.h"

#include "link/CommControl.h"
#include "link/NetworkAddress.h"
#include "utility/objTimer.h"

#include <algorithm>
#include <iterator>

namespace {

// Pairs a control's line event with the reason stored in the fault and the text raised in Errore.
struct LineEvent {
    int16_t event;
    LinkFault::Reason reason;
    const char* text;
};
constexpr LineEvent LineEvents[] = {
    {CommControl::EventBreak, LinkFault::Reason::Break, "A Break was received"},
    {CommControl::EventFrame, LinkFault::Reason::Framing, "Framing Error"},
    {CommControl::EventOverrun, LinkFault::Reason::Overrun, "Data Lost"},
    {CommControl::EventRxOver, LinkFault::Reason::ReceiveOverflow, "Receive buffer overflow"},
    {CommControl::EventRxParity, LinkFault::Reason::Parity, "Parity Error"},
    {CommControl::EventTxFull, LinkFault::Reason::TransmitFull, "Transmit buffer full"},
    {CommControl::EventDCB, LinkFault::Reason::PortState, "Unexpected error retrieving DCB"},
};

// Numbers not listed here fall back to PortError.
LinkFault::Reason portFailureReason(const CommError& error)
{
    switch (error.Number()) {
    case CommControl::InvalidPortNumber: return LinkFault::Reason::NoDevice;
    case CommControl::PortAlreadyOpen: return LinkFault::Reason::PortInUse;
    case CommControl::AccessDenied: return LinkFault::Reason::AccessDenied;
    case CommControl::SettingsRefused: return LinkFault::Reason::SettingsRefused;
    case CommControl::AddressInvalid: return LinkFault::Reason::AddressInvalid;
    case CommControl::HostNotFound: return LinkFault::Reason::HostNotFound;
    case CommControl::ConnectionRefused: return LinkFault::Reason::ConnectionRefused;
    case CommControl::HostNotAnswering: return LinkFault::Reason::HostNotAnswering;
    case CommControl::DeviceNotAvailable:
        // Without the system's own words the device simply is not there.
        return error.Detail().isEmpty() ? LinkFault::Reason::DeviceNotFound
                                        : LinkFault::Reason::PortError;
    default: return LinkFault::Reason::PortError;
    }
}

} // namespace

ComByte::ComByte(QObject* parent) : QObject(parent) {}

void ComByte::Init(CommControl* ctlCom, const QString& Setting, int16_t CommPort, int32_t Timeout)
{
    // A second Init closes the earlier control and cuts its signals, so its OnComm no longer
    // reaches this channel.
    if (m_com) {
        PortOpen(false);
        disconnect(m_com, nullptr, this, nullptr);
    }
    m_com = ctlCom;
    connect(m_com, &CommControl::OnComm, this, &ComByte::m_com_OnComm);

    // Sized to the full buffer up front because receive writes into it in place and Ricezione
    // hands out all 256 bytes.
    RxBuffer = QByteArray(BufferSize, '\0');
    m_rxCount = 0;
    m_window = false;

    // Both timers exist before the port is configured, so a failing Init leaves a
    // channel whose members still work.
    releaseTimers();
    tmrTimeout = new objTimer;
    tmrTimeout->setParent(this);
    tmrTimeout->setInterval(Timeout);
    connect(tmrTimeout, &objTimer::Timer, this, &ComByte::tmrTimeout_Timer);
    tmrRicezione = new objTimer;
    tmrRicezione->setParent(this);
    // This is only the starting interval; receive sets it again for each burst.
    tmrRicezione->setInterval(EndOfAnswerPause);
    connect(tmrRicezione, &objTimer::Timer, this, &ComByte::tmrRicezione_Timer);

    m_com->setSettings(Setting);
    m_com->setCommPort(CommPort);
    // A failure to open is caught inside PortOpen and raised as Errore, so Init itself returns
    // normally.
    PortOpen(true);
}

void ComByte::PortOpen(bool Stato)
{
    if (!m_com)
        return;
    if (!Stato) {
        // No answer can come on a closed port: a pending time-out or end of answer
        // would only report a stale exchange later, and an open window would refuse
        // the first send after the port is opened again.
        if (tmrTimeout)
            tmrTimeout->setEnabled(false);
        if (tmrRicezione)
            tmrRicezione->setEnabled(false);
        m_window = false;
    }
    try {
        // The input settings are applied on every call, opening or closing, while setPortOpen is
        // called only when the state differs, so repeated calls do not toggle the port.
        m_com->setInputLen(0);
        m_com->setRThreshold(1);
        m_com->setSThreshold(0);
        m_com->setInputMode(1);
        if (m_com->PortOpen() != Stato)
            m_com->setPortOpen(Stato);
    } catch (const CommError& error) {
        const QString port = m_com->PortName();
        m_fault =
            PortFault(portFailureReason(error), error.Device(),
                      error.Detail().isEmpty() && error.Device().isEmpty() ? error.Description()
                                                                           : error.Detail());
        emit Errore(ErroreLinea, QStringLiteral("Porta Seriale: ") + port + QLatin1Char('\r') +
                                     QStringLiteral("Errore n. ") +
                                     QString::number(error.Number()) + QStringLiteral(": ") +
                                     error.Description());
    }
}

void ComByte::PortClose()
{
    if (tmrTimeout)
        tmrTimeout->setEnabled(false);
    if (tmrRicezione)
        tmrRicezione->setEnabled(false);
    // The timers were stopped above because PortOpen returns at once when no control is attached.
    PortOpen(false);
    releaseTimers();
    if (m_com)
        disconnect(m_com, nullptr, this, nullptr);
    // From here PortIsOpen is false, so Invia sends nothing and raises nothing.
    m_com = nullptr;
}

void ComByte::releaseTimers()
{
    // deleteLater: PortClose may run inside a timer's own event.
    for (objTimer* timer : {tmrTimeout, tmrRicezione}) {
        if (timer) {
            timer->setEnabled(false);
            disconnect(timer, nullptr, this, nullptr);
            timer->deleteLater();
        }
    }
    // Null pointers make Timeout return 0 and setTimeout and PortOpen skip the timers.
    tmrTimeout = nullptr;
    tmrRicezione = nullptr;
}

void ComByte::Invia(const QByteArray& bbyte, bool Risposta, AnswerCheck complete)
{
    // A closed port drops the frame silently, with no Errore and no fault.
    if (!PortIsOpen())
        return;
    // An open window means an answer is still awaited; the send is refused rather than queued.
    if (m_window) {
        m_fault = PortFault(LinkFault::Reason::SendRefused);
        emit Errore(ErroreSequenza, QStringLiteral("Invio non abilitato, in attesa di ricezione"));
        return;
    }
    // The reception opens (and stale input is dropped) before the frame leaves: the
    // line takes it at once, and a quick answer must find the window open.
    if (Risposta) {
        // Replaced on every send that expects an answer; an empty check means fast mode never
        // shortens the pause.
        m_answerComplete = std::move(complete);
        tmrTimeout->setEnabled(true);
        m_rxCount = 0;
        setRicezione(true);
    }
    // Without Risposta the window stays as it was, so no time-out runs, and bytes arriving on a
    // closed window are reported as a sequence error.
    m_com->setOutput(bbyte);
}

LinkFault ComByte::PortFault(LinkFault::Reason reason, const QString& device,
                             const QString& detail) const
{
    // Port name and network flag are filled only while a control is attached; otherwise they keep
    // their defaults.
    LinkFault fault;
    fault.reason = reason;
    if (m_com) {
        fault.port = m_com->PortName();
        fault.network = NetworkAddress::IsNetwork(fault.port);
    }
    fault.device = device;
    fault.detail = detail;
    return fault;
}

bool ComByte::DeviceGone() const
{
    return m_com && m_com->DeviceGone();
}

QByteArray ComByte::RequestOnLine(const QByteArray& frame) const
{
    // Without a control the frame is returned unchanged.
    return m_com ? m_com->RequestOnLine(frame) : frame;
}

QByteArray ComByte::ReplyOnLine(const QByteArray& reply) const
{
    return m_com ? m_com->ReplyOnLine(reply) : reply;
}

bool ComByte::PortIsOpen() const
{
    return m_com && m_com->PortOpen();
}

void ComByte::setRicezione(bool bNewValue)
{
    if (!PortIsOpen())
        return;
    // Closing the window stops only the end-of-answer timer; the time-out is stopped by its
    // callers.
    m_window = bNewValue;
    if (bNewValue) {
        m_com->setInBufferCount(0);
        m_rxCount = 0;
    } else {
        tmrRicezione->setEnabled(false);
    }
}

int32_t ComByte::Timeout() const
{
    return tmrTimeout ? tmrTimeout->Interval() : 0;
}

void ComByte::setTimeout(int32_t lNewValue)
{
    if (tmrTimeout)
        tmrTimeout->setInterval(lNewValue);
}

int16_t ComByte::CommPort() const
{
    return m_com ? m_com->CommPort() : 0;
}

void ComByte::setCommPort(int16_t iNewValue)
{
    if (m_com)
        m_com->setCommPort(iNewValue);
}

void ComByte::setSettings(const QString& settings)
{
    if (m_com)
        m_com->setSettings(settings);
}

void ComByte::m_com_OnComm()
{
    // A CommError while reading the input becomes a line error with reason PortError.
    const int16_t event = m_com->CommEvent();
    if (event == CommControl::EvReceive) {
        try {
            receive();
        } catch (const CommError& error) {
            m_fault = PortFault(LinkFault::Reason::PortError, {}, error.Description());
            emit Errore(ErroreLinea, error.Description());
        }
        return;
    }
    // Events not in the table are ignored and leave the window and timers as they are.
    const auto* line = std::find_if(std::begin(LineEvents), std::end(LineEvents),
                                    [event](const LineEvent& e) { return e.event == event; });
    if (line == std::end(LineEvents))
        return;
    // The control reports a device that went away, and a network connection the
    // other side closed, as a lost-data event; the technician is told what happened.
    m_fault = PortFault(m_com->DeviceGone()         ? LinkFault::Reason::DeviceGone
                        : m_com->ConnectionClosed() ? LinkFault::Reason::ConnectionClosed
                                                    : line->reason);
    emit Errore(ErroreLinea, QString::fromLatin1(line->text));
}

void ComByte::receive()
{
    // Stray bytes are flushed from the control and reported; no timer is touched.
    if (!m_window) {
        m_com->setInBufferCount(0);
        m_fault = PortFault(LinkFault::Reason::UnexpectedBytes);
        emit Errore(ErroreSequenza, QStringLiteral("Ricevuti caratteri non in Ricezione"));
        return;
    }
    // The time-out therefore bounds only the wait for the first byte; later gaps are bounded by
    // the end-of-answer pause.
    tmrTimeout->setEnabled(false);
    tmrRicezione->setEnabled(false);
    const QByteArray bytes = m_com->Input();
    // Bytes beyond the buffer's end are dropped.
    const int room = BufferSize - m_rxCount;
    // With 250 bytes held and 10 arriving, room is 6, taken is 6 and the count reaches 256; later
    // bursts take nothing.
    const int taken = std::min<int>(room, bytes.size());
    RxBuffer.replace(m_rxCount, taken, bytes.constData(), taken);
    m_rxCount = static_cast<int16_t>(m_rxCount + taken);
    // A line that delimits replies itself has handed over a whole one.
    const bool whole = m_com->WholeReplies();
    // The check sees only this answer's bytes, the first m_rxCount of the buffer.
    const bool complete =
        m_fastReplies && m_answerComplete && m_answerComplete(RxBuffer.left(m_rxCount));
    // Re-enabling restarts the timer, so each burst decides the pause again: 0 on a line that
    // delimits replies, 4 ms once the check passes, else 100 ms.
    tmrRicezione->setInterval(whole ? 0 : complete ? CompleteAnswerPause : EndOfAnswerPause);
    tmrRicezione->setEnabled(true);
}

void ComByte::tmrRicezione_Timer()
{
    // Stopped here too: the setter does nothing once the port has gone.
    tmrRicezione->setEnabled(false);
    // The window closes before the event so that a handler may send the next frame.
    setRicezione(false);
    // A copy: the owner may release the channel while it handles the answer.
    const QByteArray buffer = RxBuffer;
    // Raised last: nothing of this object is used afterwards, since the handler may delete it.
    emit Ricezione(buffer, m_rxCount);
}

void ComByte::tmrTimeout_Timer()
{
    // Closing the window makes a late reply count as stray bytes instead of an answer.
    tmrTimeout->setEnabled(false);
    setRicezione(false);
    m_fault = PortFault(LinkFault::Reason::Timeout);
    emit Errore(ErroreTimeout, QStringLiteral("Timeout"));
}
