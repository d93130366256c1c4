// The production line at the command line: verify, upload --verify and batch,
// against virtual modules that come and go on one device path.

#include "support/CliRunner.h"
#include "support/EnglishText.h"
#include "support/PeerSlave.h"
#include "support/PostgresServer.h"
#include "support/VirtualModule.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace {

// A module set to Pt100 from -20.0 to 250.0 °C, FAULT at 10 V, alarm 150.0/140.0
// after 10 s / 3 s.
const QStringList ConfiguredModule{"--register", "14=2500", "--register", "15=-200",
                                   "--register", "20=8000", "--register", "23=1500",
                                   "--register", "24=1400", "--register", "25=0x0A03"};

// The record's columns, as the README gives them.
const QByteArray Header = "time,station,operator,project,project_sha256,serial,firmware,"
                          "dip_switches,outcome,as_found,differences,seconds";
// A record an earlier shift left.
const QByteArray EarlierShift = Header + "\n2026-12-15T17:02:11+01:00,/dev/ttyUSB0,anna,"
                                         "/srv/plant.tnx,00ff,,12.00,0x000,passed,,,1.3\n";
// A record of the version before: its columns are never mixed with these.
const QByteArray OldRecord = "time,firmware,dip_switches,outcome,differences,seconds\n"
                             "2026-12-15T17:02:11+01:00,12.00,0x000,passed,,1.3\n";

