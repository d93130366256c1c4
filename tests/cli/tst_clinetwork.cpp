// tarnix2-cli on network ports: RTU over TCP through a real ser2net in front of the
// virtual module, Modbus TCP to a gateway of another stack (pymodbus), and what
// each failure of the network ends in.

#include "support/CliRunner.h"
#include "support/EnglishText.h"
#include "support/HangingUpPeer.h"
#include "support/LocalTcp.h"
#include "support/PeerSlave.h"
#include "support/Ser2Net.h"
#include "support/TcpRelay.h"
#include "support/VirtualModule.h"

#include "program/StringTable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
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

// Texts of the string table.
constexpr int LineHintText = 94;
constexpr int TimeoutText = 4002;
constexpr int OverrunText = 4005;
constexpr int NetworkPortText = 4018;
constexpr int ClosedText = 4105;
constexpr int NetworkHintText = 4108;

// What the command line says of a network port that failed: the port by its
// address, what happened, and no word of the serial line's lost data or advice;
// the log has the address and what happened on one line. Empty when it says so.
QString networkFault(const CliRunner::Run& run, const QString& address, int reason,
                     const QByteArray& log)
{
    const QString named = EnglishText(NetworkPortText).arg(address);
    if (!run.err.contains(named + "\n" + EnglishText(reason)))
        return "the port and what happened are not said: " + run.err;
    if (run.err.contains(EnglishText(OverrunText)) || run.err.contains(EnglishText(LineHintText)))
        return "the serial line is blamed: " + run.err;
    if (!log.contains((named + " - " + EnglishText(reason)).toUtf8()))
        return "the log does not say it: " + QString::fromUtf8(log);
    return {};
}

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
    void otherSideEndsTheConnection_data();
    void otherSideEndsTheConnection();
    void killedServer();
    void deviceServerRefusesASecondClient();
    void serverRestartedBetweenJobs();
    void connectionLostWithTheOutputForced();
    void gateway_data();
    void gateway();
    void gatewayThatCannotReachTheModule_data();
    void gatewayThatCannotReachTheModule();
    void portsListsAndProbes();
    void probeSaysWhyAPortDidNotOpen_data();
    void probeSaysWhyAPortDidNotOpen();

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
    // The address as given names the port; what happened is said in words, with
    // advice for a network port.
    const QString said =
        networkFault(result, port, plain ? plain : TimeoutText, readFile("Tarnix2.log"));
    QVERIFY2(said.isEmpty(), qPrintable(said));
    if (!plain)
        QVERIFY2(result.err.contains(EnglishText(NetworkHintText)), qPrintable(result.err));
    QVERIFY2(!result.err.contains("8032"), qPrintable(result.err));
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
    const QString said = networkFault(result, port, ClosedText, readFile("Tarnix2.log"));
    QVERIFY2(said.isEmpty(), qPrintable(said));
    QCOMPARE(readFile("project.tnx"), project);

    // The next job works.
    relay.CutAtRequest(0);
    const Run next = serve(download(port, "project.tnx", true));
    QVERIFY2(next.status == 0, qPrintable(next.err));
    QCOMPARE(readFile("project.tnx"), project);
}

void tst_CliNetwork::otherSideEndsTheConnection_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("reason");
    using End = HangingUpPeer::End;
    for (const char* scheme : {"tcp", "modbus-tcp"}) {
        QTest::addRow("%s, closed", scheme) << scheme << int(End::Close) << ClosedText;
        QTest::addRow("%s, reset", scheme) << scheme << int(End::Reset) << ClosedText;
        QTest::addRow("%s, no answer", scheme) << scheme << int(End::Silent) << TimeoutText;
    }
}

