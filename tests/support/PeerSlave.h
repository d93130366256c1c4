#pragma once

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A plain Modbus RTU slave of another stack (pymodbus, tests/support/peer_slave.py)
// on one end of a pair of pseudo-terminals linked by socat; the program opens the
// other end, path(), as it opens a serial device. Its holding registers hold what
// is written to them and nothing more: no command is carried out.
//
//     PeerSlave slave({{0, 12}, {14, 1000}});
//     QVERIFY2(slave.start(), qPrintable(slave.errorString()));
//     ... the program's job on slave.path() ...
//     const QMap<int, int> registers = slave.stop();
class PeerSlave {
public:
    explicit PeerSlave(const QMap<int, int>& registers);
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
    QString path() const { return m_folder.filePath(QStringLiteral("device")); }
    QString errorString() const { return m_error; }

private:
    QMap<int, int> m_registers;
    QTemporaryDir m_folder;
    QProcess m_link;
    QProcess m_slave;
    QString m_error;
};
