/*
 * Tests objTimer, a repeating timer with an Interval in milliseconds and an Enabled switch, which
 * emits Timer once per period. The tests pin down which calls restart the countdown and which keep
 * it. Re-enabling a running timer or setting the same interval keeps the countdown; disabling then
 * enabling, or a new interval, restarts it.
 */
#include "utility/KsLibrary.h"
#include "utility/objTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

// Countdowns are measured from a common start with real timers; the margins are
// half a period, so a restarted countdown and a kept one cannot be confused.
class tst_objTimer : public QObject {
    Q_OBJECT
private slots:
    void newTimerIsStoppedWithIntervalOne();
    void firesEveryInterval();
    void enablingARunningTimerKeepsItsCountdown();
    void disableThenEnableRestartsTheCountdown();
    void newIntervalRestartsSameIntervalDoesNot();
    void handlerMayStopItsOwnTimer();
    void twoTimersRaiseOnlyTheirOwnEvents();

private:
    // Milliseconds from `clock` to the next Timer() of `timer`, or -1 after 3 s.
    static qint64 nextEventAt(objTimer& timer, const QElapsedTimer& clock);
};

qint64 tst_objTimer::nextEventAt(objTimer& timer, const QElapsedTimer& clock)
{
    // The spy is made before waiting, so only an emission after this call counts; wait runs the
    // event loop for up to 3000 ms.
    QSignalSpy spy(&timer, &objTimer::Timer);
    return spy.wait(3000) ? clock.elapsed() : -1;
}

void tst_objTimer::newTimerIsStoppedWithIntervalOne()
{
    // Made through the factory to check its defaults: interval 1 and stopped.
    std::unique_ptr<QObject> created(KsLibrary::CreateObject(QStringLiteral("objTimer")));
    auto* timer = qobject_cast<objTimer*>(created.get());
    QVERIFY(timer);
    QCOMPARE(timer->Interval(), 1);
    QCOMPARE(timer->Enabled(), false);
}

void tst_objTimer::firesEveryInterval()
{
    objTimer timer;
    timer.setInterval(100);
    QElapsedTimer clock;
    clock.start();
    timer.setEnabled(true);
    QVERIFY(timer.Enabled());
    QSignalSpy spy(&timer, &objTimer::Timer);
    // Three 100 ms periods take at least 300 ms; the 290 bound leaves 10 ms for timer coarseness.
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 3000);
    QVERIFY2(clock.elapsed() >= 290, qPrintable(QString::number(clock.elapsed())));
    timer.setEnabled(false);
    // After disabling, no emission may come within 250 ms, which is two and a half periods.
    QVERIFY(!spy.wait(250));
    QCOMPARE(spy.count(), 3);
}

void tst_objTimer::enablingARunningTimerKeepsItsCountdown()
{
    objTimer timer;
    timer.setInterval(300);
    QElapsedTimer clock;
    clock.start();
    timer.setEnabled(true);
    // A second setEnabled(true) at 150 ms must not restart the countdown, so the event stays near
    // 300 ms. A restart would put it at 450 ms, above the 375 bound.
    QTimer::singleShot(150, &timer, [&] { timer.setEnabled(true); });
    const qint64 at = nextEventAt(timer, clock);
    QVERIFY2(at >= 290 && at < 375, qPrintable(QString::number(at)));
}

void tst_objTimer::disableThenEnableRestartsTheCountdown()
{
    objTimer timer;
    timer.setInterval(300);
    QElapsedTimer clock;
    clock.start();
    timer.setEnabled(true);
    // Turning the timer off and on at 150 ms restarts the countdown, so the event comes near 450
    // ms, past the 440 bound.
    QTimer::singleShot(150, &timer, [&] {
        timer.setEnabled(false);
        timer.setEnabled(true);
    });
    const qint64 at = nextEventAt(timer, clock);
    QVERIFY2(at >= 440, qPrintable(QString::number(at)));
}

void tst_objTimer::newIntervalRestartsSameIntervalDoesNot()
{
    objTimer timer;
    timer.setInterval(100);
    timer.setEnabled(true);
    QElapsedTimer clock;
    // At 50 ms the period becomes 500 (restart); 250 ms later 500 again (no effect).
    QTimer::singleShot(50, &timer, [&] {
        clock.start();
        timer.setInterval(500);
    });
    // If this repeat restarted the countdown, the event would come at 300 - 50 + 500 = 750 ms on
    // the clock, outside the 700 bound.
    QTimer::singleShot(300, &timer, [&] { timer.setInterval(500); });
    QSignalSpy spy(&timer, &objTimer::Timer);
    QVERIFY(spy.wait(3000));
    const qint64 at = clock.elapsed();
    QCOMPARE(timer.Interval(), 500);
    QVERIFY2(at >= 490 && at < 700, qPrintable(QString::number(at)));
}

void tst_objTimer::handlerMayStopItsOwnTimer()
{
    objTimer timer;
    timer.setInterval(50);
    int events = 0;
    // The handler disables the timer from inside its own emission, and no further event may follow
    // in the next 300 ms, which is six periods.
    connect(&timer, &objTimer::Timer, this, [&] {
        ++events;
        timer.setEnabled(false);
    });
    timer.setEnabled(true);
    QTRY_COMPARE_WITH_TIMEOUT(events, 1, 3000);
    QVERIFY(!timer.Enabled());
    QSignalSpy spy(&timer, &objTimer::Timer);
    QVERIFY(!spy.wait(300));
    QCOMPARE(events, 1);
}

void tst_objTimer::twoTimersRaiseOnlyTheirOwnEvents()
{
    objTimer fast;
    objTimer slow;
    fast.setInterval(40);
    slow.setInterval(200);
    QSignalSpy fastSpy(&fast, &objTimer::Timer);
    QSignalSpy slowSpy(&slow, &objTimer::Timer);
    fast.setEnabled(true);
    slow.setEnabled(true);
    // Two slow periods take about 400 ms, time for ten fast ones, so six is a loose lower bound.
    // Stopping the fast timer must leave the slow one running, which then delivers exactly one
    // more event.
    QTRY_COMPARE_WITH_TIMEOUT(slowSpy.count(), 2, 3000);
    QVERIFY2(fastSpy.count() >= 6, qPrintable(QString::number(fastSpy.count())));
    fast.setEnabled(false);
    const int slowBefore = slowSpy.count();
    QVERIFY(slowSpy.wait(3000));
    QCOMPARE(slowSpy.count(), slowBefore + 1);
}

QTEST_MAIN(tst_objTimer)
#include "tst_objtimer.moc"
