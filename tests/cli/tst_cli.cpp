// tarnix2-cli run as a technician runs it, in a folder of its own (its settings
// and log beside it), against the virtual module on a fresh pty.

#include "model/ChoiceTables.h"
#include "model/ConfigurationFields.h"
#include "model/RegisterCoding.h"
#include "program/AppPaths.h"
#include "program/StringTable.h"
#include "support/CliRunner.h"
#include "support/EnglishText.h"
#include "support/Mbpoll.h"
#include "support/OrdinaryUser.h"
#include "support/ProgramLog.h"
#include "support/VirtualModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

#include <unistd.h>

namespace {

using Run = CliRunner::Run;

// The module's configuration registers 14-25 as the virtual module starts.
const QMap<int, int> DefaultRegisters{{14, 1000},   {15, 0},   {16, 8000}, {17, 0},
                                      {18, 8400},   {19, 0},   {20, 0},    {21, 0x0305},
                                      {22, 0x2000}, {23, 800}, {24, 700},  {25, 0x0502}};
// A module set to Pt100 from -20.0 to 250.0 °C, FAULT at 10 V, alarm 150.0/140.0
// after 10 s / 3 s.
const QStringList ConfiguredModule{"--register", "14=2500", "--register", "15=-200",
                                   "--register", "20=8000", "--register", "23=1500",
                                   "--register", "24=1400", "--register", "25=0x0A03"};
// DefaultRegisters with the six values ConfiguredModule sets (14, 15, 20, 23, 24 and 25): what
// readRegisters must give after an accepted upload of configuredProject. Register 15 is held as
// -200 because mbpoll reads registers as signed values.
const QMap<int, int> ConfiguredRegisters{{14, 2500},   {15, -200}, {16, 8000}, {17, 0},
                                         {18, 8400},   {19, 0},    {20, 8000}, {21, 0x0305},
                                         {22, 0x2000}, {23, 1500}, {24, 1400}, {25, 0x0A03}};

// The project file of ConfiguredModule with a description, as the program writes it.
QByteArray configuredProject(const QByteArray& description)
{
    // Built byte for byte with CRLF line ends, so a test can compare it with readFile exactly. The
    // description is inserted as given bytes in the file's one-byte code page, which is why a
    // download given "Forno 3 – zona B" is compared with "Forno 3 \x96 zona B".
    return QByteArray("[GENERALE]\r\n"
                      "NomeModulo=R570UNI2\r\n"
                      "Descrizione=") +
           description +
           "\r\n"
           "[INGRESSO]\r\n"
           "TipoIngresso=4\r\n"
           "MinimoIN=-20.0\r\n"
           "MassimoIN=250.0\r\n"
           "3o4_fili=1\r\n"
           "Reiezione=0\r\n"
           "ReiezioneAbilitata=1\r\n"
           "Risoluzione=0\r\n"
           "R25=n/a\r\n"
           "ParB=n/a\r\n"
           "[USCITA]\r\n"
           "ModoUscita=0\r\n"
           "FS_OUT=10.000\r\n"
           "IS_OUT=0.000\r\n"
           "MinimoOUT=0.000\r\n"
           "MassimoOUT=10.500\r\n"
           "ValoreFAULT=10.000\r\n"
           "FiltroUscita=3\r\n"
           "Linearizzazione=0\r\n"
           "[ALLARME]\r\n"
           "SogliaAllarme=150.0\r\n"
           "IsteresiAllarme=140.0\r\n"
           "ScattoAllarme=10\r\n"
           "RientroAllarme=3\r\n"
           "TipoAllarme1=0\r\n"
           "TipoAllarme2=0\r\n";
}

// CPU time (user and system) of the children that have ended and been waited for.
double childrenCpuSeconds()
{
    // RUSAGE_CHILDREN counts only children that have ended and been waited for, so a virtual
    // module still running adds nothing while a finished run of the program adds its whole time.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    // Seconds and microseconds are summed separately; a microsecond sum past one million only
    // carries into the whole part after the division, e.g. 600000 + 700000 µs gives 1.3 s.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The lookup's result is ignored: an absent identifier yields an empty string, e.g. text(53, 2) is
// the German entry of 53.
QString text(int id, int language)
{
    QString text;
    StringTable::Lookup(id + StringTable::BlockSize * language, &text);
    return text;
}

} // namespace

// Each slot runs the program through m_cli in a folder of its own and judges it by exit status,
// standard output and error, the files it leaves and, where a virtual module takes part, the
// frames that module received. Slots with a _data twin run once for each of its rows.
class tst_Cli : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void badArguments_data();
    void badArguments();
    void valueBeginningWithADash();
    void optionsBeforeTheCommand();
    void help();
    void downloadSavesTheProject_data();
    void downloadSavesTheProject();
    void descriptionReadsBackAsWritten_data();
    void descriptionReadsBackAsWritten();
    void progressOnATerminal_data();
    void progressOnATerminal();
    void failedJobs_data();
    void failedJobs();
    void lineFailureInTheLanguage_data();
    void lineFailureInTheLanguage();
    void downloadToAFolderThatDoesNotExist();
    void uploadThenDownloadRoundTrips();
    void uploadOfAValueThatCannotBeSent();
    void uploadKeepsWhatProjectsDoNotHold();
    void valuesTheEditorCannotHold();
    void moduleThatCannotBeDecoded_data();
    void moduleThatCannotBeDecoded();
    void dipSwitchQuestion_data();
    void dipSwitchQuestion();
    void refusedProjects_data();
    void refusedProjects();
    void showAppliesTheEditorsRules();
    void showInTheLanguage_data();
    void showInTheLanguage();
    void diffOfTwoProjects_data();
    void diffOfTwoProjects();
    void monitorLines_data();
    void monitorLines();
    void monitorManualOutput_data();
    void monitorManualOutput();
    void monitorStopsAtASignal_data();
    void monitorStopsAtASignal();
    void waitingTakesNoCpu_data();
    void waitingTakesNoCpu();
    void fastRepliesFailAsDesigned_data();
    void fastRepliesFailAsDesigned();
    void fastReplyEndsBeforeLateBytes();
    void reportIsAOnePagePdf();
    void reportThatCannotBeWritten();
    void presetOfAnInstalledProgram();

private:
    // The program, or another one (empty: tarnix2-cli) in the program's environment.
    Run run(const QStringList& arguments, const QString& program = QString()) const
    {
        // An empty program runs tarnix2-cli itself; the tests that need a terminal or another user
        // pass script or setpriv and put the program's path among the arguments.
        return m_cli.run(arguments, program);
    }
    QString path(const QString& name) const { return m_cli.path(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const { return m_cli.readFile(name); }
    // Read as Latin-1, so each byte of the log becomes one character before the texts are
    // searched.
    QString log() const { return QString::fromLatin1(readFile(QStringLiteral("Tarnix2.log"))); }
    // A download into project.tnx, an upload of it, or a monitor of 4 lines.
    QStringList jobArguments(const QString& command, const QString& port) const;
    // Registers read from the module by mbpoll; empty when mbpoll failed.
    static QMap<int, int> readRegisters(const VirtualModule& module, int first, int count)
    {
        // Tests compare the map's size with the count asked for to tell that the read worked, as
        // uploadThenDownloadRoundTrips does with 14.
        return Mbpoll::read(module.path(), first, count);
    }
    // Function-6 writes the module received, as "01 06 ..." frames.
    static QStringList writesReceived(VirtualModule& module);

    // Owns the folder the program runs in, with its settings and log beside it; path() and
    // readFile() resolve names there.
    CliRunner m_cli;
    // Empty when mbpoll is not found; each test that reads registers back skips on that.
    const QString m_mbpoll = Mbpoll::program();
};

void tst_Cli::initTestCase()
{
    // Without the virtual module most tests lack a device, so the whole class is skipped instead
    // of failing row by row.
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    // A folder that cannot be prepared stops the class before any slot runs the program.
    QVERIFY(m_cli.prepare());
}

void tst_Cli::init()
{
    // QtTest calls this before every test function and every data row: removing these four files
    // keeps one case's settings, log, project or report from deciding the next one, and lets
    // badArguments require that no log exists afterwards.
    for (const char* name : {"Tarnix2.ini", "Tarnix2.log", "project.tnx", "report.pdf"})
        QFile::remove(path(QString::fromLatin1(name)));
}

void tst_Cli::writeFile(const QString& name, const QByteArray& bytes) const
{
    // WriteOnly truncates an existing file, so shorter content never keeps the tail of the file
    // written before.
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList tst_Cli::jobArguments(const QString& command, const QString& port) const
{
    // E.g. jobArguments("upload", port) gives upload --port PORT FOLDER/project.tnx; any other
    // command than download or upload gets --count 4, the form monitor takes.
    QStringList arguments{command, "--port", port};
    if (command == "download")
        arguments << "--out" << path("project.tnx");
    else if (command == "upload")
        arguments << path("project.tnx");
    else
        arguments << "--count"
                  << "4";
    return arguments;
}

QStringList tst_Cli::writesReceived(VirtualModule& module)
{
    return CliRunner::writesReceived(module);
}

void tst_Cli::badArguments_data()
{
    // Each row must stop the program at its arguments with status 2; complaint is a piece of the
    // first line of standard error.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("complaint");

    QTest::newRow("no command") << QStringList{} << "no command given";
    QTest::newRow("options without a command")
        << QStringList{"--port", "5", "--verbose"} << "no command given";
    // show is taken as the value of --out, so no word is left to be the command.
    QTest::newRow("an option's value is not the command")
        << QStringList{"--out", "show", "a.tnx"} << "no command given";
    // An option given before the command belongs to it: monitor gets port COM0 and refuses it as
    // the "port 0" row does.
    QTest::newRow("options before the command are its own")
        << QStringList{"--port", "COM0", "monitor"} << "'COM0'";
    QTest::newRow("unknown command") << QStringList{"erase"} << "unknown command 'erase'";
    QTest::newRow("unknown option")
        << QStringList{"show", "a.tnx", "--force"} << "Unknown option 'force'";
    QTest::newRow("download without --out")
        << QStringList{"download", "--port", "5"} << "download needs --out";
    QTest::newRow("download without --port")
        << QStringList{"download", "--out", "a.tnx"} << "download needs --port";
    QTest::newRow("option without its value")
        << QStringList{"download", "--out", "a.tnx", "--port"} << "port";
    // An option word where a value is due is refused rather than taken as the value; the "-fast"
    // row shows one dash is enough, while valueBeginningWithADash covers the attached form that is
    // accepted.
    QTest::newRow("an option taken for the PDF file's name")
        << QStringList{"report", "a.tnx", "--pdf", "--verbose"} << "--pdf needs a value";
    QTest::newRow("an option taken for the project's name")
        << QStringList{"download", "--port", "5", "--out", "--fast"} << "--out needs a value";
    QTest::newRow("an option taken for the record's name")
        << QStringList{"batch", "a.tnx", "--port", "5", "--record", "--yes"}
        << "--record needs a value";
    QTest::newRow("a single-dash option taken for a value")
        << QStringList{"monitor", "--port", "5", "--csv", "-fast"} << "--csv needs a value";
    // COM0, 256 and a bare name are refused; the accepted forms are a number, a COMn name or a
    // device path, as downloadSavesTheProject uses them.
    QTest::newRow("port 0") << QStringList{"monitor", "--port", "COM0"} << "'COM0'";
    QTest::newRow("port 256") << QStringList{"monitor", "--port", "256"} << "'256'";
    QTest::newRow("port name") << QStringList{"monitor", "--port", "ttyUSB0"} << "'ttyUSB0'";
    QTest::newRow("upload without a file")
        << QStringList{"upload", "--port", "5"} << "upload takes one project file";
    QTest::newRow("show of two files")
        << QStringList{"show", "a.tnx", "b.tnx"} << "show takes one project file";
    QTest::newRow("download with a file")
        << QStringList{"download", "a.tnx", "--port", "5", "--out", "b.tnx"}
        << "unexpected argument 'a.tnx'";
    QTest::newRow("--yes belongs to upload")
        << QStringList{"download", "--port", "5", "--out", "a.tnx", "--yes"}
        << "Unknown option 'yes'";
    QTest::newRow("count 0") << QStringList{"monitor", "--port", "5", "--count", "0"}
                             << "--count needs a whole number from 1";
    QTest::newRow("count not a number") << QStringList{"monitor", "--port", "5", "--count", "4x"}
                                        << "--count needs a whole number from 1";
    // The comma form 5,5 is refused; monitorManualOutput passes 5.5 with a point.
    QTest::newRow("manual output not a number")
        << QStringList{"monitor", "--port", "5", "--manual-output", "5,5"}
        << "--manual-output needs a number";
    QTest::newRow("manual output not finite")
        << QStringList{"monitor", "--port", "5", "--manual-output", "nan"}
        << "--manual-output needs a number";
    QTest::newRow("manual output infinite")
        << QStringList{"monitor", "--port", "5", "--manual-output", "inf"}
        << "--manual-output needs a number";
    QTest::newRow("empty PDF name")
        << QStringList{"report", "a.tnx", "--pdf", ""} << "--pdf needs a value";
    QTest::newRow("empty project name")
        << QStringList{"show", ""} << "show needs a project file name";
    QTest::newRow("empty port") << QStringList{"monitor", "--port", ""} << "--port needs a value";
    QTest::newRow("diff of one project") << QStringList{"diff", "a.tnx"}
                                         << "diff takes two project files";
    QTest::newRow("loop check without a port") << QStringList{"loopcheck"}
                                               << "loopcheck needs --port";
    QTest::newRow("loop check point not a number")
        << QStringList{"loopcheck", "--port", "5", "--points", "0,half"} << "--points: 'half'";
    QTest::newRow("loop check held and confirmed")
        << QStringList{"loopcheck", "--port", "5", "--hold", "1", "--confirm"}
        << "either --hold or --confirm";
    QTest::newRow("loop check negative tolerance")
        << QStringList{"loopcheck", "--port", "5", "--tolerance", "-0.1"}
        << "--tolerance needs a number from 0";
    QTest::newRow("--fast belongs to the device commands")
        << QStringList{"show", "a.tnx", "--fast"} << "Unknown option 'fast'";
    QTest::newRow("report without --pdf") << QStringList{"report", "a.tnx"} << "report needs --pdf";
    QTest::newRow("unknown language")
        << QStringList{"show", "a.tnx", "--language", "es"} << "unknown language 'es'";
    // report takes one destination: a PDF file or one printer; a --printer followed by an option
    // word counts as the default printer and is still refused beside --pdf.
    QTest::newRow("a PDF file and a printer")
        << QStringList{"report", "a.tnx", "--pdf", "a.pdf", "--printer", "Office"}
        << "report takes either --pdf or one --printer";
    QTest::newRow("the default printer and a PDF file")
        << QStringList{"report", "a.tnx", "--printer", "--pdf", "a.pdf"}
        << "report takes either --pdf or one --printer";
    QTest::newRow("two printers") << QStringList{"report", "a.tnx",     "--printer",
                                                 "A",      "--printer", "B"}
                                  << "report takes either --pdf or one --printer";
    QTest::newRow("an empty printer name")
        << QStringList{"report", "a.tnx", "--printer", ""} << "--printer needs a value";
    // --printer takes a.tnx as the printer's name, which leaves report without a project.
    QTest::newRow("the printer's name taken for the project's")
        << QStringList{"report", "--printer", "a.tnx"} << "report takes one project file";
    QTest::newRow("printers takes no file")
        << QStringList{"printers", "a.tnx"} << "unexpected argument 'a.tnx'";
    QTest::newRow("--printer belongs to report")
        << QStringList{"show", "a.tnx", "--printer", "Office"} << "Unknown option 'printer'";
}

void tst_Cli::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, complaint);
    const Run result = run(arguments);
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.startsWith(QStringLiteral("tarnix2-cli: ")), qPrintable(result.err));
    // Only the first line is searched, so the complaint cannot be matched inside the usage text
    // printed after it.
    QVERIFY2(result.err.section(QLatin1Char('\n'), 0, 0).contains(complaint),
             qPrintable(result.err));
    // Standard error also carries the usage, recognised by upload's line, and the exit status
    // section; standard output stays empty for any script that reads it.
    QVERIFY(result.err.contains(QStringLiteral("tarnix2-cli upload FILE.tnx --port PORT [--yes]")));
    QVERIFY(result.err.contains(QStringLiteral("Exit status:")));
    QVERIFY(result.out.isEmpty());
    // Nothing was started: no log entry.
    QVERIFY(!QFile::exists(path(QStringLiteral("Tarnix2.log"))));
}

