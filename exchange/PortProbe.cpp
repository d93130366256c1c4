#include "exchange/PortProbe.h"

#include "link/ComByte.h"
#include "link/ModbusFrame.h"
#include "link/ModbusMaster.h"
#include "link/NetworkAddress.h"
#include "link/SerialPortControl.h"
#include "model/RegisterCoding.h"
#include "model/RegisterMap.h"

#include <QEventLoop>

struct PortProbe::Line {
    explicit Line(const QString& device)
        : control(nullptr, [device](int16_t) { return device; }), master([](const QString&) {})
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
    ComByte channel;
    ModbusMaster master;
    bool done = false;
};

PortProbe::PortProbe(QObject* parent) : QObject(parent) {}

PortProbe::~PortProbe()
{
    for (const std::unique_ptr<Line>& line : m_lines)
        line->channel.PortClose();
}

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
    for (int index = 0; index < int(m_lines.size()); ++index) {
        Line& line = *m_lines[size_t(index)];
        connect(&line.channel, qOverload<const QByteArray&, int16_t>(&ComByte::Ricezione), this,
                [this, index](const QByteArray& bbyte, int16_t dimensione) {
            const std::optional<uint16_t> word = RegisterCoding::Word(bbyte, 0);
            if (!ModbusFrame::AcceptReply(bbyte, dimensione, false) || dimensione < 7 || !word) {
                Done(index, Result::Answer::BadReply);
                return;
            }
            m_results[index].firmware = *word;
            Done(index, Result::Answer::Module);
        });
        connect(&line.channel, &ComByte::Errore, this, [this, index](int32_t, const QString&) {
            const LinkFault fault =
                Line::Named(m_lines[size_t(index)]->channel.Fault(), m_results[index].entry);
            // A port that does not open says so before anything is sent; a line
            // closed later is one that did not answer.
            if (fault.IsPortFailure())
                Done(index, Result::Answer::NotOpened, fault);
            else
                Done(index, Result::Answer::NoAnswer, fault);
        });
        line.channel.setFastReplies(true);
        try {
            line.channel.Init(&line.control, QStringLiteral("9600,N,8,1"), 1, AnswerTimeout);
        } catch (const CommError& error) {
            LinkFault fault;
            fault.reason = LinkFault::Reason::PortError;
            fault.detail = error.Description();
            Done(index, Result::Answer::NotOpened, Line::Named(fault, m_results[index].entry));
            continue;
        }
        if (!line.done)
            line.master.ReadRegisters(&line.channel, ModbusFrame::SlaveAddress,
                                      RegisterMap::Firmware, 1);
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
    line.channel.PortOpen(false);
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
