#include "cli/CliProgram.h"

#include "cli/Batch.h"
#include "cli/CliContext.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "cli/InterruptNotifier.h"
#include "cli/JsonLine.h"
#include "cli/LoopCheckCommand.h"
#include "cli/Monitor.h"
#include "cli/PortList.h"
#include "cli/ReportLibrary.h"
#include "exchange/ModuleSession.h"
#include "model/ConfigurationRules.h"
#include "model/NumberFormat.h"
#include "model/ProjectFile.h"
#include "model/TransferCurve.h"
#include "utility/IniProfile.h"
#include "program/AppPaths.h"
#include "program/ProgramSettings.h"

#include <QFile>

namespace {

const QString ProgramName = QStringLiteral("Tarnix2");
constexpr int SavedText = 52;
constexpr int SaveFailedText = 60;

// The port as the command line named it.
QString portGiven(const CliOptions& options)
{
    return options.devicePath.isEmpty() ? QStringLiteral("COM%1").arg(options.portNumber)
                                        : options.devicePath;
}

} // namespace

CliProgram::CliProgram(const CliOptions& options) : m_options(options) {}

int CliProgram::Run()
{
    // The same settings, port table and log as the program, whatever this file is called.
    AppPaths::Override(AppPaths::ProgramFolder(), ProgramName);
    CliContext context(m_options);
    switch (m_options.command) {
    case CliOptions::Command::Download: return Download(context);
    case CliOptions::Command::Upload: return Upload(context);
    case CliOptions::Command::Verify: return Verify(context);
    case CliOptions::Command::Batch: {
        // A project that cannot be opened is refused before the line is used.
        const std::optional<ModuleConfiguration> project = context.OpenProject({});
        if (!project)
            return ExitFileError;
        return Batch(context).Run(*project);
    }
    case CliOptions::Command::Monitor: return Watch(context);
    case CliOptions::Command::Report: {
        const std::optional<ModuleConfiguration> project = context.OpenProject({});
        return project ? ReportLibrary(context).Run(&*project) : int(ExitFileError);
    }
    case CliOptions::Command::Show: return Show(context);
    case CliOptions::Command::Transfer: return Transfer(context);
    case CliOptions::Command::Diff: return Diff(context);
    case CliOptions::Command::LoopCheck: return LoopCheckCommand(context).Run();
    case CliOptions::Command::Printers: return ReportLibrary(context).Run(nullptr);
    case CliOptions::Command::Ports:
        return PortList::Run(ProgramSettings::PortMap(), m_options.probe, m_options.json,
                             [&context](int id) { return context.Text(id); });
    }
    return ExitUsage;
}

int CliProgram::Download(CliContext& context)
{
    const int status = context.ReadModule(Console::ErrIsTerminal());
    if (status != ExitSuccess)
        return status;
    // Saved as the editor holds it, so that show, verify and the window read
    // back what was saved; what it cannot hold is said.
    ModuleConfiguration read = context.HeldRead();
    if (m_options.description) {
        // Only what the file gives back is saved, and the change is said.
        read.description = ProjectFile::ReadsBack(*m_options.description);
        if (read.description != ConfigurationRules::SingleLine(*m_options.description))
            Console::Err(QStringLiteral("--description: saved as \"%1\": a project file keeps "
                                        "no blanks at either end, no enclosing quotation marks "
                                        "and at most %2 characters")
                             .arg(read.description)
                             .arg(IniProfile::MaxReadLength));
    }
    // Saved only now that the whole configuration has been read.
    if (const ProjectFile::Saving saving = ProjectFile::Write(read, m_options.projectFile);
        !saving) {
        context.Log(context.Text(SaveFailedText));
        Console::ErrFile(m_options.projectFile,
                         context.Text(SaveFailedText) + QLatin1Char(' ') + saving.reason);
        return ExitFileError;
    }
    context.Log(context.Text(SavedText));
    return ExitSuccess;
}

