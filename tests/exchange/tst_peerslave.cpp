// Download, upload and test mode against a plain Modbus slave of another stack
// (pymodbus), on a pseudo-terminal and as a Modbus TCP gateway: the program's
// frames, timing and reply checks hold with a slave that is not our own virtual
// module, on the serial line and across the network.

#include "exchange/ModuleExchange.h"
#include "link/SerialPortControl.h"
#include "model/RegisterMap.h"
#include "support/PeerSlave.h"

#include <QSignalSpy>

#include <QTest>
#include <algorithm>

namespace {

// The exchange is set to this port number, and the control's lookup maps only this number to the
// slave's path.
constexpr int16_t Port = 7;

// The factory registers are read once; each slave starts from them, and the registers of a stopped
// slave are compared back against them.
const QMap<int, int> Factory = PeerSlave::Factory();
using Transport = PeerSlave::Transport;

// A bench of a port control that looks up the slave, a ModuleExchange on it and a spy on ended.
// The members are declared so that each is built after what it points to: control, then exchange,
// then the spy.
struct Exchange {
    // The lambda keeps its own copy of the slave's path, taken when the bench is built.
    explicit Exchange(const PeerSlave& slave)
        : control(nullptr,
                  [path = slave.path()](int16_t port) { return port == Port ? path : QString(); })
    {
        exchange.SetPort(Port);
    }

    // Returns the first ended outcome. If none arrives within 10 s it returns a NoAnswer outcome
    // with job None and number -1, so the caller's compare fails on a value instead of on an empty
    // spy.
    ExchangeOutcome waitForEnd()
    {
        // An ended emitted before this call is already in the spy, and wait() alone would only
        // catch a later one.
        if (ended.isEmpty() && !ended.wait(10000))
            return {ExchangeOutcome::Job::None, ExchangeOutcome::Kind::NoAnswer, -1};
        return ended.takeFirst().at(0).value<ExchangeOutcome>();
    }

    SerialPortControl control;
    ModuleExchange exchange{&control};
    QSignalSpy ended{&exchange, &ModuleExchange::ended};
};

// Reads the signed big-endian word at index from a read-holding-registers reply, whose data start
// after 3 bytes: unit, function and byte count. Index 0 takes bytes 3 and 4, so 0x01 then 0x2C
// gives 300.
int16_t word(const QByteArray& reply, int index)
{
    return int16_t(uint8_t(reply.at(3 + 2 * index)) << 8 | uint8_t(reply.at(4 + 2 * index)));
}

} // namespace

// Registering both types lets addColumn and QFETCH carry them in data rows.
Q_DECLARE_METATYPE(PeerSlave::Transport)
Q_DECLARE_METATYPE(ExchangeOutcome::Job)

class tst_PeerSlave : public QObject {
    Q_OBJECT
private slots:
    // When PeerSlave reports something missing, every test is skipped with that message as the
    // reason.
    void initTestCase();
    void download_data();
    void download();
    void upload_data();
    void upload();
    void testMode_data();
    void testMode();
    void gatewayExceptions_data();
    void gatewayExceptions();
};

namespace {

// These rows run a test once over the serial line and once through the gateway.
void addTransports()
{
    QTest::addColumn<Transport>("transport");
    QTest::newRow("serial line") << Transport::Rtu;
    QTest::newRow("Modbus TCP gateway") << Transport::ModbusTcp;
}

} // namespace

void tst_PeerSlave::initTestCase()
{
    const QString missing = PeerSlave::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
}

// Each transport runs with fast replies off and then on.
void tst_PeerSlave::download_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<bool>("fast");
    QTest::newRow("designed replies") << Transport::Rtu << false;
    QTest::newRow("fast replies") << Transport::Rtu << true;
    QTest::newRow("gateway, designed replies") << Transport::ModbusTcp << false;
    QTest::newRow("gateway, fast replies") << Transport::ModbusTcp << true;
}

