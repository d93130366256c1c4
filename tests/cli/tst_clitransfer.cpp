// tarnix2-cli transfer as a PLC programmer runs it: a project file for each
// family of input types, the outputs worked out by hand.
#include "support/CliRunner.h"
#include "support/NewProjectFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

using Run = CliRunner::Run;

// The new project with some keys given other values ("Key=value" each).
QByteArray project(const QStringList& values)
{
    // Works on a copy, so every row starts from the same new project.
    QByteArray file = NewProjectFile;
    for (const QString& value : values) {
        // The key is the text before the first '=', with '=' added back: "MinimoIN=0.000" gives
        // "MinimoIN=".
        const QByteArray key = value.section(QLatin1Char('='), 0, 0).toUtf8() + '=';
        // Searching for the newline before the key matches only at the start of a line; a key that
        // is not found gives -1 + 1 = 0, which the assert catches.
        const qsizetype at = file.indexOf("\n" + key) + 1;
        Q_ASSERT(at > 0);
        // Replaces everything from the key up to the line's '\r', so the CRLF ending stays and
        // only keys the new project already has can be changed.
        file.replace(at, file.indexOf('\r', at) - at, value.toUtf8());
    }
    return file;
}

} // namespace

// Runs tarnix2-cli transfer on a project file and checks its text lines, its JSON lines and its
// refusals.
class tst_CliTransfer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lines_data();
    void lines();
    void json_data();
    void json();
    void refused_data();
    void refused();

private:
    CliRunner m_cli;
};

// Unlike a failed check, a missing program only skips these tests.
void tst_CliTransfer::initTestCase()
{
    if (!m_cli.prepare())
        QSKIP("tarnix2-cli is not built");
}

// Columns: the keys to change, the extra arguments, and the expected stdout lines as input, output
// and region separated by tabs. In the reversed thermocouple row, 250 °C is a quarter of 0..1000,
// so the output is 10 - 0.25 × 10 = 7.5 V.
void tst_CliTransfer::lines_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("lines");

    // A new project: -20..20 V onto 0..10.5 V, in eleven steps of 4 V.
    QTest::newRow("voltage, the scale in steps")
        << QStringList{} << QStringList{}
        << QStringList{"-20.000 V\t0.000 V\tin-scale",  "-16.000 V\t1.050 V\tin-scale",
                       "-12.000 V\t2.100 V\tin-scale",  "-8.000 V\t3.150 V\tin-scale",
                       "-4.000 V\t4.200 V\tin-scale",   "0.000 V\t5.250 V\tin-scale",
                       "4.000 V\t6.300 V\tin-scale",    "8.000 V\t7.350 V\tin-scale",
                       "12.000 V\t8.400 V\tin-scale",   "16.000 V\t9.450 V\tin-scale",
                       "20.000 V\t10.500 V\tin-scale"};
    // The output goes from 2 to 10 V over a 10 V input: 2.5 V gives 2 + 0.25 × 8 = 4.0 V, and -1 V
    // gives 2 - 0.1 × 8 = 1.2 V, below the scale.
    QTest::newRow("voltage, 0..10 V onto 2..10 V, beyond the limits")
        << QStringList{"MinimoIN=0.000", "MassimoIN=10.000", "IS_OUT=2.000", "FS_OUT=10.000"}
        << QStringList{"--at", "2.5", "--at", "-1", "--at", "25"}
        << QStringList{"2.500 V\t4.000 V\tin-scale", "-1.000 V\t1.200 V\tbelow-scale",
                       "25.000 V\t10.500 V\toverflow"};
    // Pt100 from 0.0 to 100.0 °C onto 0..10 V.
    QTest::newRow("temperature, Pt100")
        << QStringList{"TipoIngresso=4", "MinimoIN=0.0", "MassimoIN=100.0", "FS_OUT=10.000"}
        << QStringList{"--at", "25", "--at", "120", "--at", "-200.5"}
        << QStringList{"25.0 °C\t2.500 V\tin-scale", "120.0 °C\t10.500 V\tabove-scale",
                       "-200.5 °C\t0.000 V\tunderflow"};
    // Thermocouple K from 0.0 to 1000.0 °C, reversed onto 10..0 V.
    QTest::newRow("temperature, thermocouple K, output reversed")
        << QStringList{"TipoIngresso=8", "MinimoIN=0.0", "MassimoIN=1000.0", "FS_OUT=0.000",
                       "IS_OUT=10.000", "MinimoOUT=0.000", "MassimoOUT=10.000"}
        << QStringList{"--at", "250", "--at", "1372.1"}
        << QStringList{"250.0 °C\t7.500 V\tin-scale", "1372.1 °C\t0.000 V\toverflow"};
    // The potentiometer in hundredths of a percent, the scale in two steps.
    QTest::newRow("potentiometer")
        << QStringList{"TipoIngresso=15", "MinimoIN=0.00", "MassimoIN=100.00", "FS_OUT=10.000"}
        << QStringList{}
        << QStringList{"0.00 %\t0.000 V\tin-scale", "10.00 %\t1.000 V\tin-scale",
                       "20.00 %\t2.000 V\tin-scale", "30.00 %\t3.000 V\tin-scale",
                       "40.00 %\t4.000 V\tin-scale", "50.00 %\t5.000 V\tin-scale",
                       "60.00 %\t6.000 V\tin-scale", "70.00 %\t7.000 V\tin-scale",
                       "80.00 %\t8.000 V\tin-scale", "90.00 %\t9.000 V\tin-scale",
                       "100.00 %\t10.000 V\tin-scale"};
    // The scale has no width, so only one point is listed.
    QTest::newRow("equal scale ends: one line")
        << QStringList{"MinimoIN=5.000", "MassimoIN=5.000"} << QStringList{}
        << QStringList{"5.000 V\t0.000 V\tin-scale"};
}

