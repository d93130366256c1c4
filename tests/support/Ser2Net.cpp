#include "support/Ser2Net.h"

#include "support/ChildProcess.h"
#include "support/LocalTcp.h"

#include <QFile>

namespace {
const QString Program = QStringLiteral("/usr/sbin/ser2net");
} // namespace

Ser2Net::Ser2Net(const QString& device, bool takeOver) : m_device(device), m_takeOver(takeOver) {}

Ser2Net::~Ser2Net()
{
    stop();
}

QString Ser2Net::missing()
{
    return QFile::exists(Program) ? QString() : QStringLiteral("ser2net is not installed");
}

QString Ser2Net::address() const
{
    return QStringLiteral("tcp://127.0.0.1:%1").arg(m_port);
}

bool Ser2Net::start()
{
    // Zero means no port has been chosen yet; later starts keep the first one.
    if (!m_port)
        m_port = LocalTcp::FreePort();
    // Raw TCP to the device at the module's line settings; a new client takes the
    // line over from one that went away without closing, unless told otherwise.
    const QString configuration = m_folder.filePath(QStringLiteral("ser2net.yaml"));
    QFile file(configuration);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_error = QStringLiteral("cannot write ") + configuration;
        return false;
    }
    // 9600n81 means 9600 baud, no parity, 8 data bits and 1 stop bit; kickolduser carries the
    // take-over choice.
    file.write(QStringLiteral("connection: &module\n"
                              "  accepter: tcp,127.0.0.1,%1\n"
                              "  connector: serialdev,%2,9600n81,local\n"
                              "  options:\n"
                              "    kickolduser: %3\n")
                   .arg(m_port)
                   .arg(m_device)
                   .arg(m_takeOver ? "true" : "false")
                   .toUtf8());
    file.close();
    // Merged channels let the readAll below return error messages as well as ordinary output.
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(Program, {QStringLiteral("-n"), QStringLiteral("-c"), configuration,
                              QStringLiteral("-P"), m_folder.filePath(QStringLiteral("pid"))});
    // A running process is not enough, because the test connects at once; start also waits up to 5
    // s for the port to accept connections.
    if (!m_process.waitForStarted(5000) || !LocalTcp::WaitForListener(m_port, 5000)) {
        m_error =
            QStringLiteral("ser2net did not start: ") + QString::fromLocal8Bit(m_process.readAll());
        stop();
        return false;
    }
    return true;
}

void Ser2Net::stop()
{
    ChildProcess::Stop(m_process);
}