void tst_Cli::valueBeginningWithADash()
{
    // A value that begins with a dash is taken when attached to its option: the
    // command goes on to the project, which does not exist.
    const Run attached = run({"report", path("missing.tnx"), "--pdf=--report.pdf"});
    // Status 6 is the missing project: reaching it proves that --pdf=--report.pdf was parsed with
    // its dash-led value.
    QCOMPARE(attached.status, 6);
    const Run negative = run({"monitor", "--port", "COM0", "--manual-output", "-5"});
    // The complaint is about COM0, not about -5: a negative number after --manual-output is taken
    // as its value.
    QVERIFY2(negative.err.contains(QStringLiteral("'COM0'")), qPrintable(negative.err));
}

void tst_Cli::optionsBeforeTheCommand()
{
    // Options before the command count: --language de makes the missing project's message the
    // German text 53, after the file's path.
    const Run result = run({"--language", "de", "--verbose", "show", path("missing.tnx")});
    QCOMPARE(result.status, 6);
    QVERIFY2(result.err.contains(path("missing.tnx") + ": " + text(53, 2)), qPrintable(result.err));
    // --help after the command wins over the missing --out and shows download's own help with
    // status 0.
    const Run help = run({"--port", "5", "download", "--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.contains(QStringLiteral("--description <TEXT>")));
}

void tst_Cli::help()
{
    const Run general = run({"--help"});
    QCOMPARE(general.status, 0);
    // The general help has a usage line for each of these commands, each name followed by a blank.
    for (const char* command : {"download", "upload", "monitor", "report", "show"})
        QVERIFY(
            general.out.contains(QStringLiteral("tarnix2-cli %1 ").arg(QLatin1String(command))));
    const Run download = run({"download", "--help"});
    QCOMPARE(download.status, 0);
    QVERIFY(download.out.contains(QStringLiteral("--description <TEXT>")));
    // --yes is upload's option, so download's help must not offer it.
    QVERIFY(!download.out.contains(QStringLiteral("--yes")));
}

void tst_Cli::downloadSavesTheProject_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("verbose");
    QTest::addColumn<bool>("fast");
    QTest::addColumn<QString>("description");

    // The en dash is stored as the one byte \x96 in the saved file, as configuredProject's
    // argument below shows.
    const QString description = QStringLiteral("Forno 3 – zona B");
    // "device" is replaced by the module's pty; COM7 is mapped to it in the settings.
    QTest::newRow("device path") << "device" << false << false << description;
    QTest::newRow("port number, verbose") << "7" << true << false << description;
    QTest::newRow("COM name") << "COM7" << false << false << description;
    // Fast replies end each reply sooner and save the very same file.
    QTest::newRow("fast replies") << "device" << false << true << description;
    // A line break could never be saved: it comes in as a space.
    QTest::newRow("description with a line break")
        << "device" << false << false << QStringLiteral("Forno 3\n– zona B");
}

void tst_Cli::downloadSavesTheProject()
{
    QFETCH(QString, port);
    QFETCH(bool, verbose);
    QFETCH(bool, fast);
    QFETCH(QString, description);
    VirtualModule module(ConfiguredModule);
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    // Maps port 7 to the module's pty in the settings file, so "7" and "COM7" reach the same
    // module as its path does.
    QVERIFY(module.mapPort(7, AppPaths::SettingsFile()));

    QStringList arguments{"download",
                          "--port",
                          port == "device" ? module.path() : port,
                          "--out",
                          path("project.tnx"),
                          "--description",
                          description};
    if (verbose)
        arguments << "--verbose";
    if (fast)
        arguments << "--fast";
    const Run result = run(arguments);
    QCOMPARE(result.status, 0);
    // Every row saves the same file: the line break is saved as a space, and --fast changes
    // nothing in the bytes.
    QCOMPARE(readFile("project.tnx"), configuredProject("Forno 3 \x96 zona B"));
    QVERIFY(result.out.isEmpty());

    // The frames go to the program's log, and with --verbose to standard error too.
    const QString firstRequest = QStringLiteral("=> 1-3-0-0-0-1-84-A");
    // The log always holds the first request frame; standard error holds it only when --verbose is
    // given.
    QVERIFY(log().contains(firstRequest));
    QCOMPARE(result.err.contains(firstRequest), verbose);
    // No progress indication on a standard error that is not a terminal.
    QVERIFY(!result.err.contains(QLatin1Char('%')));
}

void tst_Cli::descriptionReadsBackAsWritten_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("kept"); // what reopens; when not what was given, said

    // In the code page "ß…" is DF 85, bytes that also read as a UTF-8 character.
    QTest::newRow("code page bytes that read as UTF-8")
        << QString::fromUtf8("Anschluß… Pt100") << QString::fromUtf8("Anschluß… Pt100");
    QTest::newRow("quotation marks inside") << "Forno \"3\"" << "Forno \"3\"";
    QTest::newRow("enclosing quotation marks and a blank") << "\"Forno 3\" "
                                                           << "Forno 3";
    // Blanks and tabs at either end are dropped, which the download then reports with the saved
    // form.
    QTest::newRow("blanks at either end") << "  Forno 3\t"
                                          << "Forno 3";
    // 300 copies of è are cut to the first 254.
    QTest::newRow("past 254 characters") << QString(300, QChar(0xE8)) << QString(254, QChar(0xE8));
}