int CliProgram::Upload(CliContext& context)
{
    // What a project file does not hold (the relay action on FAULT) keeps the
    // module's value: its configuration is read, then the project opened over
    // it. A project that cannot be opened is refused before the line is used.
    if (!context.OpenProject({}))
        return ExitFileError;
    int status = context.ReadModuleToWrite();
    if (status != ExitSuccess)
        return status;
    const std::optional<ModuleConfiguration> project =
        context.OpenProject(context.Session().Read());
    if (!project)
        return ExitFileError;
    if (!m_options.verify)
        return context.Upload(*project, Console::ErrIsTerminal());
    std::optional<ConfigurationComparison> readBack;
    status = context.UploadAndReadBack(*project, Console::ErrIsTerminal(), readBack);
    if (status != ExitSuccess)
        return status;
    const QStringList lines = readBack->Lines();
    for (const QString& line : lines)
        Console::Out(line);
    return lines.isEmpty() ? ExitSuccess : ExitDiffers;
}

int CliProgram::Verify(CliContext& context)
{
    // With --json one object tells how it ended, whatever the outcome.
    bool read = false;
    const auto ended = [&](int status, const QString& outcome,
                           const std::optional<ConfigurationComparison>& compared = {}) {
        if (m_options.json)
            JsonLine::Out(VerifyObject(context, outcome, read, compared));
        return status;
    };
    const QString unreadable = QStringLiteral("project-unreadable");
    if (!context.OpenProject({}))
        return ended(ExitFileError, unreadable);
    const int status = context.ReadModule(false);
    if (status != ExitSuccess)
        return ended(status, status == ExitNoAnswer ? QStringLiteral("no-answer")
                                                    : QStringLiteral("rejected-reply"));
    read = true;
    // The project opened over the module's configuration, as upload opens it.
    const std::optional<ModuleConfiguration> project =
        context.OpenProject(context.Session().Read());
    if (!project)
        return ended(ExitFileError, unreadable);
    const std::optional<ConfigurationComparison> comparison =
        context.Compare(*project, context.Session().ReadRegisters());
    if (!comparison)
        return ended(ExitFileError, QStringLiteral("value-cannot-be-sent"));
    if (!m_options.json)
        for (const QString& line : comparison->Lines())
            Console::Out(line);
    if (comparison->differences.isEmpty())
        return ended(ExitSuccess, QStringLiteral("agrees"), comparison);
    return ended(ExitDiffers, QStringLiteral("differs"), comparison);
}

QJsonObject CliProgram::VerifyObject(const CliContext& context, const QString& outcome, bool read,
                                     const std::optional<ConfigurationComparison>& comparison) const
{
    const ModuleConfiguration& module = context.Session().Read();
    const auto text = [&context](int id) { return context.Text(id); };
    const QJsonValue none(QJsonValue::Null);
    return {{QStringLiteral("project"), m_options.projectFile},
            {QStringLiteral("port"), portGiven(m_options)},
            {QStringLiteral("outcome"), outcome},
            {QStringLiteral("firmware"), JsonLine::Firmware(module.firmware)},
            {QStringLiteral("dip_switches"), read ? QJsonValue(module.dipSwitches) : none},
            {QStringLiteral("differences"),
             comparison ? JsonLine::Differences(comparison->differences) : QJsonArray()},
            {QStringLiteral("configuration"),
             read ? QJsonValue(JsonLine::Configuration(module, text, true)) : none}};
}

int CliProgram::Watch(CliContext& context)
{
    // The measured and output values are decoded with the module's own input
    // type, scale, output mode and offset: its configuration is read first.
    const int status = context.ReadModule(false);
    if (status != ExitSuccess)
        return status;
    Monitor monitor(context, context.Session().Read(), m_options.count, m_options.manualOutput);
    // Opened once the configuration has been read, so a failed download leaves
    // an existing file as it was.
    QFile csv;
    if (!m_options.csvFile.isEmpty()) {
        const bool toStandardOutput = m_options.csvFile == QLatin1String("-");
        csv.setFileName(m_options.csvFile);
        if (!(toStandardOutput ? csv.open(stdout, QIODevice::WriteOnly)
                               : csv.open(QIODevice::WriteOnly | QIODevice::Truncate))) {
            Console::ErrFile(m_options.csvFile, context.Text(SaveFailedText));
            return ExitFileError;
        }
        monitor.RecordCsv(csv, m_options.csvFile, !toStandardOutput);
    }
    InterruptNotifier interrupt;
    QObject::connect(&interrupt, &InterruptNotifier::interrupted, &monitor, &Monitor::Stop);
    return monitor.Run();
}

