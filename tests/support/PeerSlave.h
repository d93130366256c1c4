#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

// A plain Modbus RTU slave of another stack (pymodbus, tests/support/peer_slave.py)
// on one end of a pair of pseudo-terminals linked by socat; the program opens the
// other end, path(), as it opens a serial device. Its holding registers hold what
// is written to them and nothing more: no command is carried out.
// As a Modbus TCP gateway it serves on a free port of 127.0.0.1 instead, path()
// being its modbus-tcp:// address; with an exception code it answers every request
// with that exception.
//
//     PeerSlave slave({{0, 12}, {14, 1000}});
//     QVERIFY2(slave.start(), qPrintable(slave.errorString()));
//     ... the program's job on slave.path() ...
//     const QMap<int, int> registers = slave.stop();
class PeerSlave {
public:
    enum class Transport { Rtu, ModbusTcp };

    explicit PeerSlave(const QMap<int, int>& registers, Transport transport = Transport::Rtu,
                       int exception = 0);
    ~PeerSlave();
    PeerSlave(const PeerSlave&) = delete;
    PeerSlave& operator=(const PeerSlave&) = delete;

    // Why the slave cannot run on this machine (a program missing), else empty.
    static QString missing();
    // Registers of a module as it leaves the factory: firmware 12, Pt100 0..100.0 °C
    // to 0..10 V, alarm at 80.0/70.0 after 5 s / 2 s.
    static QMap<int, int> Factory();

    bool start();
    // Ends the slave; its registers as they were at the end (empty on a failure).
    QMap<int, int> stop();
    QString path() const;
    QString errorString() const { return m_error; }

private:
    // Starts socat's pair of pseudo-terminals; the slave's end goes to the arguments.
    bool linkPseudoTerminals(QStringList& arguments);

    QMap<int, int> m_registers;
    Transport m_transport;
    int m_exception;
    uint16_t m_tcpPort = 0;
    QTemporaryDir m_folder;
    QProcess m_link;
    QProcess m_slave;
    QString m_error;
};
