#pragma once

#include "link/LinkFault.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

class CommControl;
class objTimer;

// The serial channel: sends one frame at a time over a serial-port control and
// collects the answer, which ends when no byte has come for 100 ms (at once on a
// line that delimits replies itself, CommControl::WholeReplies).
//
// Fast reply mode (off by default): a send may say how its answer is known to be
// complete. Once the bytes received pass that check, the answer ends after a
// silence of CompleteAnswerPause instead; any further byte within it makes the
// answer incomplete again, and every other answer (shorter, longer, corrupt)
// still ends on the 100 ms rule, so failures end exactly as without fast mode.
//
// Events, raised synchronously from the member or timer event that finds them:
// - Ricezione(bbyte, dimensione): an answer is complete; bbyte is the whole
//   256-byte reception buffer, of which the first dimensione bytes are this answer
//   (bytes beyond are left from earlier answers; bytes of an answer beyond the
//   256th are dropped).
// - Errore(TipoErrore, str): 0 time-out, 1 line or port error, 2 sequence error.
// Handlers may send the next frame, and may delete the channel (it is not touched
// after an event is raised).
//
// The event Ricezione shares its name with the property Ricezione(); connect it as
// qOverload<const QByteArray&, int16_t>(&ComByte::Ricezione).
class ComByte : public QObject {
    Q_OBJECT
public:
    static constexpr int BufferSize = 256;
    static constexpr int32_t EndOfAnswerPause = 100;
    // 3.5 byte times at 9600 baud 8N1 (3.6 ms): bytes that follow a complete
    // answer at once belong to the same burst and still count.
    static constexpr int32_t CompleteAnswerPause = 4;

    // Whether bytes received so far are a whole answer.
    using AnswerCheck = std::function<bool(const QByteArray& received)>;

    enum TipoErrore : int32_t { ErroreTimeout = 0, ErroreLinea = 1, ErroreSequenza = 2 };

    explicit ComByte(QObject* parent = nullptr);

    // Attaches the port, creates the timers and the buffer, configures and opens the
    // port. A failure to open is raised as Errore before Init returns; a CommError
    // from setting Setting or CommPort (an unknown port number) reaches the caller.
    void Init(CommControl* ctlCom, const QString& Setting, int16_t CommPort, int32_t Timeout);
    void PortOpen(bool Stato);
    // Stops both timers, closes the port, releases the timers and the port.
    void PortClose();
    // Sends the bytes; with Risposta, opens the reception window and starts the
    // answer time-out. Nothing is sent on a closed port. `complete` tells when the
    // answer is whole, for fast reply mode.
    void Invia(const QByteArray& bbyte, bool Risposta, AnswerCheck complete = {});
    bool PortIsOpen() const;
    // The device of the open port went away (see CommControl::DeviceGone).
    bool DeviceGone() const;
    // Why the last Errore was raised, for a message in the user's language.
    const LinkFault& Fault() const { return m_fault; }
    // For the log: a request and a reply as they travel (see CommControl).
    QByteArray RequestOnLine(const QByteArray& frame) const;
    QByteArray ReplyOnLine(const QByteArray& reply) const;

    bool Ricezione() const { return m_window; }
    void setRicezione(bool bNewValue);
    int32_t Timeout() const;
    void setTimeout(int32_t lNewValue);
    int16_t CommPort() const;
    void setCommPort(int16_t iNewValue);
    void setSettings(const QString& settings);
    bool FastReplies() const { return m_fastReplies; }
    void setFastReplies(bool fast) { m_fastReplies = fast; }

signals:
    void Ricezione(const QByteArray& bbyte, int16_t dimensione);
    void Errore(int32_t TipoErrore, const QString& str);

private:
    void m_com_OnComm();
    void receive();
    void tmrRicezione_Timer();
    void tmrTimeout_Timer();
    void releaseTimers();
    // A fault on the attached port, which it names as the user knows it.
    LinkFault PortFault(LinkFault::Reason reason, const QString& device = {},
                        const QString& detail = {}) const;

    QPointer<CommControl> m_com;
    objTimer* tmrTimeout = nullptr;
    objTimer* tmrRicezione = nullptr;
    QByteArray RxBuffer;
    int16_t m_rxCount = 0;
    bool m_window = false;
    bool m_fastReplies = false;
    AnswerCheck m_answerComplete;
    LinkFault m_fault;
};
