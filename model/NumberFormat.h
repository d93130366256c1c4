#pragma once

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

// Numbers as the editor shows them, by the rules of QLocale(), and reads them:
// the point and the comma are both the decimal separator whatever the locale,
// so a number typed with the other language's separator is never misread.
namespace NumberFormat {

// The value in a number pattern: "##0.000", "##0.00", "##0.0" (the count of
// zeros after the point is the count of decimals), or an empty pattern for the
// plain number. An optional minus sign, at least one integer digit, no grouping
// and the locale's decimal separator. The value is rounded to the pattern's
// decimals as written in decimal, a half away from zero (2.675 gives 2.68), and
// a value that rounds to zero carries no minus sign. The plain number is the
// shortest text of the value to 15 significant digits, so no binary noise shows
// (0.1 + 0.2 gives 0.3).
QString Format(double value, const QString& pattern);
// The same by the rules of the given locale (QLocale::c() for files that other
// programs read).
QString Format(double value, const QString& pattern, const QLocale& locale);

// The value as it reads back from its text in the pattern: rounded to the
// pattern's decimals as Format rounds.
double Rounded(double value, const QString& pattern);

// The text as a number, typed in a box or written in a project file where the
// decimal separator may be the point or the comma: either is read as the
// separator, and there is no digit grouping ("1.000,5" is no number, "2,500" is
// two and a half in every locale). Nothing when it is not a finite number, or
// lies so near the largest double that its text (Format) would not be.
std::optional<double> Read(const QString& text);
// Whether the text is written as a number (digits, one separator, an exponent)
// that Read refuses all the same: one that lies beyond the largest double or so
// near it that its text would not be finite.
bool BeyondRange(const QString& text);
// The same number as text with the locale's decimal separator; the text as it
// is when it is not such a number.
QString Localized(const QString& text);

// The text read as a number, rounded to the nearest whole number, a half to the
// even one (2.5 gives 2, 3.5 gives 4); nothing when it is not a number or lies
// beyond a 64-bit integer.
std::optional<int64_t> ReadWhole(const QString& text);
// The value rounded so; nothing when it is not finite or lies beyond a 64-bit
// integer.
std::optional<int64_t> Whole(double value);

} // namespace NumberFormat
