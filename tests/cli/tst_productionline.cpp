// The production line at the command line: verify, upload --verify and batch,
// against virtual modules that come and go on one device path.

#include "support/CliRunner.h"
#include "support/EnglishText.h"
#include "support/PeerSlave.h"
#include "support/VirtualModule.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QTest>

#include <csignal>

namespace {

// A module set to Pt100 from -20.0 to 250.0 °C, FAULT at 10 V, alarm 150.0/140.0
// after 10 s / 3 s.
const QStringList ConfiguredModule{"--register", "14=2500", "--register", "15=-200",
                                   "--register", "20=8000", "--register", "23=1500",
                                   "--register", "24=1400", "--register", "25=0x0A03"};

// A record an earlier shift left.
const QByteArray EarlierShift = "time,firmware,dip_switches,outcome,differences,seconds\n"
                                "2026-12-15T17:02:11+01:00,12.00,0x000,passed,,1.3\n";

// Reads a channel of a process into `seen` until it holds `line` `count` times, or
// for 20 s.
void waitForLines(QProcess& process, QProcess::ProcessChannel channel, const QString& line,
                  int count, QString& seen)
{
    QDeadlineTimer deadline(20000);
    while (seen.count(line) < count && !deadline.hasExpired() &&
           process.state() != QProcess::NotRunning) {
        process.setReadChannel(channel);
        process.waitForReadyRead(200);
        seen += QString::fromUtf8(process.readAll());
    }
}

} // namespace

class tst_ProductionLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void verify_data();
    void verify();
    void uploadVerify_data();
    void uploadVerify();
    void batch();
    void verifyAgainstAPlainSlave();

private:
    QString projectFile() const { return m_cli.path(QStringLiteral("project.tnx")); }

    CliRunner m_cli;
};

void tst_ProductionLine::initTestCase()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    QVERIFY(m_cli.prepare());
    // The project: what the configured module holds.
    VirtualModule configured(ConfiguredModule);
    QVERIFY2(configured.start(), qPrintable(configured.errorString()));
    QCOMPARE(m_cli
                 .run({"download", "--port", configured.path(), "--out", projectFile(), "--fast",
                       "--language", "en"})
                 .status,
             0);
}

void tst_ProductionLine::verify_data()
{
    QTest::addColumn<QStringList>("module"); // beyond the configured module's registers
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("agrees") << QStringList{} << 0 << QStringList{};
    QTest::newRow("scaled value") << QStringList{"--register", "14=2600"} << 7
                                  << QStringList{"MassimoIN: project 250.0, module 260.0"};
    QTest::newRow("list") << QStringList{"--register", "21=0x0205"} << 7
                          << QStringList{"FiltroUscita: project 2, module 1"};
    QTest::newRow("option bit") << QStringList{"--register", "22=0x2080"} << 7
                                << QStringList{"TipoAllarme1: project " + EnglishText(1141) +
                                               ", module " + EnglishText(1140)};
    QTest::newRow("delay byte") << QStringList{"--register", "25=0x0A04"} << 7
                                << QStringList{"RientroAllarme: project 3, module 4"};
}

void tst_ProductionLine::verify()
{
    QFETCH(QStringList, module);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    VirtualModule virtualModule(ConfiguredModule + module);
    QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));

    const CliRunner::Run result = m_cli.run(
        {"verify", projectFile(), "--port", virtualModule.path(), "--fast", "--language", "en"});
    QCOMPARE(result.status, status);
    QCOMPARE(result.out.split('\n', Qt::SkipEmptyParts), lines);
    // Nothing is written to the module.
    QVERIFY(CliRunner::writesReceived(virtualModule).isEmpty());
}

void tst_ProductionLine::uploadVerify_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<int>("status");
    QTest::newRow("the module takes the configuration") << QStringList{} << 0;
    // Past the switches' warning the configuration is written but not used.
    QTest::newRow("DIP switches keep the module's own")
        << QStringList{"--dip", "0x004", "--register", "14=2600"} << 7;
}

void tst_ProductionLine::uploadVerify()
{
    QFETCH(QStringList, module);
    QFETCH(int, status);
    VirtualModule virtualModule(module);
    QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));

    const CliRunner::Run result =
        m_cli.run({"upload", projectFile(), "--port", virtualModule.path(), "--yes", "--verify",
                   "--fast", "--language", "en"});
    QCOMPARE(result.status, status);
    QCOMPARE(result.out.contains(QStringLiteral("MassimoIN: project 250.0, module 260.0")),
             status == 7);
    // Written, apply command last.
    const QStringList writes = CliRunner::writesReceived(virtualModule);
    QCOMPARE(writes.size(), 15);
    QVERIFY(writes.last().startsWith(QStringLiteral("01 06 00 01 00 01")));
}

