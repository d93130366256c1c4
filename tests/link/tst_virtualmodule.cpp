#include "support/Mbpoll.h"
#include "support/VirtualModule.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

// mbpoll, an independent Modbus master, against the virtual module: the stand-in
// must itself be a correct Modbus slave with the module's register map.
class tst_VirtualModule : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readsEveryRegisterBlock_data();
    void readsEveryRegisterBlock();
    void refusesRegistersOutsideTheMap_data();
    void refusesRegistersOutsideTheMap();
    void uploadIsAppliedByRegisterOne();
    void obeysTestModeCommands();
    void behavesByItsConfiguration_data();
    void behavesByItsConfiguration();
    void alarmDelays();
    void alarmMemory();
    void scriptRampsThenHolds();
    void dipSwitchesKeepTheConfiguration();

private:
    // Reads count registers from first; the values mbpoll printed by register.
    QMap<int, int> read(const VirtualModule& module, int first, int count);
    bool write(const VirtualModule& module, int reg, int value);

    // A module playing the script, its clock started between m_since's start and
    // m_started; none when it did not start.
    std::unique_ptr<VirtualModule> scripted(const QStringList& arguments, const QByteArray& script);
    // The alarm bit, read again and again until the module's clock has surely
    // passed `milliseconds`, each read with the earliest and latest time the
    // module's clock can have shown: on a busy machine neither the module's start
    // nor a read's moment is known any closer.
    struct AlarmRead {
        qint64 earliest;
        qint64 latest;
        bool on;
    };
    QList<AlarmRead> alarmReads(const VirtualModule& module, qint64 milliseconds);
    // Waits until the module's clock has surely passed `milliseconds`.
    void waitForModuleTime(qint64 milliseconds);

    QTemporaryDir m_folder;
    QElapsedTimer m_since;
    qint64 m_started = 0;
};

void tst_VirtualModule::initTestCase()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    if (Mbpoll::program().isEmpty())
        QSKIP("mbpoll is not installed (tools/deps.sh installs it)");
}

QMap<int, int> tst_VirtualModule::read(const VirtualModule& module, int first, int count)
{
    return Mbpoll::read(module.path(), first, count);
}

bool tst_VirtualModule::write(const VirtualModule& module, int reg, int value)
{
    return Mbpoll::write(module.path(), reg, value);
}

void tst_VirtualModule::readsEveryRegisterBlock_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<QList<int>>("values");
    // --firmware 18 --offset 40 --dip 0x1A5 --measured 1234: 123.4 °C, above the
    // Pt100 scale 0.0..100.0, so the output at its upper limit 8400; the low
    // alarm (trip 80.0) off.
    QTest::newRow("0 firmware") << 0 << QList<int>{18};
    QTest::newRow("1 status: overflow") << 1 << QList<int>{256};
    QTest::newRow("9-10 measured, output") << 9 << QList<int>{1234, 40 + 8400};
    QTest::newRow("12 offset") << 12 << QList<int>{40};
    QTest::newRow("13 DIP switches") << 13 << QList<int>{0x1A5};
    QTest::newRow("14-27 configuration")
        << 14 << QList<int>{1000, 0, 8000, 0, 8400, 0, 0, 0x0305, 0x2000, 800, 700, 0x0502, 0, 0};
}

void tst_VirtualModule::readsEveryRegisterBlock()
{
    QFETCH(int, first);
    QFETCH(QList<int>, values);
    VirtualModule module(
        {"--firmware", "18", "--offset", "40", "--dip", "0x1A5", "--measured", "1234"});
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    QMap<int, int> expected;
    for (int k = 0; k < values.size(); ++k)
        expected.insert(first + k, values[k]);
    QCOMPARE(read(module, first, int(values.size())), expected);
}

void tst_VirtualModule::refusesRegistersOutsideTheMap_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::newRow("2") << 2 << 1;
    QTest::newRow("11") << 11 << 1;
    QTest::newRow("0-27 in one block") << 0 << 28;
    QTest::newRow("78, write only") << 78 << 1;
    QTest::newRow("26-28") << 26 << 3;
}

