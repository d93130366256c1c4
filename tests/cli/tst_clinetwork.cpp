// tarnix2-cli on network ports: RTU over TCP through a real ser2net in front of the
// virtual module, Modbus TCP to a gateway of another stack (pymodbus), and what
// each failure of the network ends in.

#include "support/CliRunner.h"
#include "support/EnglishText.h"
#include "support/LocalTcp.h"
#include "support/PeerSlave.h"
#include "support/Ser2Net.h"
#include "support/TcpRelay.h"
#include "support/VirtualModule.h"

#include <QFile>
#include <QTcpServer>
#include <QTest>

namespace {

using Run = CliRunner::Run;

// A module set to Pt100 from -20.0 to 250.0 °C, FAULT at 10 V, alarm 150.0/140.0
// after 10 s / 3 s.
const QStringList ConfiguredModule{"--register", "14=2500", "--register", "15=-200",
                                   "--register", "20=8000", "--register", "23=1500",
                                   "--register", "24=1400", "--register", "25=0x0A03"};
// Requests of a download, and of an upload (which reads the configuration first).
constexpr int DownloadRequests = 5;
constexpr int UploadRequests = 21;

} // namespace

class tst_CliNetwork : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void sameResultsAsOnThePty_data();
    void sameResultsAsOnThePty();
    void connectionFailures_data();
    void connectionFailures();
    void connectionClosedDuringAJob_data();
    void connectionClosedDuringAJob();
    void serverRestartedBetweenJobs();
    void connectionLostWithTheOutputForced();
    void gateway_data();
    void gateway();
    void gatewayThatCannotReachTheModule_data();
    void gatewayThatCannotReachTheModule();
    void portsListsAndProbes();

private:
    Run run(const QStringList& arguments) const { return m_cli.run(arguments); }
    Run serve(const QStringList& arguments) const { return m_cli.runServing(arguments); }
    QString path(const QString& name) const { return m_cli.path(name); }
    QByteArray readFile(const QString& name) const { return m_cli.readFile(name); }
    QStringList download(const QString& port, const QString& file, bool fast) const;

    CliRunner m_cli;
};

void tst_CliNetwork::initTestCase()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    if (const QString missing = Ser2Net::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QVERIFY(m_cli.prepare());
}

void tst_CliNetwork::init()
{
    for (const char* name : {"Tarnix2.ini", "Tarnix2.log", "pty.tnx", "tcp.tnx", "project.tnx"})
        QFile::remove(path(QString::fromLatin1(name)));
}

QStringList tst_CliNetwork::download(const QString& port, const QString& file, bool fast) const
{
    QStringList arguments{"download", "--port",        port,     "--out",
                          path(file), "--description", "Forno 3"};
    if (fast)
        arguments << "--fast";
    return arguments;
}

void tst_CliNetwork::sameResultsAsOnThePty_data()
{
    QTest::addColumn<bool>("fast");
    QTest::newRow("designed") << false;
    QTest::newRow("fast replies") << true;
}