// Three modules in turn on one device path: one taking the project, one whose
// DIP switches block it, one that fails during the upload; then Ctrl-C.
void tst_ProductionLine::batch()
{
    const QString line = m_cli.path(QStringLiteral("line"));
    const QString record = m_cli.path(QStringLiteral("results.csv"));
    // An earlier shift's record is kept as it is.
    m_cli.writeFile(QStringLiteral("results.csv"), EarlierShift);
    const std::unique_ptr<QProcess> batch = m_cli.start(
        {"batch", projectFile(), "--port", line, "--record", record, "--fast", "--language", "en"});
    const QList<QStringList> modules{
        {"--firmware", "18"}, {"--dip", "0x004"}, {"--fault", "exception@r82"}};
    QString out;
    QString err;
    QList<QStringList> traces;
    for (qsizetype k = 0; k < modules.size(); ++k) {
        // Each module comes once the batch waits for one.
        waitForLines(*batch, QProcess::StandardError, QStringLiteral("Waiting for a module"),
                     int(k + 1), err);
        VirtualModule module(modules[k] + QStringList{"--link", line});
        QVERIFY2(module.start(), qPrintable(module.errorString()));
        waitForLines(*batch, QProcess::StandardOutput, QStringLiteral("\n"), int(k + 1), out);
        traces << CliRunner::writesReceived(module);
    }
    waitForLines(*batch, QProcess::StandardError, QStringLiteral("Waiting for a module"), 4, err);
    ::kill(pid_t(batch->processId()), SIGINT);
    QVERIFY(batch->waitForFinished(10000));
    out += QString::fromUtf8(batch->readAllStandardOutput());
    err += QString::fromUtf8(batch->readAllStandardError());
    QCOMPARE(batch->exitStatus(), QProcess::NormalExit);
    QCOMPARE(batch->exitCode(), 7);

    const QStringList printed = out.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(printed.size() == 4, qPrintable(out + err));
    QVERIFY2(printed[0].startsWith("Module 1: passed (firmware 18.00, DIP switches 0x000,"),
             qPrintable(printed[0]));
    QVERIFY2(printed[1].startsWith("Module 2: dip-blocked (firmware 12.00, DIP switches 0x004,"),
             qPrintable(printed[1]));
    QVERIFY2(printed[2].startsWith("Module 3: rejected-reply"), qPrintable(printed[2]));
    QCOMPARE(printed[3], QStringLiteral("Modules done: 3, passed: 1, failed: 2"));
    // The blocked module is left as it was; the failing one stops at its fault.
    QCOMPARE(traces[0].size(), 15);
    QVERIFY(traces[1].isEmpty());
    QCOMPARE(traces[2].size(), 5);

    const QStringList csv =
        QString::fromUtf8(m_cli.readFile(QStringLiteral("results.csv"))).split('\n');
    QCOMPARE(csv.size(), 6); // the earlier shift's two, three modules, the final line end
    QCOMPARE((csv[0] + '\n' + csv[1] + '\n').toUtf8(), EarlierShift);
    QCOMPARE(csv[5], QString());
    const QStringList outcomes{"passed", "dip-blocked", "rejected-reply"};
    const QStringList masks{"0x000", "0x004", "0x000"};
    for (int k = 0; k < 3; ++k) {
        const QStringList fields = csv[k + 2].split(',');
        QCOMPARE(fields.size(), 6);
        QVERIFY2(QDateTime::fromString(fields[0], Qt::ISODate).isValid(), qPrintable(fields[0]));
        QCOMPARE(fields[1], k == 0 ? QStringLiteral("18.00") : QStringLiteral("12.00"));
        QCOMPARE(fields[2], masks[k]);
        QCOMPARE(fields[3], outcomes[k]);
        QCOMPARE(fields[4], QString());
        bool number = false;
        QVERIFY(fields[5].toDouble(&number) >= 0 && number);
    }
}

// A plain Modbus slave of another stack holds registers and nothing more: what a
// download reads from it, verify finds there again, and a register changed
// behind the project's back is named.
void tst_ProductionLine::verifyAgainstAPlainSlave()
{
    const QString missing = PeerSlave::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
    const QString project = m_cli.path(QStringLiteral("peer.tnx"));
    {
        PeerSlave slave(PeerSlave::Factory());
        QVERIFY2(slave.start(), qPrintable(slave.errorString()));
        QCOMPARE(m_cli
                     .run({"download", "--port", slave.path(), "--out", project, "--fast",
                           "--language", "en"})
                     .status,
                 0);
    }
    for (const int trip : {800, 900}) {
        QMap<int, int> registers = PeerSlave::Factory();
        registers.insert(23, trip);
        PeerSlave slave(registers);
        QVERIFY2(slave.start(), qPrintable(slave.errorString()));
        const CliRunner::Run result =
            m_cli.run({"verify", project, "--port", slave.path(), "--fast", "--language", "en"});
        QCOMPARE(result.status, trip == 800 ? 0 : 7);
        QCOMPARE(result.out.split('\n', Qt::SkipEmptyParts),
                 trip == 800 ? QStringList{}
                             : QStringList{"SogliaAllarme: project 80.0, module 90.0"});
    }
}

QTEST_MAIN(tst_ProductionLine)
#include "tst_productionline.moc"