// The fields of a CSV line, quotes undone.
QStringList csvFields(const QString& line)
{
    QStringList fields{QString()};
    bool quoted = false;
    for (qsizetype k = 0; k < line.size(); ++k) {
        const QChar c = line.at(k);
        if (quoted && c == '"' && k + 1 < line.size() && line.at(k + 1) == '"') {
            fields.last() += c;
            ++k;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields << QString();
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

// The SHA-256 of a file as sha256sum gives it.
QString sha256sum(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("sha256sum"), {path});
    process.waitForFinished();
    return QString::fromLatin1(process.readAllStandardOutput()).section(' ', 0, 0);
}

// Where a record goes, for the same cases on each kind of record.
struct RecordPlace {
    QString kind;     // csv, sqlite, postgresql
    QString argument; // what --record is given
    QString location; // the CSV or SQLite file; the server's port
};

// The record's rows, each its fields in column order, as a quality engineer reads
// them back.
QList<QStringList> recordRows(const RecordPlace& place, const QString& connection = "read")
{
    QList<QStringList> rows;
    if (place.kind == QLatin1String("csv")) {
        QFile file(place.location);
        if (!file.open(QIODevice::ReadOnly))
            return rows;
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines.mid(1))
            rows << csvFields(line);
        return rows;
    }
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(
            place.kind == QLatin1String("sqlite") ? "QSQLITE" : "QPSQL", connection);
        if (place.kind == QLatin1String("sqlite")) {
            database.setDatabaseName(place.location);
        } else {
            database.setHostName("127.0.0.1");
            database.setPort(place.location.toInt());
            database.setUserName("tarnix");
            database.setDatabaseName("postgres");
        }
        if (database.open()) {
            QSqlQuery query(database);
            QStringList columns = QString::fromLatin1(Header).split(',');
            for (QString& column : columns)
                column = '"' + column + '"';
            query.exec("SELECT " + columns.join(", ") + " FROM tarnix2_record ORDER BY id");
            while (query.next()) {
                QStringList fields;
                for (int k = 0; k < columns.size(); ++k)
                    fields << query.value(k).toString();
                rows << fields;
            }
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return rows;
}

// Runs one statement on the record's database (a test's own change behind the
// program's back).
bool execute(const RecordPlace& place, const QString& statement)
{
    bool done = false;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(
            place.kind == QLatin1String("sqlite") ? "QSQLITE" : "QPSQL", "change");
        if (place.kind == QLatin1String("sqlite")) {
            database.setDatabaseName(place.location);
        } else {
            database.setHostName("127.0.0.1");
            database.setPort(place.location.toInt());
            database.setUserName("tarnix");
            database.setDatabaseName("postgres");
        }
        done = database.open() && QSqlQuery(database).exec(statement);
    }
    QSqlDatabase::removeDatabase("change");
    return done;
}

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

// COM<port> mapped to a device in the program's settings while alive, as a
// technician maps it.
class MappedPort {
public:
    MappedPort(const CliRunner& cli, int port, const QString& device)
        : m_cli(cli), m_before(cli.readFile("Tarnix2.ini"))
    {
        cli.writeFile("Tarnix2.ini",
                      QStringLiteral("[PORTS]\r\nCOM%1=%2\r\n").arg(port).arg(device).toUtf8());
    }
    ~MappedPort() { m_cli.writeFile("Tarnix2.ini", m_before); }
    MappedPort(const MappedPort&) = delete;
    MappedPort& operator=(const MappedPort&) = delete;

private:
    const CliRunner& m_cli;
    QByteArray m_before;
};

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
    void stations();
    void serialPrompt();
    void stationsOnOneDevice_data();
    void stationsOnOneDevice();
    void numberedBesideDeviceStations();
    void sharedRecord_data();
    void sharedRecord();
    void recordLost_data();
    void recordLost();
    void recordFrozen_data();
    void recordFrozen();
    void recordDiskFull();
    void recordRefused_data();
    void recordRefused();
    void verifyAgainstAPlainSlave();

private:
    QString projectFile() const { return m_cli.path(QStringLiteral("project.tnx")); }
    // The record of the kind, empty; skips when the kind cannot run here.
    RecordPlace emptyRecord(const QString& kind, const QString& name);

    CliRunner m_cli;
    // One server for the tests of records in PostgreSQL, started on first use.
    std::unique_ptr<PostgresServer> m_postgres;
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
    const std::unique_ptr<QProcess> batch =
        m_cli.start({"batch", projectFile(), "--port", line, "--record", record, "--operator",
                     "Anna Rossi", "--fast", "--language", "en"});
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
    const QString sha256 = sha256sum(projectFile());
    QCOMPARE(sha256.size(), 64);
    for (int k = 0; k < 3; ++k) {
        const QStringList fields = csvFields(csv[k + 2]);
        QCOMPARE(fields.size(), 12);
        QVERIFY2(QDateTime::fromString(fields[0], Qt::ISODate).isValid(), qPrintable(fields[0]));
        QCOMPARE(fields[1], line);
        QCOMPARE(fields[2], QStringLiteral("Anna Rossi"));
        QCOMPARE(fields[3], projectFile());
        QCOMPARE(fields[4], sha256);
        QCOMPARE(fields[5], QString()); // no serial asked for
        QCOMPARE(fields[6], k == 0 ? QStringLiteral("18.00") : QStringLiteral("12.00"));
        QCOMPARE(fields[7], masks[k]);
        QCOMPARE(fields[8], outcomes[k]);
        // As found: the blank module's values beside the project's, each module.
        QVERIFY2(fields[9].contains(QStringLiteral("MassimoIN: project 250.0, module ")),
                 qPrintable(fields[9]));
        QCOMPARE(fields[10], QString()); // as left: nothing differs once written
        bool number = false;
        QVERIFY(fields[11].toDouble(&number) >= 0 && number);
    }
}