// What --description saves is what the file gives back when opened again.
void tst_Cli::descriptionReadsBackAsWritten()
{
    QFETCH(QString, given);
    QFETCH(QString, kept);
    VirtualModule module(ConfiguredModule);
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    const Run download = run(
        {"download", "--port", module.path(), "--out", path("project.tnx"), "--description", given});
    QCOMPARE(download.status, 0);
    // The download names the saved form only when it differs from what was given; for the two rows
    // where they match the message must be absent.
    QCOMPARE(download.err.contains("--description: saved as \"" + kept + '"'), kept != given);
    const Run shown = run({"show", path("project.tnx")});
    QCOMPARE(shown.status, 0);
    // show prints the file one key per line, so the kept text must be a whole line after
    // Descrizione=.
    QVERIFY2(shown.out.split(QLatin1Char('\n')).contains("Descrizione=" + kept),
             qPrintable(shown.out));
}

void tst_Cli::progressOnATerminal_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("progress");

    // Progress is rewritten in place with carriage returns, in steps of 25 per cent for download;
    // the upload row checks only the last step, since the test compares the end of the output.
    QTest::newRow("download") << "download"
                              << "\rDownload  25%\rDownload  50%\rDownload  75%"
                                 "\rDownload 100%\r\n";
    QTest::newRow("upload") << "upload"
                            << "\rUpload 100%\r\n";
    // A failure after some progress: its message on lines of its own, no bare
    // carriage return within it.
    QTest::newRow("upload, line fails") << "upload --fault"
                                        << "%\r\nSerial port: PORT\r\nThe serial device went away";
}

void tst_Cli::progressOnATerminal()
{
    // script runs a command on a new pseudo-terminal: -q quiet, -e returns the command's status,
    // -f flushes, -c takes the command line, and /dev/null takes the typescript. The output
    // reaches the test through script's standard output, where a newline arrives as CR LF, hence
    // the \r\n in the rows.
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    if (script.isEmpty())
        QSKIP("script (util-linux) is not installed");
    QFETCH(QString, command);
    QFETCH(QString, progress);
    const bool fault = command.endsWith(QLatin1String(" --fault"));
    // Keeps the command word alone; the fault flag was read from the end of the row's text before.
    command = command.section(QLatin1Char(' '), 0, 0);
    VirtualModule module(fault ? QStringList{"--fault", "close@9"} : QStringList{});
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    writeFile("project.tnx", configuredProject(""));

    // The program with a terminal as its standard output and error.
    const QString project = path("project.tnx");
    // %1 is the program, %2 the port and %3 the project, so both shapes of command line are filled
    // from the same arguments.
    const QString line = command == "download" ? QStringLiteral("%1 download --port %2 --out %3")
                                               : QStringLiteral("%1 upload %3 --port %2");
    const Run result =
        run({"-qefc", line.arg(path("tarnix2-cli"), module.path(), project), "/dev/null"}, script);
    if (fault) {
        QCOMPARE(result.status, 3);
        // replace() puts the module's path where the row says PORT; the message must start on a
        // fresh line after a % sign, never on the progress line.
        QVERIFY2(result.out.contains(progress.replace("PORT", module.path())),
                 qPrintable(result.out));
        return;
    }
    QCOMPARE(result.status, 0);
    QVERIFY2(result.out.endsWith(progress), qPrintable(result.out));
}

