#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

// How the R570UNI2 holds its configuration and live values in 16-bit registers:
// scale factors, bit fields, list indexes and rounding. Registers travel high byte
// first; numbers are signed 16-bit. Conversions to whole numbers round to the
// nearest, a half to the even neighbour.
namespace RegisterCoding {

// Trip and release values are limited to this many counts either side of zero.
constexpr double AlarmRawLimit = 30000;

// Register `index` of a read reply's block (bytes 3 + 2·index and 4 + 2·index);
// nothing when the frame is too short to hold it.
std::optional<uint16_t> Word(const QByteArray& frame, int index);
// A register value as its two bytes, high byte first.
QByteArray Bytes(uint16_t value);

// value × factor rounded; nothing when value is not finite or the result does not
// fit a signed 16-bit register.
std::optional<int16_t> Scaled(double value, double factor);

// Register 0: the low byte is the version number, shown as "<n>.00".
QString FirmwareText(uint16_t word);
// Register 13: the 12 switches, from the low 4 bits of the high byte and the low byte.
int DipMask(uint16_t word);

// Register 21: high byte filter index, low byte input type index + 1 (0 for none).
struct TypeAndFilter {
    int filter;
    int inputType; // -1: no input type
};
TypeAndFilter DecodeTypeAndFilter(uint16_t word);
// Nothing when an index does not fit its byte (no filter chosen included).
std::optional<uint16_t> EncodeTypeAndFilter(int filter, int inputType);

// Register 22, the option bits; each field is the index of its list (the
// resolution 0..3 = 12, 14, 15, 16 bit).
struct Options {
    int wires = 0;            // bit 15: 1 = 4 wires
    bool rejectionOn = false; // bit 13
    int rejection = 0;        // bit 12: 1 = 60 Hz
    int resolution = 0;       // bits 11 and 10
    bool squareRoot = false;  // bit 8
    int alarmLevel = 0;       // bit 7: 1 = high alarm
    int alarmMemory = 0;      // bit 6: 1 = latched
    int faultAction = 0;      // bit 4: 1 = relay on in FAULT
    bool operator==(const Options&) const = default;
};
Options DecodeOptions(uint16_t word);
uint16_t EncodeOptions(const Options& options);

// Registers 23 and 24, the alarm trip and release values. For Volt, ohm and mA
// the value is coded on the input scale (0 at its start, 10000 at its end); the
// potentiometer in hundredths, every other type in tenths. A scale whose ends are
// equal codes every value as 0. The raw value is limited to ±30000.
std::optional<int16_t> EncodeAlarm(double value, int inputType, double minimumIN, double maximumIN);
double DecodeAlarm(int16_t raw, int inputType, double minimumIN, double maximumIN);

// Register 25: trip delay in the high byte, release delay in the low byte, whole
// seconds 0..255; nothing for a delay outside that range.
std::optional<uint16_t> EncodeDelays(int64_t trip, int64_t release);

// Test mode's measured value (register 9): on the input scale for Volt, ohm, mA
// and no input type, in tenths for every other type.
double MeasuredValue(int16_t raw, int inputType, double minimumIN, double maximumIN);
// Test mode's output value (register 10) in output units.
double OutputValue(int16_t raw, double offset, int countsPerUnit);
// The manual output value to write in register 10: value × (8000 / fullScale) +
// offset; nothing when it does not fit the register.
std::optional<int16_t> ManualOutputRaw(double value, double fullScale, double offset);

} // namespace RegisterCoding
