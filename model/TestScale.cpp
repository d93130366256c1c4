#include "model/TestScale.h"

#include "model/ChoiceTables.h"
#include "model/NumberFormat.h"
#include "model/RegisterCoding.h"

std::optional<double> TestScale::MeasuredValue(int16_t raw) const
{
    if (!minimumIN || !maximumIN)
        return std::nullopt;
    return RegisterCoding::MeasuredValue(raw, inputType, *minimumIN, *maximumIN);
}

double TestScale::OutputValue(int16_t raw) const
{
    return RegisterCoding::OutputValue(raw, offset, countsPerUnit);
}

QString TestScale::MeasuredText(int16_t raw, const QLocale& locale) const
{
    const std::optional<double> value = MeasuredValue(raw);
    return value ? NumberFormat::Format(*value, inputFormat, locale) : QStringLiteral("#ERROR");
}

QString TestScale::OutputText(int16_t raw, const QLocale& locale) const
{
    return NumberFormat::Format(OutputValue(raw), ChoiceTables::OutputFormat, locale);
}
