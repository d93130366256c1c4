/*
 * Packs and unpacks the bytes, words and single bits of 16-, 32- and 64-bit values and rounds
 * doubles upwards, for a shared stateless instance. The bit members go through one mask template
 * that checks the bit number against the type's width. Splitting and joining go through unsigned
 * casts, so a negative part never spreads sign bits into the other half. float and double are
 * handled as their raw bit patterns with std::bit_cast.
 */
#include "utility/KsByte.h"

#include "utility/InitDLL.h"
#include "utility/KsLibrary.h"
#include "utility/LibraryMessage.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <stdexcept>

KS_REGISTER_CLASS(KsByte)

namespace {

// The mask of bit `bit` of a `Width`-bit value; 0 for a negative bit number.
template <typename Int, int Width> Int bitMask(int16_t bit)
{
    // Width is 16 or 32, so bit 16 of a 16-bit value throws before any shift happens.
    if (bit >= Width)
        throw std::overflow_error("Overflow");
    if (bit < 0)
        return 0;
    using Unsigned = std::make_unsigned_t<Int>;
    // Shifting in the unsigned type keeps the top bit defined: bit 15 gives 0x8000, which casts
    // back to -32768 as an int16_t.
    return static_cast<Int>(static_cast<Unsigned>(Unsigned{1} << bit));
}

template <typename Int, int Width> bool getBit(Int i, int16_t bit)
{
    return (i & bitMask<Int, Width>(bit)) != 0;
}

template <typename Int, int Width> void setBit(Int& i, int16_t bit, bool value)
{
    const Int mask = bitMask<Int, Width>(bit);
    // A negative bit gives a mask of 0, so both branches leave i unchanged.
    i = value ? static_cast<Int>(i | mask) : static_cast<Int>(i & ~mask);
}

} // namespace

bool KsByte::GetBit(int16_t i, int16_t bit) const
{
    return getBit<int16_t, 16>(i, bit);
}

void KsByte::SetBit(int16_t& i, int16_t bit, bool Value) const
{
    setBit<int16_t, 16>(i, bit, Value);
}

bool KsByte::GetBitLong(int32_t i, int16_t bit) const
{
    return getBit<int32_t, 32>(i, bit);
}

void KsByte::SetBitLong(int32_t& i, int16_t bit, bool Value) const
{
    setBit<int32_t, 32>(i, bit, Value);
}

int16_t KsByte::LoWordSingle(float s) const
{
    return LoWordLong(std::bit_cast<int32_t>(s));
}

int16_t KsByte::HiWordSingle(float s) const
{
    return HiWordLong(std::bit_cast<int32_t>(s));
}

int16_t KsByte::LoWordLong(int32_t l) const
{
    return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFFu);
}

int16_t KsByte::HiWordLong(int32_t l) const
{
    return static_cast<int16_t>(static_cast<uint32_t>(l) >> 16);
}

uint8_t KsByte::LoByte(int16_t i) const
{
    return static_cast<uint8_t>(static_cast<uint16_t>(i) & 0xFFu);
}

uint8_t KsByte::HiByte(int16_t i) const
{
    // The cast to uint16_t stops sign extension: HiByte(-2) is 255 and LoByte(-2) is 254.
    return static_cast<uint8_t>(static_cast<uint16_t>(i) >> 8);
}

int32_t KsByte::MakeUInteger(uint8_t LoByt, uint8_t HiByt) const
{
    // Unlike MakeInteger, the result is not wrapped to 16 bits: bytes 0xFF and 0xFF give 65535
    // here and -1 from MakeInteger.
    return LoByt + 256 * HiByt;
}

int16_t KsByte::MakeInteger(uint8_t LoByt, uint8_t HiByt) const
{
    return static_cast<int16_t>(static_cast<uint16_t>(HiByt << 8 | LoByt));
}

int32_t KsByte::MakeLong(int16_t LoWord, int16_t HiWord) const
{
    // Each word is made unsigned first, so MakeLong(-1, 0) is 65535 rather than -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(HiWord)) << 16 |
                                static_cast<uint16_t>(LoWord));
}

float KsByte::MakeSingle(int16_t LoWord, int16_t HiWord) const
{
    return std::bit_cast<float>(MakeLong(LoWord, HiWord));
}

double KsByte::MakeDouble(int32_t LoDWord, int32_t HiDWord) const
{
    return std::bit_cast<double>(static_cast<uint64_t>(static_cast<uint32_t>(HiDWord)) << 32 |
                                 static_cast<uint32_t>(LoDWord));
}

double KsByte::ByteToDouble(uint8_t byt1, uint8_t byt2, uint8_t byt3, uint8_t byt4, uint8_t byt5,
                            uint8_t byt6, uint8_t byt7, uint8_t byt8) const
{
    const uint8_t bytes[8] = {byt1, byt2, byt3, byt4, byt5, byt6, byt7, byt8};
    uint64_t pattern = 0;
    // Walking from byt8 down makes byt1 the lowest byte of the pattern, so byt8 carries the sign
    // and the top of the exponent.
    for (int k = 7; k >= 0; --k)
        pattern = pattern << 8 | bytes[k];
    return std::bit_cast<double>(pattern);
}

double KsByte::ByteArrayToDouble(const QByteArray& bytArray, int16_t Indice) const
{
    // The check equals Indice + 8 > size, so a five-byte array read at 0 is refused, and an
    // eight-byte array is read only at 0.
    if (Indice < 0 || Indice + 7 > bytArray.size() - 1) {
        LibraryMessage::Show(nullptr, LibraryMessage::Icon::Warning, TestoLibreria(1),
                             QStringLiteral("Wrong Array size"));
        return 0;
    }
    const auto* b = reinterpret_cast<const uint8_t*>(bytArray.constData()) + Indice;
    return ByteToDouble(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

void KsByte::DoubleToByteArray(QByteArray& bytArray, int16_t Indice, double dbl) const
{
    if (Indice < 0 || Indice + 8 > bytArray.size())
        throw std::out_of_range("DoubleToByteArray: fewer than eight bytes from Indice");
    uint64_t pattern = std::bit_cast<uint64_t>(dbl);
    // The lowest byte goes to Indice first, so ByteArrayToDouble at the same index reads back the
    // same value.
    for (int k = 0; k < 8; ++k, pattern >>= 8)
        bytArray[Indice + k] = static_cast<char>(pattern & 0xFFu);
}

double KsByte::ArrotondaEccesso(double valore, int16_t CifreDopoVirgola) const
{
    // A negative digit count rounds to tens, hundreds and so on: 1234 with -2 gives p = 0.01,
    // scaled 12.34, truncated 13, result 1300.
    const double p = std::pow(10.0, CifreDopoVirgola);
    const double scaled = valore * p;
    if (std::isinf(p) || p == 0.0 || std::isinf(scaled))
        throw std::overflow_error("Overflow");
    // Positive values get the addend, so 2.5 with 0 digits becomes trunc(3.4999…) = 3 while 2.0
    // stays 2. Negative values are only truncated toward zero: -1.239 with 2 digits becomes -1.23.
    const double a = valore > 0 ? RoundUpAddend : 0.0;
    return std::trunc(scaled + a) / p;
}

KsByte& KsByte::Default()
{
    static KsByte instance;
    return instance;
}
