/*
 * Applies the editor's limits to a configuration in place and works out what the editor shows
 * beside the values. The input rules settle R25 and B first, then the scale, then the alarm
 * values, since the alarm bounds are decoded through the scale just settled. The output rules
 * clamp the scale first and then the clip limits against it. Both fall back to the first input
 * type, or to output mode 0, when the configuration's index names no entry, so they run on any
 * configuration.
 */
#include "model/ConfigurationRules.h"

#include "model/ChoiceTables.h"
#include "model/ConfigurationFields.h"
#include "model/NumberFormat.h"
#include "model/RegisterCoding.h"

#include <algorithm>
#include <cmath>

namespace ConfigurationRules {

namespace {

const ChoiceTables::InputType& typeOrFirst(int inputType)
{
    const ChoiceTables::InputType* type = ChoiceTables::InputTypeAt(inputType);
    return type ? *type : ChoiceTables::InputTypes()[0];
}

// Any mode other than 1, including -1 or an index past the list, takes mode 0's entry.
const ChoiceTables::OutputMode& modeOrFirst(int outputMode)
{
    return ChoiceTables::OutputModes()[outputMode == 1 ? 1 : 0];
}

double output(double value)
{
    return NumberFormat::Rounded(value, ChoiceTables::OutputFormat);
}

// Whether two output values, shown in thousandths, lie closer than the span; a
// span shown as exactly the minimum (4.100 to 3.600 for 0.500) is not.
bool narrowerThan(double upper, double lower, double span)
{
    // Whole thousandths keep binary noise out of the test: 4.1 - 3.6 in doubles need not be
    // exactly 0.5, but 4100 - 3600 is exactly 500; llabs makes the order of the two ends
    // irrelevant.
    const auto thousandths = [](double value) { return std::llround(value * 1000); };
    return std::llabs(thousandths(upper) - thousandths(lower)) < thousandths(span);
}

} // namespace

void ApplyInputRules(ModuleConfiguration& c, bool editedUpper)
{
    const ChoiceTables::InputType& type = typeOrFirst(c.inputType);
    const QString pattern = ConfigurationFields::InputPattern(c);
    const int divisor = type.divisor;

    // Where the module uses R25 and B without the editor showing them, they keep
    // what they hold; where it shows them, they hold a value.
    const ConfigurationFields::Field& thermistor = ConfigurationFields::ThermistorField();
    // A type that does not use R25 and B empties both, and one that uses and shows them fills an
    // empty one with ThermistorDefault. One that uses them without showing them leaves them as
    // they are, empty or not.
    for (std::optional<double>* value : {&c.r25, &c.b}) {
        if (!thermistor.usedWith(c.inputType))
            value->reset();
        else if (!*value && thermistor.ShownWith(c.inputType))
            *value = ThermistorDefault;
    }

    if (divisor == 1) {
        // The default rounding mode takes a half to the even neighbour.
        c.inputScaleStart = std::nearbyint(c.inputScaleStart);
        c.inputScaleEnd = std::nearbyint(c.inputScaleEnd);
    }
    // The type's stored limits divided into the input unit and rounded to its notation; for
    // example, a stored minimum of -2000 with a divisor of 10 gives -200.
    const double lowest = NumberFormat::Rounded(double(type.storedMin) / divisor, pattern);
    const double highest = NumberFormat::Rounded(double(type.storedMax) / divisor, pattern);
    c.inputScaleEnd = std::clamp(c.inputScaleEnd, lowest, highest);
    c.inputScaleStart = std::clamp(c.inputScaleStart, lowest, highest);
    // Both ends are clamped before the order is settled, so the end that gives way takes a value
    // already within the limits.
    if (c.inputScaleStart > c.inputScaleEnd) {
        if (editedUpper)
            c.inputScaleStart = c.inputScaleEnd;
        else
            c.inputScaleEnd = c.inputScaleStart;
    }
    // Rounding last cannot push an end past a limit or past the other end, since the limits are
    // themselves values of the pattern and rounding keeps order.
    c.inputScaleStart = NumberFormat::Rounded(c.inputScaleStart, pattern);
    c.inputScaleEnd = NumberFormat::Rounded(c.inputScaleEnd, pattern);

    // Trip and release also stay within what registers 23 and 24 hold: on the
    // input scale types that is ±AlarmRawLimit counts of the scale, and a scale
    // whose ends are equal holds only what 0 stands for.
    const double alarmLimit = AlarmValueLimit / divisor;
    // Decodes a raw register value through the scale settled above, so the alarm bounds follow the
    // new scale; this must run after the scale rules.
    const auto held = [&c](double raw) {
        return RegisterCoding::DecodeAlarm(int16_t(raw), c.inputType, c.inputScaleStart,
                                           c.inputScaleEnd);
    };
    // The min and max of the two decoded ends keep the bounds right whichever raw end decodes
    // lower; each bound is then narrowed to ±alarmLimit.
    double lowestAlarm = std::max(-alarmLimit, std::min(held(-RegisterCoding::AlarmRawLimit),
                                                        held(RegisterCoding::AlarmRawLimit)));
    double highestAlarm = std::min(alarmLimit, std::max(held(-RegisterCoding::AlarmRawLimit),
                                                        held(RegisterCoding::AlarmRawLimit)));
    if (c.inputScaleStart == c.inputScaleEnd)
        lowestAlarm = highestAlarm = held(0);
    // std::min of std::max rather than std::clamp: should the bounds cross, each value lands on
    // highestAlarm instead of depending on lower ≤ upper.
    for (double* value : {&c.alarmRelease, &c.alarmTrip})
        *value = NumberFormat::Rounded(std::min(std::max(*value, lowestAlarm), highestAlarm),
                                       pattern);
    // Clamped in 64 bits, so a delay far beyond MaxDelay or below zero lands on the nearer end.
    c.releaseDelay = std::clamp<int64_t>(c.releaseDelay, 0, MaxDelay);
    c.tripDelay = std::clamp<int64_t>(c.tripDelay, 0, MaxDelay);
}

void ApplyOutputRules(ModuleConfiguration& c, bool editedUpper)
{
    const double limit = modeOrFirst(c.outputMode).limit;
    // A NaN end passes both tests unchanged; any other end is pulled into 0..limit and rounded.
    for (double* scale : {&c.outputScaleEnd, &c.outputScaleStart}) {
        if (*scale >= 0 && *scale > limit)
            *scale = limit;
        else if (*scale < 0)
            *scale = 0;
        *scale = output(*scale);
    }

    // The order matters: the lower limit's own clamps come before the tie rule.
    if (c.outputMaximum > limit)
        c.outputMaximum = limit;
    // For example, with limit 10.5 and scale 2..8, a maximum of 1 rises to 2 and a minimum of 5
    // stays. Since 5 > 2, the tie rule then sets the minimum to 2 when an upper limit was edited,
    // or the maximum to 5 otherwise.
    if (c.outputMaximum < c.outputScaleStart)
        c.outputMaximum = c.outputScaleStart;
    if (c.outputMinimum < 0)
        c.outputMinimum = 0;
    if (c.outputMinimum > c.outputScaleEnd)
        c.outputMinimum = c.outputScaleEnd;
    // The negated test also sends a NaN fault value to 0.
    if (!(c.faultValue >= 0))
        c.faultValue = 0;
    if (c.faultValue > limit)
        c.faultValue = limit;
    if (c.outputMinimum > c.outputMaximum) {
        if (editedUpper)
            c.outputMinimum = c.outputMaximum;
        else
            c.outputMaximum = c.outputMinimum;
    }
    // Rounded only after every clamp; the ends they were clamped to are already output values.
    c.outputMinimum = output(c.outputMinimum);
    c.outputMaximum = output(c.outputMaximum);
    c.faultValue = output(c.faultValue);
}

void ApplyAll(ModuleConfiguration& configuration)
{
    // Both run with editedUpper false, so wherever ends cross, the lower one's value wins.
    ApplyInputRules(configuration, false);
    ApplyOutputRules(configuration, false);
}

std::optional<QString> LeaveThermistor(ModuleConfiguration& c, Thermistor parameter)
{
    // A reference, so the clamped whole number is written back into the chosen parameter.
    std::optional<double>& value = parameter == Thermistor::R25 ? c.r25 : c.b;
    const std::optional<int64_t> whole = value ? NumberFormat::Whole(*value) : std::nullopt;
    if (!whole)
        return std::nullopt;
    // For example, R25 holding 30000.4 rounds to 30000, is clamped to 25000, and the box shows
    // 25000; B holding 999.5 rounds to 1000, the even neighbour.
    const int64_t limited =
        std::clamp(*whole, ThermistorMinimum, parameter == Thermistor::R25 ? R25Maximum : BMaximum);
    value = double(limited);
    return QString::number(limited);
}

QString SingleLine(QString text)
{
    // Replacing the CRLF pair first makes it one space rather than two.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

Presentation PresentationOf(const ModuleConfiguration& c)
{
    const ChoiceTables::InputType& type = typeOrFirst(c.inputType);
    // typeOrFirst still lends an unknown type the first type's units and limits, but wires and
    // square root stay disabled for it.
    const bool known = ChoiceTables::InputTypeAt(c.inputType) != nullptr;
    const QString pattern = ConfigurationFields::InputPattern(c);
    const ChoiceTables::OutputMode& mode = modeOrFirst(c.outputMode);

    Presentation shown;
    shown.inputUnit = QString::fromUtf8(type.unit);
    shown.outputUnit = QString::fromUtf8(mode.unit);
    shown.lowestInput = NumberFormat::Rounded(double(type.storedMin) / type.divisor, pattern);
    shown.highestInput = NumberFormat::Rounded(double(type.storedMax) / type.divisor, pattern);
    shown.wiresEnabled = known && type.wires;
    shown.thermistorEnabled = ConfigurationFields::ThermistorField().ShownWith(c.inputType);
    shown.squareRootEnabled = known && type.root;
    // Only check state 1 enables it; the undetermined state 2 leaves it false.
    shown.rejectionEnabled = c.rejectionOn == 1;
    // narrowerThan takes the absolute difference, so a reversed span is judged by its width.
    shown.narrowScale = narrowerThan(c.outputScaleEnd, c.outputScaleStart, mode.minSpan);
    shown.narrowClip = narrowerThan(c.outputMaximum, c.outputMinimum, mode.minSpan);
    return shown;
}

} // namespace ConfigurationRules