void tst_CliNetwork::sameResultsAsOnThePty()
{
    QFETCH(bool, fast);
    const QStringList fastOption = fast ? QStringList{"--fast"} : QStringList{};

    // Download: the same project file, byte for byte.
    VirtualModule configured(ConfiguredModule);
    QVERIFY2(configured.start(), qPrintable(configured.errorString()));
    QCOMPARE(run(download(configured.path(), "pty.tnx", fast)).status, 0);
    Ser2Net server(configured.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const Run downloaded = run(download(server.address(), "tcp.tnx", fast));
    QVERIFY2(downloaded.status == 0, qPrintable(downloaded.err));
    QCOMPARE(readFile("tcp.tnx"), readFile("pty.tnx"));
    QVERIFY(readFile("tcp.tnx").contains("MinimoIN=-20.0"));

    // Verify through the network finds the module as the project has it.
    const Run verified =
        run(QStringList{"verify", path("tcp.tnx"), "--port", server.address()} + fastOption);
    QVERIFY2(verified.status == 0, qPrintable(verified.err));

    // Upload: the same writes reach a module behind ser2net as one on the pty.
    VirtualModule onPty;
    VirtualModule behindServer;
    QVERIFY2(onPty.start(), qPrintable(onPty.errorString()));
    QVERIFY2(behindServer.start(), qPrintable(behindServer.errorString()));
    Ser2Net second(behindServer.path());
    QVERIFY2(second.start(), qPrintable(second.errorString()));
    QCOMPARE(
        run(QStringList{"upload", path("pty.tnx"), "--port", onPty.path()} + fastOption).status, 0);
    const Run uploaded =
        run(QStringList{"upload", path("tcp.tnx"), "--port", second.address()} + fastOption);
    QVERIFY2(uploaded.status == 0, qPrintable(uploaded.err));
    const QStringList writes = CliRunner::writesReceived(onPty);
    QCOMPARE(writes.size(), 15);
    QCOMPARE(CliRunner::writesReceived(behindServer), writes);

    // Test mode: readings through the network.
    const Run monitored =
        run(QStringList{"monitor", "--port", second.address(), "--count", "4"} + fastOption);
    QVERIFY2(monitored.status == 0, qPrintable(monitored.err));
    QCOMPARE(monitored.out.count(QLatin1Char('\n')), 4);
}

void tst_CliNetwork::connectionFailures_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("plain"); // the text that says what failed, 0 for none

    const uint16_t nobody = LocalTcp::FreePort();
    QTest::newRow("refused") << QStringLiteral("tcp://127.0.0.1:%1").arg(nobody) << 3 << 4103;
    QTest::newRow("gateway refused")
        << QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(nobody) << 3 << 4103;
    QTest::newRow("name not resolving") << "tcp://no-such-host.invalid:4001" << 3 << 4102;
    QTest::newRow("no port") << "tcp://127.0.0.1" << 3 << 4101;
    QTest::newRow("a path after the port") << "tcp://127.0.0.1:4001/dev/ttyS0" << 3 << 4101;
    // Accepts and never answers: the module's time-out, as on a silent line.
    QTest::newRow("listener that never answers") << "silent" << 3 << 0;
}

void tst_CliNetwork::connectionFailures()
{
    QFETCH(QString, port);
    QFETCH(int, status);
    QFETCH(int, plain);
    QTcpServer silent;
    if (port == "silent") {
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        port = QStringLiteral("tcp://127.0.0.1:%1").arg(silent.serverPort());
    }
    const QByteArray earlier("an earlier project");
    m_cli.writeFile("project.tnx", earlier);

    const Run result = serve(download(port, "project.tnx", false));
    QCOMPARE(result.status, status);
    if (plain) {
        QVERIFY2(result.err.contains(EnglishText(plain)), qPrintable(result.err));
        // The address as given names the port in the message.
        QVERIFY2(result.err.contains(port), qPrintable(result.err));
    } else {
        QVERIFY2(result.err.contains("Timeout"), qPrintable(result.err));
    }
    QCOMPARE(readFile("project.tnx"), earlier);
}

void tst_CliNetwork::connectionClosedDuringAJob_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("request");
    for (int request = 1; request <= DownloadRequests; ++request)
        QTest::addRow("download, request %d", request) << "download" << request;
    for (int request = 1; request <= UploadRequests; ++request)
        QTest::addRow("upload, request %d", request) << "upload" << request;
}