void tst_Cli::failedJobs_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("hint"); // the text that says what to check
    // The upload had written the module when it failed: it says to repeat it.
    QTest::addColumn<bool>("partly");

    // Status 3 rows are line failures (silence, a closed line, a missing device); status 4 rows
    // are replies the program rejects, whose message is then text 63, which an empty message
    // column stands for.
    QTest::newRow("download: silence")
        << QStringList{"--fault", "silent@2"} << "download" << 3 << "Timeout" << 94 << false;
    QTest::newRow("download: line closed")
        << QStringList{"--fault", "close@4"} << "download" << 3 << "Serial port: " << 99 << false;
    QTest::newRow("download: no such device")
        << QStringList{} << "download" << 3 << "Device not found" << 94 << false;
    QTest::newRow("download: bad CRC")
        << QStringList{"--fault", "badcrc@3"} << "download" << 4 << "" << 94 << false;
    QTest::newRow("download: exception")
        << QStringList{"--fault", "exception@5"} << "download" << 4 << "" << 94 << false;
    // An upload reads the module's configuration first: five requests.
    QTest::newRow("upload: bad CRC of a write")
        << QStringList{"--fault", "badcrc@9"} << "upload" << 4 << "" << 94 << true;
    QTest::newRow("upload: silence")
        << QStringList{"--fault", "silent@9"} << "upload" << 3 << "Timeout" << 94 << true;
    QTest::newRow("upload: module gone after the first write")
        << QStringList{"--fault", "close@8"} << "upload" << 3 << "Serial port: " << 99 << true;
    // The fault strikes before anything is written, so partly is false though the command is an
    // upload.
    QTest::newRow("upload: switches unread, nothing written")
        << QStringList{"--fault", "silent@6"} << "upload" << 3 << "Timeout" << 94 << false;
    QTest::newRow("monitor: silence")
        << QStringList{"--fault", "silent@r9"} << "monitor" << 3 << "Timeout" << 94 << false;
    QTest::newRow("monitor: exception")
        << QStringList{"--fault", "exception@r1"} << "monitor" << 4 << "" << 94 << false;
}

void tst_Cli::failedJobs()
{
    QFETCH(QStringList, module);
    QFETCH(QString, command);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(int, hint);
    QFETCH(bool, partly);
    VirtualModule virtualModule(module);
    QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));
    // Only the "Device not found" row uses a path with no device behind it; the others use the
    // module's pty.
    const QString port = message == "Device not found" ? path("no-such-tty") : virtualModule.path();
    // A project of an earlier job, which a failed download must leave alone.
    const QByteArray earlier = configuredProject("earlier");
    // A project from an earlier job: every failure, a failed download included, must leave it byte
    // for byte.
    writeFile("project.tnx", earlier);

    const Run result = run(jobArguments(command, port));
    QCOMPARE(result.status, status);
    // Every failure says why on standard error, a rejected reply too.
    QVERIFY2(result.err.contains(message.isEmpty() ? EnglishText(63) : message),
             qPrintable(result.err));
    QVERIFY2(result.err.contains(EnglishText(hint)), qPrintable(result.err));
    QVERIFY(log().contains(message.isEmpty() ? EnglishText(63) : message));
    // Text 4350 appears on standard error and in the log exactly when the upload had already
    // written the module.
    QVERIFY2(result.err.contains(EnglishText(4350)) == partly, qPrintable(result.err));
    QCOMPARE(log().contains(EnglishText(4350)), partly);
    // A port given as a device path is named by it, not by the number behind it.
    if (message == "Device not found") {
        QVERIFY2(result.err.contains("Serial port: " + port + "\nDevice not found: " + port),
                 qPrintable(result.err));
        // Named by its path, the port appears with no number in its place.
        QVERIFY2(!result.err.contains("255"), qPrintable(result.err));
        QVERIFY(log().contains("Serial port: " + port + " - Device not found: " + port));
    }
    // A device that went away is not called lost data.
    QVERIFY2(!result.err.contains("Data Lost", Qt::CaseInsensitive), qPrintable(result.err));
    QCOMPARE(readFile("project.tnx"), earlier);
    // Hidden files included, project.tnx must be the only file whose name holds .tnx: the failed
    // job leaves no partial or temporary copy beside it.
    QCOMPARE(QDir(m_cli.folder()).entryList({"*.tnx*", ".*.tnx*"}, QDir::Files | QDir::Hidden),
             QStringList{"project.tnx"});
}

void tst_Cli::lineFailureInTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("block");
    QTest::newRow("Italian") << "it" << 0;
    QTest::newRow("English") << "en" << 1;
    QTest::newRow("German") << "de" << 2;
    QTest::newRow("French") << "fr" << 3;
}

void tst_Cli::lineFailureInTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(int, block);
    const QString port = path("no-such-tty");
    const Run result =
        run({"download", "--port", port, "--out", path("project.tnx"), "--language", language});
    QCOMPARE(result.status, 3);
    // Three lines in the chosen language: texts 4001 and 4010, each filled with the port, then
    // hint 94.
    const QString expected =
        text(4001, block).arg(port) + "\n" + text(4010, block).arg(port) + "\n" + text(94, block);
    QVERIFY2(result.err.contains(expected), qPrintable(result.err));
}

void tst_Cli::downloadToAFolderThatDoesNotExist()
{
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    const Run result =
        run({"download", "--port", module.path(), "--out", path("missing/project.tnx")});
    // Status 6: the project cannot be saved, and the download does not create the missing folder.
    QCOMPARE(result.status, 6);
    QVERIFY2(result.err.contains(path("missing/project.tnx") + ": " + EnglishText(60)),
             qPrintable(result.err));
    QVERIFY(!QFileInfo::exists(path("missing")));
}

void tst_Cli::uploadThenDownloadRoundTrips()
{
    if (m_mbpoll.isEmpty())
        QSKIP("mbpoll is not installed (tools/deps.sh installs it)");
    VirtualModule configured(ConfiguredModule);
    QVERIFY2(configured.start(), qPrintable(configured.errorString()));
    QCOMPARE(run({"download", "--port", configured.path(), "--out", path("project.tnx")}).status,
             0);
    const QByteArray downloaded = readFile("project.tnx");
    // All fourteen registers 14..27 of the configured module, the reference the fresh module must
    // match after the upload.
    const QMap<int, int> registers = readRegisters(configured, 14, 14);
    QCOMPARE(registers.size(), 14);

    // A module as it leaves the factory gets the same configuration.
    VirtualModule fresh;
    QVERIFY2(fresh.start(), qPrintable(fresh.errorString()));
    const Run upload = run({"upload", path("project.tnx"), "--port", fresh.path()});
    QCOMPARE(upload.status, 0);
    QVERIFY2(upload.err.isEmpty(), qPrintable(upload.err));
    QCOMPARE(readRegisters(fresh, 14, 14), registers);
    const QStringList writes = writesReceived(fresh);
    // The upload sends fifteen single-register writes; the last one begins 01 06 00 01 00 01,
    // register 1 written with 1.
    QCOMPARE(writes.size(), 15);
    QVERIFY(writes.last().startsWith(QStringLiteral("01 06 00 01 00 01")));

    QFile::remove(path("project.tnx"));
    QCOMPARE(run({"download", "--port", fresh.path(), "--out", path("project.tnx")}).status, 0);
    // Downloaded again from the fresh module, the file equals the first download byte for byte.
    QCOMPARE(readFile("project.tnx"), downloaded);
}

void tst_Cli::uploadOfAValueThatCannotBeSent()
{
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    // An NTC whose R25 does not fit its register.
    QByteArray content = configuredProject("linea 2");
    // Input type 18 with R25=40000, the R25 that does not fit its register.
    content.replace("TipoIngresso=4", "TipoIngresso=18").replace("R25=n/a", "R25=40000");
    writeFile("project.tnx", content);

    const Run result = run({"upload", path("project.tnx"), "--port", module.path()});
    // Status 6 with no write received: the value is refused before the module is touched.
    QCOMPARE(result.status, 6);
    // The field named in the message, then its project key on a line of its own.
    QVERIFY2(result.err.contains(EnglishText(91).arg(QString::fromUtf8("R @ 25°C"))),
             qPrintable(result.err));
    // After trimming, standard error ends with the project key R25 on a line of its own.
    QVERIFY2(result.err.trimmed().endsWith(QStringLiteral("\nR25")), qPrintable(result.err));
    QVERIFY(writesReceived(module).isEmpty());
}

void tst_Cli::uploadKeepsWhatProjectsDoNotHold()
{
    if (m_mbpoll.isEmpty())
        QSKIP("mbpoll is not installed (tools/deps.sh installs it)");
    // Every option bit set, the relay ON at FAULT among them.
    VirtualModule module({"--register", "22=0xBDD0"});
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    QCOMPARE(run({"download", "--port", module.path(), "--out", path("project.tnx")}).status, 0);
    QCOMPARE(run({"upload", path("project.tnx"), "--port", module.path()}).status, 0);
    QCOMPARE(writesReceived(module).size(), 15);
    // mbpoll reads signed 16-bit values: 0xBDD0 is 48592, read as 48592 − 65536 = −16944, which
    // int16_t reproduces. Every bit survives, those no project key holds included.
    QCOMPARE(readRegisters(module, 22, 1).value(22), int(int16_t(0xBDD0)));
}

