#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

// How test mode's measured and output registers read in the configuration's own
// units and notation, with the alarm's values on the same scale.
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
    // The alarm's trip and release values in the input unit; none when a box
    // does not hold a number.
    std::optional<double> trip;
    std::optional<double> release;

    bool operator==(const TestScale&) const = default;

    // None without an input scale.
    std::optional<double> MeasuredValue(int16_t raw) const;
    double OutputValue(int16_t raw) const;
    // "#ERROR" without an input scale.
    QString MeasuredText(int16_t raw, const QLocale& locale = QLocale()) const;
    QString OutputText(int16_t raw, const QLocale& locale = QLocale()) const;
};
