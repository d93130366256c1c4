#include "link/NetworkAddress.h"

#include <QUrl>

namespace {
const QString RtuScheme = QStringLiteral("tcp");
const QString ModbusTcpScheme = QStringLiteral("modbus-tcp");
} // namespace

bool NetworkAddress::IsNetwork(const QString& text)
{
    const QString scheme = text.trimmed().section(QStringLiteral("://"), 0, 0).toLower();
    return text.contains(QStringLiteral("://")) &&
           (scheme == RtuScheme || scheme == ModbusTcpScheme);
}

std::optional<NetworkAddress> NetworkAddress::Parse(const QString& text)
{
    if (!IsNetwork(text))
        return std::nullopt;
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // Anything beyond host and port (a path, a user, a query) is not an address
    // this program can use: refused rather than ignored.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() ||
        !(url.path().isEmpty() || url.path() == QLatin1String("/")) || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    NetworkAddress address;
    address.framing = url.scheme().toLower() == RtuScheme ? Framing::Rtu : Framing::ModbusTcp;
    address.host = url.host();
    const int port = url.port(address.framing == Framing::ModbusTcp ? ModbusTcpPort : -1);
    // A serial device server has no standard port: tcp:// must name one.
    if (port <= 0 || port > 65535)
        return std::nullopt;
    address.port = uint16_t(port);
    return address;
}

QString NetworkAddress::Endpoint() const
{
    const QString shownHost =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shownHost + QLatin1Char(':') + QString::number(port);
}
