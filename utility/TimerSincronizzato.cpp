/*
 * Keeps a precise QTimer aimed at the next wall-clock boundary. start aligns m_next to the grid
 * from the present local time and arms the timer for the exact milliseconds left. onTimeout emits
 * m_next, then advances it along the grid and re-arms from the current clock, so the waits never
 * drift. m_starts lets onTimeout notice that a handler called setEnabled.
 */
#include "utility/TimerSincronizzato.h"

#include "utility/DateSerial.h"
#include "utility/KsLibrary.h"

#include <QPointer>
#include <QTimer>

#include <limits>

KS_REGISTER_CLASS(TimerSincronizzato)

namespace {
// 2147483 seconds is the longest wait whose count in milliseconds still fits in an int.
constexpr int32_t LongestInterval = std::numeric_limits<int>::max() / 1000;
}

TimerSincronizzato::TimerSincronizzato() : m_timer(new QTimer(this))
{
    // Millisecond accuracy is needed, because each wait is computed up to the boundary itself.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &TimerSincronizzato::onTimeout);
}

TimerSincronizzato::~TimerSincronizzato()
{
    m_timer->stop();
}

bool TimerSincronizzato::Enabled() const
{
    return m_timer->isActive();
}

void TimerSincronizzato::setEnabled(bool enabled)
{
    // Stops count as well as starts, so a handler that stops and restarts the timer is still
    // noticed.
    ++m_starts;
    if (enabled)
        start();
    else
        m_timer->stop();
}

int32_t TimerSincronizzato::TempoRimanente() const
{
    if (!m_timer->isActive())
        return 0;
    const SYSTEMTIME st = m_time.LocalTime();
    // Whole seconds to m_next, times 1000, less the milliseconds already gone in the present
    // second. The value is bounded to 0 when the boundary has passed but the timeout has not yet
    // been handled.
    const qint64 left =
        DateSerial::SecondsBetween(m_time.SystemTimeToDate(st), m_next) * 1000 - st.Millisecondi;
    return int32_t(qBound<qint64>(0, left, LongestInterval * qint64(1000)));
}

void TimerSincronizzato::setInterval(int32_t interval)
{
    if (interval <= 0 || interval > LongestInterval)
        return;
    const bool running = Enabled();
    m_timer->stop();
    m_interval = interval;
    // Going through setEnabled aligns a running timer again from now and bumps m_starts. Both stop
    // and restart on a stopped timer leave it stopped.
    setEnabled(running);
}

void TimerSincronizzato::setClock(KsTime::Clock clock)
{
    m_time.setClock(std::move(clock));
}

void TimerSincronizzato::start()
{
    const SYSTEMTIME st = m_time.LocalTime();
    const double now = m_time.SystemTimeToDate(st);
    // Example: Interval 900 at 10:07:20.300 gives position 440 and ahead 460, so m_next is
    // 10:15:00 and the wait is 459700 ms. Exactly on a boundary, position % m_interval is 0, so
    // the timer waits a full period.
    const int position = m_interval >= 120 ? st.Minuti * 60 + st.Secondi : st.Secondi;
    const int32_t ahead = m_interval - position % m_interval;
    m_next = DateSerial::AddSeconds(now, ahead);
    m_timer->start(int(qint64(ahead) * 1000 - st.Millisecondi));
}

void TimerSincronizzato::onTimeout()
{
    // Snapshots taken before the signal, so that the checks after it can see what the handler did.
    const quint64 starts = m_starts;
    const QPointer<TimerSincronizzato> self(this);
    emit Timer(m_next);
    // The handler may have stopped, re-aligned or deleted this timer.
    if (!self || starts != m_starts || !m_timer->isActive())
        return;

    const SYSTEMTIME st = m_time.LocalTime();
    const double now = m_time.SystemTimeToDate(st);
    // Advancing from the boundary rather than from now keeps the timer on its grid.
    m_next = DateSerial::AddSeconds(m_next, m_interval);
    const qint64 late = DateSerial::SecondsBetween(m_next, now);
    // Example: Interval 15, m_next 10:00:15, now 10:00:47 gives late 32. Adding (32 / 15 + 1) × 15
    // = 45 moves m_next to 10:01:00.
    if (late >= 0)
        m_next = DateSerial::AddSeconds(m_next, (late / m_interval + 1) * m_interval);
    m_timer->start(int(DateSerial::SecondsBetween(now, m_next) * 1000 - st.Millisecondi));
}