// Three modules, each on a port of its own, and a fourth on a slow line (1200
// baud, seconds for its module): four stations in one process, each module
// written and read back, one record, and the slow station holds none of the others.
void tst_ProductionLine::stations()
{
    std::vector<std::unique_ptr<VirtualModule>> modules;
    QStringList arguments{"batch",  projectFile(), "--record", m_cli.path("stations.csv"),
                          "--fast", "--language",  "en"};
    for (int k = 0; k < 4; ++k) {
        QStringList options{"--firmware", QString::number(20 + k)};
        if (k == 3)
            options << "--baud"
                    << "1200";
        modules.push_back(std::make_unique<VirtualModule>(options));
        QVERIFY2(modules.back()->start(), qPrintable(modules.back()->errorString()));
        arguments << "--port" << modules.back()->path();
    }
    const std::unique_ptr<QProcess> batch = m_cli.start(arguments);
    QString out;
    waitForLines(*batch, QProcess::StandardOutput, QStringLiteral(": Module 1: "), 4, out);
    ::kill(pid_t(batch->processId()), SIGINT);
    QVERIFY(batch->waitForFinished(10000));
    out += QString::fromUtf8(batch->readAllStandardOutput());
    const QString err = QString::fromUtf8(batch->readAllStandardError());
    QVERIFY2(batch->exitCode() == 0, qPrintable(out + err));

    QMap<QString, QStringList> rows; // station -> its row
    for (const QStringList& fields : recordRows({"csv", QString(), m_cli.path("stations.csv")}))
        rows.insert(fields[1], fields);
    QCOMPARE(rows.size(), 4);
    const qsizetype slow = out.indexOf(modules[3]->path() + ": Module 1: passed");
    QVERIFY2(slow > 0, qPrintable(out));
    for (int k = 0; k < 4; ++k) {
        const QString port = modules[k]->path();
        QVERIFY2(rows.contains(port), qPrintable(port));
        QCOMPARE(rows[port][6], QStringLiteral("%1.00").arg(20 + k));
        QCOMPARE(rows[port][8], QStringLiteral("passed"));
        // No --operator: the login name.
        QCOMPARE(rows[port][2], QString::fromLocal8Bit(::getpwuid(::getuid())->pw_name));
        QCOMPARE(CliRunner::writesReceived(*modules[k]).size(), 15);
        const qsizetype line =
            out.indexOf(port + ": Module 1: passed (firmware " + QString::number(20 + k));
        QVERIFY2(line >= 0, qPrintable(out));
        // The others were done while the slow line was still at work.
        QVERIFY2(k == 3 || line < slow, qPrintable(out));
        QVERIFY2(out.contains("Station " + port + ": modules done: 1, passed: 1, failed: 0"),
                 qPrintable(out));
    }
    QVERIFY(out.endsWith("Modules done: 4, passed: 4, failed: 0\n"));
}

// With --serial-prompt each module is written once its label is typed, however
// fast it was swapped in: here each under a second after the last.
void tst_ProductionLine::serialPrompt()
{
    const QString line = m_cli.path(QStringLiteral("prompted"));
    const QString record = m_cli.path(QStringLiteral("prompted.csv"));
    const std::unique_ptr<QProcess> batch =
        m_cli.start({"batch", projectFile(), "--port", line, "--record", record, "--serial-prompt",
                     "--fast", "--language", "en"});
    const QString question = EnglishText(4202);
    QString out;
    QString err;
    std::unique_ptr<VirtualModule> module;
    QList<QStringList> traces;
    for (int k = 0; k < 3; ++k) {
        waitForLines(*batch, QProcess::StandardError, question, k + 1, err);
        QCOMPARE(err.count(question), k + 1);
        if (module)
            traces << CliRunner::writesReceived(*module);
        module = std::make_unique<VirtualModule>(
            QStringList{"--firmware", QString::number(30 + k), "--link", line});
        QVERIFY2(module->start(), qPrintable(module->errorString()));
        batch->write(QStringLiteral("SN-%1\n").arg(k).toUtf8());
        waitForLines(*batch, QProcess::StandardOutput, QStringLiteral("\n"), k + 1, out);
    }
    traces << CliRunner::writesReceived(*module);
    // The end of the input ends the batch.
    batch->closeWriteChannel();
    QVERIFY(batch->waitForFinished(10000));
    out += QString::fromUtf8(batch->readAllStandardOutput());
    QVERIFY2(batch->exitCode() == 0, qPrintable(out + err));
    QVERIFY2(out.endsWith("Modules done: 3, passed: 3, failed: 0\n"), qPrintable(out));
    const QList<QStringList> rows = recordRows({"csv", QString(), record});
    QCOMPARE(rows.size(), 3);
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(rows[k][5], QStringLiteral("SN-%1").arg(k));
        QCOMPARE(rows[k][6], QStringLiteral("%1.00").arg(30 + k));
        QCOMPARE(rows[k][8], QStringLiteral("passed"));
        QCOMPARE(traces[k].size(), 15);
    }
}

void tst_ProductionLine::stationsOnOneDevice_data()
{
    // "module": the module's pty; "link": a link to it; COM7 is mapped to it.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("a number and its device") << "7"
                                             << "module";
    QTest::newRow("a device and the number of it") << "module"
                                                   << "COM7";
    QTest::newRow("a link and its device") << "link"
                                           << "module";
}

