/*
 * Turns the command line into a CliOptions, or into help text or an error text that the caller
 * shows. Parse first moves the command name to the second place, so options may come before it,
 * then ParseInOrder checks that name and builds the list of options this command takes.
 * ParseInOrder next takes out a bare --printer, refuses an option whose value looks like another
 * option, and runs Qt's parser. It then checks the positional files, the ports (giving each device
 * path a port number of its own) and each command's values. Every refusal ends the parse at once
 * with Outcome::Error and one line of text.
 */
#include "cli/CliOptions.h"

#include "link/PortTable.h"
#include "model/LoopPoints.h"
#include "program/ProgramVersion.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Appended both to the general usage and to each command's --help text.
const QString ExitStatusText = QStringLiteral(
    "Exit status: 0 success; 2 usage error; 3 the module did not answer or the line failed;\n"
    "4 a rejected reply; 5 the DIP switch question declined; 6 a project file that cannot\n"
    "be read or written, a printer that refuses the report, or a batch record that cannot be\n"
    "used; 7 the module differs from the project (verify, upload --verify), the two projects\n"
    "differ (diff), a batch in which a module did not pass, or a loop check with a point\n"
    "that failed or that did not run to its end.\n");

// Ties a name typed on the command line to its command; both withCommandFirst and ParseInOrder
// look names up here.
struct CommandName {
    const char* name;
    CliOptions::Command command;
};
constexpr CommandName Commands[] = {
    {"download", CliOptions::Command::Download}, {"upload", CliOptions::Command::Upload},
    {"monitor", CliOptions::Command::Monitor},   {"report", CliOptions::Command::Report},
    {"show", CliOptions::Command::Show},         {"printers", CliOptions::Command::Printers},
    {"verify", CliOptions::Command::Verify},     {"batch", CliOptions::Command::Batch},
    {"ports", CliOptions::Command::Ports},       {"transfer", CliOptions::Command::Transfer},
    {"diff", CliOptions::Command::Diff},         {"loopcheck", CliOptions::Command::LoopCheck},
};

// A code's index is the language number kept in options.language: "it" is 0, "en" 1, "de" 2, "fr"
// 3.
constexpr const char* Languages[] = {"it", "en", "de", "fr"};

