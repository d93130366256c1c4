// Asking several ports at once whether a module answers: virtual modules on ptys,
// one behind a real ser2net, a silent one and a device that is not there.

#include "exchange/PortProbe.h"
#include "support/Ser2Net.h"
#include "support/VirtualModule.h"

#include <QSignalSpy>
#include <QTest>

class tst_PortProbe : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void probesEveryPortAtOnce();
    void noPorts();
};

void tst_PortProbe::initTestCase()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
}

void tst_PortProbe::probesEveryPortAtOnce()
{
    using Answer = PortProbe::Result::Answer;
    // A module reporting firmware 7, a module that never answers, and a module with firmware 21
    // that is reached only through ser2net.
    VirtualModule first({"--firmware", "7"});
    VirtualModule silent({"--fault", "silent"});
    VirtualModule networked({"--firmware", "21"});
    for (VirtualModule* module : {&first, &silent, &networked})
        QVERIFY2(module->start(), qPrintable(module->errorString()));
    // Without ser2net the networked module still starts, but no fourth entry is probed.
    const bool withServer = Ser2Net::missing().isEmpty();
    // The server object is built in either case and started only when ser2net is available.
    Ser2Net server(networked.path());
    if (withServer)
        QVERIFY2(server.start(), qPrintable(server.errorString()));

    QList<SerialPortEntry> entries;
    // The entry order fixes the result indexes: 0 answers, 1 is silent, 2 does not exist, 3 is the
    // server.
    for (const QString& device : {first.path(), silent.path(), QStringLiteral("/dev/no-such-tty")})
        entries << SerialPortEntry{device};
    if (withServer)
        entries << SerialPortEntry{server.address()};

    PortProbe probe;
    QSignalSpy finished(&probe, &PortProbe::finished);
    probe.Start(entries);
    // finished comes once, after every port has been probed; the wait allows 10 s.
    QVERIFY(finished.wait(10000));
    const QList<PortProbe::Result> results = probe.Results();
    QCOMPARE(results.size(), entries.size());
    QCOMPARE(results.at(0).answer, Answer::Module);
    // Only the low byte of the firmware is compared; value_or(0) makes a missing firmware fail the
    // compare.
    QCOMPARE(results.at(0).firmware.value_or(0) & 0xFF, 7);
    QCOMPARE(results.at(1).answer, Answer::NoAnswer);
    QCOMPARE(results.at(2).answer, Answer::NotOpened);
    // Named as the entry names it, not by the number the probe reached it through.
    QCOMPARE(results.at(2).fault.reason, LinkFault::Reason::DeviceNotFound);
    QCOMPARE(results.at(2).fault.port, QStringLiteral("/dev/no-such-tty"));
    QCOMPARE(results.at(2).fault.device, QStringLiteral("/dev/no-such-tty"));
    if (withServer) {
        QCOMPARE(results.at(3).answer, Answer::Module);
        QCOMPARE(results.at(3).firmware.value_or(0) & 0xFF, 21);
    }
    // Results keep the order and the device of the entries they came from.
    for (int index = 0; index < entries.size(); ++index)
        QCOMPARE(results.at(index).entry.device, entries.at(index).device);
    QVERIFY(!probe.Running());
}

void tst_PortProbe::noPorts()
{
    PortProbe probe;
    QSignalSpy finished(&probe, &PortProbe::finished);
    probe.Start({});
    // The size is checked without waiting, so with no entries Start emits finished before it
    // returns.
    QCOMPARE(finished.size(), 1);
    QVERIFY(probe.Results().isEmpty());
}

QTEST_GUILESS_MAIN(tst_PortProbe)
#include "tst_portprobe.moc"