// Every row overwrites the same p.tnx before running transfer on it.
void tst_CliTransfer::lines()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, lines);
    m_cli.writeFile(QStringLiteral("p.tnx"), project(values));
    const Run result = m_cli.run(QStringList{"transfer", m_cli.path("p.tnx")} + arguments);
    QCOMPARE(result.status, 0);
    // SkipEmptyParts drops the empty piece after the final newline, so the lines must match
    // exactly and in order.
    QCOMPARE(result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), lines);
    QCOMPARE(result.err, QString());
}

void tst_CliTransfer::json_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<QJsonObject>>("objects");

    // Builds the five-key object that each output line is expected to be.
    const auto point = [](double input, const char* inputUnit, double output,
                          const char* outputUnit, const char* region) {
        return QJsonObject{{"input", input},
                           {"input_unit", inputUnit},
                           {"output", output},
                           {"output_unit", outputUnit},
                           {"region", region}};
    };
    // 4..20 mA onto 4..20 mA, clip limits 4..20, square-root extraction:
    // sqrt((8 - 4) / 16) × 16 + 4 = 12.
    const QStringList loop{"TipoIngresso=2",    "MinimoIN=4.000", "MassimoIN=20.000",
                           "ModoUscita=1",      "FS_OUT=20.000",  "IS_OUT=4.000",
                           "MinimoOUT=4.000",   "MassimoOUT=20.000"};
    // "--at=-25" passes a value that starts with '-'. Points below or above the scale are held at
    // 4 or 20 mA.
    QTest::newRow("current, extraction")
        << (loop + QStringList{"Linearizzazione=1"})
        << QStringList{"--json", "--at", "8", "--at", "2", "--at=-25", "--at", "20.5"}
        << QList<QJsonObject>{point(8, "mA", 12, "mA", "in-scale"),
                              point(2, "mA", 4, "mA", "below-scale"),
                              point(-25, "mA", 4, "mA", "underflow"),
                              point(20.5, "mA", 20, "mA", "overflow")};
    // Without --at, eleven points cover 4..20 mA in steps of 1.6 mA, and with no extraction each
    // output equals its input.
    QTest::newRow("current, the scale's ends without --at")
        << loop << QStringList{"--json"}
        << QList<QJsonObject>{point(4, "mA", 4, "mA", "in-scale"),
                              point(5.6, "mA", 5.6, "mA", "in-scale"),
                              point(7.2, "mA", 7.2, "mA", "in-scale"),
                              point(8.8, "mA", 8.8, "mA", "in-scale"),
                              point(10.4, "mA", 10.4, "mA", "in-scale"),
                              point(12, "mA", 12, "mA", "in-scale"),
                              point(13.6, "mA", 13.6, "mA", "in-scale"),
                              point(15.2, "mA", 15.2, "mA", "in-scale"),
                              point(16.8, "mA", 16.8, "mA", "in-scale"),
                              point(18.4, "mA", 18.4, "mA", "in-scale"),
                              point(20, "mA", 20, "mA", "in-scale")};
    // 50 °C is halfway along 0..100, so the output is half of the new project's 10.5 V, which is
    // 5.25 V.
    QTest::newRow("temperature, NTC")
        << QStringList{"TipoIngresso=18", "MinimoIN=0.0", "MassimoIN=100.0", "R25=10000",
                       "ParB=3435"}
        << QStringList{"--json", "--at", "50"}
        << QList<QJsonObject>{point(50, "°C", 5.25, "V", "in-scale")};
}