void tst_VirtualModule::refusesRegistersOutsideTheMap()
{
    QFETCH(int, first);
    QFETCH(int, count);
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    QVERIFY(read(module, first, count).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(module.standardError().contains(QStringLiteral("-> 01 83 02")), 3000);
    // The slave goes on answering.
    QCOMPARE(read(module, 13, 1).value(13, -1), 0);
}

void tst_VirtualModule::uploadIsAppliedByRegisterOne()
{
    VirtualModule module;
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    QVERIFY(!write(module, 14, 1234)); // the read area is not writable
    QVERIFY(write(module, 78, 1234));
    QVERIFY(write(module, 91, 4321));
    QCOMPARE(read(module, 14, 1).value(14), 1000);
    QVERIFY(write(module, 1, 1));
    QCOMPARE(read(module, 14, 1).value(14), 1234);
    QCOMPARE(read(module, 27, 1).value(27), 4321);
}

void tst_VirtualModule::obeysTestModeCommands()
{
    VirtualModule module({"--measured", "1234", "--offset", "40"});
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    QVERIFY(write(module, 1, 0x4000)); // manual output
    QVERIFY(write(module, 10, 2000));
    QCOMPARE(read(module, 9, 2), (QMap<int, int>{{9, 1234}, {10, 2000}}));
    // 123.4 °C is above the scale (overflow); the alarm follows manual control.
    QCOMPARE(read(module, 1, 1).value(1), 256);
    QVERIFY(write(module, 1, 0x4020)); // alarm bit forced on
    QCOMPARE(read(module, 1, 1).value(1), 256 + 32);
    QVERIFY(write(module, 1, 0x0000)); // back to normal operation
    QCOMPARE(read(module, 9, 2), (QMap<int, int>{{9, 1234}, {10, 40 + 8400}}));
    QCOMPARE(read(module, 1, 1).value(1), 256); // 123.4 °C: overflow, the low alarm off
}

void tst_VirtualModule::behavesByItsConfiguration_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("measured");
    QTest::addColumn<int>("output");

    // Worked out from the registers. The module starts as a Pt100 from 0.0 to
    // 100.0 °C (registers 14, 15: 1000, 0) onto 0..8000 counts (16, 17), limited to
    // 0..8400 (18, 19), a low alarm (register 22 = 0x2000) tripping at 80.0 and
    // releasing at 70.0 (23, 24: 800, 700). Status: 0x20 alarm, 0x100 overflow,
    // 0x200 underflow, 0x400 FAULT.
    const auto reg = [](int n, int value) {
        return QStringList{"--register", QStringLiteral("%1=%2").arg(n).arg(value)};
    };
    QTest::newRow("50.0 °C: half the output, the low alarm on")
        << QStringList{"--measured", "50.0C"} << 0x20 << 500 << 4000;
    QTest::newRow("85.0 °C: the low alarm off")
        << QStringList{"--measured", "850"} << 0 << 850 << 6800;
    QTest::newRow("high alarm at 85.0 °C: on")
        << (reg(22, 0x2080) + QStringList{"--measured", "85.0"}) << 0x20 << 850 << 6800;
    QTest::newRow("high alarm at 50.0 °C: off")
        << (reg(22, 0x2080) + QStringList{"--measured", "50.0"}) << 0 << 500 << 4000;
    QTest::newRow("120.0 °C: overflow, output at its upper limit")
        << QStringList{"--measured", "120.0"} << 0x100 << 1200 << 8400;
    QTest::newRow("-20.0 °C: underflow, output at its lower limit 800")
        << (reg(19, 800) + QStringList{"--measured", "-20.0"}) << 0x220 << -200 << 800;
    QTest::newRow("output scale from 1600: 25.0 °C")
        << (reg(17, 1600) + QStringList{"--measured", "25.0"}) << 0x20 << 250 << 3200;
    QTest::newRow("square root of a quarter")
        << (reg(22, 0x2100) + QStringList{"--measured", "25.0"}) << 0x20 << 250 << 4000;
    QTest::newRow("offset 40") << QStringList{"--measured", "50.0", "--offset", "40"} << 0x20 << 500
                               << 4040;
    QTest::newRow("input FAULT: the FAULT value, relay off")
        << (reg(20, 4400) + QStringList{"--measured", "50.0", "--input-fault"}) << 0x400 << 500
        << 4400;
    QTest::newRow("input FAULT: relay on")
        << (reg(20, 4400) + reg(22, 0x2010) + QStringList{"--measured", "50.0", "--input-fault"})
        << 0x420 << 500 << 4400;
    // Volt from -20 to 20 V, high alarm tripping at 10 V (7500 counts of the scale).
    QTest::newRow("Volt 12.5 V: on the scale")
        << (reg(21, 0x0001) + reg(14, 20000) + reg(15, -20000) + reg(22, 0x2080) + reg(23, 7500) +
            reg(24, 7000) + QStringList{"--measured", "12.5V"})
        << 0x20 << 8125 << 6500;
    // Potentiometer 0.00..100.00 %: measured in tenths, alarm in hundredths.
    QTest::newRow("potentiometer 60.0 %, high alarm at 50.00 %")
        << (reg(21, 0x0310) + reg(14, 10000) + reg(22, 0x2080) + reg(23, 5000) + reg(24, 4000) +
            QStringList{"--measured", "60.0%"})
        << 0x20 << 600 << 4800;
}

void tst_VirtualModule::behavesByItsConfiguration()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(int, measured);
    QFETCH(int, output);
    VirtualModule module(arguments);
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    QCOMPARE(read(module, 1, 1).value(1, -1), status);
    QCOMPARE(read(module, 9, 2), (QMap<int, int>{{9, measured}, {10, output}}));
}

