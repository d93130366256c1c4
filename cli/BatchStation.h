#pragma once

#include "cli/ProductionRecord.h"

#include <QObject>
#include <QString>

class Batch;
class CliContext;
class QEventLoop;

// One station of a production line, on its own port: waits for a module to
// answer (or, with a serial prompt, for its serial number and then the module),
// reads it, uploads the project into it, reads it back and compares, hands the
// record to the batch and prints a line, then waits for the module to be taken
// away and the next; until the batch stops, which it does after the module under
// way. Runs on a thread of its own, so a slow station never holds another.
class BatchStation : public QObject {
    Q_OBJECT
public:
    // The polls go out on the context's serial-port control, between its jobs.
    // name: the port as given; several: whether other stations run beside it
    // (its lines then name it).
    BatchStation(CliContext& context, Batch& batch, const QString& name, bool several);
    ~BatchStation() override;

    // Runs until the batch stops.
    void Run();

    int Done() const { return m_done; }
    int Passed() const { return m_passed; }
    // The project file could not be opened again during the run.
    bool ProjectLost() const { return m_projectLost; }

public slots:
    // Ends a wait at once.
    void Wake();

private:
    // Polls register 0 once a second until a module answers (present) or no
    // longer does; false when stopped meanwhile.
    bool WaitUntil(bool present);
    // One presence poll: true when a module answered.
    bool Answers();
    void Pause(int milliseconds);
    ProductionRecord Configure();
    QString Said(const QString& line) const;

    CliContext& m_context;
    Batch& m_batch;
    QString m_name;
    bool m_several;
    QEventLoop* m_pause = nullptr;
    bool m_projectLost = false;
    int m_done = 0;
    int m_passed = 0;
};
