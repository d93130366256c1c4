#include "exchange/PortProbe.h"

#include "exchange/ModuleLine.h"
#include "link/NetworkAddress.h"
#include "link/SerialPortControl.h"

// Each port asked is a line of its own, on a control that knows only its device.
struct PortProbe::Line {
    explicit Line(const QString& device)
        : control(nullptr, [device](int16_t) { return device; }), line(&control, 1)
    {
    }
    // Why the port failed, named as the list names it rather than by the number the
    // control was given to reach it.
    static LinkFault Named(LinkFault fault, const SerialPortEntry& entry)
    {
        fault.port = entry.Name();
        fault.network = NetworkAddress::IsNetwork(entry.device);
        if (!fault.device.isEmpty())
            fault.device = entry.Name();
        return fault;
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
            const SerialPortEntry& entry = m_results[index].entry;
            switch (outcome.kind) {
            case Kind::Success: Done(index, Result::Answer::Module); break;
            case Kind::RejectedReply: Done(index, Result::Answer::BadReply); break;
            case Kind::PortFailed: {
                // A port that does not open says so before anything is sent.
                LinkFault fault;
                fault.reason = LinkFault::Reason::PortError;
                fault.detail = outcome.text;
                Done(index, Result::Answer::NotOpened, Line::Named(fault, entry));
                break;
            }
            default: {
                // A port that failed as it opened did not open; a line closed later
                // is one that did not answer.
                const LinkFault fault = Line::Named(outcome.fault, entry);
                Done(index,
                     fault.IsPortFailure() ? Result::Answer::NotOpened : Result::Answer::NoAnswer,
                     fault);
                break;
            }
            }
        });
        exchange.Probe(AnswerTimeout);
    }
}

void PortProbe::Done(int index, Result::Answer answer, const LinkFault& fault)
{
    Line& line = *m_lines[size_t(index)];
    if (line.done)
        return;
    line.done = true;
    m_results[index].answer = answer;
    m_results[index].fault = fault;
    if (--m_pending == 0)
        emit finished();
}
