// tarnix2-cli loopcheck against the virtual module: the steps it prints, how
// it exits, and that whatever ends it, the module has its output and relay back.

#include "support/CliRunner.h"
#include "support/EnglishText.h"
#include "support/NewProjectFile.h"
#include "support/PdfText.h"
#include "support/VirtualModule.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

namespace {

// The module's own configuration maps 0.0..100.0 °C onto 0..10 V with a low
// alarm at 80.0: at 90.0 °C its output is 9 V (7200 counts) and its alarm off;
// without alarm delays it shows that as soon as it is its own again.
const QStringList Module{"--measured", "900", "--register", "25=0"};
// The value register 10 must hold once the module drives its output itself again;
// endingsReleaseTheOutput compares mbpoll's read of register 10 against it.
constexpr int OwnOutput = 7200;

// Outcome of one run of the command. status stays -1 when the run timed out or did not exit
// normally, so any expected status then fails the comparison.
struct Ended {
    int status = -1;
    QString out;
    QString err;
};

} // namespace

// Runs the loopcheck command against a freshly started virtual module in each test. The tests
// compare what it prints, its exit status and the writes the module received.
// endingsReleaseTheOutput also checks, through an independent mbpoll read, that the module's
// output and alarm are its own again after every kind of ending.
class tst_CliLoopCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void steps_data();
    void steps();
    void jsonObjects();
    void endingsReleaseTheOutput_data();
    void endingsReleaseTheOutput();
    void certificate();

private:
    // The command run with `input` on standard input, then its input closed.
    Ended run(const QStringList& arguments, const QByteArray& input) const;
    // Registers 1 and 10 as mbpoll reads them; empty when it failed.
    QMap<int, int> ownRegisters(const VirtualModule& module) const;

    // Prepared once in initTestCase; each test starts its processes through it, and its
    // writesReceived gives the frames a module was sent.
    CliRunner m_cli;
    // Empty when mbpoll is not on the path; then only the final register check of
    // endingsReleaseTheOutput is skipped.
    QString m_mbpoll;
};

void tst_CliLoopCheck::initTestCase()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    // Not verified here: only endingsReleaseTheOutput needs mbpoll, and only for its last step.
    m_mbpoll = QStandardPaths::findExecutable(QStringLiteral("mbpoll"));
    QVERIFY(m_cli.prepare());
}

Ended tst_CliLoopCheck::run(const QStringList& arguments, const QByteArray& input) const
{
    const std::unique_ptr<QProcess> process = m_cli.start(arguments);
    process->write(input);
    // Closing standard input gives the command end of input, so a prompt with no answers left sees
    // end-of-file instead of waiting out the 60 s limit.
    process->closeWriteChannel();
    Ended ended;
    // On time-out the process is killed and reaped so it does not outlive the test; the returned
    // Ended then has status -1 and empty output.
    if (!process->waitForFinished(60000)) {
        process->kill();
        process->waitForFinished();
        return ended;
    }
    // A crash leaves status at -1, so a test expecting any exit code fails on it.
    if (process->exitStatus() == QProcess::NormalExit)
        ended.status = process->exitCode();
    ended.out = QString::fromUtf8(process->readAllStandardOutput());
    ended.err = QString::fromUtf8(process->readAllStandardError());
    return ended;
}