void tst_CliTransfer::json()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, arguments);
    QFETCH(QList<QJsonObject>, objects);
    m_cli.writeFile(QStringLiteral("p.tnx"), project(values));
    const Run result = m_cli.run(QStringList{"transfer", m_cli.path("p.tnx")} + arguments);
    QCOMPARE(result.status, 0);
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), objects.size());
    for (qsizetype k = 0; k < lines.size(); ++k) {
        // A line that is not JSON gives an empty object, whose keys then fail to match.
        const QJsonObject read = QJsonDocument::fromJson(lines.at(k).toUtf8()).object();
        // QJsonObject keeps its keys sorted, so this compares the key sets whatever order the
        // program writes them in.
        QCOMPARE(read.keys(), objects.at(k).keys());
        for (const QString& key : read.keys()) {
            // Numbers are compared within 1e-9, because values such as 5.6 may differ from the
            // computed result in their last bits.
            if (read.value(key).isDouble())
                QVERIFY2(std::abs(read.value(key).toDouble() -
                                  objects.at(k).value(key).toDouble()) < 1e-9,
                         qPrintable(lines.at(k)));
            else
                QCOMPARE(read.value(key), objects.at(k).value(key));
        }
    }
}

// Bad arguments are expected to exit with status 2, and a project that cannot be read with status
// 6; the message only has to appear somewhere in stderr.
void tst_CliTransfer::refused_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("not a number")
        << QStringList{} << QStringList{"--at", "hot"} << 2 << "--at needs a number";
    // "inf" parses as a number, but it is refused with the same message as text.
    QTest::newRow("not finite")
        << QStringList{} << QStringList{"--at", "inf"} << 2 << "--at needs a number";
    QTest::newRow("no value")
        << QStringList{} << QStringList{"--at"} << 2 << "Missing value after '--at'";
    // transfer takes no --port, so the option is reported as unknown.
    QTest::newRow("no port taken")
        << QStringList{} << QStringList{"--port", "5"} << 2 << "Unknown option 'port'";
    // The expected message is the bad line itself.
    QTest::newRow("a project that does not open")
        << QStringList{"MassimoIN=hot"} << QStringList{} << 6 << "MassimoIN=hot";
}

void tst_CliTransfer::refused()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    m_cli.writeFile(QStringLiteral("p.tnx"), project(values));
    const Run result = m_cli.run(QStringList{"transfer", m_cli.path("p.tnx")} + arguments);
    QCOMPARE(result.status, status);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // A refusal must leave stdout empty, with no partial lines before the error.
    QCOMPARE(result.out, QString());
}

QTEST_GUILESS_MAIN(tst_CliTransfer)
#include "tst_clitransfer.moc"
