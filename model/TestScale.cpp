#include "model/TestScale.h"

#include "model/ChoiceTables.h"
#include "model/NumberFormat.h"
#include "model/RegisterCoding.h"

QString TestScale::MeasuredText(int16_t raw) const
{
    if (!minimumIN || !maximumIN)
        return QStringLiteral("#ERROR");
    return NumberFormat::Format(
        RegisterCoding::MeasuredValue(raw, inputType, *minimumIN, *maximumIN), inputFormat);
}

QString TestScale::OutputText(int16_t raw) const
{
    return NumberFormat::Format(RegisterCoding::OutputValue(raw, offset, countsPerUnit),
                                ChoiceTables::OutputFormat);
}