QMap<int, int> tst_CliLoopCheck::ownRegisters(const VirtualModule& module) const
{
    QMap<int, int> values;
    for (const int reg : {1, 10}) {
        QProcess mbpoll;
        // One mbpoll poll of one register: RTU at 9600 baud, no parity, slave 1, zero-based
        // references so -r 1 and -r 10 name registers 1 and 10, one poll, 2 s time-out.
        mbpoll.start(m_mbpoll, {"-m", "rtu", "-b", "9600", "-P", "none", "-a", "1", "-0", "-1",
                                "-o", "2", "-r", QString::number(reg), "-c", "1", module.path()});
        // Either poll failing empties the whole result, so both value(reg, -1) comparisons in the
        // caller fail rather than passing on partial data.
        if (!mbpoll.waitForFinished(10000) || mbpoll.exitCode() != 0)
            return {};
        // Matches mbpoll's result lines such as "[10]: 7200" and captures the reference and the
        // signed value, here key 10 and value 7200.
        static const QRegularExpression line(QStringLiteral("^\\[(\\d+)\\]:\\s+(-?\\d+)"),
                                             QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match =
            line.match(QString::fromLocal8Bit(mbpoll.readAllStandardOutput()));
        // Output without such a line leaves that register out of the map, so the caller reads -1
        // for it.
        if (match.hasMatch())
            values.insert(match.captured(1).toInt(), match.captured(2).toInt());
    }
    return values;
}

void tst_CliLoopCheck::steps_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines");

    // With --yes and a hold of 0, the five default points 0..100% map onto 0..10 V, and each reads
    // back exactly with no input needed.
    QTest::newRow("held, the default points")
        << QStringList{"--yes", "--hold", "0"} << QByteArray() << 0
        << QStringList{"0%: set 0.000 V, read back 0.000 V: pass",
                       "25%: set 2.500 V, read back 2.500 V: pass",
                       "50%: set 5.000 V, read back 5.000 V: pass",
                       "75%: set 7.500 V, read back 7.500 V: pass",
                       "100%: set 10.000 V, read back 10.000 V: pass"};
    // Asked first, then each step; a point beyond 10 V limited to it.
    QTest::newRow("answers, a tolerance and the relay")
        << QStringList{"--confirm", "--tolerance", "0.05", "--points", "2,12", "--relay"}
        << QByteArray("y\n2.03\nnine\n9.9\nok\nfail\n") << 7
        << QStringList{"2: set 2.000 V, read back 2.000 V, reading 2.03: pass",
                       "12: set 10.000 V, read back 10.000 V (limited), reading 9.9: FAIL",
                       "relay on: alarm bit 1, answer ok: pass",
                       "relay off: alarm bit 0, answer fail: FAIL"};
    // Without --tolerance a typed reading is printed but not judged, and the status stays 0.
    QTest::newRow("a reading without a tolerance")
        << QStringList{"--yes", "--confirm", "--points", "50%"} << QByteArray("5.01\n") << 0
        << QStringList{"50%: set 5.000 V, read back 5.000 V, reading 5.01: not judged"};
    // Without --yes the forcing question is asked; answering "n" ends with status 5 before
    // anything is printed or written to the module.
    QTest::newRow("forcing declined") << QStringList{"--hold", "0"} << QByteArray("n\n") << 5
                                      << QStringList{};
}

void tst_CliLoopCheck::steps()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    VirtualModule module(Module);
    QVERIFY2(module.start(), qPrintable(module.errorString()));

    // Every row shares port, --fast and the module; the row adds only its own options.
    const Ended ended =
        run(QStringList{"loopcheck", "--port", module.path(), "--fast"} + arguments, input);
    QVERIFY2(ended.status == status, qPrintable(ended.err));
    QCOMPARE(ended.out.split('\n', Qt::SkipEmptyParts), lines);
    const QStringList writes = CliRunner::writesReceived(module);
    // A declined check must not have touched the module at all.
    if (status == 5) {
        QVERIFY(writes.isEmpty());
        return;
    }
    // The last frame is slave 1, function 06 writing 0 to register 1, which the file comment names
    // as returning the module to normal operation.
    QVERIFY(writes.last().startsWith(QStringLiteral("01 06 00 01 00 00")));
    // Points 2 and 12 plus relay on and off make four steps. The answer "nine" is rejected, so the
    // prompt for step 2 of 4 appears twice before 9.9 is accepted.
    if (input.contains("nine"))
        QCOMPARE(ended.err.count(EnglishText(4401).arg(2).arg(4).arg("10.000 V")), 2);
    if (arguments.contains("12"))
        QVERIFY(ended.err.contains(EnglishText(4405).arg("12", "10.000 V")));
}

