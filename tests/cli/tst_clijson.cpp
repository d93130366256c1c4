// tarnix2-cli --json as a script reads it: every line of standard output parsed
// back as a JSON object, against the virtual module on a fresh pty.

#include "model/ConfigurationFields.h"
#include "support/CliRunner.h"
#include "support/VirtualModule.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <memory>
#include <vector>

namespace {

using Run = CliRunner::Run;

// A module set to Pt100 from -20.0 to 250.0 °C, FAULT at 10 V, alarm 150.0/140.0
// after 10 s / 3 s.
const QStringList ConfiguredModule{"--register", "14=2500", "--register", "15=-200",
                                   "--register", "20=8000", "--register", "23=1500",
                                   "--register", "24=1400", "--register", "25=0x0A03"};

// A module measuring Volt on -20..20 V into a 0..10 V output, its alarm high,
// tripping at 12 V: a raw measured value of 5000 is 0 V.
const QStringList VoltModule{"--register", "21=0x0001",  "--register", "14=20000",   "--register",
                             "15=-20000",  "--register", "22=0x2080",  "--register", "23=8000",
                             "--register", "24=7000",    "--register", "25=0"};

// Takes the project by value, so the caller's bytes stay untouched. Every occurrence of from is
// replaced, and if from is absent the project comes back unchanged.
QByteArray changed(QByteArray project, const QByteArray& from, const QByteArray& to)
{
    return project.replace(from, to);
}

// Each line of standard output as a JSON object; a line that is none fails the test.
QList<QJsonObject> objects(const QString& out)
{
    QList<QJsonObject> parsed;
    // SkipEmptyParts drops the empty piece after the final newline, so output ending in a newline
    // still gives one object per line.
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            // qFail marks the test failed without leaving this helper, so the helper returns an
            // empty list itself rather than a partial one.
            QTest::qFail(qPrintable(QStringLiteral("not a JSON object: ") + line), __FILE__,
                         __LINE__);
            return {};
        }
        parsed << document.object();
    }
    return parsed;
}

} // namespace

// QtTest runs initTestCase() once, then calls init() before each row of each private slot, with a
// slot's _data() function building its rows first.
class tst_CliJson : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void refusedOptions_data();
    void refusedOptions();
    void showHasEveryField();
    void showOfAProjectThatDoesNotOpen();
    void verify_data();
    void verify();
    void batch_data();
    void batch();
    void monitor_data();
    void monitor();
    void ports_data();
    void ports();
    void printersWithoutAPrintSystem();

private:
    // Runs the command line to completion and returns its exit status, standard output and
    // standard error.
    Run run(const QStringList& arguments) const { return m_cli.run(arguments); }
    // Resolves a file name inside the runner's working directory, where the command line finds and
    // writes its files.
    QString path(const QString& name) const { return m_cli.path(name); }

    CliRunner m_cli;
    // What the configured module holds, downloaded into a project.
    QByteArray m_project;
};

// Runs once before any data function, so m_project is already filled when verify_data() reads it.
// The download has to finish while the local module is still running, since that module is
// destroyed when this function returns.
void tst_CliJson::initTestCase()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    QVERIFY(m_cli.prepare());
    VirtualModule configured(ConfiguredModule);
    QVERIFY2(configured.start(), qPrintable(configured.errorString()));
    QCOMPARE(run({"download", "--port", configured.path(), "--out", path("project.tnx"),
                  "--description", "line \"4\"", "--fast"})
                 .status,
             0);
    // Kept as bytes so init() can restore the same project before every row, however a previous
    // row overwrote it.
    m_project = m_cli.readFile("project.tnx");
}

// Tarnix2.ini comes from ports() and run.csv from batch() and monitor(). Removing them keeps one
// row's files from reaching the next.
void tst_CliJson::init()
{
    for (const char* name : {"Tarnix2.ini", "project.tnx", "run.csv"})
        QFile::remove(path(QString::fromLatin1(name)));
    m_cli.writeFile("project.tnx", m_project);
}

// Every row expects exit status 2 with nothing on standard output. Port "5" has no virtual module
// behind it, so these rows only pass if the options are refused before any port is used.
void tst_CliJson::refusedOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("download prints no JSON")
        << QStringList{"download", "--port", "5", "--out", "a.tnx", "--json"}
        << "Unknown option 'json'";
    QTest::newRow("report prints no JSON")
        << QStringList{"report", "a.tnx", "--pdf", "a.pdf", "--json"} << "Unknown option 'json'";
    // --csv to a file alongside --json is accepted, as monitor() shows, but "-" would mix CSV and
    // JSON on standard output.
    QTest::newRow("readings and CSV both on standard output")
        << QStringList{"monitor", "--port", "5", "--csv", "-", "--json"}
        << "--json and --csv - both write on standard output";
}

