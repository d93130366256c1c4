#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// How test mode's measured and output registers read in the configuration's own
// units and notation.
struct TestScale {
    int inputType = 0;
    // The input scale; none when its box does not hold a number.
    std::optional<double> minimumIN;
    std::optional<double> maximumIN;
    QString inputFormat;
    QString inputUnit;
    double offset = 0;
    int countsPerUnit = 800;
    QString outputUnit;

    // "#ERROR" without an input scale.
    QString MeasuredText(int16_t raw) const;
    QString OutputText(int16_t raw) const;
};
