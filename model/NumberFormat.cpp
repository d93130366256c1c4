#include "model/NumberFormat.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace NumberFormat {

namespace {

// Count of decimals of a pattern: the characters after its point.
int decimalsOf(const QString& pattern)
{
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(pattern.size() - point - 1);
}

// The magnitude written in decimal (C locale digits), rounded to the given
// decimals with a half going away from zero.
QString roundedDigits(double magnitude, int decimals)
{
    QString digits = QString::number(magnitude, 'f', QLocale::FloatingPointShortest);
    qsizetype point = digits.indexOf(QLatin1Char('.'));
    if (point < 0) {
        point = digits.size();
        digits += QLatin1Char('.');
    }
    const qsizetype cut = point + 1 + decimals;
    if (digits.size() <= cut)
        return digits;
    const bool up = digits.at(cut) >= QLatin1Char('5');
    digits.truncate(cut);
    for (qsizetype i = digits.size() - 1; up && i >= 0; --i) {
        if (digits.at(i) == QLatin1Char('.'))
            continue;
        if (digits.at(i) != QLatin1Char('9')) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return up ? QLatin1Char('1') + digits : digits;
}

QLocale ungrouped(QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QString Format(double value, const QString& pattern)
{
    return Format(value, pattern, QLocale());
}

QString Format(double value, const QString& pattern, const QLocale& given)
{
    const QLocale locale = ungrouped(given);
    if (!std::isfinite(value))
        return locale.toString(value, 'f', QLocale::FloatingPointShortest);
    if (pattern.isEmpty()) {
        // A value worked out in binary (0.1 + 0.2) is shown as the decimal it
        // stands for: 15 significant digits are all that a double holds exactly.
        const double decimal = QString::number(value, 'g', 15).toDouble();
        return locale.toString(decimal + 0.0, 'f', QLocale::FloatingPointShortest);
    }
    const int decimals = decimalsOf(pattern);
    // The rounded decimal text reads back as the double nearest to it, which the
    // locale then writes with exactly these decimals.
    const double rounded = roundedDigits(std::abs(value), decimals).toDouble();
    const double shown = rounded == 0.0 ? 0.0 : std::copysign(rounded, value);
    return locale.toString(shown, 'f', decimals);
}

double Rounded(double value, const QString& pattern)
{
    return Read(Format(value, pattern, QLocale::c())).value_or(value);
}

std::optional<double> Read(const QString& text)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(QString(text).replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Written to 15 significant digits (Format), a value this near the largest
    // double would round beyond it and be saved as "inf": no number either.
    if (!std::isfinite(QString::number(value, 'g', 15).toDouble()))
        return std::nullopt;
    return value;
}

bool BeyondRange(const QString& text)
{
    static const QRegularExpression numeral(
        QStringLiteral("^[+-]?([0-9]+[.,]?[0-9]*|[.,][0-9]+)([eE][+-]?[0-9]+)?$"));
    return !Read(text) && numeral.match(text).hasMatch();
}

QString Localized(const QString& text)
{
    if (!Read(text))
        return text;
    // A number read so holds one separator at most.
    QString local = text;
    qsizetype at = local.indexOf(QLatin1Char('.'));
    if (at < 0)
        at = local.indexOf(QLatin1Char(','));
    if (at >= 0)
        local.replace(at, 1, QLocale().decimalPoint());
    return local;
}

std::optional<int64_t> ReadWhole(const QString& text)
{
    const std::optional<double> value = Read(text);
    return value ? Whole(*value) : std::nullopt;
}

std::optional<int64_t> Whole(double value)
{
    // The default rounding mode takes a half to the even neighbour.
    const double whole = std::nearbyint(value);
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
        return std::nullopt;
    return int64_t(whole);
}

} // namespace NumberFormat
