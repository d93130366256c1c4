#include "program/OutcomeMessage.h"

#include "exchange/LinkFaultText.h"
#include "model/ChoiceTables.h"
#include "model/ConfigurationFields.h"

#include <QHash>

namespace {

// Texts of the string table beyond the module's original ones.
constexpr int PortFailedText = 56;
constexpr int TestPortLostText = 75;
constexpr int FieldNotSentText = 91;
constexpr int OutputForcedText = 92;
constexpr int LineHintText = 94;
constexpr int PartlyWrittenText = 4350;
constexpr int NotHeldText = 4353;
constexpr int OutsideLimitsText = 4355;
constexpr int BusyText = 4360;

QString lines(const QString& first, const QString& second)
{
    return first + QStringLiteral("\r\n") + second;
}

} // namespace

QString OutcomeMessage::Caption(const QString& key, const TextLookup& text)
{
    // The editor shows the input's and the output's scale under one caption
    // each, told apart by their frames; a message names the section.
    static const QHash<QString, int> bySection{{QStringLiteral("MinimoIN"), 4361},
                                               {QStringLiteral("MassimoIN"), 4362},
                                               {QStringLiteral("IS_OUT"), 4363},
                                               {QStringLiteral("FS_OUT"), 4364}};
    if (const int qualified = bySection.value(key))
        return text(qualified);
    const ConfigurationFields::Field* field = ConfigurationFields::Find(key);
    if (!field || !field->caption)
        return key;
    return ChoiceTables::WithoutColon(text(field->caption));
}

QString OutcomeMessage::NotHeld(const QString& key, const QString& module, const QString& held,
                                const TextLookup& text)
{
    return text(NotHeldText).arg(Caption(key, text), module, held);
}

QString OutcomeMessage::OutsideLimits(const QString& line, const TextLookup& text)
{
    return line + QStringLiteral(" (") + text(OutsideLimitsText) + QLatin1Char(')');
}

OutcomeMessage OutcomeMessage::Of(const ExchangeOutcome& outcome, const TextLookup& text,
                                  const QString& fieldKey)
{
    OutcomeMessage said = Failure(outcome, text, fieldKey);
    // Whatever ended it, an upload cut short leaves a module that must be written again.
    if (outcome.partlyWritten) {
        said.partlyWritten = true;
        said.log << text(PartlyWrittenText);
        said.message = said.message.isEmpty() ? text(PartlyWrittenText)
                                              : lines(said.message, text(PartlyWrittenText));
        said.critical = true;
    }
    return said;
}

OutcomeMessage OutcomeMessage::Failure(const ExchangeOutcome& outcome, const TextLookup& text,
                                       const QString& fieldKey)
{
    using Kind = ExchangeOutcome::Kind;
    OutcomeMessage said;
    said.outputForced = outcome.outputForced;
    // A gateway that cannot reach the module is said plainly, with its exception code.
    if (const int gateway = outcome.GatewayTextNumber()) {
        said.message =
            text(gateway).arg(QStringLiteral("0x") +
                              QString::number(outcome.number, 16).toUpper().rightJustified(2, '0'));
        said.log << said.message;
        said.critical = true;
        return said;
    }
    switch (outcome.kind) {
    case Kind::Success:
    case Kind::Stopped:
    case Kind::Declined: break;
    case Kind::NoAnswer:
    case Kind::LineError:
        said.log << LinkFaultText::LogLine(outcome.fault, text);
        said.message = LinkFaultText::Message(outcome.fault, text);
        said.critical = true;
        break;
    case Kind::PortFailed:
        if (outcome.job != ExchangeOutcome::Job::Test) {
            said.message = lines(text(PortFailedText), text(LineHintText));
            said.log << text(PortFailedText);
            said.critical = true;
        } else if (outcome.started) {
            said.log << QStringLiteral("Test: ") + text(TestPortLostText);
        }
        break;
    case Kind::Busy:
        // The line is sound: it is only taken by another job.
        said.message = text(BusyText);
        said.log << said.message;
        break;
    case Kind::UnknownInputType:
        // The module's value is at fault, not the line: no advice on the wiring.
        said.message = text(outcome.TextNumber()).arg(outcome.number);
        said.log << said.message;
        said.critical = true;
        break;
    case Kind::RejectedReply:
    case Kind::FieldNotCoded: {
        said.critical = true;
        if (outcome.job == ExchangeOutcome::Job::Upload && outcome.field >= 0)
            said.key = fieldKey;
        // A field named is the technician's to mend; the line is not at fault.
        if (said.key.isEmpty()) {
            const QString reason = text(outcome.TextNumber());
            said.log << reason;
            said.message = lines(reason, text(LineHintText));
        } else {
            const QString reason = text(FieldNotSentText).arg(Caption(said.key, text));
            said.log << reason + QStringLiteral(" (") + said.key + QLatin1Char(')');
            said.message = reason;
        }
        break;
    }
    }
    return said;
}
