#include "cli/CliOptions.h"
#include "cli/CliProgram.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "cli/ReportLibrary.h"

#include <QCoreApplication>

#include <memory>

namespace {

bool verbose = false;

// The toolkit's own diagnostics (the runtime folder's, the offscreen
// platform's) are not the program's messages: only --verbose shows them, short
// of errors.
void toolkitMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (verbose || type == QtCriticalMsg || type == QtFatalMsg)
        Console::Err(text);
}

} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(toolkitMessage);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CliOptions::Parsed parsed = CliOptions::Parse(arguments);
    switch (parsed.outcome) {
    case CliOptions::Parsed::Outcome::Help: Console::Out(parsed.text); return ExitSuccess;
    case CliOptions::Parsed::Outcome::Error:
        Console::Err(QStringLiteral("tarnix2-cli: ") + parsed.text + QLatin1Char('\n'));
        Console::Err(CliOptions::Usage());
        return ExitUsage;
    case CliOptions::Parsed::Outcome::Run: break;
    }
    verbose = parsed.options.verbose;

    // Only the report and the certificate paint: the report commands' library
    // makes a GUI application. Where that library cannot be loaded, the
    // command says so once the program's texts are at hand.
    std::unique_ptr<QCoreApplication> application;
    if (parsed.options.command == CliOptions::Command::Report ||
        (parsed.options.command == CliOptions::Command::LoopCheck &&
         !parsed.options.certificateFile.isEmpty()))
        application = ReportLibrary::Application(argc, argv);
    if (!application)
        application = std::make_unique<QCoreApplication>(argc, argv);
    return CliProgram(parsed.options).Run();
}
