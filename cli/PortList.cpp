#include "cli/PortList.h"

#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "exchange/PortProbe.h"
#include "link/SerialPortList.h"
#include "model/RegisterCoding.h"

#include <algorithm>

namespace {

using Answer = PortProbe::Result::Answer;

QString answerText(const PortProbe::Result& result)
{
    switch (result.answer) {
    case Answer::Module:
        return QStringLiteral("module, firmware ") +
               RegisterCoding::FirmwareText(result.firmware.value_or(0));
    case Answer::NoAnswer: return QStringLiteral("no answer");
    case Answer::BadReply: return QStringLiteral("bad reply");
    case Answer::NotOpened:
        return QStringLiteral("not opened: ") +
               QString(result.error).replace(QLatin1Char('\r'), ' ');
    }
    return {};
}

} // namespace

namespace PortList {

int Run(const PortTable::PortMap& ports, bool probe)
{
    const QList<SerialPortEntry> entries = SerialPortList::Available(ports);
    QList<PortProbe::Result> results;
    if (probe) {
        PortProbe prober;
        results = prober.Run(entries);
    }
    for (int index = 0; index < entries.size(); ++index) {
        const SerialPortEntry& entry = entries.at(index);
        QStringList columns{entry.port ? QStringLiteral("COM%1").arg(entry.port)
                                       : QStringLiteral("-"),
                            entry.Name(), entry.device, entry.Description()};
        if (probe)
            columns << answerText(results.at(index));
        Console::Out(columns.join(QLatin1Char('\t')));
    }
    if (!probe)
        return ExitSuccess;
    const bool found = std::any_of(results.cbegin(), results.cend(), [](const auto& result) {
        return result.answer == Answer::Module;
    });
    return found ? ExitSuccess : ExitNoAnswer;
}

} // namespace PortList