// A module holding an output scale end beyond Volt's 10.5 V and a filter byte
// beyond its list: the download names both and saves what the editor holds, so
// that show and verify read back what was saved; verify marks the module's values.
void tst_Cli::valuesTheEditorCannotHold()
{
    // Register 16 at 8480 appears as 10.600 in the message, beyond the 10.500 the editor takes;
    // register 21's high byte 0xFF is the 255 named for the filter.
    VirtualModule module({"--register", "16=8480", "--register", "21=0xFF05"});
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    const Run download = run({"download", "--port", module.path(), "--out", path("read.tnx")});
    QCOMPARE(download.status, 0);
    // Caption of a text: blanks around it and one trailing colon removed, e.g. " Offset: " gives
    // "Offset".
    const auto caption = [](int id) {
        QString text = EnglishText(id).trimmed();
        text.chop(text.endsWith(':') ? 1 : 0);
        return text.trimmed();
    };
    const QString scaleEnd = EnglishText(4353).arg(EnglishText(4364), "10.600", "10.500");
    QVERIFY2(download.err.contains(scaleEnd), qPrintable(download.err));
    QVERIFY2(download.err.contains(caption(1110) + ": the module holds 255,"),
             qPrintable(download.err));
    QVERIFY(log().contains(scaleEnd));
    const QByteArray saved = readFile("read.tnx");
    // The file holds what the editor can show: the scale end cut to 10.500 and the filter set to
    // 0.
    QVERIFY(saved.contains("FS_OUT=10.500\r\n"));
    QVERIFY(saved.contains("FiltroUscita=0\r\n"));
    const Run shown = run({"show", path("read.tnx")});
    QVERIFY2(shown.out.contains("FS_OUT=10.500\n"), qPrintable(shown.out));

    const Run verify = run({"verify", path("read.tnx"), "--port", module.path()});
    // Status 7: module and file differ; each differing key gets one line marked with text 4355,
    // here FS_OUT and FiltroUscita.
    QCOMPARE(verify.status, 7);
    const QStringList lines = verify.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.first(), "FS_OUT: project 10.500, module 10.600 (" + EnglishText(4355) + ")");
    QVERIFY2(lines.last().startsWith("FiltroUscita: project ") &&
                 lines.last().endsWith(" (" + EnglishText(4355) + ")"),
             qPrintable(lines.last()));
    QFile::remove(path("read.tnx"));
}

void tst_Cli::moduleThatCannotBeDecoded_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<int>("code");     // the module's input type code, as named
    QTest::addColumn<bool>("relayOn"); // the relay action on FAULT the module holds
    // Every register from 14 to 27 given as 0.
    QStringList blank;
    for (int reg = 14; reg <= 27; ++reg)
        blank << "--register" << QStringLiteral("%1=0").arg(reg);
    QTest::newRow("registers 14..27 all 0") << blank << 0 << false;
    // In both rows code is register 21's low byte (0, and 0x14 of 0x0314), and relayOn follows bit
    // 0x10 of register 22 (clear, and set in 0x2010).
    QTest::newRow("type beyond the list, relay on at FAULT")
        << QStringList{"--register", "21=0x0314", "--register", "22=0x2010"} << 0x14 << true;
}

// A module whose input type this program does not know: the value is named, not
// the wiring; download and verify refuse it, upload and batch write over it and
// keep what was read of it.
void tst_Cli::moduleThatCannotBeDecoded()
{
    QFETCH(QStringList, module);
    QFETCH(int, code);
    QFETCH(bool, relayOn);
    // Text 4351 filled with the code: the message that names the value that cannot be decoded.
    const QString named = EnglishText(4351).arg(code);
    QFile::remove(path("read.tnx"));
    writeFile("project.tnx", configuredProject("kiln"));
    const QString project = path("project.tnx");
    {
        VirtualModule virtualModule(module);
        QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));
        for (const QStringList& command :
             {QStringList{"download", "--port", virtualModule.path(), "--out", path("read.tnx")},
              QStringList{"verify", project, "--port", virtualModule.path()}}) {
            const Run refused = run(command);
            QCOMPARE(refused.status, 4);
            QVERIFY2(refused.err.contains(named), qPrintable(refused.err));
            // The refusal concerns the module's content, so hint 94, which the line failures give,
            // must not appear.
            QVERIFY2(!refused.err.contains(EnglishText(94)), qPrintable(refused.err));
        }
        QVERIFY(log().contains(named));
        QVERIFY(!QFile::exists(path("read.tnx")));

        // Upload still writes over it: status 0, the naming message followed by text 4352 on the
        // next line, and fifteen writes.
        const Run written = run({"upload", project, "--port", virtualModule.path(), "--verify"});
        QCOMPARE(written.status, 0);
        QVERIFY2(written.err.contains(named + "\n" + EnglishText(4352)), qPrintable(written.err));
        const QStringList writes = writesReceived(virtualModule);
        QCOMPARE(writes.size(), 15);
        // Register 22, written at 86: the module's relay action on FAULT (bit 4) was kept.
        const QStringList options = writes.filter(QRegularExpression("^01 06 00 56 "));
        QCOMPARE(options.size(), 1);
        QCOMPARE((options.first().section(' ', 5, 5).toInt(nullptr, 16) & 0x10) != 0, relayOn);
        // Once written over, the module decodes: a download now succeeds.
        QCOMPARE(
            run({"download", "--port", virtualModule.path(), "--out", path("read.tnx")}).status, 0);
        QFile::remove(path("read.tnx"));
    }

    // A production line writes over such a module too, and records its switches.
    const QString line = path("line");
    const QString record = path("records.csv");
    // The batch is started before any module is on its line; the module then attaches through
    // --link, and the loop reads standard output until one full line arrives or 20 s pass.
    const std::unique_ptr<QProcess> batch =
        m_cli.start({"batch", project, "--port", line, "--record", record, "--yes", "--fast"});
    VirtualModule virtualModule(module + QStringList{"--dip", "0x103", "--link", line});
    QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));
    QString out;
    for (QDeadlineTimer deadline(20000); !out.contains('\n') && !deadline.hasExpired();) {
        batch->waitForReadyRead(200);
        out += QString::fromUtf8(batch->readAllStandardOutput());
    }
    ::kill(pid_t(batch->processId()), SIGINT);
    // SIGINT ends the batch after the first module; it must finish within 10 s, having reported
    // "Module 1: passed".
    QVERIFY(batch->waitForFinished(10000));
    QVERIFY2(out.startsWith("Module 1: passed"), qPrintable(out));
    QCOMPARE(writesReceived(virtualModule).size(), 15);
    // value(1) is the record's second line, an empty string when the file is shorter; the record
    // must hold the switches 0x103 and the word passed.
    const QStringList fields =
        QString::fromUtf8(readFile("records.csv")).split('\n').value(1).split(',');
    QVERIFY2(fields.contains("0x103") && fields.contains("passed"), qPrintable(fields.join(',')));
}

void tst_Cli::dipSwitchQuestion_data()
{
    QTest::addColumn<QString>("dip");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("status");

    // Every row but 0x103 makes the upload ask the DIP switch question (text 78); declined without
    // --yes, the upload ends with status 5.
    QTest::newRow("switches ON, declined") << "0x0FC" << false << 5;
    QTest::newRow("switches ON, --yes") << "0x0FC" << true << 0;
    QTest::newRow("one switch ON, declined") << "0x004" << false << 5;
    QTest::newRow("switches OFF, no question") << "0x103" << false << 0;
}

void tst_Cli::dipSwitchQuestion()
{
    if (m_mbpoll.isEmpty())
        QSKIP("mbpoll is not installed (tools/deps.sh installs it)");
    QFETCH(QString, dip);
    QFETCH(bool, yes);
    QFETCH(int, status);
    VirtualModule module({"--dip", dip});
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    writeFile("project.tnx", configuredProject("linea 2"));

    QStringList arguments{"upload", path("project.tnx"), "--port", module.path()};
    if (yes)
        arguments << "--yes";
    const Run result = run(arguments);
    QCOMPARE(result.status, status);
    const bool asked = dip != "0x103";
    QCOMPARE(result.err.contains(EnglishText(78)), asked);
    // The answer is echoed after the question as -> Yes or -> No.
    if (asked)
        QVERIFY(result.err.contains(yes ? QStringLiteral("-> Yes") : QStringLiteral("-> No")));

    // Written past the switches' warning, the configuration is not used: the
    // module keeps its own.
    const QMap<int, int> registers = readRegisters(module, 14, 12);
    if (status == 0) {
        // Accepted past the warning, the writes still arrive but the module keeps
        // DefaultRegisters; with the switches OFF it takes ConfiguredRegisters.
        QCOMPARE(registers, asked ? DefaultRegisters : ConfiguredRegisters);
        QCOMPARE(writesReceived(module).size(), 15);
    } else {
        QCOMPARE(registers, DefaultRegisters);
        // Declined: nothing is written and the defaults remain.
        QVERIFY(writesReceived(module).isEmpty());
    }
}

