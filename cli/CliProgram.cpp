#include "cli/CliProgram.h"

#include "app/AppPaths.h"
#include "app/Program.h"
#include "app/frmMain.h"
#include "app/modMain.h"
#include "cli/Batch.h"
#include "cli/CliDialogs.h"
#include "cli/Console.h"
#include "cli/DeviceJob.h"
#include "cli/ExitStatus.h"
#include "cli/InterruptNotifier.h"
#include "cli/ModuleRead.h"
#include "cli/Monitor.h"
#include "cli/PortList.h"
#include "editor/ctlR570_2.h"
#include "exchange/ModuleExchange.h"
#include "link/PortTable.h"
#include "link/SerialPortControl.h"
#include "report/ReportPrinter.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinterInfo>

namespace {

const QString ProgramName = QStringLiteral("Tarnix2");

} // namespace

CliProgram::CliProgram(const CliOptions& options) : m_options(options) {}

int CliProgram::Run()
{
    // The same settings, port table and log as the program, whatever this file is called.
    AppPaths::Override(AppPaths::ProgramFolder(), ProgramName);
    CliDialogs dialogs(m_options.yes, m_options.pdfFile);
    Program::Options start;
    start.language = m_options.language;
    if (m_options.verbose)
        start.logEcho = [](const QString& text) { Console::Err(text); };
    // Taken down without the window's close, which would save the settings.
    Program program(start);
    App().FastReplies = App().FastReplies || m_options.fast;
    ctlR570_2* editor = program.Editor();
    ModuleExchange* exchange = program.Exchange();
    exchange->SetFastReplies(App().FastReplies);
    int status = ExitSuccess;
    switch (m_options.command) {
    case CliOptions::Command::Download:
        UsePort();
        status = DeviceJob(editor, exchange, DeviceJob::Command::Download, Console::ErrIsTerminal())
                     .Run();
        if (status == ExitSuccess)
            status = SaveDownload(editor);
        break;
    case CliOptions::Command::Upload:
        UsePort();
        // What a project file does not hold (the relay action on FAULT) keeps the
        // module's value: its configuration is read, then the project opened over
        // it. A project that cannot be opened is refused before the line is used.
        status = !OpenProject()
                     ? int(ExitFileError)
                     : DeviceJob(editor, exchange, DeviceJob::Command::Download, false).Run();
        if (status == ExitSuccess)
            status = !OpenProject() ? int(ExitFileError)
                                    : DeviceJob(editor, exchange, DeviceJob::Command::Upload,
                                                Console::ErrIsTerminal())
                                          .Run();
        if (status == ExitSuccess && m_options.verify)
            status = ReadBackAndCompare(editor, exchange);
        break;
    case CliOptions::Command::Verify:
        UsePort();
        status = Verify(editor, exchange);
        break;
    case CliOptions::Command::Batch: {
        UsePort();
        if (!OpenProject()) {
            status = ExitFileError;
            break;
        }
        Batch batch(editor, exchange, App().MainWindow->MSComm(), m_options);
        status = batch.Run();
        break;
    }
    case CliOptions::Command::Monitor: {
        UsePort();
        // The measured and output values are decoded with the module's own input
        // type, scale, output mode and offset: its configuration is read first.
        status = DeviceJob(editor, exchange, DeviceJob::Command::Download, false).Run();
        if (status != ExitSuccess)
            break;
        Monitor monitor(editor, exchange, m_options.count, m_options.manualOutput);
        // Opened once the configuration has been read, so a failed download leaves
        // an existing file as it was.
        QFile csv;
        if (!m_options.csvFile.isEmpty()) {
            const bool toStandardOutput = m_options.csvFile == QLatin1String("-");
            csv.setFileName(m_options.csvFile);
            if (!(toStandardOutput ? csv.open(stdout, QIODevice::WriteOnly)
                                   : csv.open(QIODevice::WriteOnly | QIODevice::Truncate))) {
                Console::Err(LocalText(60) + QStringLiteral(": ") + m_options.csvFile);
                status = ExitFileError;
                break;
            }
            monitor.RecordCsv(csv, m_options.csvFile, !toStandardOutput);
        }
        InterruptNotifier interrupt;
        QObject::connect(&interrupt, &InterruptNotifier::interrupted, &monitor, &Monitor::Stop);
        status = monitor.Run();
        break;
    }
    case CliOptions::Command::Report: status = OpenProject() ? Report() : int(ExitFileError); break;
    case CliOptions::Command::Show:
        status = OpenProject() ? Show(editor) : int(ExitFileError);
        break;
    case CliOptions::Command::Printers: status = Printers(); break;
    case CliOptions::Command::Ports:
        status = PortList::Run(SettingsPortMap(), m_options.probe);
        break;
    }

    return status;
}

