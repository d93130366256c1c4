/*
 * Starts the virtual module as a child process, learns its pty path from the first line it prints,
 * and reads its trace from standard error so tests can see what it received. The trace builds up
 * in m_stderr across calls, so standardError and writesReceived see everything read so far.
 * mapPort and PortMapOf use the [PORTS] section of an ini settings file with keys COM<n>: mapPort
 * writes this module's path, and the map reads any port at each look-up.
 */
#include "support/VirtualModule.h"

#include "support/ChildProcess.h"

#include "utility/Ini.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace {
QString program()
{
#ifdef TARNIX2_VIRTUAL_MODULE
    return QStringLiteral(TARNIX2_VIRTUAL_MODULE);
#else
    return QString();
#endif
}
} // namespace

bool VirtualModule::isAvailable()
{
    return !program().isEmpty();
}

VirtualModule::VirtualModule(const QStringList& arguments)
    : m_arguments(arguments + QStringList{QStringLiteral("--verbose")})
{
}

VirtualModule::~VirtualModule()
{
    stop();
}

bool VirtualModule::start()
{
    if (!isAvailable()) {
        m_error = QStringLiteral("the virtual module is not built");
        return false;
    }
    m_process.start(program(), m_arguments);
    if (!m_process.waitForStarted(5000)) {
        m_error = m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(5000);
    // Waits for a whole first line on standard output and gives up at 5 s or when the module
    // exits; each waitForReadyRead gets only the time left.
    while (!m_process.canReadLine() && !deadline.hasExpired() &&
           m_process.state() == QProcess::Running)
        m_process.waitForReadyRead(int(deadline.remainingTime()));
    if (!m_process.canReadLine()) {
        m_error = QStringLiteral("no pty path from the virtual module: ") + standardError();
        stop();
        return false;
    }
    // The first output line, trimmed of its line end, is taken as the pty path.
    m_path = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return true;
}

void VirtualModule::stop()
{
    ChildProcess::Stop(m_process);
}

bool VirtualModule::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

QString VirtualModule::standardError()
{
    // The module traces a request before it answers it, so once the program has
    // its answer the trace is in the pipe: take in all the pipe holds now rather
    // than what the event loop happened to deliver.
    m_process.setReadChannel(QProcess::StandardError);
    while (m_process.waitForReadyRead(0)) {
    }
    m_stderr += m_process.readAllStandardError();
    return QString::fromLocal8Bit(m_stderr);
}

bool VirtualModule::mapPort(int16_t port, const QString& settingsFile) const
{
    Ini settings;
    settings.setFile(settingsFile);
    settings.setSezione(QStringLiteral("PORTS"));
    // Port 7 writes the key COM7; the result is true when ScriviChiave reports a non-zero result.
    return settings.ScriviChiave(QStringLiteral("COM%1").arg(port), m_path) != 0;
}

PortTable::PortMap VirtualModule::PortMapOf(const QString& settingsFile)
{
    // The file name is captured by value and the file is read again on every call, so mappings
    // written after the map was made are still seen.
    return [settingsFile](int16_t port) {
        Ini settings;
        settings.setFile(settingsFile);
        settings.setSezione(QStringLiteral("PORTS"));
        return settings.LeggiChiave(QStringLiteral("COM%1").arg(port));
    };
}

QStringList VirtualModule::writesReceived()
{
    QStringList writes;
    // Only whole lines that start with "<- 01 06 " count; the capture drops the "<- " prefix, and
    // MultilineOption lets ^ and $ match at each line.
    static const QRegularExpression write(QStringLiteral("^<- (01 06 .*)$"),
                                          QRegularExpression::MultilineOption);
    for (auto it = write.globalMatch(standardError()); it.hasNext();)
        writes << it.next().captured(1);
    return writes;
}
