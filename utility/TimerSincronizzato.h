#pragma once

#include "utility/KsExport.h"
#include "utility/KsTime.h"

#include <QObject>

#include <cstdint>

class QTimer;

// A timer aligned to the wall clock: with an Interval of 15 seconds it fires at
// hh:mm:00, :15, :30 and :45 whenever it was started, and each Timer() carries the
// boundary it stands for (whole seconds), not the moment it is delivered. Periods
// of 120 seconds or more are aligned within the hour, shorter ones within the
// minute; the periods meant are those of PeriodoTimer, which divide 60 or 3600.
//
// An event handled a period late or more (the thread was busy) is followed by the
// next boundary still ahead on the same grid; the boundaries missed meanwhile are
// skipped. An Interval of 0 or less, or one longer than the toolkit's timers can
// wait (2147483 seconds), is refused and the old one kept.
class KSUTILITY_EXPORT TimerSincronizzato : public QObject {
    Q_OBJECT
public:
    TimerSincronizzato();
    ~TimerSincronizzato() override;

    bool Enabled() const;
    // true aligns to the clock and starts, also on a running timer; false stops.
    void setEnabled(bool enabled);
    // Milliseconds to the next boundary; 0 when stopped.
    int32_t TempoRimanente() const;
    int32_t Interval() const { return m_interval; }
    // Seconds; a running timer is aligned again to the new period.
    void setInterval(int32_t interval);

    // The source of the local time (tests set a clock of their own).
    void setClock(KsTime::Clock clock);

signals:
    void Timer(double Tempo);

private:
    void start();
    void onTimeout();

    QTimer* m_timer;
    int32_t m_interval = 1;
    double m_next = 0; // the boundary due next, as a date-time value
    KsTime m_time;
    quint64 m_starts = 0; // counts starts and stops, to notice those made by a handler
};
