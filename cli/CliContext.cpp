#include "cli/CliContext.h"

#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "cli/JobWait.h"
#include "exchange/ModuleLine.h"
#include "exchange/ModuleSession.h"
#include "link/PortTable.h"
#include "link/SerialPortControl.h"
#include "model/HeldValues.h"
#include "model/ProjectFile.h"
#include "program/AppPaths.h"
#include "program/OutcomeMessage.h"
#include "program/StringTable.h"

#include <QFileInfo>

namespace {

// Texts of the string table.
constexpr int OpenedText = 51;
constexpr int OpenFailedText = 53;
constexpr int DipWarningText = 78;
constexpr int DipQuestionText = 82;
constexpr int FieldNotSentText = 91;
constexpr int OutputForcedText = 92;
constexpr int WrittenOverText = 4352;

// A bare carriage return would send a terminal back over the line's start.
QString plain(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

CliContext::CliContext(const CliOptions& options)
    : m_options(options), m_settings(ProgramSettings::Read(AppPaths::SettingsFile())),
      m_language(options.language.value_or(m_settings.language)),
      m_log(AppPaths::LogFile(), options.verbose),
      m_control(std::make_unique<SerialPortControl>(nullptr, ProgramSettings::PortMap())),
      m_line(std::make_unique<ModuleLine>(m_control.get(), options.portNumber)),
      m_session(std::make_unique<ModuleSession>(m_line->Exchange()))
{
    if (!m_settings.readable)
        Console::Err(plain(Text(61)));
    if (!options.devicePath.isEmpty())
        PortTable::SetDevice(options.portNumber, options.devicePath);
    ModuleExchange* exchange = &m_line->Exchange();
    exchange->SetFastReplies(m_settings.fastReplies || options.fast);
    connect(exchange, &ModuleExchange::logEntry, this, [this](const QString& text) { Log(text); });
    // The question the window asks before writing a module whose switches keep
    // it from using the configuration: --yes answers it.
    connect(exchange, &ModuleExchange::dipQuestion, this, [this, exchange] {
        const bool yes = m_options.yes;
        Console::Err(plain(Text(DipWarningText) + QStringLiteral("\r\n") + Text(DipQuestionText)) +
                     (yes ? QStringLiteral(" -> Yes (--yes)") : QStringLiteral(" -> No")));
        exchange->AnswerDipQuestion(yes);
    });
}

CliContext::~CliContext() = default;

ModuleExchange& CliContext::Exchange() const
{
    return m_line->Exchange();
}

QString CliContext::Text(int id) const
{
    return StringTable::Text(id, m_language);
}

void CliContext::ShowProgress(const QString& job, int percent)
{
    if (percent > 0)
        Console::ErrOverwrite(QStringLiteral("%1 %2%").arg(job).arg(percent, 3));
}

ExchangeOutcome CliContext::SessionJob(const std::function<void()>& start)
{
    return JobWait::Outcome(m_session.get(), &ModuleSession::ended, start);
}

int CliContext::ReadModule(bool progress)
{
    QMetaObject::Connection shown;
    if (progress)
        shown = connect(&Exchange(), &ModuleExchange::progress, this,
                        [this](int percent) { ShowProgress(QStringLiteral("Download"), percent); });
    const ExchangeOutcome outcome = SessionJob([this] { m_session->Download({}); });
    disconnect(shown);
    return Job(outcome, {});
}

int CliContext::ReadModuleToWrite()
{
    const ExchangeOutcome outcome = SessionJob([this] { m_session->Download({}); });
    if (outcome.kind != ExchangeOutcome::Kind::UnknownInputType)
        return Job(outcome, {});
    // A module that cannot be downloaded is recovered by writing over it: what
    // was read of it stands in for the rest.
    Said(outcome, {});
    Log(Text(WrittenOverText));
    Console::Err(plain(Text(WrittenOverText)));
    return ExitSuccess;
}

ModuleConfiguration CliContext::HeldRead()
{
    const auto text = [this](int id) { return Text(id); };
    ModuleConfiguration held;
    for (const HeldValues::Change& change :
         HeldValues::Of(m_session->Read(), m_session->ReadRegisters(), text, &held)) {
        const QString line = OutcomeMessage::NotHeld(change.key, change.module, change.held, text);
        Log(line);
        Console::Err(line);
    }
    return held;
}

std::optional<ModuleConfiguration> CliContext::OpenProject(const ModuleConfiguration& base)
{
    return OpenProject(base, m_options.projectFile);
}

std::optional<ModuleConfiguration> CliContext::OpenProject(const ModuleConfiguration& base,
                                                           const QString& path)
{
    const ProjectFile::Reading reading = ProjectFile::Read(path, base);
    if (!reading.configuration) {
        Log(Text(OpenFailedText));
        Console::ErrFile(path, Text(OpenFailedText));
        // Which key of a file holds what no field takes, for the technician to mend.
        if (QFileInfo(path).isFile())
            Console::Err(reading.key + QLatin1Char('=') + reading.value);
        return std::nullopt;
    }
    Log(Text(OpenedText));
    return reading.configuration;
}

bool CliContext::Codes(const ModuleConfiguration& configuration)
{
    const ConfigurationCodec::Coding coding = ConfigurationCodec::Encode(configuration);
    if (coding.Complete())
        return true;
    // As an upload says it, and the key last for a script.
    const auto text = [this](int id) { return Text(id); };
    Console::Err(Text(FieldNotSentText).arg(OutcomeMessage::Caption(coding.key, text)));
    Console::Err(coding.key);
    return false;
}

int CliContext::Upload(const ModuleConfiguration& configuration, bool progress)
{
    QMetaObject::Connection shown;
    if (progress)
        shown = connect(&Exchange(), &ModuleExchange::progress, this,
                        [this](int percent) { ShowProgress(QStringLiteral("Upload"), percent); });
    const ExchangeOutcome outcome = SessionJob([&] { m_session->Upload(configuration); });
    disconnect(shown);
    return Job(outcome, configuration);
}

std::optional<ConfigurationComparison> CliContext::Compare(const ModuleConfiguration& project,
                                                           const ConfigurationRegisters& module)
{
    const auto text = [this](int id) { return Text(id); };
    std::optional<ConfigurationComparison> comparison =
        ModuleSession::Compare(project, module, text);
    if (!comparison) {
        Codes(project);
        return std::nullopt;
    }
    // The module's values the editor cannot hold are marked: a project cannot
    // agree with them.
    for (ConfigurationComparison::Difference& difference : comparison->differences)
        if (difference.beyondEditor)
            difference.module = OutcomeMessage::OutsideLimits(difference.module, text);
    return comparison;
}

int CliContext::UploadAndReadBack(const ModuleConfiguration& configuration, bool progress,
                                  std::optional<ConfigurationComparison>& readBack)
{
    int status = Upload(configuration, progress);
    if (status != ExitSuccess)
        return status;
    status = ReadModule(false);
    if (status != ExitSuccess)
        return status;
    // The configuration coded for the upload just written, so it codes here too.
    readBack = Compare(configuration, m_session->ReadRegisters());
    return readBack ? ExitSuccess : ExitFileError;
}

int CliContext::Job(const ExchangeOutcome& outcome, const ModuleConfiguration& coded)
{
    Console::ErrEndLine();
    return Said(outcome, coded);
}

int CliContext::Said(const ExchangeOutcome& outcome, const ModuleConfiguration& coded)
{
    const QString key =
        outcome.field >= 0 ? ConfigurationCodec::KeyOfStep(coded, outcome.field) : QString();
    const OutcomeMessage said = OutcomeMessage::Of(
        outcome, [this](int id) { return Text(id); }, key);
    for (const QString& entry : said.log)
        Log(entry);
    if (!said.message.isEmpty())
        Console::Err(plain(said.message));
    if (said.outputForced) {
        Log(Text(OutputForcedText));
        Console::Err(plain(Text(OutputForcedText)));
    }
    // The message names the field by its caption; a script needs the key of the
    // project file to mend.
    if (!said.key.isEmpty() && outcome.kind == ExchangeOutcome::Kind::FieldNotCoded)
        Console::Err(said.key);
    return ExitStatusOf(outcome);
}

int CliContext::ExitStatusOf(const ExchangeOutcome& outcome)
{
    using Kind = ExchangeOutcome::Kind;
    switch (outcome.kind) {
    case Kind::Success:
    case Kind::Stopped: return ExitSuccess;
    case Kind::NoAnswer:
    case Kind::LineError:
    case Kind::PortFailed:
    case Kind::Busy: return ExitNoAnswer;
    case Kind::Declined: return ExitDeclined;
    case Kind::RejectedReply:
    case Kind::UnknownInputType: return ExitRejectedReply;
    // An upload's field: the project file is what cannot be sent. The manual
    // output value of test mode is the command line's own, checked before.
    case Kind::FieldNotCoded:
        return outcome.job == ExchangeOutcome::Job::Upload ? ExitFileError : ExitRejectedReply;
    }
    return ExitRejectedReply;
}