// A port number (5, COM5), a device path or a network address (tcp://, modbus-tcp://).
bool parsePort(const QString& text, CliOptions& options)
{
    if (text.contains(QLatin1Char('/'))) {
        options.devicePath = text;
        // Any number does: the device is set for this process ahead of the settings.
        options.portNumber = PortTable::LastPort;
        return true;
    }
    // "COM12", "com12" and "12" all capture "12"; "COM" alone or four digits do not match and give
    // 0, which then meets the same range check.
    static const QRegularExpression number(QStringLiteral("^(?:COM)?([0-9]{1,3})$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = number.match(text);
    const int port = match.hasMatch() ? match.captured(1).toInt() : 0;
    // The range is inclusive at both ends.
    if (port < PortTable::FirstPort || port > PortTable::LastPort)
        return false;
    options.portNumber = int16_t(port);
    return true;
}

// The option an argument names ("--pdf", "-pdf"), or nothing when it names none
// of the options taken (a value such as "-5" or a file name).
const QCommandLineOption* namedOption(const QString& argument,
                                      const QList<QCommandLineOption>& accepted)
{
    // An argument with "=" carries its own value, so it never counts as an option waiting for one;
    // a bare "-5" counts only if some accepted option is named "5".
    if (!argument.startsWith(QLatin1Char('-')) || argument.contains(QLatin1Char('=')))
        return nullptr;
    // One or two leading dashes are stripped, so "-pdf" and "--pdf" both look up "pdf", as the
    // parser's single-dash long-option mode reads them.
    const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const auto found = std::find_if(accepted.begin(), accepted.end(), [&](const auto& option) {
        return option.names().contains(name);
    });
    return found == accepted.end() ? nullptr : &*found;
}

// The parser would take whatever follows an option as its value, the next option
// too ("--pdf --verbose" writing a file named "--verbose"). A value that looks like
// an option is refused unless attached to its option ("--pdf=--verbose").
QString missingValue(const QStringList& arguments, const QList<QCommandLineOption>& accepted)
{
    // Index 0 is the program and index 1 the command, which withCommandFirst has put there.
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        // Everything after "--" is positional, so nothing there is checked.
        if (arguments.at(i) == QLatin1String("--"))
            break;
        const QCommandLineOption* option = namedOption(arguments.at(i), accepted);
        // Flags take no value, and an option that is the last argument is left for the parser to
        // report as missing its value.
        if (!option || option->valueName().isEmpty() || i + 1 >= arguments.size())
            continue;
        const QString& value = arguments.at(i + 1);
        // "--pdf --verbose" is refused because "--verbose" names an option; any text starting with
        // "--" is refused even if unknown, while "--pdf -x" passes when no option is named "x".
        if (value.startsWith(QLatin1String("--")) || namedOption(value, accepted))
            return QStringLiteral("%1 needs a value before '%2' (a value that begins with a dash "
                                  "goes as %1=VALUE)")
                .arg(arguments.at(i), value);
        // The value is stepped over so that it is not read as an option itself.
        ++i;
    }
    return QString();
}

// Options that take a value, of every command: what follows one of them is its
// value, not the command.
constexpr const char* ValueOptions[] = {"port",          "out",      "description", "count",
                                        "manual-output", "csv",      "record",      "pdf",
                                        "printer",       "language", "operator",
                                        "at",            "points",   "hold",        "tolerance",
                                        "project"};

// Options may come before the command too ("--port 5 download"): the command,
// the first argument that names one and is no option's value, is put first.
QStringList withCommandFirst(QStringList arguments)
{
    // The scan stops at the first argument that is not an option, or at "--"; names of options
    // that take a value skip the argument after them.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Only a known command name is moved; any other first positional stays where it is, so
        // ParseInOrder reports no command or an unknown one.
        if (argument == QLatin1String("--") || !argument.startsWith(QLatin1Char('-'))) {
            const bool command =
                std::any_of(std::begin(Commands), std::end(Commands), [&](const CommandName& c) {
                    return argument == QLatin1String(c.name);
                });
            // "prog --port 5 download x.tnx": "--port" takes a value, so "5" is skipped and
            // "download" at index 3 moves to index 1, giving "prog download --port 5 x.tnx".
            if (command)
                arguments.move(i, 1);
            break;
        }
        const QString option = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        // "--port=5" is one argument that matches no name here, so nothing after it is skipped.
        if (std::any_of(std::begin(ValueOptions), std::end(ValueOptions),
                        [&](const char* name) { return option == QLatin1String(name); }))
            ++i;
    }
    return arguments;
}

// Builds the refusal that every failed check returns: no options, just the text to show.
CliOptions::Parsed error(const QString& text)
{
    CliOptions::Parsed parsed;
    parsed.outcome = CliOptions::Parsed::Outcome::Error;
    parsed.text = text;
    return parsed;
}

} // namespace

// The general help, shown for "help", "-h" or "--help" as the first argument.
QString CliOptions::Usage()
{
    return QStringLiteral(
               "Usage:\n"
               "  tarnix2-cli download --port PORT --out FILE.tnx [--description TEXT] [--fast]\n"
               "  tarnix2-cli upload FILE.tnx --port PORT [--yes] [--verify] [--fast]\n"
               "  tarnix2-cli monitor --port PORT [--count N] [--manual-output VALUE] "
               "[--csv FILE] [--json] [--fast]\n"
               "  tarnix2-cli report FILE.tnx --pdf OUT.pdf\n"
               "  tarnix2-cli report FILE.tnx --printer [NAME]\n"
               "  tarnix2-cli show FILE.tnx [--json]\n"
               "  tarnix2-cli printers [--json]\n"
               "  tarnix2-cli verify FILE.tnx --port PORT [--json] [--fast]\n"
               "  tarnix2-cli batch FILE.tnx --port PORT [--port PORT...] --record RECORD\n"
               "                    [--operator NAME] [--serial-prompt] [--yes] [--json] [--fast]\n"
               "  tarnix2-cli ports [--probe] [--json]\n"
               "  tarnix2-cli transfer FILE.tnx [--at VALUE]... [--json]\n"
               "  tarnix2-cli diff A.tnx B.tnx [--json]\n"
               "  tarnix2-cli loopcheck --port PORT [--points LIST] [--hold SECONDS | --confirm]\n"
               "                    [--tolerance VALUE] [--relay] [--project FILE.tnx]\n"
               "                    [--operator NAME] [--certificate OUT.pdf] [--json] [--yes]\n"
               "                    [--fast]\n"
               "--json prints one JSON object a line on standard output, and nothing else there.\n"
               "Every command also takes --language it|en|de|fr and --verbose.\n"
               "Options may come before or after the command.\n"
               "tarnix2-cli --version prints the version.\n"
               "PORT is a port number of the settings (5 or COM5), a device path, or a network\n"
               "address: tcp://HOST:PORT (RTU over TCP, a serial device server) or\n"
               "modbus-tcp://HOST[:PORT] (a Modbus TCP gateway, port 502 by default).\n"
               "RECORD is a CSV file, sqlite:FILE or postgresql://USER@HOST[:PORT]/DB (the\n"
               "password, if any, from PGPASSWORD or ~/.pgpass).\n"
               "'tarnix2-cli COMMAND --help' describes a command.\n") +
           ExitStatusText;
}

