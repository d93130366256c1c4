#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The whole configuration of one R570UNI2, as a value: what a project file holds,
// what the module's configuration registers hold, and what the module alone
// reports (firmware, switches, offset, relay action). List fields hold the index
// of their entry in the choice tables; check fields a check state (0 off, 1 on,
// 2 undetermined, as project files may hold). Initial values are those of a new
// configuration.
struct ModuleConfiguration {
    QString description;

    int inputType = 0;              // input-type list; -1: none chosen
    double inputScaleStart = -20.0; // input unit
    double inputScaleEnd = 20.0;    // input unit
    int wires = 0;                  // wires list: 0 = 3 wires, 1 = 4 wires
    int rejection = 0;              // 0 = 50 Hz, 1 = 60 Hz
    int rejectionOn = 1;            // check state
    int resolution = 3;             // 0..3 = 12, 14, 15, 16 bit
    std::optional<double> r25;      // ohm; none: not applicable ("n/a")
    std::optional<double> b;        // none: not applicable ("n/a")

    int outputMode = 0;              // 0 = Volt, 1 = mA
    double outputScaleEnd = 10.5;    // output unit
    double outputScaleStart = 0.0;   // output unit
    double outputMinimum = 0.0;      // output unit, lower clip limit
    double outputMaximum = 10.5;     // output unit, upper clip limit
    double faultValue = 0.0;         // output unit
    int filter = 0;                  // filter list, 0 = excluded
    int squareRoot = 0;              // check state

    double alarmTrip = 0.0;    // input unit
    double alarmRelease = 0.0; // input unit
    int64_t tripDelay = 0;     // seconds
    int64_t releaseDelay = 0;  // seconds
    int alarmLevel = 0;        // 0 = low alarm, 1 = high alarm
    int alarmMemory = 0;       // 0 = not latched, 1 = latched

    // The module's own values, never in a project file.
    int faultAction = 0;           // relay in FAULT: 0 = OFF, 1 = ON
    QString firmware;              // "<n>.00", empty until read from a module
    int dipSwitches = 0;           // 12-bit mask, bit i = switch i, 1 = ON
    std::optional<int16_t> offset; // output offset in counts, none until read

    bool operator==(const ModuleConfiguration&) const = default;
};
