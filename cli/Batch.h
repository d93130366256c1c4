#pragma once

#include "cli/CliOptions.h"

#include <QFile>
#include <QObject>
#include <QString>

#include "model/ModuleConfiguration.h"

class CliContext;
class QEventLoop;
class ModuleExchange;

// Module after module on a production line: waits for a module to answer,
// uploads the project into it, reads it back and compares, appends one line to
// the record and prints one, then waits for the module to be taken away and the
// next to answer; until Ctrl-C, SIGTERM or SIGHUP, which end it with a summary
// (a module being worked on is finished first).
class Batch : public QObject {
    Q_OBJECT
public:
    // The polls go out on the context's serial-port control, between its jobs.
    explicit Batch(CliContext& context);
    ~Batch() override;

    // 0 when every module passed, 7 when one did not; 6 when the record or the
    // project cannot be used.
    // project: the project file as opened, before any module.
    int Run(const ModuleConfiguration& project);

    // The record's first line.
    static const QString Header;

private:
    struct Result {
        QString outcome; // passed, differs, dip-blocked, no-answer, line-failed, rejected-reply
        QString firmware;
        int dipMask = -1; // -1: not read
        QStringList differences;
    };

    // Polls register 0 once a second until a module answers (present) or no
    // longer does; false when stopped meanwhile.
    bool WaitUntil(bool present);
    // One presence poll: true when a module answered.
    bool Answers();
    // Ends the wait at once on a stop.
    void Pause(int milliseconds);
    Result Configure();
    bool Record(const Result& result, double seconds);
    // A line appended to the record and flushed; false (said) when it cannot be.
    bool WriteLine(const QString& line);
    void Interrupted();

    CliContext& m_context;
    ModuleExchange* m_probe;
    CliOptions m_options;
    QFile m_record;
    bool m_stop = false;
    // The project file could not be opened again during the run: it ends.
    bool m_projectLost = false;
    QEventLoop* m_pause = nullptr;
    int m_done = 0;
    int m_passed = 0;
};
