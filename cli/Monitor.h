#pragma once

#include "exchange/ExchangeOutcome.h"
#include "exchange/ReadingCsv.h"
#include "exchange/TestReading.h"

#include <QEventLoop>
#include <QObject>

#include <optional>

class ctlR570_2;
class ModuleExchange;

// The editor's test mode at the command line: one line on standard output per
// reading (measured value and unit, underflow, overflow, FAULT, alarm, output
// value and unit), and a CSV line when the readings are recorded, until the count
// is reached or Stop() is asked; then the test mode's own stop sequence ends it
// (the manual output switched off first).
class Monitor : public QObject {
    Q_OBJECT
public:
    // count: lines before stopping, 0 for no limit. manualOutput: forced output
    // value, in the output mode's unit.
    Monitor(ctlR570_2* editor, ModuleExchange* exchange, int count,
            std::optional<double> manualOutput);

    // The readings recorded as CSV on this open device as well (named csvName in
    // messages); lines: the lines on standard output too.
    void RecordCsv(QIODevice& device, const QString& csvName, bool lines);

    int Run();
    // Ends the test mode cleanly before the program ends (Ctrl-C, SIGTERM,
    // SIGHUP), waiting for it up to the editor's closing wait.
    void Stop();

private:
    void StopFromReading();
    void Reading(const TestReading& reading);
    QString Line(const TestReading& reading) const;

    ctlR570_2* m_editor;
    ModuleExchange* m_exchange;
    int m_count;
    std::optional<double> m_manualOutput;
    int m_readings = 0;
    bool m_outputTaken = false;
    bool m_outputForced = false;
    bool m_stopping = false;
    std::optional<ExchangeOutcome> m_outcome;
    QEventLoop m_loop;
    std::optional<ReadingCsv> m_csv;
    QString m_csvName;
    bool m_lines = true;
};