void tst_Cli::refusedProjects_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("named"); // the key and value said to be refused

    const QByteArray good = configuredProject("");
    QByteArray badList = good;
    badList.replace("TipoIngresso=4", "TipoIngresso=40");
    QByteArray otherModel = good;
    otherModel.replace("NomeModulo=R570UNI2", "NomeModulo=R580");
    QByteArray badNumber = good;
    badNumber.replace("MassimoIN=250.0", "MassimoIN=hot");
    QByteArray badDelay = good;
    badDelay.replace("RientroAllarme=3", "RientroAllarme=tre");
    // Its text to 15 digits would be beyond the largest double: saved as "inf".
    QByteArray nearLargest = good;
    // Rounded to 15 significant digits the value becomes 1.79769313486232e308, above the largest
    // double, so the project must be refused rather than saved with inf.
    nearLargest.replace("R25=n/a", "R25=1.7976931348623157e308");

    // Each faulty project is tried with show, report and upload: eighteen rows.
    for (const char* command : {"show", "report", "upload"}) {
        // The no-file row writes nothing, and its empty named text is found in any message.
        QTest::addRow("%s: no file", command) << command << QByteArray() << QString();
        QTest::addRow("%s: list index out of range", command)
            << command << badList << "TipoIngresso=40";
        QTest::addRow("%s: another model", command) << command << otherModel << "NomeModulo=R580";
        QTest::addRow("%s: scale not a number", command)
            << command << badNumber << "MassimoIN=hot";
        QTest::addRow("%s: delay not a number", command)
            << command << badDelay << "RientroAllarme=tre";
        QTest::addRow("%s: R25 near the largest double", command)
            << command << nearLargest << "R25=1.7976931348623157e308";
    }
}

void tst_Cli::refusedProjects()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, content);
    if (!content.isEmpty())
        writeFile("project.tnx", content);
    QStringList arguments{command, path("project.tnx")};
    if (command == "report")
        arguments << "--pdf" << path("report.pdf");
    else if (command == "upload")
        arguments << "--port" << path("no-module");
    // upload's port has no device behind it: status 6 shows the project is refused before the line
    // is opened.
    const Run result = run(arguments);
    QCOMPARE(result.status, 6);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains(path("project.tnx") + ": " + EnglishText(53)),
             qPrintable(result.err));
    QFETCH(QString, named);
    QVERIFY2(result.err.contains(named), qPrintable(result.err));
    // A refused project leaves no report behind.
    QVERIFY(!QFileInfo::exists(path("report.pdf")));
}

void tst_Cli::showAppliesTheEditorsRules()
{
    // Written by hand: the scale end above Pt100's range, the FAULT value above
    // the output's limit, numbers without their pattern.
    QByteArray content = configuredProject("Forno 3 \x96 zona B");
    // 900 is above Pt100's range and show prints 650.0; ValoreFAULT=12 is above the output's limit
    // and shows as 10.500.
    content.replace("MassimoIN=250.0", "MassimoIN=900");
    content.replace("ValoreFAULT=10.000", "ValoreFAULT=12");
    writeFile("project.tnx", content);

    const Run result = run({"show", path("project.tnx"), "--language", "en"});
    QCOMPARE(result.status, 0);
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    // The values in file order without section headers: list values as their entries (4 as Pt100,
    // 0 as Volt, the alarm types as texts 1141 and 1143) and numbers in the editor's pattern, e.g.
    // -20.0 and 10.000.
    const QStringList expected{
        "NomeModulo=R570UNI2",
        "Descrizione=Forno 3 – zona B",
        "TipoIngresso=Pt100",
        "MinimoIN=-20.0",
        "MassimoIN=650.0",
        "3o4_fili=3",
        "Reiezione=50 Hz",
        "ReiezioneAbilitata=1",
        "Risoluzione=12",
        "R25=n/a",
        "ParB=n/a",
        "ModoUscita=Volt",
        "FS_OUT=10.000",
        "IS_OUT=0.000",
        "MinimoOUT=0.000",
        "MassimoOUT=10.500",
        "ValoreFAULT=10.500",
        "FiltroUscita=2",
        "Linearizzazione=0",
        "SogliaAllarme=150.0",
        "IsteresiAllarme=140.0",
        "ScattoAllarme=10",
        "RientroAllarme=3",
        "TipoAllarme1=" + text(1141, 1),
        "TipoAllarme2=" + text(1143, 1),
    };
    // Empty parts are skipped, so a trailing newline adds no line to compare.
    QCOMPARE(result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    // The project file itself is only read.
    QCOMPARE(readFile("project.tnx"), content);
}

void tst_Cli::showInTheLanguage_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("option");
    QTest::addColumn<int>("language");

    // Without --language the settings' Language decides; the option overrides them, and works with
    // no settings file at all.
    QTest::newRow("settings: Italian")
        << QByteArray("[SETTINGS]\r\nLanguage=0\r\n") << QStringList{} << 0;
    QTest::newRow("settings: German")
        << QByteArray("[SETTINGS]\r\nLanguage=2\r\n") << QStringList{} << 2;
    QTest::newRow("settings Italian, --language fr")
        << QByteArray("[SETTINGS]\r\nLanguage=0\r\n") << QStringList{"--language", "fr"} << 3;
    QTest::newRow("no settings, --language it")
        << QByteArray() << QStringList{"--language", "it"} << 0;
}

void tst_Cli::showInTheLanguage()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, option);
    QFETCH(int, language);
    if (!settings.isEmpty())
        writeFile("Tarnix2.ini", settings);
    writeFile("project.tnx", configuredProject(""));

    const Run result = run(QStringList{"show", path("project.tnx")} + option);
    QCOMPARE(result.status, 0);
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    QVERIFY(lines.contains("TipoAllarme1=" + text(1141, language)));
    QVERIFY(lines.contains("TipoAllarme2=" + text(1143, language)));
    // The settings are read, never written.
    QCOMPARE(readFile("Tarnix2.ini"), settings);
}

void tst_Cli::diffOfTwoProjects_data()
{
    QTest::addColumn<QList<QByteArrayList>>("changes"); // of the first project, for the second
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("out"); // the lines, or the JSON object's text

    // Status 0 is equal, 7 differ and 6 a project that does not open; out holds the lines with the
    // two paths replaced by A and B.
    QTest::newRow("equal") << QList<QByteArrayList>{} << false << 0 << QStringList{};
    // A list's entry as the editor shows it; a number as the editor writes it.
    QTest::newRow("three fields")
        << QList<QByteArrayList>{{"linea 1", "linea 2"},
                                 {"MassimoIN=250.0", "MassimoIN=300"},
                                 {"TipoAllarme1=0", "TipoAllarme1=1"}}
        << false << 7
        << QStringList{"Descrizione: A linea 1, B linea 2", "MassimoIN: A 250.0, B 300.0",
                       "TipoAllarme1: A " + EnglishText(1141) + ", B " + EnglishText(1140)};
    // TipoIngresso=x does not open, so no differences are listed.
    QTest::newRow("does not open") << QList<QByteArrayList>{{"TipoIngresso=4", "TipoIngresso=x"}}
                                   << false << 6 << QStringList{};
    QTest::newRow("equal, json")
        << QList<QByteArrayList>{} << true << 0
        << QStringList{R"({"a":"A","b":"B","differences":[],"outcome":"equal"})"};
    // The JSON names keys such as input_scale_end instead of the file's keys, and gives 300 as the
    // editor writes it, 300.0.
    QTest::newRow("differ, json")
        << QList<QByteArrayList>{{"MassimoIN=250.0", "MassimoIN=300"}} << true << 7
        << QStringList{R"({"a":"A","b":"B","differences":[{"a":"250.0","b":"300.0",)"
                       R"("key":"input_scale_end"}],"outcome":"differ"})"};
    QTest::newRow("does not open, json")
        << QList<QByteArrayList>{{"TipoIngresso=4", "TipoIngresso=x"}} << true << 6
        << QStringList{R"({"a":"A","b":"B","differences":[],"outcome":"project-unreadable"})"};
}

