#pragma once

#include "model/ModuleConfiguration.h"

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

    // The scale of a configuration as the editor shows it.
    static TestScale Of(const ModuleConfiguration& configuration);

    // The manual output value as register 10 takes it: within 0..the output's full
    // scale (10 V, 20 mA), with the offset; clampedTo says to what a value beyond
    // was clamped. raw is none when the value does not fit the register.
    struct ManualOutput {
        std::optional<int16_t> raw;
        std::optional<double> clampedTo;
    };
    static ManualOutput ManualOutputOf(double value, int outputMode, double offset);

    // None without an input scale.
    std::optional<double> MeasuredValue(int16_t raw) const;
    double OutputValue(int16_t raw) const;
    // "#ERROR" without an input scale.
    QString MeasuredText(int16_t raw, const QLocale& locale = QLocale()) const;
    QString OutputText(int16_t raw, const QLocale& locale = QLocale()) const;
};
