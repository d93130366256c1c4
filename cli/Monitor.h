#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QObject>

#include <cstdint>
#include <optional>

class CliDialogs;
class ctlR570_2;

// The editor's test mode at the command line: one line on standard output per
// set of values read (measured value and unit, underflow, overflow, FAULT,
// alarm, output value and unit), until the count is reached or Stop() is asked;
// then the test mode's own stop sequence ends it (the manual output switched
// off first).
class Monitor : public QObject {
    Q_OBJECT
public:
    // count: lines before stopping, 0 for no limit. manualOutput: forced output
    // value, in the output mode's unit.
    Monitor(ctlR570_2* editor, const CliDialogs& dialogs, int count,
            std::optional<double> manualOutput);

    int Run();
    // Ends the test mode cleanly (Ctrl-C).
    void Stop();

private:
    void Reply(const QByteArray& bbyte, int16_t dimensione);
    void TestModeChanged(bool ended);
    void Ended();
    QString Line() const;

    ctlR570_2* m_editor;
    const CliDialogs& m_dialogs;
    int m_count;
    std::optional<double> m_manualOutput;
    int m_messagesBefore = 0;
    int m_lines = 0;
    bool m_outputForced = false;
    bool m_stopping = false;
    bool m_aborted = false;
    QEventLoop m_loop;
};
