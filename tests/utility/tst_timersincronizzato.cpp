/*
 * Tests TimerSincronizzato, a timer whose Interval is in seconds and whose events fall on
 * wall-clock multiples of it, for example every 15 s at :00, :15, :30 and :45. It reads the time
 * from a replaceable clock and uses an inner QTimer to wait out the gap to the next boundary;
 * TempoRimanente reports that gap in milliseconds. Each Timer event carries its boundary as a
 * DateSerial number. Fixed clocks make the waits exact, while TestClock runs with real time and
 * can jump ahead to stand in for a slow handler.
 */
#include "utility/DateSerial.h"
#include "utility/TimerSincronizzato.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// A wall clock that starts at a chosen moment and runs with real time; jump()
// moves it on at once.
class TestClock {
public:
    // The current time is the start moment plus the real elapsed time plus any jumps.
    explicit TestClock(const QDateTime& start) : m_start(start) { m_elapsed.start(); }
    QDateTime now() const { return m_start.addMSecs(m_elapsed.elapsed() + m_jumped); }
    void jump(qint64 msecs) { m_jumped += msecs; }
    // The returned function captures this, so a TestClock must outlive any timer given it; the
    // tests declare the clock first.
    KsTime::Clock clock() const
    {
        return [this] { return now(); };
    }

private:
    QDateTime m_start;
    QElapsedTimer m_elapsed;
    qint64 m_jumped = 0;
};

// Builds local times on one fixed day, so tests state only the time of day.
QDateTime at(int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2026, 12, 16), QTime(h, m, s, ms));
}

// Converts the first argument of a recorded Timer event from its DateSerial number back to a
// QDateTime.
QDateTime tempo(const QSignalSpy& spy, int index)
{
    return DateSerial::ToDateTime(spy.at(index).at(0).toDouble());
}

// Reads the interval of the QTimer that the timer keeps as a child, which is the wait actually
// scheduled, for comparison with TempoRimanente.
int innerWait(const TimerSincronizzato& timer)
{
    return timer.findChild<QTimer*>()->interval();
}

} // namespace

class tst_TimerSincronizzato : public QObject {
    Q_OBJECT
private slots:
    void newTimerIsStopped();
    void startAligns_data();
    void startAligns();
    void firesOnTheBoundaries();
    void minuteTimerFiresAtTheFullMinute();
    void lateEventStaysOnTheGrid();
    void newIntervalRealigns();
    void refusedIntervals();
    void handlerMayStopOrRealign();
};

void tst_TimerSincronizzato::newTimerIsStopped()
{
    TimerSincronizzato timer;
    // The defaults are a 1 s interval, a stopped timer and nothing remaining.
    QCOMPARE(timer.Interval(), 1);
    QVERIFY(!timer.Enabled());
    QCOMPARE(timer.TempoRimanente(), 0);
}

void tst_TimerSincronizzato::startAligns_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("wait");
    // At 10:20:07.250 the next 15 s boundary is 10:20:15, 7750 ms away. With 5 min from 10:23:10,
    // the timer aligns to 10:25:00, 110 s away.
    QTest::newRow("15 s") << 15 << at(10, 20, 7, 250) << 7750;
    QTest::newRow("5 min within the hour") << 300 << at(10, 23, 10) << 110000;
    QTest::newRow("hour") << 3600 << at(10, 59, 30) << 30000;
    // Starting exactly on a boundary waits a full period, not zero.
    QTest::newRow("on a boundary waits a full period") << 60 << at(8, 0, 0) << 60000;
    QTest::newRow("2 min at an odd minute") << 120 << at(8, 1, 30, 500) << 29500;
    // With a 1 s interval at .999 the wait is the 1 ms left, not a full second.
    QTest::newRow("last millisecond") << 1 << at(8, 0, 0, 999) << 1;
}

// With the clock standing still, the wait to the first boundary is exact.
void tst_TimerSincronizzato::startAligns()
{
    QFETCH(int, interval);
    QFETCH(QDateTime, start);
    QFETCH(int, wait);
    TimerSincronizzato timer;
    timer.setClock([start] { return start; });
    timer.setInterval(interval);
    timer.setEnabled(true);
    QVERIFY(timer.Enabled());
    QCOMPARE(innerWait(timer), wait);
    QCOMPARE(timer.TempoRimanente(), wait);
    // Disabling clears the remaining time.
    timer.setEnabled(false);
    QVERIFY(!timer.Enabled());
    QCOMPARE(timer.TempoRimanente(), 0);
}

void tst_TimerSincronizzato::firesOnTheBoundaries()
{
    // With the default 1 s interval from 12:00:59.900, events come at 12:01:00 and 12:01:01, each
    // stamped with its boundary rather than the delivery time.
    TestClock clock(at(12, 0, 59, 900));
    TimerSincronizzato timer;
    timer.setClock(clock.clock());
    QSignalSpy spy(&timer, &TimerSincronizzato::Timer);
    timer.setEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 5000);
    QCOMPARE(tempo(spy, 0), at(12, 1, 0));
    QCOMPARE(tempo(spy, 1), at(12, 1, 1));
    // The clock has reached the second boundary, so the event did not fire early.
    QVERIFY(clock.now() >= at(12, 1, 1));
}

