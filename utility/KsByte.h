#pragma once

#include "utility/KsExport.h"

#include <QByteArray>
#include <QObject>

#include <cstdint>

// Conversions between 16-, 32- and 64-bit values and their bytes and words, single
// bits, and rounding upwards. Every member works on bit patterns (little-endian
// memory order) and keeps no state.
//
// Failures:
// - a bit number above the top bit (16 or more for the 16-bit members, 32 or more
//   for the 32-bit ones) throws std::overflow_error and leaves the value unchanged;
//   a negative bit number names no bit: GetBit is false and SetBit changes nothing;
// - ArrotondaEccesso throws std::overflow_error when the power of ten or the scaled
//   value does not fit in a double (a power that underflows to 0 included);
// - ByteArrayToDouble outside the array shows "Wrong Array size" and returns 0;
// - DoubleToByteArray throws std::out_of_range when fewer than eight bytes lie from
//   Indice on (nothing is written).
class KSUTILITY_EXPORT KsByte : public QObject {
    Q_OBJECT
public:
    // 1 - 1.0003e-13 (bit pattern 3FEFFFFFFFFFFC7B): added before truncating, so a
    // positive value already on a multiple (up to rounding noise) stays there.
    static constexpr double RoundUpAddend = 0.99999999999989997;

    KsByte() = default;

    bool GetBit(int16_t i, int16_t bit) const;
    void SetBit(int16_t& i, int16_t bit, bool Value) const;
    bool GetBitLong(int32_t i, int16_t bit) const;
    void SetBitLong(int32_t& i, int16_t bit, bool Value) const;
    int16_t LoWordSingle(float s) const;
    int16_t HiWordSingle(float s) const;
    int16_t LoWordLong(int32_t l) const;
    int16_t HiWordLong(int32_t l) const;
    uint8_t LoByte(int16_t i) const;
    uint8_t HiByte(int16_t i) const;
    int32_t MakeUInteger(uint8_t LoByt, uint8_t HiByt) const;
    int16_t MakeInteger(uint8_t LoByt, uint8_t HiByt) const;
    int32_t MakeLong(int16_t LoWord, int16_t HiWord) const;
    float MakeSingle(int16_t LoWord, int16_t HiWord) const;
    double MakeDouble(int32_t LoDWord, int32_t HiDWord) const;
    double ByteToDouble(uint8_t byt1, uint8_t byt2, uint8_t byt3, uint8_t byt4, uint8_t byt5,
                        uint8_t byt6, uint8_t byt7, uint8_t byt8) const;
    double ByteArrayToDouble(const QByteArray& bytArray, int16_t Indice) const;
    void DoubleToByteArray(QByteArray& bytArray, int16_t Indice, double dbl) const;
    double ArrotondaEccesso(double valore, int16_t CifreDopoVirgola) const;

    static KsByte& Default();
};
