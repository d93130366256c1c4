#include "link/ModbusCrc.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

// Table A holds the low byte, table B the high byte of the CRC remainder of each
// byte value (shift right, XOR 0xA001 after every 1 bit shifted out).
struct CrcTables {
    std::array<uint8_t, 256> a{};
    std::array<uint8_t, 256> b{};
};

constexpr CrcTables makeTables()
{
    CrcTables tables;
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1u) ? (value >> 1) ^ 0xA001u : value >> 1;
        tables.a[i] = static_cast<uint8_t>(value & 0xFFu);
        tables.b[i] = static_cast<uint8_t>(value >> 8);
    }
    return tables;
}

constexpr CrcTables crcTables = makeTables();
static_assert(crcTables.a[1] == 0xC1 && crcTables.a[7] == 0x41);
static_assert(crcTables.b[1] == 0xC0 && crcTables.b[7] == 0xC2);

} // namespace

QByteArray ModbusCrc(const QByteArray& bytes, int n)
{
    uint8_t first = 0xFF;
    uint8_t second = 0xFF;
    const int covered = std::clamp<int>(n, 0, bytes.size());
    for (int k = 0; k < covered; ++k) {
        const uint8_t index = static_cast<uint8_t>(bytes[k]) ^ first;
        first = second ^ crcTables.a[index];
        second = crcTables.b[index];
    }
    QByteArray crc(2, '\0');
    crc[0] = static_cast<char>(first);
    crc[1] = static_cast<char>(second);
    return crc;
}