void tst_PeerSlave::download()
{
    QFETCH(Transport, transport);
    QFETCH(bool, fast);
    PeerSlave slave(Factory, transport);
    QVERIFY2(slave.start(), qPrintable(slave.errorString()));
    Exchange bench(slave);
    // Set before Download, so the whole job uses the chosen reply mode.
    bench.exchange.SetFastReplies(fast);
    // Argument 1 of each blockRead is the raw reply of that block.
    QSignalSpy blocks(&bench.exchange, &ModuleExchange::blockRead);

    // Download returning true only means the job started; its result comes through ended.
    QVERIFY(bench.exchange.Download());
    const ExchangeOutcome outcome = bench.waitForEnd();
    QCOMPARE(outcome.kind, ExchangeOutcome::Kind::Success);

    // Each block holds the slave's registers, in the order the download reads them.
    QCOMPARE(blocks.size(), int(RegisterMap::DownloadBlocks.size()));
    // Blocks are compared in emission order against DownloadBlocks, so a block read out of order
    // fails here.
    for (int step = 0; step < blocks.size(); ++step) {
        const RegisterMap::Block block = RegisterMap::DownloadBlocks.at(step);
        const QByteArray reply = blocks.at(step).at(1).toByteArray();
        for (int k = 0; k < block.count; ++k)
            QCOMPARE(word(reply, k), int16_t(Factory.value(block.first + k)));
    }
    // The job closes the port when it ends.
    QVERIFY(!bench.control.PortOpen());
    // A download writes nothing.
    const QMap<int, int> after = slave.stop();
    // Every factory register must read the same after the stop, and Command must still be 0.
    for (auto it = Factory.cbegin(); it != Factory.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    QCOMPARE(after.value(RegisterMap::Command), 0);
}

void tst_PeerSlave::upload_data()
{
    addTransports();
}

void tst_PeerSlave::upload()
{
    QFETCH(Transport, transport);
    PeerSlave slave(Factory, transport);
    QVERIFY2(slave.start(), qPrintable(slave.errorString()));
    Exchange bench(slave);
    // A configuration different from the factory's in every register.
    const auto value = [](int step) { return uint16_t(0x0100 + 17 * step); };

    // The lambda supplies each step's value: step 0 writes 0x0100, which is 256, and step 3 writes
    // 256 + 51 = 307.
    QVERIFY(bench.exchange.Upload([&](int step) { return std::optional<uint16_t>(value(step)); }));
    QCOMPARE(bench.waitForEnd().kind, ExchangeOutcome::Kind::Success);

    const QMap<int, int> after = slave.stop();
    // Each value is checked at the register that RegisterMap::Written maps the configuration
    // register to.
    for (int step = 0; step < RegisterMap::UploadWrites; ++step)
        QCOMPARE(after.value(RegisterMap::Written(RegisterMap::FirstConfiguration + step)),
                 int(value(step)));
    // After the writes the upload leaves ApplyConfiguration in Command.
    QCOMPARE(after.value(RegisterMap::Command), int(RegisterMap::ApplyConfiguration));
    // What is read stays the slave's own: only the written copy changed.
    QCOMPARE(after.value(RegisterMap::MaximumIN), Factory.value(RegisterMap::MaximumIN));
}

void tst_PeerSlave::testMode_data()
{
    addTransports();
}

void tst_PeerSlave::testMode()
{
    QFETCH(Transport, transport);
    QMap<int, int> registers = Factory;
    // Known measured and output values, plus the alarm and overflow bits in Command, give the
    // first reading values to check.
    registers.insert(RegisterMap::Measured, 5000);
    registers.insert(RegisterMap::Output, 4000);
    registers.insert(RegisterMap::Command, RegisterMap::AlarmBit | RegisterMap::OverflowBit);
    PeerSlave slave(registers, transport);
    QVERIFY2(slave.start(), qPrintable(slave.errorString()));
    Exchange bench(slave);
    QSignalSpy readings(&bench.exchange, &ModuleExchange::testReading);
    QSignalSpy taken(&bench.exchange, &ModuleExchange::outputValueTaken);

    // 4640 is the manual output value the test later asks the exchange to write.
    QVERIFY(bench.exchange.StartTest([] { return std::optional<int16_t>(4640); }));
    QVERIFY(readings.wait(5000));
    const TestReading reading = readings.first().at(0).value<TestReading>();
    QCOMPARE(reading.measured, int16_t(5000));
    QCOMPARE(reading.output, int16_t(4000));
    // Alarm and overflow come from the Command bits seeded above; underflow and fault must stay
    // clear.
    QVERIFY(reading.alarm() && reading.overflow() && !reading.underflow() && !reading.fault());

    // With manual output on, RequestOutputValue asks the lambda for the value, and
    // outputValueTaken shows it was used.
    bench.exchange.SetManualOutput(true);
    bench.exchange.RequestOutputValue();
    QVERIFY(taken.wait(5000));
    // Stopping a running test ends the job with the Stopped kind.
    bench.exchange.StopTest();
    QCOMPARE(bench.waitForEnd().kind, ExchangeOutcome::Kind::Stopped);
    QVERIFY(!bench.control.PortOpen());

    // The manual value reached register 10, and the stop left the module in
    // normal operation.
    const QMap<int, int> after = slave.stop();
    QCOMPARE(after.value(RegisterMap::Output), 4640);
    QCOMPARE(after.value(RegisterMap::Command), int(RegisterMap::NormalOperation));
}

void tst_PeerSlave::gatewayExceptions_data()
{
    QTest::addColumn<int>("exception");
    QTest::addColumn<ExchangeOutcome::Job>("job");
    QTest::newRow("0x0A, download") << 0x0A << ExchangeOutcome::Job::Download;
    QTest::newRow("0x0B, download") << 0x0B << ExchangeOutcome::Job::Download;
    QTest::newRow("0x0B, upload") << 0x0B << ExchangeOutcome::Job::Upload;
    QTest::newRow("0x0A, test mode") << 0x0A << ExchangeOutcome::Job::Test;
}

void tst_PeerSlave::gatewayExceptions()
{
    QFETCH(int, exception);
    QFETCH(ExchangeOutcome::Job, job);
    // The third argument makes the gateway answer every request with this exception code.
    PeerSlave gateway(Factory, Transport::ModbusTcp, exception);
    QVERIFY2(gateway.start(), qPrintable(gateway.errorString()));
    Exchange bench(gateway);
    QSignalSpy log(&bench.exchange, &ModuleExchange::logEntry);

    // The default branch serves Job::Test, the only other job in the rows.
    switch (job) {
    case ExchangeOutcome::Job::Download: bench.exchange.Download(); break;
    case ExchangeOutcome::Job::Upload:
        bench.exchange.Upload([](int) { return std::optional<uint16_t>(0); });
        break;
    default: bench.exchange.StartTest([] { return std::optional<int16_t>(0); }); break;
    }
    // A rejected reply that says why: the gateway's exception code.
    const ExchangeOutcome outcome = bench.waitForEnd();
    QCOMPARE(outcome.job, job);
    QCOMPARE(outcome.kind, ExchangeOutcome::Kind::RejectedReply);
    QCOMPARE(outcome.number, exception);
    // The rows expect the same text number for codes 0x0A and 0x0B.
    QCOMPARE(outcome.GatewayTextNumber(), 4106);
    // The exception reply is logged as it came: header (transaction 1, 3 bytes
    // follow), unit 1, function 3 with bit 7, the code.
    const QString reply = QStringLiteral("<= 0-1-0-0-0-3-1-83-%1").arg(exception, 0, 16).toUpper();
    QVERIFY(std::any_of(log.cbegin(), log.cend(), [&](const QList<QVariant>& entry) {
        return entry.at(0).toString() == reply;
    }));
    // A rejected reply also closes the port.
    QVERIFY(!bench.control.PortOpen());
}

QTEST_MAIN(tst_PeerSlave)
#include "tst_peerslave.moc"
