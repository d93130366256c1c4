/*
 * Lists the ports a user can choose from: the system's serial ports with what their adapters
 * report, then the port map's own entries, each with its device, stable name and lowest port
 * number. Devices are compared by canonical path, so a link and its target make one entry, while
 * network addresses are compared as written. numbersOf scans every port number once per listing,
 * and its result serves every entry.
 */
#include "link/SerialPortList.h"

#include "link/NetworkAddress.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>

#include <algorithm>

namespace {

// The device a name leads to (a link followed), or the name itself for an address.
QString resolved(const QString& name)
{
    if (NetworkAddress::IsNetwork(name))
        return name;
    // canonicalFilePath is empty for a path that does not exist, which then stands as written.
    const QString canonical = QFileInfo(name).canonicalFilePath();
    return canonical.isEmpty() ? name : canonical;
}

QString stableNameOf(const QString& device, const QString& stableNames)
{
    const QString target = resolved(device);
    // System is included so that entries naming device nodes are listed; the first match in name
    // order wins.
    const QFileInfoList links =
        QDir(stableNames).entryInfoList(QDir::System | QDir::Files, QDir::Name);
    for (const QFileInfo& link : links)
        if (link.canonicalFilePath() == target)
            return link.absoluteFilePath();
    return {};
}

// The lowest port number that names each device (the port map is asked once a port).
QHash<QString, int16_t> numbersOf(const PortTable::PortMap& ports)
{
    QHash<QString, int16_t> numbers;
    // Counting down, each lower number overwrites a higher one: COM5 and COM7 both naming
    // /dev/ttyUSB0 leave 5.
    for (int16_t port = PortTable::LastPort; port >= PortTable::FirstPort; --port) {
        const QString named = PortTable::Device(port, ports);
        if (!named.isEmpty())
            numbers.insert(resolved(named), port);
    }
    return numbers;
}

SerialPortEntry describe(const QString& device, const QHash<QString, int16_t>& numbers,
                         const QString& stableNames)
{
    SerialPortEntry entry;
    entry.device = device;
    if (!NetworkAddress::IsNetwork(device))
        entry.stableName = stableNameOf(device, stableNames);
    // A device no port number names gets 0.
    entry.port = numbers.value(resolved(device));
    return entry;
}

} // namespace

// A manufacturer "FTDI" with a product "FTDI FT232R" gives "FTDI FT232R", and with serial number X
// "FTDI FT232R, serial X"; a serial number alone gives "serial X".
QString SerialPortEntry::Description() const
{
    QStringList parts;
    const QString maker = manufacturer.trimmed();
    const QString name = product.trimmed();
    // Many adapters repeat their maker in their product's name.
    if (!maker.isEmpty() && !name.startsWith(maker, Qt::CaseInsensitive))
        parts << maker;
    if (!name.isEmpty())
        parts << name;
    QString text = parts.join(QLatin1Char(' '));
    if (!serialNumber.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("serial ") +
                serialNumber;
    return text;
}

namespace SerialPortList {

SerialPortEntry Describe(const QString& device, const PortTable::PortMap& ports,
                         const QString& stableNames)
{
    return describe(device, numbersOf(ports), stableNames);
}

QList<SerialPortEntry> Available(const PortTable::PortMap& ports, const QString& stableNames)
{
    const QHash<QString, int16_t> numbers = numbersOf(ports);
    QList<SerialPortEntry> entries;
    QStringList seen;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        SerialPortEntry entry = describe(info.systemLocation(), numbers, stableNames);
        entry.manufacturer = info.manufacturer();
        entry.product = info.description();
        entry.serialNumber = info.serialNumber();
        // Recorded by canonical path, so the port map's entry for the same device is skipped
        // below.
        seen << resolved(entry.device);
        entries << entry;
    }
    // The settings' own ports: a pty, a device by its stable name, a network address.
    for (int16_t port = PortTable::FirstPort; port <= PortTable::LastPort; ++port) {
        const QString mapped = ports ? ports(port).trimmed() : QString();
        if (mapped.isEmpty() || seen.contains(resolved(mapped)))
            continue;
        // A mapped path that does not exist is left out; a network address is kept without any
        // check.
        if (!NetworkAddress::IsNetwork(mapped) && !QFileInfo::exists(mapped))
            continue;
        seen << resolved(mapped);
        entries << describe(mapped, numbers, stableNames);
    }
    // Unnumbered entries sort as 256, after every real port; stable_sort keeps discovery order
    // among equal numbers.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        return (a.port ? a.port : PortTable::LastPort + 1) <
               (b.port ? b.port : PortTable::LastPort + 1);
    });
    return entries;
}

} // namespace SerialPortList
