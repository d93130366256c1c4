#pragma once

#include "exchange/ExchangeOutcome.h"
#include "exchange/ReadingCsv.h"
#include "exchange/TestReading.h"
#include "model/ModuleConfiguration.h"
#include "model/TestScale.h"

#include <QEventLoop>
#include <QObject>

#include <optional>

class CliContext;

// Test mode at the command line: one line on standard output per reading
// (measured value and unit, underflow, overflow, FAULT, alarm, output value and
// unit; a JSON object with --json), and a CSV line when the readings are
// recorded, until the count is
// reached or Stop() is asked; then the test mode's own stop sequence ends it
// (the manual output switched off first).
class Monitor : public QObject {
    Q_OBJECT
public:
    // module: the configuration read from the module, whose scale the readings
    // take. count: lines before stopping, 0 for no limit. manualOutput: forced
    // output value, in the output mode's unit.
    Monitor(CliContext& context, const ModuleConfiguration& module, int count,
            std::optional<double> manualOutput);

    // The readings recorded as CSV on this open device as well (named csvName in
    // messages); lines: the lines on standard output too.
    void RecordCsv(QIODevice& device, const QString& csvName, bool lines);
    int Run();
    // Ends the test mode cleanly before the program ends (Ctrl-C, SIGTERM,
    // SIGHUP), waiting for it up to ClosingWait.
    void Stop();

    static constexpr int ClosingWait = 2000;

private:
    std::optional<int16_t> ManualOutputRaw();
    void StopFromReading();
    void StopOverdue(const ExchangeOutcome& outcome);
    void Reading(const TestReading& reading);
    QString Line(const TestReading& reading) const;

    CliContext& m_context;
    ModuleConfiguration m_module;
    TestScale m_scale;
    int m_count;
    std::optional<double> m_manualOutput;
    int m_readings = 0;
    bool m_outputTaken = false;
    bool m_outputForced = false;
    bool m_stopping = false;
    // The outcome has been said already (a stop that did not end in time).
    bool m_said = false;
    std::optional<ExchangeOutcome> m_outcome;
    QEventLoop m_loop;
    std::optional<ReadingCsv> m_csv;
    QString m_csvName;
    bool m_lines = true;
};
