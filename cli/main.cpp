#include "cli/CliOptions.h"
#include "cli/CliProgram.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"

#include <QApplication>

namespace {

bool verbose = false;

// The toolkit's own diagnostics (an offscreen window's, the runtime folder's)
// are not the program's messages: only --verbose shows them, short of errors.
void toolkitMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (verbose || type == QtCriticalMsg || type == QtFatalMsg)
        Console::Err(text);
}

} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(toolkitMessage);
    // The program's windows are made but never shown on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const CliOptions::Parsed parsed = CliOptions::Parse(QApplication::arguments());
    switch (parsed.outcome) {
    case CliOptions::Parsed::Outcome::Help: Console::Out(parsed.text); return ExitSuccess;
    case CliOptions::Parsed::Outcome::Error:
        Console::Err(QStringLiteral("tarnix2-cli: ") + parsed.text + QLatin1Char('\n'));
        Console::Err(CliOptions::Usage());
        return ExitUsage;
    case CliOptions::Parsed::Outcome::Run: break;
    }
    verbose = parsed.options.verbose;
    return CliProgram(parsed.options).Run();
}
