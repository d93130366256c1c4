#include "program/OutcomeMessage.h"

#include "exchange/LinkFaultText.h"
#include "model/ConfigurationCodec.h"
#include "model/ConfigurationFields.h"

namespace {

// Texts of the string table beyond the module's original ones.
constexpr int PortFailedText = 56;
constexpr int TestPortLostText = 75;
constexpr int FieldNotSentText = 91;
constexpr int OutputForcedText = 92;
constexpr int LineHintText = 94;

QString lines(const QString& first, const QString& second)
{
    return first + QStringLiteral("\r\n") + second;
}

} // namespace

QString OutcomeMessage::Caption(const QString& key, const TextLookup& text)
{
    const ConfigurationFields::Field* field = ConfigurationFields::Find(key);
    if (!field || !field->caption)
        return key;
    QString caption = text(field->caption).trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

OutcomeMessage OutcomeMessage::Of(const ExchangeOutcome& outcome, const TextLookup& text,
                                  const ModuleConfiguration& configuration)
{
    using Kind = ExchangeOutcome::Kind;
    OutcomeMessage said;
    said.outputForced = outcome.outputForced;
    switch (outcome.kind) {
    case Kind::Success:
    case Kind::Stopped:
    case Kind::Declined: break;
    case Kind::NoAnswer:
    case Kind::LineError:
        said.log << LinkFaultText::LogLine(outcome.fault, text);
        said.message = LinkFaultText::Message(outcome.fault, text);
        break;
    case Kind::PortFailed:
        if (outcome.job != ExchangeOutcome::Job::Test) {
            said.message = lines(text(PortFailedText), text(LineHintText));
            said.log << text(PortFailedText);
        } else if (outcome.started) {
            said.log << QStringLiteral("Test: ") + text(TestPortLostText);
        }
        break;
    case Kind::RejectedReply:
    case Kind::FieldNotCoded: {
        if (outcome.job == ExchangeOutcome::Job::Upload && outcome.field >= 0)
            said.key = ConfigurationCodec::KeyOfStep(configuration, outcome.field);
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
