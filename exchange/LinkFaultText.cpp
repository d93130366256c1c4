#include "exchange/LinkFaultText.h"

namespace LinkFaultText {

namespace {

using Reason = LinkFault::Reason;

constexpr int DeviceGoneText = 99;
constexpr int LineHintText = 94;
constexpr int PortText = 4001;
constexpr int NetworkPortText = 4018;
constexpr int NetworkHintText = 4108;

// The entry that words a reason; its %1 is the port with its device, its %2 the
// system's own words.
int ReasonText(Reason reason)
{
    switch (reason) {
    // An outcome that names no reason is one that timed out waiting.
    case Reason::None:
    case Reason::Timeout: return 4002;
    case Reason::Break: return 4003;
    case Reason::Framing: return 4004;
    case Reason::Overrun: return 4005;
    case Reason::ReceiveOverflow: return 4006;
    case Reason::Parity: return 4007;
    case Reason::TransmitFull: return 4008;
    case Reason::PortState: return 4009;
    case Reason::DeviceGone: return DeviceGoneText;
    case Reason::ConnectionClosed: return 4105;
    case Reason::DeviceNotFound: return 4010;
    case Reason::AccessDenied: return 4011;
    case Reason::PortInUse: return 4012;
    case Reason::NoDevice: return 4013;
    case Reason::SettingsRefused: return 4014;
    case Reason::AddressInvalid: return 4101;
    case Reason::HostNotFound: return 4102;
    case Reason::ConnectionRefused: return 4103;
    case Reason::HostNotAnswering: return 4104;
    case Reason::PortError: return 4015;
    case Reason::SendRefused: return 4016;
    case Reason::UnexpectedBytes: return 4017;
    }
    return 4002;
}

// Reasons whose own text says what to check.
bool CarriesAdvice(Reason reason)
{
    switch (reason) {
    case Reason::AccessDenied:
    case Reason::DeviceGone:
    case Reason::ConnectionClosed:
    case Reason::AddressInvalid:
    case Reason::HostNotFound:
    case Reason::ConnectionRefused:
    case Reason::HostNotAnswering: return true;
    default: return false;
    }
}

} // namespace

QStringList Lines(const LinkFault& fault, const Lookup& text)
{
    QStringList lines;
    // A network port is named whatever failed: its address is what the user checks.
    if (fault.network)
        lines << text(NetworkPortText).arg(fault.port);
    else if ((fault.IsPortFailure() || fault.reason == Reason::DeviceGone) && !fault.port.isEmpty())
        lines << text(PortText).arg(fault.port);
    const QString reason = text(ReasonText(fault.reason));
    const QString subject = fault.device.isEmpty() ? fault.port : fault.device;
    if (reason.contains(QLatin1String("%2")))
        return lines << reason.arg(subject, fault.detail);
    return lines << (reason.contains(QLatin1String("%1")) ? reason.arg(subject) : reason);
}

QString Message(const LinkFault& fault, const Lookup& text)
{
    QStringList lines = Lines(fault, text);
    if (!CarriesAdvice(fault.reason))
        lines << text(fault.network ? NetworkHintText : LineHintText);
    return lines.join(QStringLiteral("\r\n"));
}

QString LogLine(const LinkFault& fault, const Lookup& text)
{
    return Lines(fault, text).join(QStringLiteral(" - "));
}

} // namespace LinkFaultText
