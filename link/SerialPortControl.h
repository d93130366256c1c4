#pragma once

#include "link/CommControl.h"
#include "link/PortTable.h"

#include <QSerialPort>

#include <memory>

class NetworkLine;

// The program's serial-port control over a QSerialPort. The port number names a
// device through PortTable, with the port map its creator gives it; a port that
// names a network address (tcp://, modbus-tcp://, see NetworkAddress) opens a
// NetworkLine instead, the line settings then being the device server's. A
// connection the other side closes is lost like a device that goes away (EventOverrun,
// the port closed), with ConnectionClosed() true; messages name a network port
// by its address. Received bytes raise OnComm()
// with EvReceive while RThreshold is above 0; a failing line raises it with a line event:
//   device gone (adapter pulled, pty closed) -> EventOverrun ("Data Lost"), and the
//                                               port is closed
//   write failure                            -> EventTxFull
//   unknown failure                          -> EventDCB
// A read error on a line that has not hung up (a pty after a discard raises one)
// is not a line event. Transmit events are not raised.
class SerialPortControl : public CommControl {
    Q_OBJECT
public:
    explicit SerialPortControl(QObject* parent = nullptr, PortTable::PortMap ports = {});
    ~SerialPortControl() override;

    int16_t CommPort() const override { return m_port; }
    QString PortName() const override;
    void setCommPort(int16_t port) override;
    void setSettings(const QString& settings) override;
    bool PortOpen() const override;
    bool DeviceGone() const override { return m_deviceGone; }
    bool ConnectionClosed() const override;
    bool WholeReplies() const override;
    QByteArray RequestOnLine(const QByteArray& frame) const override;
    QByteArray ReplyOnLine(const QByteArray& reply) const override;
    void setPortOpen(bool open) override;
    void setInputLen(int16_t length) override;
    void setRThreshold(int16_t threshold) override;
    void setSThreshold(int16_t threshold) override;
    void setInputMode(int16_t mode) override;
    void setInBufferCount(int16_t count) override;
    void setOutput(const QByteArray& bytes) override;
    QByteArray Input() override;
    int16_t CommEvent() const override { return m_event; }

    // The device the current port number names.
    QString Device() const;

private:
    struct LineSettings {
        qint32 baud = 9600;
        QSerialPort::Parity parity = QSerialPort::NoParity;
        QSerialPort::DataBits dataBits = QSerialPort::Data8;
        QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    };

    static LineSettings parseSettings(const QString& settings);
    bool applySettings();
    void requireOpen() const;
    void open();
    void openNetwork(const QString& address);
    void onNetworkLost();
    CommError openError(const QString& device) const;
    void raise(int16_t event);
    void onReadyRead();
    void onError(QSerialPort::SerialPortError error);
    bool hungUp();

    QSerialPort m_serial;
    // The line of a network port while one is open.
    std::unique_ptr<NetworkLine> m_network;
    int16_t m_port = 1;
    PortTable::PortMap m_ports;
    LineSettings m_settings;
    int16_t m_inputLen = 0;
    int16_t m_rThreshold = 0;
    int16_t m_event = 0;
    bool m_deviceGone = false;
};