void CliProgram::UsePort()
{
    if (!m_options.devicePath.isEmpty())
        PortTable::SetDevice(m_options.portNumber, m_options.devicePath);
    SetComPort(m_options.portNumber);
}

int CliProgram::Verify(ctlR570_2* editor, ModuleExchange* exchange)
{
    // A project that cannot be opened is refused before the line is used.
    if (!OpenProject())
        return ExitFileError;
    const ModuleRead module = ModuleRead::Run(editor, exchange);
    if (module.status != ExitSuccess)
        return module.status;
    // The project opened over the module's configuration, as upload opens it.
    if (!OpenProject())
        return ExitFileError;
    const std::optional<ConfigurationRegisters> project = ModuleRead::CodeProject(editor);
    if (!project)
        return ExitFileError;
    return ShowDifferences(ModuleRead::Compare(*project, module.registers, editor));
}

int CliProgram::ReadBackAndCompare(ctlR570_2* editor, ModuleExchange* exchange)
{
    // What the upload wrote, from the editor before the read-back overwrites it.
    const std::optional<ConfigurationRegisters> project = ModuleRead::CodeProject(editor);
    if (!project)
        return ExitFileError;
    const ModuleRead module = ModuleRead::Run(editor, exchange);
    if (module.status != ExitSuccess)
        return module.status;
    return ShowDifferences(ModuleRead::Compare(*project, module.registers, editor));
}

int CliProgram::ShowDifferences(const ConfigurationComparison& comparison)
{
    for (const QString& line : comparison.Lines())
        Console::Out(line);
    return comparison.Agrees() ? ExitSuccess : ExitDiffers;
}

int CliProgram::SaveDownload(ctlR570_2* editor)
{
    if (m_options.description)
        editor->txtDescrizione->setText(*m_options.description);
    // Saved only now that the whole configuration has been read.
    if (!App().MainWindow->SaveProject(m_options.projectFile)) {
        Console::Err(LocalText(60) + QStringLiteral(": ") + m_options.projectFile);
        return ExitFileError;
    }
    return ExitSuccess;
}

bool CliProgram::OpenProject()
{
    if (App().MainWindow->OpenProject(m_options.projectFile))
        return true;
    Console::Err(LocalText(53) + QStringLiteral(": ") + m_options.projectFile);
    return false;
}

int CliProgram::Report()
{
    ReportPrinter* printer = App().MainWindow->Printer();
    if (m_options.printer) {
        if (!printer->UsePrinter(*m_options.printer))
            return ExitFileError;
    } else {
        // A PDF file even where a printer is installed.
        printer->Printer().setOutputFormat(QPrinter::PdfFormat);
    }
    return printer->Print() == ReportPrinter::Outcome::Sent ? ExitSuccess : ExitFileError;
}

int CliProgram::Printers()
{
    const QString preferred = QPrinterInfo::defaultPrinterName();
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        Console::Err(LocalText(65));
    for (const QString& name : names)
        Console::Out(name == preferred ? name + QStringLiteral(" (default)") : name);
    return ExitSuccess;
}

int CliProgram::Show(ctlR570_2* editor)
{
    // The keys as the editor holds them once its rules have run on the file.
    for (const ctlR570_2::ProjectEntry& entry : editor->ProjectEntries())
        Console::Out(entry.key + QLatin1Char('=') + entry.shown);
    return ExitSuccess;
}