void tst_CliJson::refusedOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run result = run(arguments);
    QCOMPARE(result.status, 2);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
}

void tst_CliJson::showHasEveryField()
{
    const Run result = run({"show", path("project.tnx"), "--json", "--language", "en"});
    QCOMPARE(result.status, 0);
    const QList<QJsonObject> lines = objects(result.out);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].value("project").toString(), path("project.tnx"));
    const QJsonObject configuration = lines[0].value("configuration").toObject();

    // Every field a project file holds, by its English name; a list also by its entry.
    using ConfigurationFields::Kind;
    // A field appears exactly when it is kept in a project file, and a List field also gets a
    // "_text" companion. For example, input_type 4 comes with input_type_text "Pt100".
    for (const ConfigurationFields::Field& field : ConfigurationFields::All()) {
        QCOMPARE(configuration.contains(field.name), field.InProjectFile());
        QCOMPARE(configuration.contains(field.name + "_text"),
                 field.InProjectFile() && field.kind == Kind::List);
    }
    // Numbers as numbers, flags as booleans, what a field lacks as null.
    QCOMPARE(configuration.value("input_scale_end"), QJsonValue(250.0));
    // Register 15=-200 reads here as -20.0 and 14=2500 as 250.0, a tenth of the register value.
    QCOMPARE(configuration.value("input_scale_start"), QJsonValue(-20.0));
    QCOMPARE(configuration.value("output_maximum"), QJsonValue(10.5));
    // Ten seconds, matching the high byte 0x0A of register 25.
    QCOMPARE(configuration.value("trip_delay"), QJsonValue(10));
    QCOMPARE(configuration.value("input_type"), QJsonValue(4));
    QCOMPARE(configuration.value("input_type_text"), QJsonValue("Pt100"));
    QCOMPARE(configuration.value("rejection_on"), QJsonValue(true));
    QCOMPARE(configuration.value("square_root"), QJsonValue(false));
    // A Pt100 has no R25, and the project keeps it as "R25=n/a", the text verify_data() replaces;
    // it comes out as JSON null.
    QCOMPARE(configuration.value("r25"), QJsonValue(QJsonValue::Null));
    // The quotes given at download must survive the project file and JSON escaping unchanged.
    QCOMPARE(configuration.value("description"), QJsonValue("line \"4\""));
}

void tst_CliJson::showOfAProjectThatDoesNotOpen()
{
    // One unparsable number makes the whole project unreadable.
    m_cli.writeFile("project.tnx", changed(m_project, "MassimoIN=250.0", "MassimoIN=hot"));
    const Run result = run({"show", path("project.tnx"), "--json"});
    // Unlike verify, which still prints one object on status 6, show prints nothing. Standard
    // error quotes the offending line.
    QCOMPARE(result.status, 6);
    QVERIFY2(result.out.isEmpty(), qPrintable(result.out));
    QVERIFY2(result.err.contains("MassimoIN=hot"), qPrintable(result.err));
}

void tst_CliJson::verify_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<QByteArray>("project");
    // A reference to the member filled by initTestCase(); each row copies the bytes into its own
    // project column.
    const QByteArray& project = m_project;
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QJsonArray>("differences");
    QTest::addColumn<bool>("read"); // the module's configuration was read

    // Project and module values are compared as the strings the project file uses, not as numbers.
    const auto difference = [](const char* key, const char* project, const char* module) {
        return QJsonObject{{"key", key}, {"project", project}, {"module", module}};
    };
    // Only this row sets the DIP switches; verify() expects 5 here and 0 in every other read row.
    QTest::newRow("agrees") << ConfiguredModule + QStringList{"--dip", "5"} << project << 0
                            << "agrees" << QJsonArray() << true;
    // The later 14= and 23= registers win, giving the module 100.0 and 80.0. QJsonArray comparison
    // is ordered, so input_scale_end must be listed before alarm_trip.
    QTest::newRow("differs") << ConfiguredModule +
                                    QStringList{"--register", "14=1000", "--register", "23=800"}
                             << project << 7 << "differs"
                             << QJsonArray{difference("input_scale_end", "250.0", "100.0"),
                                           difference("alarm_trip", "150.0", "80.0")}
                             << true;
    QTest::newRow("no answer") << QStringList{"--fault", "silent"} << project << 3 << "no-answer"
                               << QJsonArray() << false;
    // Input type 40 makes the project fail to load, so the module's configuration is never read.
    QTest::newRow("project that does not open")
        << ConfiguredModule << changed(project, "TipoIngresso=4", "TipoIngresso=40") << 6
        << "project-unreadable" << QJsonArray() << false;
    // An NTC whose R25 does not fit its register.
    QTest::newRow("value that cannot be sent")
        << ConfiguredModule
        << changed(changed(project, "TipoIngresso=4", "TipoIngresso=18"), "R25=n/a", "R25=40000")
        << 6 << "value-cannot-be-sent" << QJsonArray() << true;
}

