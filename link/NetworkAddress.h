#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A port that names a network address instead of a serial device:
//   tcp://HOST:PORT           Modbus RTU carried unchanged over a TCP connection
//                             (the raw mode of serial device servers)
//   modbus-tcp://HOST[:PORT]  Modbus TCP to a gateway in front of the module
//                             (port 502 unless given)
// HOST is a name, an IPv4 address or an IPv6 address in brackets.
struct NetworkAddress {
    enum class Framing { Rtu, ModbusTcp };
    static constexpr uint16_t ModbusTcpPort = 502;

    Framing framing = Framing::Rtu;
    QString host;
    uint16_t port = 0;

    // Whether the text is meant as a network address (its scheme is one of the
    // two), well formed or not.
    static bool IsNetwork(const QString& text);
    // The address the text names; nothing for a device path or a malformed address.
    static std::optional<NetworkAddress> Parse(const QString& text);
    // "HOST:PORT", with brackets around an IPv6 host.
    QString Endpoint() const;
};
