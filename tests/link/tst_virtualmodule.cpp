#include "support/VirtualModule.h"

#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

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
    void statusBitsFollowTheMeasuredValue_data();
    void statusBitsFollowTheMeasuredValue();

private:
    // Reads count registers from first; the values mbpoll printed by register.
    QMap<int, int> read(const VirtualModule& module, int first, int count);
    bool write(const VirtualModule& module, int reg, int value);
    // Runs mbpoll once on the module's pty: its output and exit code (-1: it failed).
    QString run(const VirtualModule& module, const QStringList& options, const QStringList& values,
                int* exitCode);

    QString m_mbpoll;
};

void tst_VirtualModule::initTestCase()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    m_mbpoll = QStandardPaths::findExecutable(QStringLiteral("mbpoll"));
    if (m_mbpoll.isEmpty())
        QSKIP("mbpoll is not installed (tools/deps.sh installs it)");
}

QString tst_VirtualModule::run(const VirtualModule& module, const QStringList& options,
                               const QStringList& values, int* exitCode)
{
    QProcess mbpoll;
    mbpoll.start(m_mbpoll, QStringList{"-m", "rtu", "-b", "9600", "-P", "none", "-a", "1", "-0",
                                       "-1", "-o", "2"} +
                               options + QStringList{module.path()} + values);
    if (!mbpoll.waitForFinished(10000)) {
        mbpoll.kill();
        mbpoll.waitForFinished();
    }
    *exitCode = mbpoll.exitStatus() == QProcess::NormalExit ? mbpoll.exitCode() : -1;
    return QString::fromLocal8Bit(mbpoll.readAllStandardOutput());
}

QMap<int, int> tst_VirtualModule::read(const VirtualModule& module, int first, int count)
{
    int exitCode = 0;
    const QString output =
        run(module, {"-r", QString::number(first), "-c", QString::number(count)}, {}, &exitCode);
    QMap<int, int> values;
    if (exitCode != 0)
        return values;
    static const QRegularExpression line(QStringLiteral("^\\[(\\d+)\\]:\\s+(-?\\d+)"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const auto match = it.next();
        values.insert(match.captured(1).toInt(), match.captured(2).toInt());
    }
    return values;
}

bool tst_VirtualModule::write(const VirtualModule& module, int reg, int value)
{
    int exitCode = 0;
    const QString output =
        run(module, {"-r", QString::number(reg)}, {QString::number(value)}, &exitCode);
    return exitCode == 0 && output.contains(QStringLiteral("Written 1 references"));
}

void tst_VirtualModule::readsEveryRegisterBlock_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<QList<int>>("values");
    // --firmware 18 --offset 40 --dip 0x1A5 --measured 1234; trip 800, release 700.
    QTest::newRow("0 firmware") << 0 << QList<int>{18};
    QTest::newRow("1 status: alarm") << 1 << QList<int>{32};
    QTest::newRow("9-10 measured, output") << 9 << QList<int>{1234, 40 + 987};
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
    QCOMPARE(read(module, 1, 1).value(1), 0); // alarm under manual control: off
    QVERIFY(write(module, 1, 0x4020));        // alarm bit forced on
    QCOMPARE(read(module, 1, 1).value(1), 32);
    QVERIFY(write(module, 1, 0x0000)); // back to normal operation
    QCOMPARE(read(module, 9, 2), (QMap<int, int>{{9, 1234}, {10, 40 + 987}}));
    QCOMPARE(read(module, 1, 1).value(1), 32); // 1234 is above the trip value 800
}

void tst_VirtualModule::statusBitsFollowTheMeasuredValue_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("below release, in range") << QStringList{"--measured", "500"} << 0;
    QTest::newRow("overflow") << QStringList{"--measured", "10500"} << (1 << 8 | 1 << 5);
    QTest::newRow("underflow") << QStringList{"--measured", "-200"} << (1 << 9);
    QTest::newRow("input FAULT") << QStringList{"--measured", "500", "--input-fault"} << (1 << 10);
}

void tst_VirtualModule::statusBitsFollowTheMeasuredValue()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    VirtualModule module(arguments);
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    QCOMPARE(read(module, 1, 1).value(1, -1), status);
}

QTEST_MAIN(tst_VirtualModule)
#include "tst_virtualmodule.moc"