void tst_CliJson::verify()
{
    QFETCH(QStringList, module);
    QFETCH(QByteArray, project);
    QFETCH(int, status);
    QFETCH(QString, outcome);
    QFETCH(QJsonArray, differences);
    QFETCH(bool, read);
    VirtualModule virtualModule(module);
    QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));
    // This overwrites project.tnx for this row only; init() restores it before the next row.
    m_cli.writeFile("project.tnx", project);

    // English is forced so list texts such as "Relay OFF" have a fixed wording.
    const Run result = run({"verify", path("project.tnx"), "--port", virtualModule.path(), "--json",
                            "--fast", "--language", "en"});
    QCOMPARE(result.status, status);
    // One object, whatever the outcome; the messages stay on standard error.
    const QList<QJsonObject> lines = objects(result.out);
    QCOMPARE(lines.size(), 1);
    const QJsonObject& verified = lines[0];
    QCOMPARE(verified.value("outcome").toString(), outcome);
    QCOMPARE(verified.value("project").toString(), path("project.tnx"));
    QCOMPARE(verified.value("port").toString(), virtualModule.path());
    QCOMPARE(verified.value("differences").toArray(), differences);
    // value() of a missing key is Undefined, not Null, so these keys must be present and null.
    if (!read) {
        for (const char* key : {"configuration", "firmware", "dip_switches"})
            QVERIFY2(verified.value(key).isNull(), key);
        return;
    }
    // No row passes --firmware; ports() passes 9 and expects it back, so 12 here is what the
    // module reports unasked.
    QCOMPARE(verified.value("firmware"), QJsonValue(12));
    QCOMPARE(verified.value("dip_switches"), QJsonValue(status == 0 ? 5 : 0));
    // What the module holds, its own relay action included.
    const QJsonObject configuration = verified.value("configuration").toObject();
    // The relay action is read from the module, even in the differs row.
    QCOMPARE(configuration.value("fault_action_text"), QJsonValue("Relay OFF"));
    // No row overrides register 15, so every read module starts its scale at -20.0.
    QCOMPARE(configuration.value("input_scale_start"), QJsonValue(-20.0));
}

void tst_CliJson::batch_data()
{
    QTest::addColumn<QList<QStringList>>("stations"); // each station's module
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outcome");
    // What the modules of each station held before the first was written.
    QTest::addColumn<QList<QJsonArray>>("asFound");

    // The differences seen when a module carries the 14=1000 and 23=800 overrides, as in the
    // verify differs row.
    const QJsonArray unconfigured{
        QJsonObject{{"key", "input_scale_end"}, {"project", "250.0"}, {"module", "100.0"}},
        QJsonObject{{"key", "alarm_trip"}, {"project", "150.0"}, {"module", "80.0"}}};
    // The first station already matches, so its as_found is empty. The second differs, is written,
    // and every line still ends as passed.
    QTest::newRow("two stations, written")
        << QList<QStringList>{ConfiguredModule,
                              ConfiguredModule +
                                  QStringList{"--register", "14=1000", "--register", "23=800"}}
        << 0 << "passed" << QList<QJsonArray>{QJsonArray(), unconfigured};
    // Left as it was: what it holds stays as found.
    QTest::newRow("DIP switches that keep the configuration from being used")
        << QList<QStringList>{ConfiguredModule + QStringList{"--dip", "0x004", "--register",
                                                             "14=1000", "--register", "23=800"}}
        << 7 << "dip-blocked" << QList<QJsonArray>{unconfigured};
}