int CliProgram::Show(CliContext& context)
{
    const std::optional<ModuleConfiguration> project = context.OpenProject({});
    if (!project)
        return ExitFileError;
    // The keys as the editor holds them once its rules have run on the file.
    const auto text = [&context](int id) { return context.Text(id); };
    if (m_options.json) {
        JsonLine::Out(
            {{QStringLiteral("project"), m_options.projectFile},
             {QStringLiteral("configuration"), JsonLine::Configuration(*project, text, false)}});
        return ExitSuccess;
    }
    for (const ProjectFile::Entry& entry : ProjectFile::Entries(*project, text))
        Console::Out(entry.key + QLatin1Char('=') + entry.shown);
    return ExitSuccess;
}

int CliProgram::Transfer(CliContext& context)
{
    const std::optional<ModuleConfiguration> project = context.OpenProject({});
    if (!project)
        return ExitFileError;
    // The curve of the project as the editor holds it once its rules have run.
    const TransferCurve curve(*project);
    // Ten steps over the scale unless inputs are given.
    constexpr int PointsBetween = 9;
    const QList<double> inputs =
        m_options.inputs.isEmpty() ? curve.ScaleInputs(PointsBetween) : m_options.inputs;
    for (const double input : inputs) {
        const TransferCurve::Point point = curve.At(input);
        const QString region = TransferCurve::RegionName(point.region);
        if (m_options.json) {
            JsonLine::Out({{QStringLiteral("input"), point.input},
                           {QStringLiteral("input_unit"), curve.InputUnit()},
                           {QStringLiteral("output"), point.output},
                           {QStringLiteral("output_unit"), curve.OutputUnit()},
                           {QStringLiteral("region"), region}});
            continue;
        }
        // Numbers with a decimal point whatever the language, as scripts read them.
        Console::Out(QStringLiteral("%1 %2\t%3 %4\t%5")
                         .arg(NumberFormat::Format(point.input, curve.InputPattern(), QLocale::c()),
                              curve.InputUnit(),
                              NumberFormat::Format(point.output, ChoiceTables::OutputFormat,
                                                   QLocale::c()),
                              curve.OutputUnit(), region));
    }
    return ExitSuccess;
}

int CliProgram::Diff(CliContext& context)
{
    // Both are opened before anything is printed: a diff against a file that
    // does not open says so alone.
    const std::optional<ModuleConfiguration> first = context.OpenProject({});
    const std::optional<ModuleConfiguration> second =
        first ? context.OpenProject({}, m_options.otherProjectFile) : std::nullopt;
    const auto text = [&context](int id) { return context.Text(id); };
    QList<ConfigurationComparison::Difference> differences;
    if (second)
        differences = ProjectFile::Differences(*first, *second, text);
    const int status =
        !second ? int(ExitFileError) : differences.isEmpty() ? ExitSuccess : ExitDiffers;
    if (m_options.json) {
        const QString outcome = !second               ? QStringLiteral("project-unreadable")
                                : differences.isEmpty() ? QStringLiteral("equal")
                                                        : QStringLiteral("differ");
        JsonLine::Out({{QStringLiteral("a"), m_options.projectFile},
                       {QStringLiteral("b"), m_options.otherProjectFile},
                       {QStringLiteral("outcome"), outcome},
                       {QStringLiteral("differences"),
                        JsonLine::Differences(differences, QStringLiteral("a"),
                                              QStringLiteral("b"))}});
        return status;
    }
    ConfigurationComparison comparison;
    comparison.differences = differences;
    for (const QString& line : comparison.Lines(QStringLiteral("%1: A %2, B %3")))
        Console::Out(line);
    return status;
}