// Input 2.45 for the 25% point is 0.05 off its 2.5 V, within the 0.1 tolerance, so it passes. The
// two "ok" lines answer the relay steps.
void tst_CliLoopCheck::jsonObjects()
{
    VirtualModule module(Module);
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    const Ended ended = run({"loopcheck", "--port", module.path(), "--fast", "--yes", "--confirm",
                             "--points", "25%", "--tolerance", "0.1", "--relay", "--json",
                             "--operator", "Anna"},
                            "2.45\nok\nok\n");
    QCOMPARE(ended.status, 0);
    const QStringList lines = ended.out.split('\n', Qt::SkipEmptyParts);
    // One object for the point, one for relay on and one for relay off.
    QCOMPARE(lines.size(), 3);
    const QJsonObject point = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    QCOMPARE(point.value("step").toInt(), 1);
    QCOMPARE(point.value("point").toString(), QStringLiteral("25%"));
    QCOMPARE(point.value("set").toDouble(), 2.5);
    QCOMPARE(point.value("unit").toString(), QStringLiteral("V"));
    QCOMPARE(point.value("read_back").toDouble(), 2.5);
    QCOMPARE(point.value("answer").toString(), QStringLiteral("reading"));
    QCOMPARE(point.value("reading").toDouble(), 2.45);
    QCOMPARE(point.value("pass").toBool(), true);
    QCOMPARE(point.value("limited").toBool(), false);
    QCOMPARE(point.value("operator").toString(), QStringLiteral("Anna"));
    const QJsonObject relay = QJsonDocument::fromJson(lines[1].toUtf8()).object();
    QCOMPARE(relay.value("point").toString(), QStringLiteral("relay on"));
    // For a relay step read_back holds the alarm bit, and reading is null because the answer was
    // "ok", not a number.
    QCOMPARE(relay.value("read_back").toDouble(), 1.0);
    QVERIFY(relay.value("reading").isNull());
}

void tst_CliLoopCheck::endingsReleaseTheOutput_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QStringList>("fault");
    QTest::addColumn<int>("status");

    QTest::newRow("Ctrl-C") << "SIGINT" << QStringList{} << 7;
    QTest::newRow("SIGTERM") << "SIGTERM" << QStringList{} << 7;
    QTest::newRow("the answers end") << "no more input" << QStringList{} << 7;
    // The download takes the first five requests; the check then writes manual
    // control, the point, and polls: its third poll goes unanswered.
    QTest::newRow("the line fails mid-check")
        << "fault" << QStringList{"--fault", "silent@10"} << 3;
}

// Each ending gives the module its output and relay back: the last write it
// received is normal operation, and an independent master then reads the
// module's own output and status (its alarm, forced on, off again).
void tst_CliLoopCheck::endingsReleaseTheOutput()
{
    QFETCH(QString, ending);
    QFETCH(QStringList, fault);
    QFETCH(int, status);
    // The fault options are appended to the module's own configuration, so the same module setup
    // serves every row.
    VirtualModule module(Module + fault);
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    // One point, 7.5, plus relay on and off gives three steps, matching the "1 of 3" and "2 of 3"
    // prompts awaited below.
    const QStringList arguments{"loopcheck", "--port", module.path(), "--fast", "--yes",
                                "--confirm", "--points",    "7.5", "--relay"};
    const std::unique_ptr<QProcess> process = m_cli.start(arguments);
    QByteArray err;
    // Accumulates standard error until the text appears, the process ends, or 20 s pass. err
    // persists across calls, so text already read still counts.
    const auto waitFor = [&](const QString& text) {
        QDeadlineTimer deadline(20000);
        while (!err.contains(text.toUtf8()) && !deadline.hasExpired() &&
               process->state() != QProcess::NotRunning) {
            process->waitForReadyRead(200);
            err += process->readAllStandardError();
        }
        return err.contains(text.toUtf8());
    };
    if (ending == "fault") {
        // Nothing is written to the process: the module goes silent at its tenth request, which is
        // 5 download requests, manual control, the point and the third poll, so the command ends
        // on its own.
        QVERIFY(process->waitForFinished(30000));
    } else {
        QVERIFY2(waitFor(EnglishText(4401).arg(1).arg(3).arg("7.500 V")), err.constData());
        process->write("ok\n");
        // Stopped with the relay forced on.
        QVERIFY2(waitFor(EnglishText(4402).arg(2).arg(3).arg(EnglishText(4403))),
                 err.constData());
        // The signals arrive while the relay step, forced on, waits for its answer; ::kill needs
        // the raw pid.
        if (ending == "SIGINT")
            ::kill(pid_t(process->processId()), SIGINT);
        else if (ending == "SIGTERM")
            ::kill(pid_t(process->processId()), SIGTERM);
        else
            process->closeWriteChannel();
        QVERIFY(process->waitForFinished(20000));
    }
    // Every ending, signals included, must be a normal exit with the row's status, not death by
    // the signal.
    QCOMPARE(process->exitStatus(), QProcess::NormalExit);
    QCOMPARE(process->exitCode(), status);
    const QStringList writes = CliRunner::writesReceived(module);
    QVERIFY2(writes.last().startsWith(QStringLiteral("01 06 00 01 00 00")),
             qPrintable(writes.join('\n')));
    if (m_mbpoll.isEmpty())
        QSKIP("mbpoll is not installed (tools/deps.sh installs it)");
    const QMap<int, int> registers = ownRegisters(module);
    QCOMPARE(registers.value(10, -1), OwnOutput);
    // The bit masked by 0x20 in register 1 must be clear: the alarm the relay step forced on is
    // off again.
    QCOMPARE(registers.value(1, -1) & 0x20, 0);
}

