#include "cli/DeadlineRecord.h"

#include <future>

namespace {

// How long a call cut short may take to return its failure.
constexpr std::chrono::seconds CutGrace{5};

} // namespace

DeadlineRecord::DeadlineRecord(std::unique_ptr<RecordSink> sink,
                               std::chrono::milliseconds deadline, const QString& timedOut)
    : m_sink(std::move(sink)), m_deadline(deadline), m_timedOut(timedOut)
{
    m_thread.setObjectName(QStringLiteral("record"));
    m_worker.moveToThread(&m_thread);
    m_thread.start();
}

DeadlineRecord::~DeadlineRecord()
{
    // A database connection is closed on the thread that used it.
    QMetaObject::invokeMethod(&m_worker, [this] { m_sink.reset(); }, Qt::QueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

template <typename Result>
std::optional<Result> DeadlineRecord::Call(const std::function<Result()>& call)
{
    const auto done = std::make_shared<std::promise<Result>>();
    std::future<Result> result = done->get_future();
    QMetaObject::invokeMethod(
        &m_worker, [done, call] { done->set_value(call()); }, Qt::QueuedConnection);
    if (result.wait_for(m_deadline) == std::future_status::timeout) {
        // Cut short, the call returns its failure at once; what it did in the
        // meantime (a commit that made it after all) still counts.
        m_sink->Interrupt();
        if (result.wait_for(CutGrace) == std::future_status::timeout) {
            m_error = m_timedOut;
            return std::nullopt;
        }
        const Result late = result.get();
        m_error = m_timedOut;
        return late;
    }
    const Result now = result.get();
    m_error = m_sink->Error();
    return now;
}

RecordSink::Opening DeadlineRecord::Open()
{
    return Call<Opening>([this] { return m_sink->Open(); }).value_or(Opening::Unreachable);
}

bool DeadlineRecord::Append(const ProductionRecord& record)
{
    return Call<bool>([this, record] { return m_sink->Append(record); }).value_or(false);
}