void tst_CliJson::batch()
{
    QFETCH(QList<QStringList>, stations);
    QFETCH(int, status);
    QFETCH(QString, outcome);
    QFETCH(QList<QJsonArray>, asFound);
    // Modules are held by pointer so each pty stays open until the batch finishes. Ports are added
    // in station order so modules[s] matches stations[s].
    std::vector<std::unique_ptr<VirtualModule>> modules;
    QStringList arguments{"batch",  path("project.tnx"), "--record", path("run.csv"),
                          "--json", "--serial-prompt",   "--fast",   "--operator",
                          "line 4"};
    for (const QStringList& module : stations) {
        modules.push_back(std::make_unique<VirtualModule>(module));
        QVERIFY2(modules.back()->start(), qPrintable(modules.back()->errorString()));
        arguments << "--port" << modules.back()->path();
    }
    // Two labels a station, scanned in a row; the end of the input ends the batch.
    const int labels = 2 * int(stations.size());
    const std::unique_ptr<QProcess> batch = m_cli.start(arguments);
    for (int k = 0; k < labels; ++k)
        batch->write(QStringLiteral("SN-%1\n").arg(k).toUtf8());
    // Closing standard input is what ends the batch; without it the process waits for more labels
    // until the 60-second wait fails.
    batch->closeWriteChannel();
    QVERIFY(batch->waitForFinished(60000));
    const QString out = QString::fromUtf8(batch->readAllStandardOutput());
    const QString err = QString::fromUtf8(batch->readAllStandardError());
    QCOMPARE(batch->exitCode(), status);
    // The summary stays on standard error; standard output holds a module a line.
    QVERIFY2(err.contains(QStringLiteral("Modules done: %1").arg(labels)), qPrintable(err));
    const QList<QJsonObject> lines = objects(out);
    QCOMPARE(lines.size(), labels);

    // init() wrote m_project unchanged, so this hash must match the bytes the batch read from
    // disk.
    const QString sha256 = QString::fromLatin1(
        QCryptographicHash::hash(m_project, QCryptographicHash::Sha256).toHex());
    QMap<QString, QList<QJsonObject>> byStation;
    QSet<QString> serials;
    for (const QJsonObject& module : lines) {
        // The station field holds the port path, which lets lines be grouped by their module
        // below.
        byStation[module.value("station").toString()] << module;
        serials << module.value("serial").toString();
        QCOMPARE(module.value("outcome").toString(), outcome);
        QCOMPARE(module.value("operator"), QJsonValue("line 4"));
        QCOMPARE(module.value("project").toString(), path("project.tnx"));
        QCOMPARE(module.value("project_sha256").toString(), sha256);
        QCOMPARE(module.value("firmware"), QJsonValue(12));
        QVERIFY(module.value("dip_switches").isDouble());
        QVERIFY(module.value("seconds").isDouble());
        QVERIFY(QDateTime::fromString(module.value("time").toString(), Qt::ISODate).isValid());
        QCOMPARE(module.value("differences").toArray(), QJsonArray());
    }
    // Distinct serials show that each label produced exactly one line.
    QCOMPARE(serials.size(), labels);
    // Each station counts its own modules; the first shows what its module held.
    for (qsizetype s = 0; s < stations.size(); ++s) {
        // Station s is looked up by the path of modules[s], so a station with no lines fails here
        // rather than later.
        const QList<QJsonObject> station = byStation.value(modules[size_t(s)]->path());
        QVERIFY2(!station.isEmpty(), qPrintable(out));
        for (qsizetype k = 0; k < station.size(); ++k)
            QCOMPARE(station[k].value("number"), QJsonValue(int(k + 1)));
        // Only each station's first module is checked against what was found before writing.
        QCOMPARE(station[0].value("as_found").toArray(), asFound[s]);
    }
}

void tst_CliJson::monitor_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<QString>("csv"); // a file the readings are recorded in as well
    QTest::addColumn<QJsonObject>("values");

    // Readings are compared as whole objects, so the doubles must be exactly equal.
    const auto values = [](double measured, double output, bool underflow, bool fault, bool alarm) {
        return QJsonObject{{"measured", measured}, {"measured_unit", "V"},   {"output", output},
                           {"output_unit", "V"},   {"underflow", underflow}, {"overflow", false},
                           {"fault", fault},       {"alarm", alarm}};
    };
    // Raw 5000 is 0 V and 9000 is 16 V, so 4 mV per count. Mapping -20..20 V onto 0..10 V gives
    // (16 + 20) / 40 × 10 = 9 V out, and 16 V passes the 12 V trip.
    QTest::newRow("16 V, the alarm on")
        << QStringList{"--measured", "9000"} << QString() << values(16, 9, false, false, true);
    // Raw -125 is (-125 - 5000) × 0.004 = -20.5 V, below the -20 V scale start. That sets
    // underflow, and the output is expected at 0.
    QTest::newRow("below the scale, input fault, recorded as CSV too")
        << QStringList{"--measured", "-125", "--input-fault"} << "run.csv"
        << values(-20.5, 0, true, true, false);
}

