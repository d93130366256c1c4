/*
 * Maps a port number to a device path in three layers: a process-wide table filled by SetDevice,
 * then the caller's port map, then fixed ranges. The process table also changes how Name reports a
 * port.
 */
#include "link/PortTable.h"

#include <QHash>

namespace PortTable {

namespace {
QHash<int16_t, QString> processDevices;
} // namespace

QString FixedDevice(int16_t port)
{
    // Each range counts from zero: port 3 gives /dev/ttyS2, port 7 /dev/ttyUSB2 and port 15
    // /dev/ttyACM2.
    if (port >= 1 && port <= 4)
        return QStringLiteral("/dev/ttyS%1").arg(port - 1);
    if (port >= 5 && port <= 12)
        return QStringLiteral("/dev/ttyUSB%1").arg(port - 5);
    if (port >= 13 && port <= LastFixedPort)
        return QStringLiteral("/dev/ttyACM%1").arg(port - 13);
    return QString();
}

QString Device(int16_t port, const PortMap& ports)
{
    if (const auto set = processDevices.constFind(port); set != processDevices.cend())
        return *set;
    // A map entry of only spaces counts as none and falls back to the fixed table, so a port above
    // 20 with no entry names no device.
    const QString mapped = ports ? ports(port).trimmed() : QString();
    return mapped.isEmpty() ? FixedDevice(port) : mapped;
}

void SetDevice(int16_t port, const QString& device)
{
    processDevices.insert(port, device);
}

QString Name(int16_t port)
{
    return processDevices.value(port, QString::number(port));
}

} // namespace PortTable