void tst_CliNetwork::connectionClosedDuringAJob()
{
    QFETCH(QString, command);
    QFETCH(int, request);
    VirtualModule module(ConfiguredModule);
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    Ser2Net server(module.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    TcpRelay relay(server.port());
    QVERIFY(relay.listen());
    relay.CutAtRequest(request);
    const QString port = QStringLiteral("tcp://127.0.0.1:%1").arg(relay.port());

    // A project to upload, which a failed download must leave alone too.
    QCOMPARE(run(download(server.address(), "project.tnx", true)).status, 0);
    const QByteArray project = readFile("project.tnx");
    const QStringList arguments = command == "download" ? download(port, "project.tnx", true)
                                                        : QStringList{"upload", path("project.tnx"),
                                                                      "--port", port, "--fast"};
    const Run result = serve(arguments);
    QCOMPARE(result.status, 3);
    QVERIFY2(result.err.contains(EnglishText(4105)), qPrintable(result.err));
    QCOMPARE(readFile("project.tnx"), project);

    // The next job works.
    relay.CutAtRequest(0);
    const Run next = serve(download(port, "project.tnx", true));
    QVERIFY2(next.status == 0, qPrintable(next.err));
    QCOMPARE(readFile("project.tnx"), project);
}

void tst_CliNetwork::serverRestartedBetweenJobs()
{
    VirtualModule module(ConfiguredModule);
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    Ser2Net server(module.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    QCOMPARE(run(download(server.address(), "pty.tnx", true)).status, 0);
    server.stop();
    const Run refused = run(download(server.address(), "tcp.tnx", true));
    QCOMPARE(refused.status, 3);
    QVERIFY2(refused.err.contains(EnglishText(4103)), qPrintable(refused.err));
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    const Run again = run(download(server.address(), "tcp.tnx", true));
    QVERIFY2(again.status == 0, qPrintable(again.err));
    QCOMPARE(readFile("tcp.tnx"), readFile("pty.tnx"));
}

void tst_CliNetwork::connectionLostWithTheOutputForced()
{
    VirtualModule module({"--measured", "500"});
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    Ser2Net server(module.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    TcpRelay relay(server.port());
    QVERIFY(relay.listen());
    // After the configuration's five reads, test mode: values, manual control,
    // values, the output value, status; then the line goes.
    relay.CutAtRequest(DownloadRequests + 6);
    const Run result =
        serve({"monitor", "--port", QStringLiteral("tcp://127.0.0.1:%1").arg(relay.port()),
               "--count", "20", "--manual-output", "5"});
    QCOMPARE(result.status, 3);
    QVERIFY2(result.err.contains(EnglishText(4105)), qPrintable(result.err));
    // The same warning as a serial line lost with the output forced.
    QVERIFY2(result.err.contains(EnglishText(92)), qPrintable(result.err));
}

void tst_CliNetwork::gateway_data()
{
    QTest::addColumn<bool>("fast");
    QTest::newRow("designed") << false;
    QTest::newRow("fast replies") << true;
}

void tst_CliNetwork::gateway()
{
    QFETCH(bool, fast);
    if (const QString missing = PeerSlave::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    // The same registers on the serial line and behind the gateway: the same project.
    PeerSlave serial(PeerSlave::Factory());
    PeerSlave gateway(PeerSlave::Factory(), PeerSlave::Transport::ModbusTcp);
    QVERIFY2(serial.start(), qPrintable(serial.errorString()));
    QVERIFY2(gateway.start(), qPrintable(gateway.errorString()));
    QCOMPARE(run(download(serial.path(), "pty.tnx", fast)).status, 0);
    const Run downloaded = run(download(gateway.path(), "tcp.tnx", fast));
    QVERIFY2(downloaded.status == 0, qPrintable(downloaded.err));
    QCOMPARE(readFile("tcp.tnx"), readFile("pty.tnx"));
    // The log shows the frames as they travel: the first request (transaction 1,
    // protocol 0, 6 bytes, unit 1, read of register 0) and its reply (firmware 12).
    const QByteArray log = readFile("Tarnix2.log");
    QVERIFY2(log.contains("=> 0-1-0-0-0-6-1-3-0-0-0-1\r\n"), log.constData());
    QVERIFY2(log.contains("<= 0-1-0-0-0-5-1-3-2-0-C\r\n"), log.constData());

    // An upload leaves the gateway's module with the registers it leaves on the line.
    const QStringList fastOption = fast ? QStringList{"--fast"} : QStringList{};
    QCOMPARE(
        run(QStringList{"upload", path("pty.tnx"), "--port", serial.path()} + fastOption).status,
        0);
    const Run uploaded =
        run(QStringList{"upload", path("tcp.tnx"), "--port", gateway.path()} + fastOption);
    QVERIFY2(uploaded.status == 0, qPrintable(uploaded.err));
    const QMap<int, int> onTheLine = serial.stop();
    QVERIFY(!onTheLine.isEmpty());
    QCOMPARE(gateway.stop(), onTheLine);
}

void tst_CliNetwork::gatewayThatCannotReachTheModule_data()
{
    QTest::addColumn<int>("exception");
    QTest::newRow("0x0A path unavailable") << 0x0A;
    QTest::newRow("0x0B target failed to respond") << 0x0B;
}

void tst_CliNetwork::gatewayThatCannotReachTheModule()
{
    QFETCH(int, exception);
    if (const QString missing = PeerSlave::missing(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    PeerSlave gateway(PeerSlave::Factory(), PeerSlave::Transport::ModbusTcp, exception);
    QVERIFY2(gateway.start(), qPrintable(gateway.errorString()));
    const Run result = run(download(gateway.path(), "project.tnx", false));
    QCOMPARE(result.status, 4);
    const QString code = QStringLiteral("0x0") + QString::number(exception, 16).toUpper();
    QVERIFY2(result.err.contains(EnglishText(4106).arg(code)), qPrintable(result.err));
    QVERIFY(!QFile::exists(path("project.tnx")));
}

void tst_CliNetwork::portsListsAndProbes()
{
    VirtualModule first({"--firmware", "9"});
    VirtualModule silent({"--fault", "silent"});
    VirtualModule networked({"--firmware", "21"});
    for (VirtualModule* module : {&first, &silent, &networked})
        QVERIFY2(module->start(), qPrintable(module->errorString()));
    Ser2Net server(networked.path());
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    m_cli.writeFile("Tarnix2.ini", "[PORTS]\r\nCOM7=" + first.path().toUtf8() +
                                       "\r\nCOM8=" + silent.path().toUtf8() +
                                       "\r\nCOM21=" + server.address().toUtf8() + "\r\n");

    // The settings' ports, each with its number, the name for --port and the device.
    const QString seven = "COM7\t" + first.path() + "\t" + first.path() + "\t";
    const QString eight = "COM8\t" + silent.path() + "\t" + silent.path() + "\t";
    const QString network = "COM21\t" + server.address() + "\t" + server.address() + "\t";
    const Run listed = run({"ports"});
    QCOMPARE(listed.status, 0);
    QStringList lines = listed.out.split('\n', Qt::SkipEmptyParts);
    for (const QString& entry : {seven, eight, network})
        QVERIFY2(lines.contains(entry), qPrintable(listed.out));

    // Asked all at once: the firmware of each module that answers.
    const Run probed = run({"ports", "--probe"});
    QCOMPARE(probed.status, 0);
    lines = probed.out.split('\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.contains(seven + "\tmodule, firmware 9.00"), qPrintable(probed.out));
    QVERIFY2(lines.contains(eight + "\tno answer"), qPrintable(probed.out));
    QVERIFY2(lines.contains(network + "\tmodule, firmware 21.00"), qPrintable(probed.out));

    // No module anywhere: exit status 3, for a script looking for one.
    m_cli.writeFile("Tarnix2.ini", "[PORTS]\r\nCOM8=" + silent.path().toUtf8() + "\r\n");
    const Run none = run({"ports", "--probe"});
    QCOMPARE(none.status, 3);
    QVERIFY2(none.out.split('\n').contains(eight + "\tno answer"), qPrintable(none.out));
}

QTEST_GUILESS_MAIN(tst_CliNetwork)
#include "tst_clinetwork.moc"
