#pragma once

#include <QLocale>
#include <QString>

#include <cmath>
#include <limits>
#include <optional>

// How the text of a key reads as a number: shared by the reader and by the members
// that place a window, which belong to the library's forms.
namespace IniNumber {

// A number in the locale's notation; nothing for any other text.
inline std::optional<double> toNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The nearest whole number, halves to even; nothing outside the type's range.
template <typename Whole> std::optional<Whole> toWhole(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(*value);
    if (rounded < std::numeric_limits<Whole>::min() || rounded > std::numeric_limits<Whole>::max())
        return std::nullopt;
    return static_cast<Whole>(rounded);
}

} // namespace IniNumber
