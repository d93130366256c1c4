/*
 * Runs a pymodbus slave script as a child process. It talks either over a socat-linked pair of
 * pseudo-terminals in a temporary folder or over Modbus TCP on a free loopback port. start()
 * passes the transport, any exception code and each initial register as arguments, then waits for
 * the script's "ready" line. stop() terminates the script and reads back its "register=value"
 * lines. The destructor stops both child processes, so socat and the slave end with the object.
 */
#include "support/PeerSlave.h"

#include "support/ChildProcess.h"
#include "support/LocalTcp.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

namespace {

// The Debian interpreter, whose packages hold pymodbus and pyserial.
const QString Python = QStringLiteral("/usr/bin/python3");

QString script()
{
    return QStringLiteral(TARNIX2_SOURCE_DIR "/tests/support/peer_slave.py");
}

} // namespace

PeerSlave::PeerSlave(const QMap<int, int>& registers, Transport transport, int exception)
    : m_registers(registers), m_transport(transport), m_exception(exception)
{
}

QString PeerSlave::path() const
{
    // m_tcpPort is set only by start(), so before start() the address names port 0.
    if (m_transport == Transport::ModbusTcp)
        return QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(m_tcpPort);
    return m_folder.filePath(QStringLiteral("device"));
}

PeerSlave::~PeerSlave()
{
    ChildProcess::Stop(m_slave);
    ChildProcess::Stop(m_link);
}

QMap<int, int> PeerSlave::Factory()
{
    return {{0, 12},      {12, 0},      {13, 0},    {14, 1000}, {15, 0},
            {16, 8000},   {17, 0},      {18, 8400}, {19, 0},    {20, 0},
            {21, 0x0305}, {22, 0x2000}, {23, 800},  {24, 700},  {25, 0x0502}};
}

QString PeerSlave::missing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        return QStringLiteral("socat is not installed");
    QProcess probe;
    probe.start(Python, {QStringLiteral("-c"), QStringLiteral("import pymodbus, serial")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit ||
        probe.exitCode() != 0)
        return QStringLiteral("pymodbus (python3-pymodbus) is not installed");
    return {};
}

bool PeerSlave::start()
{
    QStringList arguments{script()};
    if (m_transport == Transport::ModbusTcp) {
        m_tcpPort = LocalTcp::FreePort();
        arguments << QStringLiteral("--tcp") << QString::number(m_tcpPort);
        // An exception code is passed on only with the TCP transport.
        if (m_exception)
            arguments << QStringLiteral("--exception") << QString::number(m_exception);
    } else if (!linkPseudoTerminals(arguments)) {
        return false;
    }
    for (auto it = m_registers.cbegin(); it != m_registers.cend(); ++it)
        arguments << QStringLiteral("--register")
                  << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    m_slave.start(Python, arguments);
    // Waits at most 10 s in all for one whole line. A first line other than "ready" also fails,
    // but leaves no error text.
    const QDeadlineTimer ready(10000);
    while (!m_slave.canReadLine()) {
        if (ready.hasExpired() || !m_slave.waitForReadyRead(int(ready.remainingTime()))) {
            m_error = QStringLiteral("the peer slave did not start: ") +
                      QString::fromLocal8Bit(m_slave.readAllStandardError());
            return false;
        }
    }
    return m_slave.readLine().trimmed() == "ready";
}

bool PeerSlave::linkPseudoTerminals(QStringList& arguments)
{
    const QString slaveEnd = m_folder.filePath(QStringLiteral("slave"));
    // Each pty address makes socat create a pseudo-terminal with a symbolic link at the given
    // path. raw and echo=0 pass bytes unaltered in both directions.
    m_link.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + slaveEnd,
                                           QStringLiteral("pty,raw,echo=0,link=") + path()});
    const QDeadlineTimer linked(5000);
    // Both links must exist before the slave opens its end and before path() reaches the program.
    // A socat that exits early fails at once rather than after 5 s.
    while (!(QFileInfo::exists(slaveEnd) && QFileInfo::exists(path()))) {
        if (linked.hasExpired() || m_link.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("socat did not link two pseudo-terminals");
            return false;
        }
        QThread::msleep(20);
    }
    arguments << QStringLiteral("--port") << slaveEnd;
    return true;
}

QMap<int, int> PeerSlave::stop()
{
    QMap<int, int> registers;
    // The registers are read only after the slave has ended. A slave still running after 5 s
    // yields an empty map and leaves socat for the destructor to stop.
    m_slave.terminate();
    if (!m_slave.waitForFinished(5000))
        return registers;
    for (const QByteArray& line : m_slave.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split('=');
        // Lines not made of exactly two parts around "=" are skipped; a part that is not a number
        // reads as 0.
        if (parts.size() == 2)
            registers.insert(parts.at(0).toInt(), parts.at(1).toInt());
    }
    ChildProcess::Stop(m_link);
    return registers;
}
