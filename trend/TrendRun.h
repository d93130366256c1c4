#pragma once

#include "exchange/TestReading.h"
#include "model/TestScale.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class ModuleExchange;

// The readings of one run of test mode as the trend keeps them, each with its
// time and the scale it was read with, the last hour of them. A run begins with
// the first reading after test mode has ended, so it lasts from START TEST to
// STOP TEST and stays to be looked at and saved until the next start.
class TrendRun : public QObject {
    Q_OBJECT
public:
    struct Sample {
        qint64 time = 0; // milliseconds since the epoch
        TestReading reading;
        // In the input unit; none without an input scale.
        std::optional<double> measured;
        double output = 0; // in the output unit
        // Shared by the samples read with the same scale.
        std::shared_ptr<const TestScale> scale;
    };

    // How far back a run is kept, in milliseconds.
    static constexpr qint64 Kept = qint64(3600) * 1000;

    // The scale of the editor as it stands at each reading.
    using ScaleSource = std::function<TestScale()>;

    TrendRun(ModuleExchange& exchange, ScaleSource scale, QObject* parent = nullptr);

    // A reading taken at this time (the exchange's readings: now).
    void Add(const QDateTime& time, const TestReading& reading);

    const std::deque<Sample>& Samples() const { return m_samples; }
    bool IsEmpty() const { return m_samples.empty(); }
    // The whole run as CSV, the columns of the command line's monitor.
    QByteArray Csv() const;

signals:
    // A new run has begun: the samples are gone.
    void restarted();
    // A sample at the end (older ones beyond Kept may have gone).
    void added();

private:
    ScaleSource m_scale;
    std::deque<Sample> m_samples;
    bool m_ended = false;
};