// Two projects opened as File > Open opens them, set side by side key by key.
void tst_Cli::diffOfTwoProjects()
{
    QFETCH(QList<QByteArrayList>, changes);
    QFETCH(bool, json);
    QFETCH(int, status);
    QFETCH(QStringList, out);
    const QByteArray first = configuredProject("linea 1");
    QByteArray second = first;
    // Each change is a byte replacement in the first project, which gives the second.
    for (const QByteArrayList& change : changes)
        second.replace(change[0], change[1]);
    writeFile("a.tnx", first);
    writeFile("b.tnx", second);

    const Run result =
        run(QStringList{"diff", path("a.tnx"), path("b.tnx")} + (json ? QStringList{"--json"}
                                                                       : QStringList{}));
    QCOMPARE(result.status, status);
    QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The absolute paths become A and B, so the rows do not depend on the temporary folder.
    lines.replaceInStrings(path("a.tnx"), "A").replaceInStrings(path("b.tnx"), "B");
    QCOMPARE(lines, out);
    // The refused project is the second one, named with text 53 and followed by its offending
    // line.
    if (status == 6)
        QVERIFY2(result.err.startsWith(path("b.tnx") + ": " + EnglishText(53) +
                                       "\nTipoIngresso=x"),
                 qPrintable(result.err));
    else
        QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
}

void tst_Cli::monitorLines_data()
{
    QTest::addColumn<QStringList>("module");
    // --measured 500 reads as 50.0 °C; on 0.0..100.0 °C onto 0..10 V it gives 50 / 100 × 10 =
    // 5.000 V, and 50.0 lies under the low alarm at 80.0, so alarm=1.
    QTest::addColumn<QString>("line");

    // The module's own configuration: 0.0..100.0 °C onto 0..10 V, a low alarm at 80.0.
    QTest::newRow("50.0 °C") << QStringList{"--measured", "500"}
                             << "50.0 °C  underflow=0 overflow=0 FAULT=0 alarm=1  output=5.000 V";
    // -125 is -12.5 °C, below the scale's 0.0: underflow=1 and output 0.000 V, with --input-fault
    // giving FAULT=1.
    QTest::newRow("below the scale, input fault")
        << QStringList{"--measured", "-125", "--input-fault"}
        << "-12.5 °C  underflow=1 overflow=0 FAULT=1 alarm=0  output=0.000 V";
}

void tst_Cli::monitorLines()
{
    QFETCH(QStringList, module);
    QFETCH(QString, line);
    VirtualModule virtualModule(module);
    QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));

    const Run result = run({"monitor", "--port", virtualModule.path(), "--count", "4"});
    QCOMPARE(result.status, 0);
    // Exactly four identical lines, each ending with \n.
    QCOMPARE(result.out, QString(line + '\n').repeated(4));
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    QVERIFY(log().trimmed().endsWith(QStringLiteral("Test ---> STOP")));
    // Nothing written but the stop's return to normal operation.
    const QStringList writes = writesReceived(virtualModule);
    // The one write is the stop: a monitor without a manual output leaves the module otherwise
    // alone.
    QCOMPARE(writes.size(), 1);
    QVERIFY(writes.first().startsWith(QStringLiteral("01 06 00 01 00 00")));
}

void tst_Cli::monitorManualOutput_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("written"); // register 10, high and low byte
    QTest::addColumn<QString>("said");    // on standard error
    // Even the first line comes after the module has taken the output.
    QTest::newRow("one line") << 1 << "5.5"
                              << "5.500"
                              << "11 30"
                              << "";
    // At 800 counts a volt, 5.5 V is 4400 = 0x1130, written as 11 30; the next row's 12 V is
    // clamped to 10 V, 8000 = 0x1F40, written as 1F 40 and shown as 10.000.
    QTest::newRow("three lines") << 3 << "5.5"
                                 << "5.500"
                                 << "11 30"
                                 << "";
    // Beyond the Volt output's full scale: clamped, and said so.
    QTest::newRow("beyond the limit") << 1 << "12"
                                      << "10.000"
                                      << "1F 40"
                                      << "--manual-output 12 clamped to 10 V";
}

void tst_Cli::monitorManualOutput()
{
    QFETCH(int, count);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, written);
    QFETCH(QString, said);
    VirtualModule module({"--measured", "500"});
    QVERIFY2(module.start(), qPrintable(module.errorString()));

    const Run result = run({"monitor", "--port", module.path(), "--count", QString::number(count),
                            "--manual-output", value});
    QCOMPARE(result.status, 0);
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One line per --count, each ending with the output the module reports.
    QCOMPARE(lines.size(), count);
    for (const QString& line : lines)
        QVERIFY2(line.endsWith("output=" + shown + " V"), qPrintable(line));
    if (said.isEmpty())
        QVERIFY2(!result.err.contains("clamped"), qPrintable(result.err));
    else
        QVERIFY2(result.err.contains(said), qPrintable(result.err));
    // Manual control, the value (800 counts a volt), and manual control off again at the stop.
    const QStringList writes = writesReceived(module);
    // Exactly three writes: manual control on, the value to register 10 (00 0A), and manual
    // control off at the stop.
    QCOMPARE(writes.size(), 3);
    QVERIFY(writes.at(0).startsWith(QStringLiteral("01 06 00 01 40 00")));
    QVERIFY(writes.at(1).startsWith("01 06 00 0A " + written));
    QVERIFY(writes.at(2).startsWith(QStringLiteral("01 06 00 01 00 00")));
}

void tst_Cli::monitorStopsAtASignal_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl-C") << SIGINT;
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void tst_Cli::monitorStopsAtASignal()
{
    QFETCH(int, signal);
    VirtualModule module({"--measured", "500"});
    QVERIFY2(module.start(), qPrintable(module.errorString()));

    // Without --count the monitor runs until the signal.
    const std::unique_ptr<QProcess> process =
        m_cli.start({"monitor", "--port", module.path(), "--manual-output", "2"});
    QByteArray out;
    QDeadlineTimer deadline(20000);
    // Waits for two complete lines, so the manual output is in place before the signal; 20 s at
    // most.
    while (out.count('\n') < 2 && !deadline.hasExpired()) {
        process->waitForReadyRead(500);
        out += process->readAllStandardOutput();
    }
    QVERIFY2(out.count('\n') >= 2, out.constData());
    ::kill(pid_t(process->processId()), signal);
    QVERIFY(process->waitForFinished(10000));
    // Each signal ends the program as a normal exit with status 0, after the log's stop entry and
    // the output's return to the module.
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), 0);
    QVERIFY(log().trimmed().endsWith(QStringLiteral("Test ---> STOP")));
    // The output is given back to the module before the end.
    const QStringList writes = writesReceived(module);
    QVERIFY(!writes.isEmpty());
    QVERIFY(writes.last().startsWith(QStringLiteral("01 06 00 01 00 00")));
}

void tst_Cli::waitingTakesNoCpu_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");

    // Jobs that spend their time waiting on the line: the answer time-out, and the
    // test mode's end-of-answer pauses.
    QTest::newRow("download from a silent module")
        << QStringList{"--fault", "silent@1"} << QStringList{"download", "--out", "p.tnx"} << 3;
    // Ten monitor lines, most of their time spent in the test mode's pauses.
    QTest::newRow("monitor") << QStringList{"--measured", "500"}
                             << QStringList{"monitor", "--count", "10"} << 0;
}

void tst_Cli::waitingTakesNoCpu()
{
    QFETCH(QStringList, module);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    VirtualModule virtualModule(module);
    QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));

    // The module is still running: the children's time grows by the program's alone.
    // What the program spends starting and ending, measured on a port that does not
    // exist, is left out, so that only the waiting counts (a sanitized build's start
    // alone is a large part of a short job's tenth).
    double cpuBefore = childrenCpuSeconds();
    // A run against a path with no device: its CPU time is the cost of starting and ending alone,
    // taken off the measured run.
    QCOMPARE(run({"download", "--port", "/dev/no-such-tty", "--out", "p.tnx"}).status, 3);
    const double startCpu = childrenCpuSeconds() - cpuBefore;
    cpuBefore = childrenCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    const Run result = run(arguments + QStringList{"--port", virtualModule.path()});
    const double wallSeconds = double(wall.elapsed()) / 1000.0;
    const double cpuSeconds = childrenCpuSeconds() - cpuBefore - startCpu;
    QCOMPARE(result.status, status);
    // The job may spend at most a tenth of its wall time on the CPU: 3 s of waiting allows 0.3 s.
    QVERIFY2(cpuSeconds < wallSeconds / 10,
             qPrintable(QStringLiteral("%1 s of CPU in %2 s").arg(cpuSeconds).arg(wallSeconds)));
}