// Reorders first so that ParseInOrder can take the command from index 1.
CliOptions::Parsed CliOptions::Parse(const QStringList& arguments)
{
    return ParseInOrder(withCommandFirst(arguments));
}

CliOptions::Parsed CliOptions::ParseInOrder(const QStringList& arguments)
{
    // An empty name means no arguments beyond the program.
    const QString name = arguments.value(1);
    // Help and version are checked before any command lookup; both end with Outcome::Help and the
    // text to print.
    if (name == QLatin1String("--help") || name == QLatin1String("-h") ||
        name == QLatin1String("help"))
        return {Parsed::Outcome::Help, {}, Usage()};
    if (name == QLatin1String("--version"))
        return {
            Parsed::Outcome::Help, {}, QStringLiteral("tarnix2-cli %1").arg(ProgramVersionText())};
    // An option still at index 1 means withCommandFirst found no command to bring forward.
    if (name.isEmpty() || name.startsWith(QLatin1Char('-')))
        return error(QStringLiteral("no command given"));
    const auto* known =
        std::find_if(std::begin(Commands), std::end(Commands),
                     [&](const CommandName& c) { return name == QLatin1String(c.name); });
    if (known == std::end(Commands))
        return error(QStringLiteral("unknown command '%1'").arg(name));

    CliOptions options;
    options.command = known->command;
    // These commands talk to a module and so need --port and may take --fast.
    const bool usesPort = options.command == Command::Download ||
                          options.command == Command::Upload ||
                          options.command == Command::Monitor ||
                          options.command == Command::Verify || options.command == Command::Batch ||
                          options.command == Command::LoopCheck;
    // These take exactly one positional project file; diff takes two.
    const bool readsProject =
        options.command == Command::Upload || options.command == Command::Report ||
        options.command == Command::Show || options.command == Command::Verify ||
        options.command == Command::Batch || options.command == Command::Transfer;
    const bool readsTwoProjects = options.command == Command::Diff;
    // Download, upload and report write nothing as JSON, so they are not offered --json.
    const bool printsJson = options.command != Command::Download &&
                            options.command != Command::Upload &&
                            options.command != Command::Report;

    QCommandLineParser parser;
    // Lets "-pdf" stand for "--pdf", as namedOption and withCommandFirst also read it.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Describes the command."));
    const QCommandLineOption language(
        QStringLiteral("language"), QStringLiteral("Texts in Italian, English, German or French."),
        QStringLiteral("it|en|de|fr"));
    const QCommandLineOption verbose(
        QStringLiteral("verbose"),
        QStringLiteral("Log entries (frames included) also on standard error."));
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("Port number (5, COM5), device path, tcp://HOST:PORT or "
                       "modbus-tcp://HOST[:PORT]; batch takes several, one station each."),
        QStringLiteral("PORT"));
    const QCommandLineOption probe(
        QStringLiteral("probe"),
        QStringLiteral("Ask each port, all at once, whether a module answers at address 1 at "
                       "9600 8N1, and show its firmware."));
    const QCommandLineOption out(QStringLiteral("out"),
                                 QStringLiteral("Project file to save the configuration in."),
                                 QStringLiteral("FILE.tnx"));
    const QCommandLineOption description(QStringLiteral("description"),
                                         QStringLiteral("Description saved in the project."),
                                         QStringLiteral("TEXT"));
    const QCommandLineOption yes(QStringLiteral("yes"),
                                 QStringLiteral("Write even when the DIP switches stop the module "
                                                "from using the configuration."));
    const QCommandLineOption count(
        QStringLiteral("count"),
        QStringLiteral("Stop the test mode after N lines (default: at Ctrl-C)."),
        QStringLiteral("N"));
    const QCommandLineOption manualOutput(QStringLiteral("manual-output"),
                                          QStringLiteral("Force the output to VALUE (V or mA, "
                                                         "decimal point)."),
                                          QStringLiteral("VALUE"));
    const QCommandLineOption csv(
        QStringLiteral("csv"),
        QStringLiteral("Record the readings as CSV in FILE ('-': on standard output, instead "
                       "of the lines)."),
        QStringLiteral("FILE"));
    const QCommandLineOption fast(
        QStringLiteral("fast"),
        QStringLiteral("End each reply as soon as it is complete, not after 100 ms of "
                       "silence (a failing reply still ends after the silence)."));
    const QCommandLineOption verify(
        QStringLiteral("verify"),
        QStringLiteral("Read the configuration back and compare it with the project."));
    const QCommandLineOption record(
        QStringLiteral("record"),
        QStringLiteral("Where each module's record is appended: a CSV file, sqlite:FILE or "
                       "postgresql://USER@HOST[:PORT]/DB."),
        QStringLiteral("RECORD"));
    const QCommandLineOption operatorName(
        QStringLiteral("operator"),
        QStringLiteral("Who works the line, in the record (default: the login name)."),
        QStringLiteral("NAME"));
    const QCommandLineOption serialPrompt(
        QStringLiteral("serial-prompt"),
        QStringLiteral("Ask for each module's serial number or label (typed or scanned, then "
                       "Enter) and write the module then, whether or not the one before was "
                       "seen to go away."));
    const QCommandLineOption json(
        QStringLiteral("json"),
        QStringLiteral("One JSON object a line on standard output (keys: see the README); "
                       "messages stay on standard error."));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("PDF file of the report."),
                                 QStringLiteral("OUT.pdf"));
    const QCommandLineOption printer(
        QStringLiteral("printer"),
        QStringLiteral("Print on the print queue NAME; alone (last, or before another option) "
                       "on the default queue."),
        QStringLiteral("NAME"));

    const QCommandLineOption at(
        QStringLiteral("at"),
        QStringLiteral("The output for this input, in the input type's unit with a decimal point "
                       "(repeatable; default: the scale start, the scale end and points between)."),
        QStringLiteral("VALUE"));
    const QCommandLineOption points(
        QStringLiteral("points"),
        QStringLiteral("The output's points, comma-separated: values in V or mA (decimal point) "
                       "or percentages of the output scale (25%); default 0%,25%,50%,75%,100%."),
        QStringLiteral("LIST"));
    const QCommandLineOption hold(
        QStringLiteral("hold"),
        QStringLiteral("Hold each point SECONDS (default 2) and judge it by what the module "
                       "reads back."),
        QStringLiteral("SECONDS"));
    const QCommandLineOption confirm(
        QStringLiteral("confirm"),
        QStringLiteral("Ask at each point, on standard error, what the receiving instrument "
                       "shows; the answer (ok, the reading, fail) is read from standard input."));
    const QCommandLineOption tolerance(
        QStringLiteral("tolerance"),
        QStringLiteral("The widest a reading may be from the point's value and pass, in V or "
                       "mA."),
        QStringLiteral("VALUE"));
    const QCommandLineOption relay(QStringLiteral("relay"),
                                   QStringLiteral("Switch the relay on and off after the points."));
    const QCommandLineOption project(QStringLiteral("project"),
                                     QStringLiteral("The project the module was configured with "
                                                    "(its name and SHA-256 in the summary)."),
                                     QStringLiteral("FILE.tnx"));
    const QCommandLineOption certificate(
        QStringLiteral("certificate"),
        QStringLiteral("Write the check's certificate (module, project, as found, the steps, "
                       "operator, date) as one page to this PDF file."),
        QStringLiteral("OUT.pdf"));
    // Same name as yes with another description; no command adds both, since yes goes to upload
    // and batch and this one to loopcheck.
    const QCommandLineOption forceYes(
        QStringLiteral("yes"),
        QStringLiteral("Force the output without asking first."));

    // Only the options added here are known to the parser, so an option of another command is
    // refused as unknown.
    QList<QCommandLineOption> accepted{help, language, verbose};
    if (usesPort)
        accepted << port << fast;
    switch (options.command) {
    case Command::Download: accepted << out << description; break;
    case Command::Upload: accepted << yes << verify; break;
    case Command::Monitor: accepted << count << manualOutput << csv; break;
    case Command::Report: accepted << pdf << printer; break;
    case Command::Show:
    case Command::Printers:
    case Command::Verify:
    case Command::Diff: break;
    case Command::LoopCheck:
        accepted << points << hold << confirm << tolerance << relay << project << operatorName
                 << certificate << forceYes;
        break;
    case Command::Batch: accepted << record << yes << operatorName << serialPrompt; break;
    case Command::Ports: accepted << probe; break;
    case Command::Transfer: accepted << at; break;
    }
    if (printsJson)
        accepted << json;
    parser.addOptions(accepted);
    // The command name itself is the first positional, dropped again below by mid(1).
    parser.addPositionalArgument(name, QString(), name);
    if (readsProject)
        parser.addPositionalArgument(QStringLiteral("FILE.tnx"), QStringLiteral("Project file."));
    if (readsTwoProjects) {
        parser.addPositionalArgument(QStringLiteral("A.tnx"), QStringLiteral("Project file."));
        parser.addPositionalArgument(QStringLiteral("B.tnx"),
                                     QStringLiteral("Project file set against A."));
    }

    // "--printer" without a name asks for the default queue.
    QStringList given = arguments;
    bool defaultPrinter = false;
    // The parser demands a value for --printer, so a bare one is taken out first. "report a.tnx
    // --printer" removes it and sets defaultPrinter; "--printer Office" stays, since "Office" does
    // not begin with a dash. Only the first bare occurrence is removed.
    if (options.command == Command::Report) {
        for (qsizetype i = 2; i < given.size(); ++i) {
            const QString& argument = given.at(i);
            const bool named =
                i + 1 < given.size() && !given.at(i + 1).startsWith(QLatin1Char('-'));
            if ((argument == QLatin1String("--printer") || argument == QLatin1String("-printer")) &&
                !named) {
                given.removeAt(i);
                defaultPrinter = true;
                break;
            }
        }
    }

    // Runs before the parser, which would otherwise take the next option as this one's value.
    if (const QString missing = missingValue(given, accepted); !missing.isEmpty())
        return error(missing);
    // Unknown options and options missing their value at the end are refused here.
    if (!parser.parse(given))
        return error(parser.errorText());
    // Checked after parsing, so an unknown option is refused even when --help is given too.
    if (parser.isSet(help))
        return {Parsed::Outcome::Help, {}, parser.helpText() + ExitStatusText};

    // An empty value names nothing: "--pdf ''" would write no report and say nothing.
    for (const QString& option : parser.optionNames())
        if (parser.values(option).contains(QString()))
            return error(QStringLiteral("--%1 needs a value").arg(option));

    // Drops the command name that was added as the first positional.
    const QStringList positional = parser.positionalArguments().mid(1);
    // A project command takes exactly one file: "upload" with none or with two files is refused.
    if (readsProject) {
        if (positional.size() != 1)
            return error(QStringLiteral("%1 takes one project file").arg(name));
        if (positional.first().isEmpty())
            return error(QStringLiteral("%1 needs a project file name").arg(name));
        // Named as the window names it, in the report's file-name row too.
        options.projectFile = QFileInfo(positional.first()).absoluteFilePath();
    } else if (readsTwoProjects) {
        // Diff needs both files; A becomes projectFile and B otherProjectFile, each made absolute
        // against the current directory.
        if (positional.size() != 2)
            return error(QStringLiteral("%1 takes two project files").arg(name));
        if (positional.contains(QString()))
            return error(QStringLiteral("%1 needs project file names").arg(name));
        options.projectFile = QFileInfo(positional.first()).absoluteFilePath();
        options.otherProjectFile = QFileInfo(positional.last()).absoluteFilePath();
    } else if (!positional.isEmpty()) {
        // Commands without files refuse any positional, naming the first.
        return error(QStringLiteral("unexpected argument '%1'").arg(positional.first()));
    }

    // Without --language, options.language stays unset.
    if (parser.isSet(language)) {
        const QString code = parser.value(language);
        const auto* found = std::find_if(std::begin(Languages), std::end(Languages),
                                         [&](const char* l) { return code == QLatin1String(l); });
        if (found == std::end(Languages))
            return error(QStringLiteral("unknown language '%1'").arg(code));
        // The position in Languages is the number stored: "de" gives 2.
        options.language = int16_t(found - std::begin(Languages));
    }
    options.verbose = parser.isSet(verbose);
    // json can only be set where it was offered, so other commands keep it false.
    options.json = printsJson && parser.isSet(json);

    // Every port command needs at least one --port; only batch takes several, one station each.
    if (usesPort) {
        options.fast = parser.isSet(fast);
        if (!parser.isSet(port))
            return error(QStringLiteral("%1 needs --port").arg(name));
        const QStringList ports = parser.values(port);
        if (ports.size() > 1 && options.command != Command::Batch)
            return error(QStringLiteral("%1 takes one --port").arg(name));
        // Each port is parsed into a scratch CliOptions just to reuse parsePort, then kept as a
        // Station.
        for (const QString& given : ports) {
            CliOptions station;
            if (!parsePort(given, station))
                return error(QStringLiteral("'%1' is neither a port number from %2 to %3 nor a "
                                            "device path or network address")
                                 .arg(given)
                                 .arg(PortTable::FirstPort)
                                 .arg(PortTable::LastPort));
            // Two ports clash when typed alike, or when both are numbers naming the same port: "5"
            // and "COM5" clash. Two different device paths do not clash here, since they have no
            // numbers of their own yet.
            if (std::any_of(options.stations.begin(), options.stations.end(),
                            [&](const Station& other) {
                return other.port == given ||
                       (station.devicePath.isEmpty() && other.devicePath.isEmpty() &&
                        other.number == station.portNumber);
                }))
                return error(QStringLiteral("--port %1 is given twice").arg(given));
            options.stations.append({given, station.portNumber, station.devicePath});
        }
        // Each station's device path gets a number of its own, from the last down,
        // none that a station given by number uses.
        const auto numbered = [&](int16_t number) {
            return std::any_of(options.stations.begin(), options.stations.end(),
                               [&](const Station& other) {
                return other.devicePath.isEmpty() && other.number == number;
            });
        };
        // With stations "5", "/dev/ttyUSB0" and "/dev/ttyUSB1", the first path gets LastPort and
        // the second LastPort - 1, skipping 5 should it fall in the way.
        int16_t free = PortTable::LastPort;
        for (Station& station : options.stations) {
            if (station.devicePath.isEmpty())
                continue;
            while (numbered(free))
                --free;
            station.number = free--;
        }
        // The first station's port stands for the command as a whole, as single-port commands use
        // it.
        options.portNumber = options.stations.first().number;
        options.devicePath = options.stations.first().devicePath;
    }

    switch (options.command) {
    case Command::Download:
        // The output file is kept as typed, not made absolute like the project files.
        if (!parser.isSet(out))
            return error(QStringLiteral("download needs --out"));
        options.projectFile = parser.value(out);
        if (parser.isSet(description))
            options.description = parser.value(description);
        break;
    case Command::Upload:
        options.yes = parser.isSet(yes);
        options.verify = parser.isSet(verify);
        break;
    case Command::Batch: {
        if (!parser.isSet(record))
            return error(QStringLiteral("batch needs --record"));
        // RecordTarget::Parse gives either a target or the text explaining why the record is
        // refused.
        const RecordTarget::Parsed target = RecordTarget::Parse(parser.value(record));
        if (!target.target)
            return error(target.error);
        options.record = *target.target;
        options.yes = parser.isSet(yes);
        // Empty when --operator is absent.
        options.operatorName = parser.value(operatorName);
        options.serialPrompt = parser.isSet(serialPrompt);
        break;
    }
    case Command::Monitor:
        // "0", "-3" and "ten" are all refused; without --count, options.count is left untouched.
        if (parser.isSet(count)) {
            bool ok = false;
            options.count = parser.value(count).toInt(&ok);
            if (!ok || options.count < 1)
                return error(QStringLiteral("--count needs a whole number from 1"));
        }
        if (parser.isSet(manualOutput)) {
            bool ok = false;
            // The C locale reads a decimal point whatever the system's locale is; isfinite also
            // turns away "inf" and "nan".
            const double value = QLocale::c().toDouble(parser.value(manualOutput), &ok);
            if (!ok || !std::isfinite(value))
                return error(QStringLiteral("--manual-output needs a number"));
            options.manualOutput = value;
        }
        options.csvFile = parser.value(csv);
        // Both would write on standard output, so the pair is refused.
        if (options.json && options.csvFile == QLatin1String("-"))
            return error(QStringLiteral("--json and --csv - both write on standard output"));
        break;
    case Command::Report:
        // Report goes either to a printer (named or default) or to a PDF file, never both.
        if (parser.isSet(printer) || defaultPrinter) {
            // Refused: --pdf with either printer form, a bare --printer beside a named one, or two
            // named printers.
            if (parser.isSet(pdf) || (parser.isSet(printer) && defaultPrinter) ||
                parser.values(printer).size() > 1)
                return error(QStringLiteral("report takes either --pdf or one --printer"));
            // An empty printer name stands for the default queue.
            options.printer = defaultPrinter ? QString() : parser.value(printer);
            break;
        }
        // Without a printer, --pdf is required.
        if (!parser.isSet(pdf))
            return error(QStringLiteral("report needs --pdf or --printer"));
        options.pdfFile = QFileInfo(parser.value(pdf)).absoluteFilePath();
        break;
    case Command::Ports: options.probe = parser.isSet(probe); break;
    case Command::Transfer:
        // Each --at value is read in the order given; one bad value refuses the whole command.
        for (const QString& value : parser.values(at)) {
            bool ok = false;
            const double input = QLocale::c().toDouble(value, &ok);
            if (!ok || !std::isfinite(input))
                return error(QStringLiteral("--at needs a number, not '%1'").arg(value));
            options.inputs << input;
        }
        break;
    case Command::LoopCheck: {
        // Without --points, the default list is taken and checked the same way.
        options.points = parser.isSet(points) ? parser.value(points) : LoopPoints::DefaultList;
        // The list's own notation is checked before the line is used; the values
        // take the module's output scale once it has been read.
        const LoopPoints::Parsed checked = LoopPoints::Of(options.points, {});
        if (!checked.error.isEmpty())
            return error(QStringLiteral("--points: ") + checked.error);
        // A point is judged either by reading back or by asking, so the two options exclude each
        // other.
        if (parser.isSet(hold) && parser.isSet(confirm))
            return error(QStringLiteral("loopcheck takes either --hold or --confirm"));
        options.confirm = parser.isSet(confirm);
        if (parser.isSet(hold)) {
            bool ok = false;
            const double seconds = QLocale::c().toDouble(parser.value(hold), &ok);
            // Written as !(a && b) so that NaN fails too; 2.5 seconds becomes 2500 ms through
            // lround.
            if (!ok || !(seconds >= 0 && seconds <= 3600))
                return error(QStringLiteral("--hold needs a number of seconds from 0 to 3600"));
            // Without --hold, options.holdMs is left untouched.
            options.holdMs = int(std::lround(seconds * 1000));
        }
        if (parser.isSet(tolerance)) {
            bool ok = false;
            const double value = QLocale::c().toDouble(parser.value(tolerance), &ok);
            // !(value >= 0) also refuses NaN, and isfinite refuses infinity.
            if (!ok || !(value >= 0) || !std::isfinite(value))
                return error(QStringLiteral("--tolerance needs a number from 0"));
            options.tolerance = value;
        }
        options.relay = parser.isSet(relay);
        // Optional here, unlike the commands that read a project as a positional file.
        if (parser.isSet(project))
            options.projectFile = QFileInfo(parser.value(project)).absoluteFilePath();
        options.operatorName = parser.value(operatorName);
        options.certificateFile = parser.value(certificate);
        // Loopcheck's --yes is the one that forces the output without asking.
        options.yes = parser.isSet(forceYes);
        break;
    }
    case Command::Show:
    case Command::Printers:
    case Command::Verify:
    case Command::Diff: break;
    }
    // Every check passed: the command runs with these options.
    return {Parsed::Outcome::Run, options, QString()};
}
