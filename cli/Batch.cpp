#include "cli/Batch.h"

#include "cli/CliContext.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "cli/InterruptNotifier.h"
#include "exchange/ModuleExchange.h"
#include "exchange/ModuleSession.h"
#include "model/RegisterMap.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Presence polls: one request a second, each given most of that second to be answered.
constexpr int PollInterval = 1000;
constexpr int PollAnswerTimeout = 800;

QString outcomeOf(int status)
{
    switch (status) {
    case ExitNoAnswer: return QStringLiteral("no-answer");
    case ExitDeclined: return QStringLiteral("dip-blocked");
    case ExitRejectedReply: return QStringLiteral("rejected-reply");
    default: return QStringLiteral("failed");
    }
}

// A CSV field, quoted when it holds a separator, a quote or a line end.
QString csvField(QString text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char(';')))
        return text;
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString maskText(int mask)
{
    return mask < 0 ? QString() : QStringLiteral("0x%1").arg(mask, 3, 16, QLatin1Char('0'));
}

} // namespace

const QString Batch::Header =
    QStringLiteral("time,firmware,dip_switches,outcome,differences,seconds");

Batch::Batch(CliContext& context)
    : m_context(context), m_probe(new ModuleExchange(&context.Control(), this)),
      m_options(context.Options()), m_record(m_options.recordFile)
{
    m_probe->SetAnswerTimeout(PollAnswerTimeout);
    m_probe->SetFastReplies(true);
    m_probe->SetPort(context.Exchange().Port());
}

Batch::~Batch() = default;

int Batch::Run(const ModuleConfiguration& project)
{
    // A project value that cannot be sent stops the line before the first module.
    if (!m_context.Codes(project))
        return ExitFileError;
    // Appended to, never rewritten: earlier shifts' lines stay as they are.
    if (!m_record.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        Console::Err(m_options.recordFile + QStringLiteral(": ") + m_record.errorString());
        return ExitFileError;
    }
    if (m_record.size() == 0 && !WriteLine(Header))
        return ExitFileError;

    InterruptNotifier interrupt;
    connect(&interrupt, &InterruptNotifier::interrupted, this, &Batch::Interrupted);
    while (!m_stop) {
        Console::Err(QStringLiteral("Waiting for a module (Ctrl-C ends)..."));
        if (!WaitUntil(true))
            break;
        QElapsedTimer taken;
        taken.start();
        const Result result = Configure();
        ++m_done;
        if (result.outcome == QLatin1String("passed"))
            ++m_passed;
        const double seconds = taken.elapsed() / 1000.0;
        Console::Out(QStringLiteral("Module %1: %2 (firmware %3, DIP switches %4, %5 s)%6")
                         .arg(m_done)
                         .arg(result.outcome, result.firmware.isEmpty() ? "?" : result.firmware,
                              result.dipMask < 0 ? "?" : maskText(result.dipMask))
                         .arg(seconds, 0, 'f', 1)
                         .arg(result.differences.isEmpty()
                                  ? QString()
                                  : QStringLiteral(": ") + result.differences.join("; ")));
        if (!Record(result, seconds))
            return ExitFileError;
        m_projectLost = result.outcome == QLatin1String("project-unreadable");
        if (m_stop)
            break;
        Console::Err(QStringLiteral("Take the module away."));
        if (!WaitUntil(false))
            break;
    }
    Console::Out(QStringLiteral("Modules done: %1, passed: %2, failed: %3")
                     .arg(m_done)
                     .arg(m_passed)
                     .arg(m_done - m_passed));
    if (m_projectLost)
        return ExitFileError;
    return m_done == m_passed ? ExitSuccess : ExitDiffers;
}

Batch::Result Batch::Configure()
{
    Result result;
    ModuleExchange& exchange = m_context.Exchange();
    ModuleSession& session = m_context.Session();
    // The session's exchange and the polls never hold the port at the same time.
    m_probe->SetPort(exchange.Port());
    int status = m_context.ReadModuleToWrite();
    result.firmware = session.Read().firmware;
    result.dipMask = status == ExitSuccess ? session.Read().dipSwitches : -1;
    if (status != ExitSuccess) {
        result.outcome = outcomeOf(status);
        return result;
    }
    if ((result.dipMask & RegisterMap::ConfigurationSwitches) && !m_options.yes) {
        // Written, the configuration would not be used: the module is left as it is.
        result.outcome = outcomeOf(ExitDeclined);
        return result;
    }
    // The project reopened over this module's configuration, as upload does, so
    // what it is to hold includes its own relay action on FAULT, which project
    // files do not keep. Either failing means the file changed during the run.
    const std::optional<ModuleConfiguration> project = m_context.OpenProject(session.Read());
    if (!project || !m_context.Codes(*project)) {
        result.outcome = QStringLiteral("project-unreadable");
        m_stop = true;
        return result;
    }
    status = m_context.Upload(*project, false);
    if (status != ExitSuccess) {
        result.outcome = outcomeOf(status);
        return result;
    }
    status = m_context.ReadModule(false);
    if (status != ExitSuccess) {
        result.outcome = outcomeOf(status);
        return result;
    }
    result.differences = *m_context.Differences(*project, session.ReadRegisters());
    result.outcome =
        result.differences.isEmpty() ? QStringLiteral("passed") : QStringLiteral("differs");
    return result;
}

bool Batch::Record(const Result& result, double seconds)
{
    QDateTime now = QDateTime::currentDateTime();
    // Local time with its offset, so records of different sites compare.
    now.setOffsetFromUtc(now.offsetFromUtc());
    return WriteLine(QStringList{
        now.toString(Qt::ISODate), result.firmware, maskText(result.dipMask), result.outcome,
        csvField(result.differences.join(QStringLiteral("; "))), QString::number(seconds, 'f', 1)}
                         .join(QLatin1Char(',')));
}

bool Batch::WriteLine(const QString& line)
{
    // One whole line at a time, on disk before the next module.
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (m_record.write(bytes) != bytes.size() || !m_record.flush()) {
        Console::Err(m_options.recordFile + QStringLiteral(": ") + m_record.errorString());
        return false;
    }
    return true;
}

bool Batch::WaitUntil(bool present)
{
    // The session's exchange may keep a failed job's channel: let go of it first.
    m_context.Exchange().SetPort(m_context.Exchange().Port());
    while (!m_stop) {
        QElapsedTimer poll;
        poll.start();
        if (Answers() == present)
            return true;
        Pause(PollInterval - int(poll.elapsed()));
    }
    return false;
}

bool Batch::Answers()
{
    std::optional<ExchangeOutcome> outcome;
    QEventLoop loop;
    const QMetaObject::Connection ended =
        connect(m_probe, &ModuleExchange::ended, &loop, [&](const ExchangeOutcome& end) {
            outcome = end;
            loop.quit();
        });
    m_probe->Probe();
    if (!outcome)
        loop.exec();
    disconnect(ended);
    return outcome->kind == ExchangeOutcome::Kind::Success;
}

void Batch::Pause(int milliseconds)
{
    if (milliseconds <= 0 || m_stop)
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    m_pause = &loop;
    loop.exec();
    m_pause = nullptr;
}

void Batch::Interrupted()
{
    m_stop = true;
    if (!m_pause)
        Console::Err(QStringLiteral("Stopping once this module is done."));
    if (m_pause)
        m_pause->quit();
}
