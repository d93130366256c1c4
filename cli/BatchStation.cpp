#include "cli/BatchStation.h"

#include "cli/Batch.h"
#include "cli/CliContext.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "cli/JobWait.h"
#include "cli/JsonLine.h"
#include "cli/SerialPrompt.h"
#include "cli/WorkFacts.h"
#include "exchange/ModuleExchange.h"
#include "exchange/ModuleSession.h"
#include "model/RegisterMap.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

namespace {

// Presence polls: one request a second, each given most of that second to be answered.
constexpr int PollInterval = 1000;
constexpr int PollAnswerTimeout = 800;

// Texts of the string table.
constexpr int TakeAwayText = 4203;
constexpr int SerialQuestionText = 4202;

QString outcomeOf(int status)
{
    switch (status) {
    case ExitNoAnswer: return QStringLiteral("no-answer");
    case ExitDeclined: return QStringLiteral("dip-blocked");
    case ExitRejectedReply: return QStringLiteral("rejected-reply");
    default: return QStringLiteral("failed");
    }
}

} // namespace

BatchStation::BatchStation(CliContext& context, Batch& batch, const QString& name, bool several)
    : m_context(context), m_batch(batch), m_name(name), m_several(several)
{
}

BatchStation::~BatchStation() = default;

QString BatchStation::Said(const QString& line) const
{
    return m_several ? m_name + QStringLiteral(": ") + line : line;
}

void BatchStation::Run()
{
    SerialPrompt* prompt = m_batch.Prompt();
    while (!m_batch.Stopping()) {
        QString serial;
        if (prompt) {
            // The module is written once its label is given, whether or not the
            // one before was seen to go away.
            const std::optional<QString> typed =
                prompt->Ask(Said(m_context.Text(SerialQuestionText)));
            if (!typed)
                break;
            serial = *typed;
        } else {
            Console::Err(Said(QStringLiteral("Waiting for a module (Ctrl-C ends)...")));
        }
        if (!WaitUntil(true))
            break;
        QElapsedTimer taken;
        taken.start();
        ProductionRecord record = Configure();
        record.serial = serial;
        record.seconds = taken.elapsed() / 1000.0;
        ++m_done;
        if (record.Passed())
            ++m_passed;
        // Said once it is kept, so that what a script reads is what is recorded.
        const bool kept = m_batch.Record(record);
        if (m_context.Options().json) {
            if (kept)
                JsonLine::Out(JsonLine::Module(record, m_done));
        } else {
            Console::Out(
                Said(QStringLiteral("Module %1: %2 (firmware %3, DIP switches %4, %5 s)%6")
                         .arg(m_done)
                         .arg(record.outcome, record.firmware.isEmpty() ? "?" : record.firmware,
                              record.dipMask < 0 ? "?" : ProductionRecord::MaskText(record.dipMask))
                         .arg(record.seconds, 0, 'f', 1)
                         .arg(record.differences.isEmpty()
                                  ? QString()
                                  : QStringLiteral(": ") +
                                        ProductionRecord::DifferencesText(record.differences))));
        }
        if (m_batch.Stopping() || prompt)
            continue;
        Console::Err(Said(m_context.Text(TakeAwayText)));
        if (!WaitUntil(false))
            break;
    }
}

ProductionRecord BatchStation::Configure()
{
    ProductionRecord record;
    record.time = QDateTime::currentDateTime();
    record.station = m_name;
    record.operatorName = m_batch.OperatorName();
    record.project = m_context.Options().projectFile;
    ModuleSession& session = m_context.Session();
    int status = m_context.ReadModuleToWrite();
    record.firmware = session.Read().firmware;
    record.dipMask = status == ExitSuccess ? session.Read().dipSwitches : -1;
    if (status != ExitSuccess) {
        record.outcome = outcomeOf(status);
        return record;
    }
    // The project reopened over this module's configuration, as upload does, so
    // what it is to hold includes its own relay action on FAULT, which project
    // files do not keep. Either failing means the file changed during the run.
    record.projectSha256 = WorkFacts::Sha256Of(record.project);
    const std::optional<ModuleConfiguration> project = m_context.OpenProject(session.Read());
    const std::optional<ConfigurationComparison> asFound =
        project ? m_context.Compare(*project, session.ReadRegisters()) : std::nullopt;
    if (!asFound) {
        record.outcome = QStringLiteral("project-unreadable");
        m_projectLost = true;
        m_batch.Stop();
        return record;
    }
    record.asFound = asFound->differences;
    if ((record.dipMask & RegisterMap::ConfigurationSwitches) && !m_context.Options().yes) {
        // Written, the configuration would not be used: the module is left as it is.
        record.outcome = outcomeOf(ExitDeclined);
        return record;
    }
    std::optional<ConfigurationComparison> readBack;
    status = m_context.UploadAndReadBack(*project, false, readBack);
    if (status != ExitSuccess) {
        record.outcome = outcomeOf(status);
        return record;
    }
    record.differences = readBack->differences;
    record.outcome =
        record.differences.isEmpty() ? QStringLiteral("passed") : QStringLiteral("differs");
    return record;
}

bool BatchStation::WaitUntil(bool present)
{
    while (!m_batch.Stopping()) {
        QElapsedTimer poll;
        poll.start();
        if (Answers() == present)
            return true;
        Pause(PollInterval - int(poll.elapsed()));
    }
    return false;
}

bool BatchStation::Answers()
{
    // The poll is a job of the station's one line, like the configuration's.
    ModuleExchange& line = m_context.Exchange();
    return JobWait::Outcome(&line, &ModuleExchange::ended, [&] {
               line.Probe(PollAnswerTimeout);
           }).kind == ExchangeOutcome::Kind::Success;
}

void BatchStation::Pause(int milliseconds)
{
    if (milliseconds <= 0 || m_batch.Stopping())
        return;
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    m_pause = &loop;
    loop.exec();
    m_pause = nullptr;
}

void BatchStation::Wake()
{
    if (m_pause)
        m_pause->quit();
}