std::unique_ptr<VirtualModule> tst_VirtualModule::scripted(const QStringList& arguments,
                                                           const QByteArray& script)
{
    const QString path = m_folder.filePath(QStringLiteral("script"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        return nullptr;
    file.close();
    m_since.start();
    auto module = std::make_unique<VirtualModule>(arguments + QStringList{"--script", path});
    if (!module->start())
        return nullptr;
    m_started = m_since.elapsed();
    return module;
}

void tst_VirtualModule::waitForModuleTime(qint64 milliseconds)
{
    QTest::qWait(int(std::max<qint64>(0, milliseconds + m_started - m_since.elapsed())));
}

QList<tst_VirtualModule::AlarmRead> tst_VirtualModule::alarmReads(const VirtualModule& module,
                                                                   qint64 milliseconds)
{
    QList<AlarmRead> reads;
    while (m_since.elapsed() - m_started <= milliseconds) {
        const qint64 before = m_since.elapsed();
        const int status = read(module, 1, 1).value(1, -1);
        if (status >= 0)
            reads.append({before - m_started, m_since.elapsed(), (status & 0x20) != 0});
        QTest::qWait(100);
    }
    return reads;
}

// A high alarm at 80.0 with 2 s delays: a step to 90.0 at 0.5 s trips it at
// 2.5 s, a step back to 50.0 at 4 s releases it at 6 s. Every read that surely
// fell before the trip finds it off, every one surely between trip and release
// on, every one surely after the release off (the module's clock ticks between
// requests, so a trip may come a tick late: 300 ms are allowed for it).
void tst_VirtualModule::alarmDelays()
{
    const auto module = scripted({"--register", "22=0x2080", "--register", "25=0x0202"},
                                 "# seconds, value\n0 50.0\n0.5 50.0\n0.5 90.0\n4 90.0\n4 50.0\n");
    QVERIFY(module);
    int before = 0, between = 0, after = 0;
    for (const AlarmRead& read : alarmReads(*module, 7000)) {
        const QString when = QStringLiteral("read between %1 and %2 ms: %3")
                                 .arg(read.earliest)
                                 .arg(read.latest)
                                 .arg(read.on ? "on" : "off");
        if (read.latest < 2500) {
            QVERIFY2(!read.on, qPrintable(when));
            ++before;
        } else if (read.earliest > 2800 && read.latest < 6000) {
            QVERIFY2(read.on, qPrintable(when));
            ++between;
        } else if (read.earliest > 6300) {
            QVERIFY2(!read.on, qPrintable(when));
            ++after;
        }
    }
    QVERIFY(before > 0 && between > 0 && after > 0);
}

// A latched high alarm stays on below its release value until it is reset.
void tst_VirtualModule::alarmMemory()
{
    const auto module =
        scripted({"--register", "22=0x20C0", "--register", "25=0"}, "0 90.0\n0.5 90.0\n0.5 50.0\n");
    QVERIFY(module);
    for (const AlarmRead& read : alarmReads(*module, 1000))
        QVERIFY(read.on);
    // The module's clock is past the drop to 50.0 by now.
    QCOMPARE(read(*module, 1, 1).value(1, -1) & 0x20, 0x20);
    QVERIFY(write(*module, 1, 0x0020));
    QCOMPARE(read(*module, 1, 1).value(1, -1), 0);
}

// A script moves the value in a straight line from one line's value to the next
// and holds the last: 20.0 to 80.0 degrees in 3 s on the Pt100 scale is 200 counts
// a second. A read's value lies between the ramp's values at the earliest and
// latest time the module's clock can have shown.
void tst_VirtualModule::scriptRampsThenHolds()
{
    const auto module = scripted({}, "0 20.0\n3 80.0\n");
    QVERIFY(module);
    waitForModuleTime(1000);
    const double before = double(m_since.elapsed() - m_started) / 1000.0;
    const int value = read(*module, 9, 1).value(9, -1);
    const double after = double(m_since.elapsed()) / 1000.0;
    const auto ramp = [](double seconds) { return std::min(800.0, 200 + 200 * seconds); };
    QVERIFY2(
        value >= ramp(before) - 1 && value <= ramp(after) + 1,
        qPrintable(
            QStringLiteral("%1 read between %2 s and %3 s").arg(value).arg(before).arg(after)));
    waitForModuleTime(3500);
    QCOMPARE(read(*module, 9, 1).value(9, -1), 800);
}

void tst_VirtualModule::dipSwitchesKeepTheConfiguration()
{
    VirtualModule module({"--dip", "0x080"});
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    QVERIFY(write(module, 78, 1234));
    QVERIFY(write(module, 1, 1));
    QCOMPARE(read(module, 14, 1).value(14), 1000);
}

QTEST_MAIN(tst_VirtualModule)
#include "tst_virtualmodule.moc"
