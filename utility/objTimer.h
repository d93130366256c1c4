#pragma once

#include "utility/KsExport.h"

#include <QObject>

#include <cstdint>

class QTimer;

// A periodic timer without a window: raises Timer() every Interval milliseconds
// while Enabled, from the event loop of the thread that owns it.
//
// Countdown rules:
// - the first Timer() comes one Interval after enabling, later ones every Interval;
// - Enabled true on a running timer does nothing (the countdown goes on); false then
//   true starts it again from zero;
// - a new Interval on a running timer restarts the countdown with the new period;
//   the same Interval again changes nothing;
// - a Timer() handler may disable its own timer: no further Timer() follows;
// - destruction stops the timer.
// Periods below 1 ms run as 1 ms.
class KSUTILITY_EXPORT objTimer : public QObject {
    Q_OBJECT
public:
    objTimer();
    ~objTimer() override;

    int32_t Interval() const { return m_interval; }
    void setInterval(int32_t interval);
    bool Enabled() const;
    void setEnabled(bool enabled);

signals:
    void Timer();

private:
    int32_t m_interval = 1;
    QTimer* m_timer;
};