void tst_CliNetwork::otherSideEndsTheConnection()
{
    QFETCH(QString, scheme);
    QFETCH(int, end);
    QFETCH(int, reason);
    HangingUpPeer peer{HangingUpPeer::End(end)};
    QVERIFY(peer.listen());
    const QString port = QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(peer.port());
    const Run result = serve(download(port, "project.tnx", false));
    QCOMPARE(result.status, 3);
    const QString said = networkFault(result, port, reason, readFile("Tarnix2.log"));
    QVERIFY2(said.isEmpty(), qPrintable(said));
    // A module that does not answer behind a device server: what to check there.
    if (reason == TimeoutText)
        QVERIFY2(result.err.contains(EnglishText(NetworkHintText)), qPrintable(result.err));
    QVERIFY(!QFile::exists(path("project.tnx")));
}

void tst_CliNetwork::killedServer()
{
    // A server killed as the first request comes, the request unread.
    QProcess server;
    server.start("python3", {"-c", "import os, signal, socket\n"
                                   "s = socket.socket()\n"
                                   "s.bind(('127.0.0.1', 0))\n"
                                   "s.listen(1)\n"
                                   "print(s.getsockname()[1], flush=True)\n"
                                   "c, _ = s.accept()\n"
                                   "c.recv(1)\n"
                                   "os.kill(os.getpid(), signal.SIGKILL)\n"});
    QVERIFY(server.waitForReadyRead(10000));
    const QString port =
        QStringLiteral("tcp://127.0.0.1:%1").arg(server.readLine().trimmed().toInt());
    const Run result = run(download(port, "project.tnx", false));
    QVERIFY(server.waitForFinished(10000));
    QCOMPARE(result.status, 3);
    const QString said = networkFault(result, port, ClosedText, readFile("Tarnix2.log"));
    QVERIFY2(said.isEmpty(), qPrintable(said));
}

void tst_CliNetwork::deviceServerRefusesASecondClient()
{
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    Ser2Net server(module.path(), false);
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Another program holds the line; ser2net tells the next client so and closes.
    QTcpSocket first;
    first.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(first.waitForConnected(5000));
    const Run result = serve(download(server.address(), "project.tnx", false));
    QCOMPARE(result.status, 3);
    const QString said =
        networkFault(result, server.address(), ClosedText, readFile("Tarnix2.log"));
    QVERIFY2(said.isEmpty(), qPrintable(said));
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
    const QString said = networkFault(refused, server.address(), 4103, readFile("Tarnix2.log"));
    QVERIFY2(said.isEmpty(), qPrintable(said));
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

void tst_CliNetwork::probeSaysWhyAPortDidNotOpen_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("block");
    QTest::newRow("it") << "it" << 0;
    QTest::newRow("en") << "en" << 1;
    QTest::newRow("de") << "de" << 2;
    QTest::newRow("fr") << "fr" << 3;
}

// A port that does not open is said in the language chosen, naming the port
// probed, without the control's numbers; --json holds the same words.
void tst_CliNetwork::probeSaysWhyAPortDidNotOpen()
{
    QFETCH(QString, language);
    QFETCH(int, block);
    const QString gateway = QStringLiteral("modbus-tcp://127.0.0.1:%1").arg(LocalTcp::FreePort());
    m_cli.writeFile("Tarnix2.ini", "[PORTS]\r\nCOM22=" + gateway.toUtf8() + "\r\n");
    const auto text = [block](int id) { return StringTable::Text(id, block); };
    const QString why = text(NetworkPortText).arg(gateway) + " - " + text(4103);

    const Run probed = run({"ports", "--probe", "--language", language});
    QCOMPARE(probed.status, 3);
    QVERIFY2(probed.out.split('\n').contains("COM22\t" + gateway + "\t" + gateway +
                                             "\t\tnot opened: " + why),
             qPrintable(probed.out));

    const Run json = run({"ports", "--probe", "--json", "--language", language});
    QCOMPARE(json.status, 3);
    QJsonObject port;
    for (const QString& line : json.out.split('\n', Qt::SkipEmptyParts))
        if (const QJsonObject object = QJsonDocument::fromJson(line.toUtf8()).object();
            object.value("name").toString() == gateway)
            port = object;
    QCOMPARE(port.value("answer").toString(), QStringLiteral("not-opened"));
    QCOMPARE(port.value("error").toString(), why);
}

QTEST_GUILESS_MAIN(tst_CliNetwork)
#include "tst_clinetwork.moc"
