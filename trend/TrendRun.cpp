/*
 * Collects the readings of test mode from the exchange into a deque of samples, each stamped with
 * its arrival time and a shared copy of the editor's scale at that moment, and writes them out as
 * CSV. When the exchange ends a test job, m_ended is set, and the next reading clears the deque
 * and emits restarted before it is added.
 */
#include "trend/TrendRun.h"

#include "exchange/ModuleExchange.h"
#include "exchange/ReadingCsv.h"

#include <QBuffer>

TrendRun::TrendRun(ModuleExchange& exchange, ScaleSource scale, QObject* parent)
    : QObject(parent), m_scale(std::move(scale))
{
    connect(&exchange, &ModuleExchange::testReading, this,
            [this](const TestReading& reading) { Add(QDateTime::currentDateTime(), reading); });
    connect(&exchange, &ModuleExchange::ended, this, [this](const ExchangeOutcome& outcome) {
        if (outcome.job == ExchangeOutcome::Job::Test)
            m_ended = true;
    });
}

void TrendRun::Add(const QDateTime& time, const TestReading& reading)
{
    if (m_ended) {
        m_ended = false;
        m_samples.clear();
        emit restarted();
    }
    Sample sample;
    sample.time = time.toMSecsSinceEpoch();
    sample.reading = reading;
    // Most runs keep one scale throughout: one copy serves them all.
    TestScale scale = m_scale();
    // Compared by value with the previous sample's scale; an equal scale reuses that pointer, so a
    // run read with one scale holds a single copy.
    if (!m_samples.empty() && *m_samples.back().scale == scale)
        sample.scale = m_samples.back().scale;
    else
        sample.scale = std::make_shared<const TestScale>(std::move(scale));
    sample.measured = sample.scale->MeasuredValue(reading.measured);
    sample.output = sample.scale->OutputValue(reading.output);

    // Trims before appending: a reading at time t drops every sample older than t minus 3600000
    // ms.
    while (!m_samples.empty() && m_samples.front().time < sample.time - Kept)
        m_samples.pop_front();
    m_samples.push_back(std::move(sample));
    emit added();
}

QByteArray TrendRun::Csv() const
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ReadingCsv csv(buffer);
    for (const Sample& sample : m_samples)
        csv.Write(QDateTime::fromMSecsSinceEpoch(sample.time), sample.reading, *sample.scale);
    return buffer.data();
}
