/*
 * Reads test mode's measured and output registers in the configuration's units. Of copies the
 * scale, pattern, units, offset and alarm values out of a configuration. The value and text
 * methods then turn raw register numbers into numbers and formatted text through RegisterCoding
 * and NumberFormat. ManualOutputOf works the other way, turning a typed output into register 10's
 * raw value.
 */
#include "model/TestScale.h"

#include "model/ChoiceTables.h"
#include "model/ConfigurationFields.h"
#include "model/NumberFormat.h"
#include "model/RegisterCoding.h"

std::optional<double> TestScale::MeasuredValue(int16_t raw) const
{
    // Either end missing makes the measured value unreadable.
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

TestScale TestScale::Of(const ModuleConfiguration& configuration)
{
    const ChoiceTables::InputType* type = ChoiceTables::InputTypeAt(configuration.inputType);
    // Any output mode other than 1 uses the first mode's counts and unit.
    const ChoiceTables::OutputMode& mode =
        ChoiceTables::OutputModes()[configuration.outputMode == 1 ? 1 : 0];
    TestScale scale;
    scale.inputType = configuration.inputType;
    scale.minimumIN = configuration.inputScaleStart;
    scale.maximumIN = configuration.inputScaleEnd;
    scale.inputFormat = ConfigurationFields::InputPattern(configuration);
    scale.inputUnit = QString::fromUtf8((type ? *type : ChoiceTables::InputTypes()[0]).unit);
    // A missing offset counts as 0.
    scale.offset = configuration.offset.value_or(0);
    scale.countsPerUnit = mode.countsPerUnit;
    scale.outputUnit = QString::fromUtf8(mode.unit);
    scale.trip = configuration.alarmTrip;
    scale.release = configuration.alarmRelease;
    return scale;
}

TestScale::ManualOutput TestScale::ManualOutputOf(double value, int outputMode, double offset)
{
    const double fullScale = outputMode == 1 ? 20 : 10;
    ManualOutput coded;
    // The negated test also catches NaN, which is clamped to 0.
    if (value > fullScale)
        coded.clampedTo = fullScale;
    else if (!(value >= 0))
        coded.clampedTo = 0;
    // Mode 1 with a value of 25 clamps to 20 and codes 8000 plus the offset.
    coded.raw = RegisterCoding::ManualOutputRaw(coded.clampedTo.value_or(value), fullScale, offset);
    return coded;
}
