#pragma once

#include "cli/CliOptions.h"
#include "cli/ProductionRecord.h"
#include "cli/RecordSink.h"
#include "cli/SerialPrompt.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <memory>

#include "model/ModuleConfiguration.h"

class BatchStation;
class CliContext;

// A production line: one station for each port given, each on a thread of its
// own working module after module (BatchStation), all appending to the one
// record. Ctrl-C, SIGTERM or SIGHUP end each station after its module under
// way, then a summary gives each station's counts. A row the record does not
// take, or does not confirm within RecordDeadline, goes to a CSV file beside it,
// and the line stops.
class Batch : public QObject {
    Q_OBJECT
public:
    // context: the program's, whose options name the stations.
    explicit Batch(CliContext& context);
    ~Batch() override;

    // 0 when every module passed, 7 when one did not; 6 when the record or the
    // project cannot be used; 2 when two stations name one device.
    // project: the project file as opened, before any module.
    int Run(const ModuleConfiguration& project);

    // What stations share, from their threads.
    bool Stopping() const { return m_stopping; }
    // Stops every station after its module under way.
    void Stop();
    // The row in the record before this returns (or in the fallback file, and
    // the line stops); false when it is in neither (it is then on standard
    // error). Called from the stations' threads, one row at a time; a Ctrl-C
    // meanwhile is seen at once.
    bool Record(const ProductionRecord& record);

    // How long the record has for each call (opening, a row) before the row
    // goes to the fallback file.
    static constexpr std::chrono::seconds RecordDeadline{15};
    QString OperatorName() const { return m_operator; }
    // The question for each module's serial number, when asked for.
    SerialPrompt* Prompt() const { return m_prompt.get(); }

private:
    struct Station {
        QString name;
        int16_t port = 0;
        BatchStation* running = nullptr;
        int done = 0;
        int passed = 0;
        bool projectLost = false;
    };

    // Refuses two stations on one device (exit status 2, said).
    int OneStationEachDevice();
    // Opens the record; an exit status other than 0 when it cannot be used.
    int OpenRecord();

    void RunStation(Station& station);

    CliContext& m_context;
    CliOptions m_options;
    RecordTarget m_target;
    std::unique_ptr<RecordSink> m_record;
    // Set when the record stopped taking rows: later rows go to the fallback.
    std::unique_ptr<RecordSink> m_fallback;
    bool m_recordFailed = false;
    QMutex m_recording; // one row at a time, the fallback's opening with it
    QString m_operator;
    std::atomic<bool> m_stopping = false;
    std::unique_ptr<SerialPrompt> m_prompt;
    QMutex m_stations;
    QList<Station> m_station;
};