void tst_TimerSincronizzato::minuteTimerFiresAtTheFullMinute()
{
    TestClock clock(at(12, 0, 59, 900));
    TimerSincronizzato timer;
    timer.setClock(clock.clock());
    timer.setInterval(Minuti_1);
    QSignalSpy spy(&timer, &TimerSincronizzato::Timer);
    timer.setEnabled(true);
    QVERIFY(spy.wait(5000));
    QCOMPARE(tempo(spy, 0), at(12, 1, 0));
    QVERIFY(clock.now() >= at(12, 1, 0));
    // The next boundary is 12:02:00, a minute less the delivery delay away.
    const int left = timer.TempoRimanente();
    QVERIFY2(left > 55000 && left <= 60000, qPrintable(QString::number(left)));
    // The inner wait and TempoRimanente differ by under a second because each reads the running
    // clock at a different moment.
    QVERIFY(qAbs(innerWait(timer) - left) < 1000);
}

void tst_TimerSincronizzato::lateEventStaysOnTheGrid()
{
    TestClock clock(at(12, 0, 59, 900));
    TimerSincronizzato timer;
    timer.setClock(clock.clock());
    timer.setInterval(Minuti_1);
    QSignalSpy spy(&timer, &TimerSincronizzato::Timer);
    // The handler of the 12:01:00 event keeps the thread two minutes and five seconds.
    connect(
        &timer, &TimerSincronizzato::Timer, this, [&] { clock.jump(125000); },
        Qt::DirectConnection);
    // The jump handler is connected directly, so it runs inside the emission and the timer sees
    // the moved clock when it picks its next boundary.
    timer.setEnabled(true);
    QVERIFY(spy.wait(5000));
    QCOMPARE(tempo(spy, 0), at(12, 1, 0));
    // 12:02:00 and 12:03:00 are past: the next boundary is 12:04:00, 55 s ahead.
    const int left = timer.TempoRimanente();
    QVERIFY2(left > 50000 && left <= 55000, qPrintable(QString::number(left)));
    // The missed boundaries are skipped rather than fired at once or scheduled with a negative
    // wait.
    QVERIFY(innerWait(timer) > 0);
    QVERIFY(qAbs(innerWait(timer) - left) < 1000);
}

void tst_TimerSincronizzato::newIntervalRealigns()
{
    const QDateTime start = at(10, 23, 10);
    TimerSincronizzato timer;
    timer.setClock([start] { return start; });
    timer.setInterval(15);
    QVERIFY(!timer.Enabled()); // a stopped timer stays stopped
    timer.setEnabled(true);
    // On a 15 s grid, 10:23:10 leaves 5000 ms to 10:23:15.
    QCOMPARE(timer.TempoRimanente(), 5000);
    // Changing the interval while running re-aligns at once, giving 110000 ms to 10:25:00.
    timer.setInterval(300);
    QVERIFY(timer.Enabled());
    QCOMPARE(timer.Interval(), 300);
    QCOMPARE(timer.TempoRimanente(), 110000);
    timer.setEnabled(true); // enabling again aligns again, to the same boundary
    QCOMPARE(innerWait(timer), 110000);
}

void tst_TimerSincronizzato::refusedIntervals()
{
    const QDateTime start = at(10, 23, 10);
    TimerSincronizzato timer;
    timer.setClock([start] { return start; });
    timer.setInterval(15);
    timer.setEnabled(true);
    // 0, a negative value and 2147484, which in milliseconds passes the int maximum, are all
    // ignored. The interval, the running state and the remaining 5000 ms stay as they were.
    for (int refused : {0, -15, 2147484}) {
        timer.setInterval(refused);
        QCOMPARE(timer.Interval(), 15);
        QVERIFY(timer.Enabled());
        QCOMPARE(timer.TempoRimanente(), 5000);
    }
}

void tst_TimerSincronizzato::handlerMayStopOrRealign()
{
    // From 9:59:59.950 the first event is 10:00:00, 50 ms ahead.
    TestClock clock(at(9, 59, 59, 950));
    TimerSincronizzato timer;
    timer.setClock(clock.clock());
    QSignalSpy spy(&timer, &TimerSincronizzato::Timer);
    int events = 0;
    connect(
        &timer, &TimerSincronizzato::Timer, this,
        [&] {
        if (++events == 1) // first event: switch to 15 s while running
            timer.setInterval(15);
        else
            timer.setEnabled(false);
        },
        Qt::DirectConnection);
    timer.setEnabled(true);
    QVERIFY(spy.wait(5000));
    QCOMPARE(tempo(spy, 0), at(10, 0, 0));
    QVERIFY(timer.Enabled());
    // Aligned to the new period from the handler: next boundary 10:00:15.
    const int left = timer.TempoRimanente();
    QVERIFY2(left > 14000 && left <= 15000, qPrintable(QString::number(left)));
    // This jump leaves only 200 ms to go, but the inner timer keeps its old wait until the timer
    // is enabled again.
    clock.jump(left - 200);
    timer.setEnabled(true); // re-align to the moved clock: 200 ms to go
    QVERIFY(spy.wait(5000));
    QCOMPARE(tempo(spy, 1), at(10, 0, 15));
    // The second event runs the handler's else branch, which stops the timer and clears
    // TempoRimanente.
    QVERIFY(!timer.Enabled());
    QCOMPARE(timer.TempoRimanente(), 0);
}

QTEST_GUILESS_MAIN(tst_TimerSincronizzato)
#include "tst_timersincronizzato.moc"
