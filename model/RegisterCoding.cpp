/*
 * Converts between the R570UNI2's 16-bit register words and the program's values. Reply frames are
 * read at fixed byte positions and written back as byte pairs through KsByte. Bit-field and
 * byte-pair registers are packed and unpacked with shifts and masks. Alarm, measured and output
 * values move between register counts and the input or output unit on a per-type scale, and every
 * conversion to a register number goes through Rounded.
 */
#include "model/RegisterCoding.h"

#include "model/ChoiceTables.h"
#include "utility/KsByte.h"

#include <algorithm>
#include <cmath>

namespace RegisterCoding {

namespace {

// Rounded to the nearest whole number, a half to the even one (the default
// rounding mode); nothing outside a signed 16-bit register.
std::optional<int16_t> Rounded(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint rounds in the current rounding mode, so 2.5 gives 2 and 3.5 gives 4.
    const double whole = std::nearbyint(value);
    if (whole < -32768.0 || whole > 32767.0)
        return std::nullopt;
    return int16_t(whole);
}

bool bit(uint16_t word, int number)
{
    // Bit 0 is the least significant, so bit(0x8000, 15) is true.
    return (word >> number) & 1u;
}

// Volt, ohm and mA: values coded on the input scale.
bool onInputScale(int inputType)
{
    const ChoiceTables::InputType* type = ChoiceTables::InputTypeAt(inputType);
    return type && type->scaled;
}

bool isPotentiometer(int inputType)
{
    return inputType == int(ChoiceTables::InputTypeId::Potentiometer);
}

uint16_t bitIf(bool set, int number)
{
    return set ? uint16_t(1u << number) : uint16_t(0);
}

} // namespace

std::optional<uint16_t> Word(const QByteArray& frame, int index)
{
    // Index 2 reads bytes 7 and 8, so the frame needs at least 9 bytes.
    const int high = 3 + 2 * index;
    if (index < 0 || high + 1 >= frame.size())
        return std::nullopt;
    const KsByte& bytes = KsByte::Default();
    return uint16_t(bytes.MakeInteger(uint8_t(frame[high + 1]), uint8_t(frame[high])));
}

QByteArray Bytes(uint16_t value)
{
    const KsByte& bytes = KsByte::Default();
    QByteArray pair(2, '\0');
    pair[0] = char(bytes.HiByte(int16_t(value)));
    pair[1] = char(bytes.LoByte(int16_t(value)));
    return pair;
}

std::optional<int16_t> Scaled(double value, double factor)
{
    return Rounded(value * factor);
}

QString FirmwareText(uint16_t word)
{
    // Only the low byte counts: 0x0312 gives "18.00".
    return QString::number(word & 0xFF) + QStringLiteral(".00");
}

int DipMask(uint16_t word)
{
    // Keeps the low 12 bits: 0xF123 gives 0x123.
    return word & 0x0FFF;
}

TypeAndFilter DecodeTypeAndFilter(uint16_t word)
{
    // 0x0203 gives filter 2 and input type 2; a low byte of 0 gives -1.
    return {word >> 8, int(word & 0xFF) - 1};
}

std::optional<uint16_t> EncodeTypeAndFilter(int filter, int inputType)
{
    // The input type is capped below 0xFF because it is stored plus one and must still fit the low
    // byte.
    if (filter < 0 || filter > 0xFF || inputType < -1 || inputType >= 0xFF)
        return std::nullopt;
    return uint16_t(filter << 8 | (inputType + 1));
}

Options DecodeOptions(uint16_t word)
{
    Options options;
    options.wires = bit(word, 15);
    options.rejectionOn = bit(word, 13);
    options.rejection = bit(word, 12);
    options.resolution = (word >> 10) & 3;
    options.squareRoot = bit(word, 8);
    options.alarmLevel = bit(word, 7);
    options.alarmMemory = bit(word, 6);
    options.faultAction = bit(word, 4);
    return options;
}

uint16_t EncodeOptions(const Options& options)
{
    // A list index other than 1 clears its bit, and the resolution keeps only its two low bits.
    // Wires 1 with resolution 3 gives 0x8C00.
    return bitIf(options.wires == 1, 15) | bitIf(options.rejectionOn, 13) |
           bitIf(options.rejection == 1, 12) | uint16_t((options.resolution & 3) << 10) |
           bitIf(options.squareRoot, 8) | bitIf(options.alarmLevel == 1, 7) |
           bitIf(options.alarmMemory == 1, 6) | bitIf(options.faultAction == 1, 4);
}

std::optional<int16_t> EncodeAlarm(double value, int inputType, double minimumIN, double maximumIN)
{
    if (!std::isfinite(value))
        return std::nullopt;
    double raw = 0;
    if (maximumIN == minimumIN) {
        raw = 0;
    } else if (onInputScale(inputType)) {
        // On a 0..10 V scale k is 1000, so 2.5 V codes as 2500.
        const double k = 10000 / (maximumIN - minimumIN);
        raw = value * k - minimumIN * k;
    } else if (isPotentiometer(inputType)) {
        raw = value * 100;
    } else {
        raw = value * 10;
    }
    // The clamp comes before rounding, so a value beyond the limit is coded as ±30000 instead of
    // being refused.
    return Rounded(std::clamp(raw, -AlarmRawLimit, AlarmRawLimit));
}

double DecodeAlarm(int16_t raw, int inputType, double minimumIN, double maximumIN)
{
    // With equal scale ends this returns minimumIN for any raw value.
    if (onInputScale(inputType))
        return minimumIN + raw * ((maximumIN - minimumIN) / 10000);
    if (isPotentiometer(inputType))
        return raw / 100.0;
    return raw / 10.0;
}

std::optional<uint16_t> EncodeDelays(int64_t trip, int64_t release)
{
    if (trip < 0 || trip > 255 || release < 0 || release > 255)
        return std::nullopt;
    // A trip of 5 and a release of 3 give 0x0503.
    return uint16_t(trip << 8 | release);
}

double MeasuredValue(int16_t raw, int inputType, double minimumIN, double maximumIN)
{
    // No input type chosen reads on the input scale too.
    if (inputType < 0 || onInputScale(inputType))
        return raw * ((maximumIN - minimumIN) / 10000) + minimumIN;
    // Raw 5000 on a 4..20 mA scale reads as 12 on the input scale path; on this path it reads as
    // 500.
    return raw * 0.1;
}

double OutputValue(int16_t raw, double offset, int countsPerUnit)
{
    // Raw 4800 with offset 0 and 800 counts per unit gives 6.
    return (raw - offset) / countsPerUnit;
}

std::optional<int16_t> ManualOutputRaw(double value, double fullScale, double offset)
{
    // With value 5, full scale 10 and offset 0, this gives 4000.
    return Rounded(value * (8000 / fullScale) + offset);
}

} // namespace RegisterCoding