void tst_CliJson::monitor()
{
    QFETCH(QStringList, module);
    QFETCH(QString, csv);
    QFETCH(QJsonObject, values);
    // Options after VoltModule add to or override its registers.
    VirtualModule virtualModule(VoltModule + module);
    QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));
    QStringList arguments{"monitor", "--port", virtualModule.path(), "--count", "3",
                          "--json",  "--fast"};
    if (!csv.isEmpty())
        arguments << "--csv" << path(csv);

    const Run result = run(arguments);
    QCOMPARE(result.status, 0);
    const QList<QJsonObject> lines = objects(result.out);
    QCOMPARE(lines.size(), 3);
    // Each reading is a copy, so take() can remove the time before the whole-object comparison;
    // values has no time key.
    for (QJsonObject reading : lines) {
        const QDateTime time =
            QDateTime::fromString(reading.take("time").toString(), Qt::ISODateWithMs);
        QVERIFY(time.isValid());
        // The timestamp must be current, within a minute of the check.
        QVERIFY(qAbs(time.secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(reading, values);
    }
    if (!csv.isEmpty())
        QCOMPARE(m_cli.readFile(csv).count('\n'), 4);
}

void tst_CliJson::ports_data()
{
    QTest::addColumn<bool>("probe");
    QTest::newRow("listed") << false;
    QTest::newRow("probed") << true;
}

void tst_CliJson::ports()
{
    QFETCH(bool, probe);
    // Two modules are set up: one that answers and reports firmware 9, and one that stays silent.
    VirtualModule module({"--firmware", "9"});
    VirtualModule silent({"--fault", "silent"});
    for (VirtualModule* started : {&module, &silent})
        QVERIFY2(started->start(), qPrintable(started->errorString()));
    // The ini maps COM7 and COM8 onto the two pty paths, with CRLF line ends. init() removes it
    // before the next row.
    m_cli.writeFile("Tarnix2.ini", "[PORTS]\r\nCOM7=" + module.path().toUtf8() +
                                       "\r\nCOM8=" + silent.path().toUtf8() + "\r\n");

    const Run result =
        run(probe ? QStringList{"ports", "--json", "--probe"} : QStringList{"ports", "--json"});
    QCOMPARE(result.status, 0);
    QMap<int, QJsonObject> byPort;
    // Other ports may be listed as well; only 7 and 8 are checked.
    for (const QJsonObject& port : objects(result.out))
        byPort.insert(port.value("port").toInt(), port);
    QVERIFY2(byPort.contains(7) && byPort.contains(8), qPrintable(result.out));
    const QJsonObject seven = byPort.value(7);
    QCOMPARE(seven.value("name").toString(), module.path());
    QCOMPARE(seven.value("device").toString(), module.path());
    for (const char* key : {"manufacturer", "product", "serial_number"})
        QVERIFY2(seven.value(key).isString(), key);
    // The answer key, and with it firmware, appears only with --probe.
    QCOMPARE(seven.contains("answer"), probe);
    if (!probe)
        return;
    QCOMPARE(seven.value("answer"), QJsonValue("module"));
    QCOMPARE(seven.value("firmware"), QJsonValue(9));
    QCOMPARE(byPort.value(8).value("answer"), QJsonValue("no-answer"));
    // A port that does not answer still gets a firmware key, set to null.
    QVERIFY(byPort.value(8).value("firmware").isNull());
}

void tst_CliJson::printersWithoutAPrintSystem()
{
    // The tests' environment names a print system that is not there.
    const Run result = run({"printers", "--json"});
    // No print system is not an error: exit 0, nothing on standard output, and a message on
    // standard error.
    QCOMPARE(result.status, 0);
    QVERIFY2(result.out.isEmpty(), qPrintable(result.out));
    QVERIFY(!result.err.isEmpty());
}

// Runs the tests under a QCoreApplication; the moc include is needed because Q_OBJECT is declared
// in this .cpp.
QTEST_GUILESS_MAIN(tst_CliJson)
#include "tst_clijson.moc"