// --certificate: one page with the module, the project's name and SHA-256, how
// the module was found against it, the steps, the operator and a line to sign;
// a file that cannot be written is said, with exit status 6, after the check.
void tst_CliLoopCheck::certificate()
{
    // The certificate's text is read with pdftotext, so the test cannot run without it.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    VirtualModule module(Module);
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    QTemporaryDir folder;
    const QString project = folder.filePath("new.tnx");
    QFile file(project);
    // The project must be written in full, because its SHA-256 is computed from the same bytes
    // below.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(NewProjectFile) == NewProjectFile.size());
    file.close();
    const QString pdf = folder.filePath("A2417-0031.pdf");
    const QStringList arguments{"loopcheck", "--port", module.path(), "--fast", "--yes",
                                "--points", "50%", "--hold", "0.2", "--project", project,
                                "--operator", "Anna", "--certificate"};
    Ended ended = run(arguments + QStringList{pdf}, {});
    QCOMPARE(ended.status, 0);
    // Empty when the PDF is exactly one page of 595 x 842 points, the A4 size.
    QVERIFY2(PdfText::NotOnePage(pdf, "595.* x 842").isEmpty(), "not one A4 page");
    // The page's fonts join letters ("fi"): compared as the letters.
    const QString text = PdfText::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, "-"})
                             .normalized(QString::NormalizationForm_KC)
                             .simplified();
    const QString sha256 = QString::fromLatin1(
        QCryptographicHash::hash(NewProjectFile, QCryptographicHash::Sha256).toHex());
    // The new project's input scale is not the module's: found differing.
    for (const QString& line : {EnglishText(4432), EnglishText(1101) + " R570UNI2",
                                EnglishText(69).trimmed() + " new.tnx",
                                EnglishText(4437) + " " + sha256, EnglishText(4438),
                                EnglishText(4439) + " " + EnglishText(4441),
                                "50% 5.000 V 5.000 V " + EnglishText(4419),
                                EnglishText(4442) + " Anna", EnglishText(4443) + " ___"})
        QVERIFY2(text.contains(line.simplified()), qPrintable(line + "\n in: " + text));
    // The certificate must mention the project and must not contain text 4440.
    QVERIFY(text.contains(": project ") && !text.contains(EnglishText(4440)));

    // The target folder does not exist, so the check still runs and prints its step but the
    // certificate cannot be written, giving status 6.
    ended = run(arguments + QStringList{folder.filePath("gone/A2417-0031.pdf")}, {});
    QCOMPARE(ended.status, 6);
    QVERIFY2(ended.err.contains(EnglishText(4446).arg(folder.filePath("gone/A2417-0031.pdf"), "")),
             qPrintable(ended.err));
    QVERIFY(ended.out.contains("50%: set 5.000 V"));
}

// Creates the application object and runs every private slot, each data row in turn.
QTEST_MAIN(tst_CliLoopCheck)
#include "tst_cliloopcheck.moc"
