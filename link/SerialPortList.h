#pragma once

#include "link/PortTable.h"

#include <QList>
#include <QString>

#include <cstdint>

// The ports a technician can choose from: the serial ports of this machine with
// what their adapters say of themselves, and the ports the settings file maps
// ([PORTS]), network addresses and other devices included.
struct SerialPortEntry {
    // The device (/dev/ttyUSB0) or the network address.
    QString device;
    // The name that stays with the adapter whatever the order it was plugged in
    // (/dev/serial/by-id/...); empty where there is none.
    QString stableName;
    QString manufacturer;
    QString product;
    QString serialNumber;
    // The port number that names it (the fixed table or the settings); 0 for none.
    int16_t port = 0;

    // What the adapter says of itself in one line ("FTDI FT232R USB UART, serial
    // A50285BI"); empty for a port that says nothing.
    QString Description() const;
    // The name a port entry, or --port, takes: the stable name where there is one.
    QString Name() const { return stableName.isEmpty() ? device : stableName; }
};

namespace SerialPortList {

constexpr const char* StableNameFolder = "/dev/serial/by-id";

// The machine's serial ports, then the settings' other ports, in order of their
// numbers (unnumbered last). `stableNames` is the folder of stable names.
QList<SerialPortEntry>
Available(const PortTable::PortMap& ports,
          const QString& stableNames = QString::fromLatin1(StableNameFolder));

// The entry of one device: its stable name from the folder, its number from the table.
SerialPortEntry Describe(const QString& device, const PortTable::PortMap& ports,
                         const QString& stableNames);

} // namespace SerialPortList
