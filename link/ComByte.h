#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class CommControl;
class objTimer;

// The serial channel: sends one frame at a time over a serial-port control and
// collects the answer, which ends when no byte has come for 100 ms.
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
    // answer time-out. Nothing is sent on a closed port.
    void Invia(const QByteArray& bbyte, bool Risposta);
    bool PortIsOpen() const;

    bool Ricezione() const { return m_window; }
    void setRicezione(bool bNewValue);
    int32_t Timeout() const;
    void setTimeout(int32_t lNewValue);
    int16_t CommPort() const;
    void setCommPort(int16_t iNewValue);
    void setSettings(const QString& settings);

signals:
    void Ricezione(const QByteArray& bbyte, int16_t dimensione);
    void Errore(int32_t TipoErrore, const QString& str);

private:
    void m_com_OnComm();
    void receive();
    void tmrRicezione_Timer();
    void tmrTimeout_Timer();
    void releaseTimers();

    QPointer<CommControl> m_com;
    objTimer* tmrTimeout = nullptr;
    objTimer* tmrRicezione = nullptr;
    QByteArray RxBuffer;
    int16_t m_rxCount = 0;
    bool m_window = false;
};
