// Download, upload and test mode against a plain Modbus RTU slave of another stack
// (pymodbus) on a pseudo-terminal: the program's frames, timing and reply checks
// hold with a slave that is not our own virtual module.

#include "exchange/ModuleExchange.h"
#include "link/SerialPortControl.h"
#include "model/RegisterMap.h"
#include "support/PeerSlave.h"

#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int16_t Port = 7;

const QMap<int, int> Factory = PeerSlave::Factory();

struct Exchange {
    explicit Exchange(const PeerSlave& slave)
        : control(nullptr,
                  [path = slave.path()](int16_t port) { return port == Port ? path : QString(); })
    {
        exchange.SetPort(Port);
    }

    ExchangeOutcome waitForEnd()
    {
        if (ended.isEmpty() && !ended.wait(10000))
            return {ExchangeOutcome::Job::None, ExchangeOutcome::Kind::NoAnswer, -1};
        return ended.takeFirst().at(0).value<ExchangeOutcome>();
    }

    SerialPortControl control;
    ModuleExchange exchange{&control};
    QSignalSpy ended{&exchange, &ModuleExchange::ended};
};

int16_t word(const QByteArray& reply, int index)
{
    return int16_t(uint8_t(reply.at(3 + 2 * index)) << 8 | uint8_t(reply.at(4 + 2 * index)));
}

} // namespace

class tst_PeerSlave : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void download_data();
    void download();
    void upload();
    void testMode();
};

void tst_PeerSlave::initTestCase()
{
    const QString missing = PeerSlave::missing();
    if (!missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void tst_PeerSlave::download_data()
{
    QTest::addColumn<bool>("fast");
    QTest::newRow("designed replies") << false;
    QTest::newRow("fast replies") << true;
}

void tst_PeerSlave::download()
{
    QFETCH(bool, fast);
    PeerSlave slave(Factory);
    QVERIFY2(slave.start(), qPrintable(slave.errorString()));
    Exchange bench(slave);
    bench.exchange.SetFastReplies(fast);
    QSignalSpy blocks(&bench.exchange, &ModuleExchange::blockRead);

    QVERIFY(bench.exchange.Download());
    const ExchangeOutcome outcome = bench.waitForEnd();
    QCOMPARE(outcome.kind, ExchangeOutcome::Kind::Success);

    // Each block holds the slave's registers, in the order the download reads them.
    QCOMPARE(blocks.size(), int(RegisterMap::DownloadBlocks.size()));
    for (int step = 0; step < blocks.size(); ++step) {
        const RegisterMap::Block block = RegisterMap::DownloadBlocks.at(step);
        const QByteArray reply = blocks.at(step).at(1).toByteArray();
        for (int k = 0; k < block.count; ++k)
            QCOMPARE(word(reply, k), int16_t(Factory.value(block.first + k)));
    }
    QVERIFY(!bench.control.PortOpen());
    // A download writes nothing.
    const QMap<int, int> after = slave.stop();
    for (auto it = Factory.cbegin(); it != Factory.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    QCOMPARE(after.value(RegisterMap::Command), 0);
}

void tst_PeerSlave::upload()
{
    PeerSlave slave(Factory);
    QVERIFY2(slave.start(), qPrintable(slave.errorString()));
    Exchange bench(slave);
    // A configuration different from the factory's in every register.
    const auto value = [](int step) { return uint16_t(0x0100 + 17 * step); };

    QVERIFY(bench.exchange.Upload([&](int step) { return std::optional<uint16_t>(value(step)); }));
    QCOMPARE(bench.waitForEnd().kind, ExchangeOutcome::Kind::Success);

    const QMap<int, int> after = slave.stop();
    for (int step = 0; step < RegisterMap::UploadWrites; ++step)
        QCOMPARE(after.value(RegisterMap::Written(RegisterMap::FirstConfiguration + step)),
                 int(value(step)));
    QCOMPARE(after.value(RegisterMap::Command), int(RegisterMap::ApplyConfiguration));
    // What is read stays the slave's own: only the written copy changed.
    QCOMPARE(after.value(RegisterMap::MaximumIN), Factory.value(RegisterMap::MaximumIN));
}

void tst_PeerSlave::testMode()
{
    QMap<int, int> registers = Factory;
    registers.insert(RegisterMap::Measured, 5000);
    registers.insert(RegisterMap::Output, 4000);
    registers.insert(RegisterMap::Command, RegisterMap::AlarmBit | RegisterMap::OverflowBit);
    PeerSlave slave(registers);
    QVERIFY2(slave.start(), qPrintable(slave.errorString()));
    Exchange bench(slave);
    QSignalSpy readings(&bench.exchange, &ModuleExchange::testReading);
    QSignalSpy taken(&bench.exchange, &ModuleExchange::outputValueTaken);

    QVERIFY(bench.exchange.StartTest([] { return std::optional<int16_t>(4640); }));
    QVERIFY(readings.wait(5000));
    const TestReading reading = readings.first().at(0).value<TestReading>();
    QCOMPARE(reading.measured, int16_t(5000));
    QCOMPARE(reading.output, int16_t(4000));
    QVERIFY(reading.alarm() && reading.overflow() && !reading.underflow() && !reading.fault());

    bench.exchange.SetManualOutput(true);
    bench.exchange.RequestOutputValue();
    QVERIFY(taken.wait(5000));
    bench.exchange.StopTest();
    QCOMPARE(bench.waitForEnd().kind, ExchangeOutcome::Kind::Stopped);
    QVERIFY(!bench.control.PortOpen());

    // The manual value reached register 10, and the stop left the module in
    // normal operation.
    const QMap<int, int> after = slave.stop();
    QCOMPARE(after.value(RegisterMap::Output), 4640);
    QCOMPARE(after.value(RegisterMap::Command), int(RegisterMap::NormalOperation));
}

QTEST_MAIN(tst_PeerSlave)
#include "tst_peerslave.moc"
