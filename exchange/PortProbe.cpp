#include "exchange/PortProbe.h"

#include "exchange/ModuleLine.h"
#include "link/SerialPortControl.h"

#include <QEventLoop>

// Each port asked is a line of its own, on a control that knows only its device.
struct PortProbe::Line {
    explicit Line(const QString& device)
        : control(nullptr, [device](int16_t) { return device; }), line(&control, 1)
    {
    }
    SerialPortControl control;
    ModuleLine line;
    bool done = false;
};

PortProbe::PortProbe(QObject* parent) : QObject(parent) {}

PortProbe::~PortProbe() = default;

void PortProbe::Start(const QList<SerialPortEntry>& entries)
{
    m_lines.clear();
    m_results.clear();
    m_pending = int(entries.size());
    for (const SerialPortEntry& entry : entries) {
        m_results << Result{entry};
        m_lines.push_back(std::make_unique<Line>(entry.device));
    }
    if (entries.isEmpty()) {
        emit finished();
        return;
    }
    using Kind = ExchangeOutcome::Kind;
    for (int index = 0; index < int(m_lines.size()); ++index) {
        ModuleExchange& exchange = m_lines[size_t(index)]->line.Exchange();
        connect(&exchange, &ModuleExchange::firmwareRead, this,
                [this, index](uint16_t firmware) { m_results[index].firmware = firmware; });
        connect(&exchange, &ModuleExchange::ended, this,
                [this, index](const ExchangeOutcome& outcome) {
            switch (outcome.kind) {
            case Kind::Success: Done(index, Result::Answer::Module); break;
            case Kind::RejectedReply: Done(index, Result::Answer::BadReply); break;
            // A port that does not open says so before anything is sent.
            case Kind::PortFailed: Done(index, Result::Answer::NotOpened, outcome.text); break;
            case Kind::LineError:
                Done(index, outcome.openError ? Result::Answer::NotOpened : Result::Answer::NoAnswer,
                     outcome.text);
                break;
            default: Done(index, Result::Answer::NoAnswer, outcome.text); break;
            }
        });
        exchange.Probe(AnswerTimeout);
    }
}

void PortProbe::Done(int index, Result::Answer answer, const QString& error)
{
    Line& line = *m_lines[size_t(index)];
    if (line.done)
        return;
    line.done = true;
    m_results[index].answer = answer;
    m_results[index].error = error;
    if (--m_pending == 0)
        emit finished();
}

QList<PortProbe::Result> PortProbe::Run(const QList<SerialPortEntry>& entries)
{
    QEventLoop loop;
    connect(this, &PortProbe::finished, &loop, &QEventLoop::quit);
    Start(entries);
    if (Running())
        loop.exec();
    return m_results;
}