// Two stations on one device are refused before anything is used, however each
// is named.
void tst_ProductionLine::stationsOnOneDevice()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    const QString link = m_cli.path("adapter");
    QFile::remove(link);
    QVERIFY(QFile::link(module.path(), link));
    const MappedPort mapped(m_cli, 7, module.path());
    const auto port = [&](const QString& named) {
        return named == "module" ? module.path() : named == "link" ? link : named;
    };
    const QString record = m_cli.path("one-device.csv");
    const CliRunner::Run result =
        m_cli.run({"batch", projectFile(), "--port", port(first), "--port", port(second),
                   "--record", record, "--fast", "--language", "en"});
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.contains("--port " + port(first) + " and --port " + port(second) +
                                 " are the same device"),
             qPrintable(result.err));
    QVERIFY(CliRunner::writesReceived(module).isEmpty());
    QVERIFY(!QFile::exists(record));
}

// A station given by a device path never takes the number of one given by
// number: each works its own module.
void tst_ProductionLine::numberedBesideDeviceStations()
{
    VirtualModule numbered({"--firmware", "40"});
    VirtualModule device({"--firmware", "41"});
    QVERIFY2(numbered.start(), qPrintable(numbered.errorString()));
    QVERIFY2(device.start(), qPrintable(device.errorString()));
    const MappedPort mapped(m_cli, 254, numbered.path());
    const std::unique_ptr<QProcess> batch =
        m_cli.start({"batch", projectFile(), "--port", "254", "--port", device.path(), "--record",
                     m_cli.path("apart.csv"), "--fast", "--language", "en"});
    QString out;
    waitForLines(*batch, QProcess::StandardOutput, QStringLiteral(": Module 1: "), 2, out);
    ::kill(pid_t(batch->processId()), SIGINT);
    QVERIFY(batch->waitForFinished(20000));
    out += QString::fromUtf8(batch->readAllStandardOutput());
    QVERIFY2(out.contains("254: Module 1: passed (firmware 40.00"), qPrintable(out));
    QVERIFY2(out.contains(device.path() + ": Module 1: passed (firmware 41.00"), qPrintable(out));
    QCOMPARE(CliRunner::writesReceived(numbered).size(), 15);
    QCOMPARE(CliRunner::writesReceived(device).size(), 15);
}

RecordPlace tst_ProductionLine::emptyRecord(const QString& kind, const QString& name)
{
    RecordPlace place{kind, QString(), m_cli.path(name)};
    if (kind == QLatin1String("csv")) {
        QFile::remove(place.location);
        place.argument = place.location;
    } else if (kind == QLatin1String("sqlite")) {
        QFile::remove(place.location);
        place.argument = "sqlite:" + place.location;
    } else {
        if (!QSqlDatabase::isDriverAvailable("QPSQL"))
            return {};
        if (!m_postgres) {
            m_postgres = std::make_unique<PostgresServer>();
            if (!m_postgres->start()) {
                qWarning("%s", qPrintable(m_postgres->errorString()));
                m_postgres.reset();
                return {};
            }
        }
        place.location = QString::number(m_postgres->port());
        place.argument = m_postgres->url();
        execute(place, "DROP TABLE IF EXISTS tarnix2_record");
    }
    return place;
}

void tst_ProductionLine::sharedRecord_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("CSV file") << "csv";
    QTest::newRow("SQLite") << "sqlite";
    QTest::newRow("PostgreSQL") << "postgresql";
}