void tst_Cli::fastRepliesFailAsDesigned_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<QString>("command");

    // Paced like a 9600-baud line, the module hands each reply over byte by byte.
    QTest::newRow("download: silence") << QStringList{"--fault", "silent@2"} << "download";
    QTest::newRow("download: bad CRC") << QStringList{"--fault", "badcrc@3"} << "download";
    QTest::newRow("download: exception") << QStringList{"--fault", "exception@5"} << "download";
    QTest::newRow("download: wrong address") << QStringList{"--fault", "address@2"} << "download";
    QTest::newRow("download: reply in chunks")
        << QStringList{"--fault", "chunks@4", "--chunk-size", "5", "--chunk-pause", "20"}
        << "download";
    QTest::newRow("download: half a reply") << QStringList{"--fault", "partial@4"} << "download";
    QTest::newRow("download: line closed") << QStringList{"--fault", "close@4"} << "download";
    QTest::newRow("upload: bad CRC of a write") << QStringList{"--fault", "badcrc@4"} << "upload";
    QTest::newRow("upload: write answered with function 3")
        << QStringList{"--fault", "function3@6"} << "upload";
    QTest::newRow("monitor: exception") << QStringList{"--fault", "exception@r1"} << "monitor";
}

void tst_Cli::fastRepliesFailAsDesigned()
{
    QFETCH(QStringList, module);
    QFETCH(QString, command);
    // What one run leaves; status stays -1 when the module did not start.
    struct Outcome {
        int status = -1;
        QString err;
        QStringList log;
    };
    const auto job = [&](bool fast) {
        Outcome outcome;
        // The module is paced at 9600 baud and measures 500 for the monitor rows.
        VirtualModule virtualModule(module + QStringList{"--baud", "9600", "--measured", "500"});
        if (!virtualModule.start())
            return outcome;
        // Each run starts with no log and the same earlier project, so both outcomes come from the
        // same start.
        QFile::remove(path("Tarnix2.log"));
        writeFile("project.tnx", configuredProject("earlier"));
        QStringList arguments = jobArguments(command, virtualModule.path());
        if (fast)
            arguments << "--fast";
        const Run result = run(arguments);
        outcome.status = result.status;
        outcome.err = result.err;
        // The log as its entries, so the two runs compare entry by entry.
        outcome.log = ProgramLog::Entries(m_cli.folder());
        return outcome;
    };
    const Outcome designed = job(false);
    // Only the designed run is checked for a start; a fast run that did not start fails the status
    // comparison below.
    QVERIFY2(designed.status >= 0, "the module did not start, or the program did not end");
    const Outcome fast = job(true);
    QCOMPARE(fast.status, designed.status);
    QCOMPARE(fast.err, designed.err);
    // The same frames, messages and texts, in the same order.
    QCOMPARE(fast.log, designed.log);
}

void tst_Cli::fastReplyEndsBeforeLateBytes()
{
    // Three bytes 50 ms after the last block's reply: the 100 ms rule takes them into
    // that reply, which is rejected; a fast reply has ended before they come, and the
    // port is closed at the end of the download before they are read.
    for (bool fast : {false, true}) {
        VirtualModule module(
            {"--baud", "9600", "--fault", "unsolicited@5", "--unsolicited-delay", "50"});
        QVERIFY2(module.start(), qPrintable(module.errorString()));
        QStringList arguments = jobArguments("download", module.path());
        if (fast)
            arguments << "--fast";
        // Without --fast the late bytes join the reply, which is rejected with status 4; with
        // --fast the download succeeds.
        QCOMPARE(run(arguments).status, fast ? 0 : 4);
    }
}

void tst_Cli::reportIsAOnePagePdf()
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        QSKIP("pdfinfo is not installed (poppler-utils)");
    writeFile("project.tnx", configuredProject("linea 2"));
    // An older file at the PDF's path, which the report must replace with a real one-page PDF.
    writeFile("report.pdf", "an older report");

    // The project named relative to the working folder.
    const Run result = run({"report", "project.tnx", "--pdf", path("report.pdf")});
    QCOMPARE(result.status, 0);
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    QProcess info;
    info.start(pdfinfo, {path("report.pdf")});
    QVERIFY(info.waitForFinished(10000));
    QCOMPARE(info.exitCode(), 0);
    // The multiline anchors make the pattern match the Pages line alone.
    QVERIFY(QString::fromLocal8Bit(info.readAllStandardOutput())
                .contains(QRegularExpression(QStringLiteral("^Pages:\\s+1$"),
                                             QRegularExpression::MultilineOption)));
    // Its file-name row holds the absolute path, as the window's does.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Without pdftotext the path check is left out; the page count has passed already.
    if (pdftotext.isEmpty())
        return;
    QProcess text;
    text.start(pdftotext, {path("report.pdf"), "-"});
    QVERIFY(text.waitForFinished(10000));
    // The PDF's text may join letters of the temporary folder's name into ligatures.
    const QString page = QString::fromLocal8Bit(text.readAllStandardOutput())
                             .normalized(QString::NormalizationForm_KC);
    // NFKC turns ligature characters back into their letters, so the path can be found in the
    // page's text.
    QVERIFY2(page.contains(path("project.tnx")), qPrintable(page));
}

void tst_Cli::reportThatCannotBeWritten()
{
    writeFile("project.tnx", configuredProject("linea 2"));
    // The folder missing does not exist, so the PDF cannot be written.
    const Run result = run({"report", path("project.tnx"), "--pdf", path("missing/report.pdf")});
    QCOMPARE(result.status, 6);
    // The file and the reason, below the report's failure.
    QVERIFY2(result.err.contains(EnglishText(70) + "\n" + path("missing/report.pdf") +
                                 ": No such file or directory"),
             qPrintable(result.err));
    // The failed report creates no folder.
    QVERIFY(!QFileInfo::exists(path("missing")));
}

// Installed where the user cannot write (root runs it as nobody, an ordinary user
// in a read-only folder): the settings next to the program are the preset while
// the user has none; the log goes to $XDG_CONFIG_HOME/Tarnix2.
void tst_Cli::presetOfAnInstalledProgram()
{
    writeFile("project.tnx", configuredProject(""));
    const QByteArray preset = "[SETTINGS]\r\nLanguage=0\r\n";
    writeFile("Tarnix2.ini", preset);
    QTemporaryDir config;
    // As root the program runs as nobody through setpriv, and the config folder is handed to
    // OrdinaryUser's uid and gid first.
    const bool root = ::geteuid() == 0;
    if (root)
        QCOMPARE(
            ::chown(QFile::encodeName(config.path()), OrdinaryUser::Uid(), OrdinaryUser::Gid()), 0);
    const QFileDevice::Permissions folderMode = QFile::permissions(m_cli.folder());
    const QFileDevice::Permissions reachable = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther;
    // The program folder becomes readable and searchable only; root keeps owner write, which the
    // run as nobody does not have.
    QVERIFY(QFile::setPermissions(m_cli.folder(),
                                  root ? reachable | QFileDevice::WriteOwner : reachable));
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    const QStringList show{"show", path("project.tnx")};
    const Run result = root ? run(QStringList{"--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                              "--", path("tarnix2-cli")} +
                                      show,
                                  QStringLiteral("setpriv"))
                            : run(show);
    // Environment and folder mode are restored before any check, so a failing check cannot leave
    // the folder read-only for later tests.
    qputenv("XDG_CONFIG_HOME", oldConfig);
    QFile::setPermissions(m_cli.folder(), folderMode);

    QVERIFY2(result.status == 0, qPrintable(result.err));
    // The preset's Language=0 was applied: the alarm type prints in Italian.
    QVERIFY(result.out.split(QLatin1Char('\n')).contains("TipoAllarme1=" + text(1141, 0)));
    QFile userLog(config.filePath("Tarnix2/Tarnix2.log"));
    QVERIFY(userLog.open(QIODevice::ReadOnly));
    // The log went to XDG_CONFIG_HOME/Tarnix2 and holds the Italian text 51.
    QVERIFY(QString::fromUtf8(userLog.readAll()).contains(text(51, 0)));
    // The preset is neither changed nor replaced, and no log is written beside the program.
    QCOMPARE(readFile("Tarnix2.ini"), preset);
    QVERIFY(!QFileInfo::exists(path("Tarnix2.log")));
}

// A QCoreApplication is enough: the program runs as a separate process.
QTEST_GUILESS_MAIN(tst_Cli)
#include "tst_cli.moc"
