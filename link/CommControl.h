#pragma once

#include "link/PortTable.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <stdexcept>

// A failure of the serial-port control: a number and a description, and for a
// port that does not open the port with its device and the system's own words,
// for messages in the user's language.
class CommError : public std::runtime_error {
public:
    CommError(int32_t number, const QString& description, QString device = {}, QString detail = {})
        : std::runtime_error(description.toStdString()), m_number(number),
          m_description(description), m_device(std::move(device)), m_detail(std::move(detail))
    {
    }
    int32_t Number() const { return m_number; }
    QString Description() const { return m_description; }
    QString Device() const { return m_device; }
    QString Detail() const { return m_detail; }

private:
    int32_t m_number;
    QString m_description;
    QString m_device;
    QString m_detail;
};

// The serial-port control a ComByte drives. Members that fail throw CommError;
// OnComm() is raised for received bytes and line events, CommEvent() tells which.
class CommControl : public QObject {
    Q_OBJECT
public:
    // Values of CommEvent().
    enum Event : int16_t {
        EvSend = 1,
        EvReceive = 2,
        EvCTS = 3,
        EvDSR = 4,
        EvCD = 5,
        EvRing = 6,
        EvEOF = 7,
        EventBreak = 1001,
        EventCTSTO = 1002,
        EventDSRTO = 1003,
        EventFrame = 1004,
        EventCDTO = 1005,
        EventOverrun = 1006,
        EventRxOver = 1008,
        EventRxParity = 1009,
        EventTxFull = 1010,
        EventDCB = 1011,
    };

    // Error numbers carried by CommError.
    enum ErrorNumber : int32_t {
        InvalidPropertyValue = 380,
        InvalidPortNumber = 8002,
        PortAlreadyOpen = 8005,
        DeviceNotAvailable = 8010,
        PortNotOpen = 8012,
        SettingsRefused = 8015,
        AccessDenied = 8016,
        // A network port (tcp://, modbus-tcp://).
        AddressInvalid = 8030,
        HostNotFound = 8031,
        ConnectionRefused = 8032,
        HostNotAnswering = 8033,
    };

    using QObject::QObject;

    virtual int16_t CommPort() const = 0;
    // How messages name the port: see PortTable::Name; a control that knows the
    // port's device names a network port by its address, as the user gave it.
    virtual QString PortName() const { return PortTable::Name(CommPort()); }
    virtual void setCommPort(int16_t port) = 0;
    // "baud,parity letter,data bits,stop bits", for example "9600,N,8,1".
    virtual void setSettings(const QString& settings) = 0;
    virtual bool PortOpen() const = 0;
    virtual void setPortOpen(bool open) = 0;
    virtual void setInputLen(int16_t length) = 0;
    virtual void setRThreshold(int16_t threshold) = 0;
    virtual void setSThreshold(int16_t threshold) = 0;
    // 0 text, 1 binary.
    virtual void setInputMode(int16_t mode) = 0;
    // 0 discards every byte waiting.
    virtual void setInBufferCount(int16_t count) = 0;
    // Queues the bytes for transmission and returns at once.
    virtual void setOutput(const QByteArray& bytes) = 0;
    // Returns and removes the bytes waiting.
    virtual QByteArray Input() = 0;
    virtual int16_t CommEvent() const = 0;
    // True once the device of an open port went away (an unplugged USB adapter),
    // until the port is opened again.
    virtual bool DeviceGone() const { return false; }
    // True once the other side of a network port closed the connection during use,
    // until the port is opened again.
    virtual bool ConnectionClosed() const { return false; }
    // For the log: the bytes a request travels as, and those its reply came as
    // (the reply as handed over is given). The same bytes on a serial line; a
    // Modbus TCP line shows its own frames.
    virtual QByteArray RequestOnLine(const QByteArray& frame) const { return frame; }
    virtual QByteArray ReplyOnLine(const QByteArray& reply) const { return reply; }
    // True where each receive event carries whole replies, the line itself telling
    // where a reply ends (Modbus TCP's length field): no pause to wait for.
    virtual bool WholeReplies() const { return false; }

signals:
    void OnComm();
};