// Two batch processes at once, two stations each, append to one record: every
// module's row is there once, whole.
void tst_ProductionLine::sharedRecord()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("postgresql") && !PostgresServer::missing().isEmpty())
        QSKIP(qPrintable(PostgresServer::missing()));
    const RecordPlace place = emptyRecord(kind, "shared");
    QVERIFY2(!place.kind.isEmpty(), "the record's database could not be started");

    constexpr int PerProcess = 8;
    std::vector<std::unique_ptr<VirtualModule>> modules;
    std::vector<std::unique_ptr<QProcess>> batches;
    QMap<QString, QString> stationOf; // station -> process
    for (const QString process : {"A", "B"}) {
        QStringList arguments{"batch",           projectFile(), "--record", place.argument,
                              "--serial-prompt", "--operator",  process,    "--fast",
                              "--language",      "en"};
        for (int k = 0; k < 2; ++k) {
            modules.push_back(std::make_unique<VirtualModule>());
            QVERIFY2(modules.back()->start(), qPrintable(modules.back()->errorString()));
            arguments << "--port" << modules.back()->path();
            stationOf.insert(modules.back()->path(), process);
        }
        // The labels scanned in a row, then the end of the input.
        QByteArray labels;
        for (int k = 0; k < PerProcess; ++k)
            labels += QStringLiteral("%1-%2\n").arg(process).arg(k).toUtf8();
        batches.push_back(m_cli.start(arguments));
        batches.back()->write(labels);
        batches.back()->closeWriteChannel();
    }
    for (const auto& batch : batches) {
        QVERIFY(batch->waitForFinished(60000));
        QVERIFY2(batch->exitCode() == 0, batch->readAllStandardError().constData());
    }

    const QList<QStringList> rows = recordRows(place);
    QCOMPARE(rows.size(), 2 * PerProcess);
    QSet<QString> serials;
    for (const QStringList& fields : rows) {
        QCOMPARE(fields.size(), 12);
        // Each row whole: its station, operator and label belong together.
        QCOMPARE(stationOf.value(fields[1]), fields[2]);
        QVERIFY2(fields[5].startsWith(fields[2] + '-'), qPrintable(fields.join(',')));
        QCOMPARE(fields[8], QStringLiteral("passed"));
        serials.insert(fields[5]);
    }
    QCOMPARE(serials.size(), 2 * PerProcess);
}

void tst_ProductionLine::recordLost_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("SQLite, its table gone") << "sqlite";
    QTest::newRow("PostgreSQL, the server stopped") << "postgresql";
}

// The database stops taking rows in the middle of a batch: the rows so far stay,
// the next module's row goes to a CSV file beside, named, and the batch stops
// after that module with exit status 6.
void tst_ProductionLine::recordLost()
{
    QFETCH(QString, kind);
    if (kind == QLatin1String("postgresql") && !PostgresServer::missing().isEmpty())
        QSKIP(qPrintable(PostgresServer::missing()));
    const RecordPlace place = emptyRecord(kind, "lost.sqlite");
    QVERIFY2(!place.kind.isEmpty(), "the record's database could not be started");
    const QString fallback = kind == QLatin1String("sqlite") ? place.location + "-fallback.csv"
                                                             : m_cli.path("postgres-fallback.csv");
    QFile::remove(fallback);
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    const std::unique_ptr<QProcess> batch =
        m_cli.start({"batch", projectFile(), "--port", module.path(), "--record", place.argument,
                     "--serial-prompt", "--fast", "--language", "en"});
    const QString question = EnglishText(4202);
    QString err;
    batch->write("first\n");
    // Asked again once the first row is committed.
    waitForLines(*batch, QProcess::StandardError, question, 2, err);
    if (kind == QLatin1String("sqlite"))
        QVERIFY(execute(place, "ALTER TABLE tarnix2_record RENAME TO moved"));
    else
        QVERIFY2(m_postgres->stop(), qPrintable(m_postgres->errorString()));
    batch->write("second\nthird\n");
    QVERIFY(batch->waitForFinished(20000));
    err += QString::fromUtf8(batch->readAllStandardError());
    QVERIFY2(batch->exitCode() == 6, qPrintable(err));
    QVERIFY2(err.contains(fallback), qPrintable(err));
    QCOMPARE(err.count(question), 2); // not asked a third time

    if (kind == QLatin1String("postgresql"))
        QVERIFY2(m_postgres->start(), qPrintable(m_postgres->errorString()));
    else
        QVERIFY(execute(place, "ALTER TABLE moved RENAME TO tarnix2_record"));
    QList<QStringList> rows = recordRows(place);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][5], QStringLiteral("first"));
    rows = recordRows({"csv", QString(), fallback});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][5], QStringLiteral("second"));
    QCOMPARE(rows[0][8], QStringLiteral("passed"));
}

void tst_ProductionLine::recordFrozen_data()
{
    QTest::addColumn<bool>("interrupted");
    QTest::newRow("the row's deadline passes") << false;
    QTest::newRow("Ctrl-C while the row waits") << true;
}

