/*
 * Lists the serial ports known to SerialPortList for the given port map, and with probe, asks each
 * one through PortProbe, blocking until the probe finishes. Each port becomes one tab-separated
 * line, or one JSON object with --json. Without probe the exit status is always success. With
 * probe it is success only when at least one port answered as a module, so an empty list gives
 * ExitNoAnswer.
 */
#include "cli/PortList.h"

#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "cli/JobWait.h"
#include "cli/JsonLine.h"
#include "exchange/LinkFaultText.h"
#include "exchange/PortProbe.h"
#include "link/SerialPortList.h"
#include "model/RegisterCoding.h"

#include <algorithm>

namespace {

using Answer = PortProbe::Result::Answer;

QString answerText(const PortProbe::Result& result, const LinkFaultText::Lookup& text)
{
    switch (result.answer) {
    case Answer::Module:
        // A module answer with no firmware value is written as firmware 0.
        return QStringLiteral("module, firmware ") +
               RegisterCoding::FirmwareText(result.firmware.value_or(0));
    case Answer::NoAnswer: return QStringLiteral("no answer");
    case Answer::BadReply: return QStringLiteral("bad reply");
    case Answer::NotOpened:
        return QStringLiteral("not opened: ") + LinkFaultText::LogLine(result.fault, text);
    }
    return {};
}

QString answerName(Answer answer)
{
    switch (answer) {
    case Answer::Module: return QStringLiteral("module");
    case Answer::NoAnswer: return QStringLiteral("no-answer");
    case Answer::BadReply: return QStringLiteral("bad-reply");
    case Answer::NotOpened: return QStringLiteral("not-opened");
    }
    return {};
}

QJsonObject portObject(const SerialPortEntry& entry, const PortProbe::Result* probed,
                       const LinkFaultText::Lookup& text)
{
    const QJsonValue none(QJsonValue::Null);
    // Port number 0 becomes JSON null here and "-" in the text line.
    QJsonObject object{{QStringLiteral("port"), entry.port ? QJsonValue(entry.port) : none},
                       {QStringLiteral("name"), entry.Name()},
                       {QStringLiteral("device"), entry.device},
                       {QStringLiteral("manufacturer"), entry.manufacturer},
                       {QStringLiteral("product"), entry.product},
                       {QStringLiteral("serial_number"), entry.serialNumber}};
    if (!probed)
        return object;
    object.insert(QStringLiteral("answer"), answerName(probed->answer));
    // JSON keeps only the low byte of the firmware word. For example, 0x0C0C gives 12, while the
    // text line formats the whole word through FirmwareText.
    object.insert(QStringLiteral("firmware"),
                  probed->firmware ? QJsonValue(*probed->firmware & 0xFF) : none);
    object.insert(QStringLiteral("error"),
                  probed->answer == Answer::NotOpened
                      ? QJsonValue(LinkFaultText::LogLine(probed->fault, text))
                      : none);
    return object;
}

} // namespace

namespace PortList {

int Run(const PortTable::PortMap& ports, bool probe, bool json, const LinkFaultText::Lookup& text)
{
    const QList<SerialPortEntry> entries = SerialPortList::Available(ports);
    QList<PortProbe::Result> results;
    if (probe) {
        PortProbe prober;
        // The probe is started inside Until, which waits for finished. Results are read by the
        // same index as entries, so each result must line up with its entry.
        JobWait::Until(&prober, &PortProbe::finished, [&] { prober.Start(entries); });
        results = prober.Results();
    }
    for (int index = 0; index < entries.size(); ++index) {
        const SerialPortEntry& entry = entries.at(index);
        if (json) {
            JsonLine::Out(portObject(entry, probe ? &results.at(index) : nullptr, text));
            continue;
        }
        QStringList columns{entry.port ? QStringLiteral("COM%1").arg(entry.port)
                                       : QStringLiteral("-"),
                            entry.Name(), entry.device, entry.Description()};
        if (probe)
            columns << answerText(results.at(index), text);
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
