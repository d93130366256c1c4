#pragma once

#include "model/ModuleConfiguration.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// The points a loop check drives the output through, each given in the output's
// unit ("12.5") or as a percentage of the configured output scale ("25%"), and
// forced as test mode's manual output is: within 0 .. the output's full scale
// (10 V, 20 mA), a value beyond limited to it.
namespace LoopPoints {

// 0, 25, 50, 75 and 100 % of the output scale.
inline const QString DefaultList = QStringLiteral("0%,25%,50%,75%,100%");

struct Point {
    QString given;          // as given ("25%", "12.5")
    double requested = 0;   // in the output's unit
    double value = 0;       // what is forced, in the output's notation
    bool limited = false;   // requested lay outside the manual output's range
    int16_t raw = 0;        // register 10's value, the module's offset included

    bool operator==(const Point&) const = default;
};

struct Parsed {
    QList<Point> points;
    QString error; // what is wrong with the list; empty when it reads
};

// The list (commas between the points, a decimal point in numbers) for the
// configuration's output mode, scale and offset (0 until one is read).
Parsed Of(const QString& list, const ModuleConfiguration& configuration);

} // namespace LoopPoints
