/*
 * Wraps a precise QTimer child whose timeout is forwarded to the Timer signal; Interval keeps the
 * value as set, while the QTimer gets it clamped to at least 1 ms.
 */
#include "utility/objTimer.h"

#include "utility/KsLibrary.h"

#include <QTimer>

#include <algorithm>

KS_REGISTER_CLASS(objTimer)

namespace {
int platformPeriod(int32_t interval)
{
    // A set interval of 0 or -5 runs as 1 ms, while Interval() still returns 0 or -5.
    return std::max<int32_t>(interval, 1);
}
} // namespace

objTimer::objTimer() : m_timer(new QTimer(this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(platformPeriod(m_interval));
    connect(m_timer, &QTimer::timeout, this, &objTimer::Timer);
}

objTimer::~objTimer()
{
    m_timer->stop();
}

void objTimer::setInterval(int32_t interval)
{
    if (interval == m_interval)
        return;
    m_interval = interval;
    // QTimer restarts an active timer when its interval is set.
    m_timer->setInterval(platformPeriod(interval));
}

bool objTimer::Enabled() const
{
    return m_timer->isActive();
}

void objTimer::setEnabled(bool enabled)
{
    // Returning on a matching state keeps a running countdown going instead of restarting it.
    if (enabled == m_timer->isActive())
        return;
    if (enabled)
        m_timer->start();
    else
        m_timer->stop();
}
