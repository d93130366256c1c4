#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// Which device a port number names: COM1-COM4 are /dev/ttyS0-3, COM5-COM12
// /dev/ttyUSB0-7 and COM13-COM20 /dev/ttyACM0-7, unless the caller's port map
// (the settings file's [PORTS] section) maps the port elsewhere
// (COM7=/dev/serial/by-id/...).
namespace PortTable {

constexpr int16_t FirstPort = 1;
constexpr int16_t LastPort = 255;
constexpr int16_t LastFixedPort = 20;

// The fixed table's device of the port, "" outside COM1-COM20.
QString FixedDevice(int16_t port);
// The device a port is mapped to by the caller's settings ([PORTS]), "" for none.
using PortMap = std::function<QString(int16_t port)>;

// The device of the port: the one set for this process, else the port map's
// entry, else the fixed table.
QString Device(int16_t port, const PortMap& ports);
// Names the port's device for this process only, ahead of the settings file (a
// port given as a device path on the command line).
void SetDevice(int16_t port, const QString& device);
// How messages name the port: its number, or the device path when one was set
// for this process (the number then stands for nothing the user chose).
QString Name(int16_t port);

} // namespace PortTable
