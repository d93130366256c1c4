#pragma once

#include "cli/RecordSink.h"

#include <QObject>
#include <QThread>

#include <chrono>
#include <functional>
#include <memory>

// A record whose every call runs on a thread of its own and is given a
// deadline, so that a database that stops answering (a stuck server, a cut
// network) never holds the caller: a call not done in time is cut short
// (RecordSink::Interrupt) and counts as failed. Calls come one at a time, from
// any thread.
class DeadlineRecord : public RecordSink {
public:
    // timedOut: the reason Error() gives for a call that ran out of time.
    DeadlineRecord(std::unique_ptr<RecordSink> sink, std::chrono::milliseconds deadline,
                   const QString& timedOut);
    ~DeadlineRecord() override;
    DeadlineRecord(const DeadlineRecord&) = delete;
    DeadlineRecord& operator=(const DeadlineRecord&) = delete;

    Opening Open() override;
    bool Append(const ProductionRecord& record) override;
    QString Error() const override { return m_error; }

private:
    // The call's result, or none when it ran out of time.
    template <typename Result>
    std::optional<Result> Call(const std::function<Result()>& call);

    std::unique_ptr<RecordSink> m_sink; // used on m_thread only
    std::chrono::milliseconds m_deadline;
    QString m_timedOut;
    QString m_error;
    QThread m_thread;
    QObject m_worker; // lives on m_thread: the calls' receiver
};