// The database server stops answering in the middle of a batch (a stuck server or
// a cut network look alike to the program): the row waiting for it goes to the
// fallback file once its deadline passes, a Ctrl-C meanwhile is seen at once, and
// the batch ends with exit status 6. With --json a module is printed only once
// its row is kept.
void tst_ProductionLine::recordFrozen()
{
    QFETCH(bool, interrupted);
    if (!PostgresServer::missing().isEmpty())
        QSKIP(qPrintable(PostgresServer::missing()));
    const RecordPlace place = emptyRecord("postgresql", "frozen");
    QVERIFY2(!place.kind.isEmpty(), "the record's database could not be started");
    const QString fallback = m_cli.path("postgres-fallback.csv");
    QFile::remove(fallback);
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    const std::unique_ptr<QProcess> batch =
        m_cli.start({"batch", projectFile(), "--port", module.path(), "--record", place.argument,
                     "--serial-prompt", "--json", "--fast", "--language", "en"});
    const QString question = EnglishText(4202);
    QString out;
    QString err;
    batch->write("first\n");
    waitForLines(*batch, QProcess::StandardError, question, 2, err);
    waitForLines(*batch, QProcess::StandardOutput, "\n", 1, out);
    QVERIFY2(m_postgres->freeze(true), qPrintable(m_postgres->errorString()));
    batch->write("second\n");
    if (interrupted) {
        QTRY_VERIFY_WITH_TIMEOUT(m_postgres->requestWaiting(), 20000);
        ::kill(pid_t(batch->processId()), SIGINT);
        waitForLines(*batch, QProcess::StandardError, "Stopping once", 1, err);
        QVERIFY2(err.contains("Stopping once"), qPrintable(err));
        // The second module's row is not yet kept, so not yet printed.
        out += QString::fromUtf8(batch->readAllStandardOutput());
        QCOMPARE(out.count('\n'), 1);
    }
    const bool finished = batch->waitForFinished(60000);
    QVERIFY2(m_postgres->freeze(false), qPrintable(m_postgres->errorString()));
    out += QString::fromUtf8(batch->readAllStandardOutput());
    err += QString::fromUtf8(batch->readAllStandardError());
    QVERIFY2(finished, qPrintable(err));
    QVERIFY2(batch->exitStatus() == QProcess::NormalExit && batch->exitCode() == 6,
             qPrintable(err));
    QVERIFY2(err.contains(fallback) && err.contains("no answer within 15 s"), qPrintable(err));
    QVERIFY2(err.contains("Modules done: 2, passed: 2, failed: 0"), qPrintable(err));
    QCOMPARE(err.count(question), 2);
    const QStringList objects = out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(objects.size(), 2);
    QVERIFY2(objects[1].contains("\"serial\":\"second\""), qPrintable(objects[1]));

    QList<QStringList> rows = recordRows(place);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][5], QStringLiteral("first"));
    rows = recordRows({"csv", QString(), fallback});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][5], QStringLiteral("second"));
}

