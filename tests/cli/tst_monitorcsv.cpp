// tarnix2-cli monitor --csv against the virtual module: the readings recorded
// as comma-separated lines, in a file or on standard output.

#include "exchange/ReadingCsv.h"
#include "support/CliRunner.h"
#include "support/EnglishText.h"
#include "support/VirtualModule.h"

#include <QDateTime>
#include <QFile>
#include <QTest>

namespace {

// A module measuring Volt on -20..20 V into a 0..10 V output, its alarm high,
// tripping at 12 V and releasing at 8 V at once: a raw measured value of 5000
// is 0 V.
const QStringList VoltModule{"--register", "21=0x0001",  "--register", "14=20000",   "--register",
                             "15=-20000",  "--register", "22=0x2080",  "--register", "23=8000",
                             "--register", "24=7000",    "--register", "25=0"};

constexpr int Readings = 3;

} // namespace

class tst_MonitorCsv : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recorded_data();
    void recorded();
    void failures_data();
    void failures();

private:
    CliRunner m_cli;
};

void tst_MonitorCsv::initTestCase()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    QVERIFY(m_cli.prepare());
}

void tst_MonitorCsv::recorded_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<QString>("target"); // "-" or a file name
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("values"); // each line after its time
    QTest::addColumn<QString>("shown");  // the measured value on the lines, if any

    QTest::newRow("0 V into a file") << QStringList{"--measured", "5000"} << "run.csv"
                                     << QStringList() << "0.000,V,5.000,V,0,0,0,0"
                                     << "0.000 V";
    QTest::newRow("16 V, the alarm on, on standard output")
        << QStringList{"--measured", "9000"} << "-" << QStringList() << "16.000,V,9.000,V,0,0,0,1"
        << "";
    QTest::newRow("below the scale, input fault")
        << QStringList{"--measured", "-125", "--input-fault"} << "run.csv" << QStringList()
        << "-20.500,V,0.000,V,1,0,1,0"
        << "-20.500 V";
    // The lines speak the user's numbers; the file keeps the point for other
    // programs. (Qt warns when the C library lacks the Italian locale.)
    QTest::newRow("Italian numbers")
        << QStringList{"--measured", "7500"} << "run.csv"
        << QStringList{"LC_ALL=it_IT.UTF-8", "QT_LOGGING_RULES=default.warning=false"}
        << "10.000,V,7.500,V,0,0,0,0"
        << "10,000 V";
}

void tst_MonitorCsv::recorded()
{
    QFETCH(QStringList, module);
    QFETCH(QString, target);
    QFETCH(QStringList, environment);
    QFETCH(QString, values);
    QFETCH(QString, shown);
    VirtualModule virtualModule(VoltModule + module);
    QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));
    const bool toFile = target != QLatin1String("-");
    const QString csvPath = toFile ? m_cli.path(target) : target;
    QFile::remove(csvPath);

    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    const CliRunner::Run result = m_cli.run({"monitor", "--port", virtualModule.path(), "--count",
                                             QString::number(Readings), "--fast", "--csv", csvPath},
                                            QString(), environment);
    QCOMPARE(result.status, 0);
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));

    const QString csv = toFile ? QString::fromUtf8(m_cli.readFile(target)) : result.out;
    const QStringList lines = csv.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), Readings + 2); // the header, the readings, the last line's end
    QCOMPARE(lines.first(), ReadingCsv::Header());
    QCOMPARE(lines.last(), QString());
    QDateTime previous = before;
    for (const QString& line : lines.mid(1, Readings)) {
        const QString time = line.section(QLatin1Char(','), 0, 0);
        QCOMPARE(line.section(QLatin1Char(','), 1), values);
        // ISO 8601 with the offset from UTC, in the order of the readings.
        const QDateTime at = QDateTime::fromString(time, Qt::ISODateWithMs);
        QVERIFY2(at.isValid() && at.timeSpec() != Qt::LocalTime, qPrintable(time));
        QVERIFY2(at >= previous && at <= QDateTime::currentDateTime(), qPrintable(time));
        previous = at;
    }
    // A file leaves the lines on standard output as they were.
    const QStringList shownLines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (toFile) {
        QCOMPARE(shownLines.size(), Readings);
        for (const QString& line : shownLines)
            QVERIFY2(line.startsWith(shown + "  underflow="), qPrintable(line));
    }
}

void tst_MonitorCsv::failures_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");

    // Nothing half-done: the test mode is not started without its record.
    QTest::newRow("a folder that does not exist")
        << QStringList{"--measured", "5000"} << "missing/run.csv" << 6 << "%1: " + EnglishText(60);
    // The file is opened only once the configuration has been read.
    QTest::newRow("no answer leaves the file as it was")
        << QStringList{"--fault", "silent@1"} << "run.csv" << 3 << "Timeout";
}

void tst_MonitorCsv::failures()
{
    QFETCH(QStringList, module);
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QString, said);
    VirtualModule virtualModule(VoltModule + module);
    QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));
    const QByteArray earlier = "kept\n";
    m_cli.writeFile(target, earlier);

    const QString csvPath = m_cli.path(target);
    const CliRunner::Run result = m_cli.run(
        {"monitor", "--port", virtualModule.path(), "--count", "2", "--fast", "--csv", csvPath});
    QCOMPARE(result.status, status);
    QVERIFY2(result.err.contains(said.arg(csvPath)), qPrintable(result.err));
    QCOMPARE(result.out, QString());
    if (QFile::exists(csvPath))
        QCOMPARE(m_cli.readFile(target), earlier);
    // The module's output was never taken over: the program has ended, so the
    // module's whole trace (the download's reads) is in, and holds no write.
    QVERIFY(virtualModule.standardError().contains(QStringLiteral("<- 01 03")));
    QVERIFY(!virtualModule.standardError().contains(QStringLiteral("<- 01 06")));
}

QTEST_MAIN(tst_MonitorCsv)
#include "tst_monitorcsv.moc"