// A CSV record on a file system that fills up in the middle of a row: the row is
// taken back whole, the system's reason named and the row itself given on
// standard error; once there is room again the next batch's row follows the
// earlier ones on a line of its own. The file system is a small tmpfs of the
// batch's own (mounting one needs root).
void tst_ProductionLine::recordDiskFull()
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable("unshare").isEmpty())
        QSKIP("a file system of the test's own needs root and unshare");
    // The earlier shift's row padded so that the file ends 20 bytes before its
    // first page does: tmpfs then takes 20 bytes of the next row, and no more.
    const QByteArray header = Header + '\n';
    const QByteArray before = "2026-12-15T17:02:11+01:00,/dev/ttyUSB0,anna,/srv/plant.tnx,00ff,";
    const QByteArray after = ",12.00,0x000,passed,,,1.3\n";
    const QByteArray earlier =
        header + before +
        QByteArray(4096 - 20 - header.size() - before.size() - after.size(), 'x') + after;
    QCOMPARE(earlier.size(), 4076);
    const QString mounted = m_cli.path("full");
    QVERIFY(QDir().mkpath(mounted));
    m_cli.writeFile("full.start", earlier);
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));

    // In a mount namespace of its own: the record on a 64 KiB tmpfs filled up,
    // one batch; then room made, another batch; the record copied out.
    const QString script =
        "dir=$1; shift\n"
        "mount -t tmpfs -o size=64k tarnix2-test \"$dir\" || exit 90\n"
        "cp \"$dir.start\" \"$dir/record.csv\"\n"
        "dd if=/dev/zero of=\"$dir/filler\" bs=4096 2>/dev/null\n"
        "echo full | \"$@\" --record \"$dir/record.csv\"; first=$?\n"
        "rm \"$dir/filler\"\n"
        "echo again | \"$@\" --record \"$dir/record.csv\" 2>\"$dir.again\" >&2; second=$?\n"
        "cp \"$dir/record.csv\" \"$dir.end\"\n"
        "exit $((first * 10 + second))\n";
    const CliRunner::Run result =
        m_cli.run({"-m", "sh", "-c", script, "sh", mounted, m_cli.path("tarnix2-cli"), "batch",
                   projectFile(), "--port", module.path(), "--serial-prompt", "--fast",
                   "--language", "en"},
                  "unshare");
    QVERIFY2(result.status != 90, qPrintable(result.err));
    // The first batch: exit status 6, its row not kept, said with the reason and given.
    QVERIFY2(result.status == 60, qPrintable(result.err + m_cli.readFile("full.again")));
    QVERIFY2(result.err.contains("this module's row was not saved (No space left on device)"),
             qPrintable(result.err));
    const QStringList lines = result.err.split('\n');
    const auto given = std::find_if(lines.begin(), lines.end(), [](const QString& line) {
        return line.contains(",full,") && line.contains(",passed,");
    });
    QVERIFY2(given != lines.end(), qPrintable(result.err));
    QCOMPARE(csvFields(*given).size(), 12);

    const QByteArray end = m_cli.readFile("full.end");
    QVERIFY2(end.startsWith(earlier), end.mid(earlier.size() - 40).constData());
    const QList<QByteArray> added = end.mid(earlier.size()).split('\n');
    QCOMPARE(added.size(), 2); // one row, then the final line end
    const QStringList fields = csvFields(QString::fromUtf8(added[0]));
    QCOMPARE(fields.size(), 12);
    QCOMPARE(fields[5], QStringLiteral("again"));
    QCOMPARE(fields[8], QStringLiteral("passed"));
}

void tst_ProductionLine::recordRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("record"); // "": the place's own argument
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");

    QTest::newRow("CSV with the old columns") << "csv"
                                              << "" << 6 << "start a new record";
    QTest::newRow("SQLite table with the old columns") << "sqlite"
                                                       << "" << 6 << "start a new record";
    QTest::newRow("PostgreSQL not reachable")
        << ""
        << "postgresql://tarnix@127.0.0.1:1/postgres" << 6 << "the record cannot be used";
    QTest::newRow("password on the command line")
        << ""
        << "postgresql://tarnix:secret@127.0.0.1/postgres" << 2 << "PGPASSWORD";
    QTest::newRow("not a database address")
        << ""
        << "postgresql://127.0.0.1/postgres" << 2 << "postgresql://USER@HOST[:PORT]/DB";
    QTest::newRow("another scheme")
        << ""
        << "postgres://tarnix:secret@127.0.0.1/postgres" << 2 << "not postgres://";
}

// A record that cannot take this version's rows is refused before any module is
// written; it stays as it was.
void tst_ProductionLine::recordRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, record);
    QFETCH(int, status);
    QFETCH(QString, said);
    RecordPlace place;
    if (kind == QLatin1String("csv")) {
        place = emptyRecord(kind, "old.csv");
        m_cli.writeFile("old.csv", OldRecord);
    } else if (kind == QLatin1String("sqlite")) {
        place = emptyRecord(kind, "old.sqlite");
        QVERIFY(execute(place, "CREATE TABLE tarnix2_record (id INTEGER PRIMARY KEY, "
                               "time TEXT, firmware TEXT, dip_switches TEXT, outcome TEXT, "
                               "differences TEXT, seconds REAL)"));
    } else {
        place.argument = record;
    }
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    const CliRunner::Run result =
        m_cli.run({"batch", projectFile(), "--port", module.path(), "--record", place.argument,
                   "--fast", "--language", "en"});
    QCOMPARE(result.status, status);
    QVERIFY2(result.err.contains(said), qPrintable(result.err));
    QVERIFY(!result.err.contains("secret"));
    QVERIFY(CliRunner::writesReceived(module).isEmpty());
    if (kind == QLatin1String("csv"))
        QCOMPARE(m_cli.readFile("old.csv"), OldRecord);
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
