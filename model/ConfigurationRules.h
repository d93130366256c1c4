#pragma once

#include "model/ModuleConfiguration.h"

#include <QString>

#include <cstdint>
#include <optional>

// The editing rules of the configuration, as functions of the value: what the
// editor does to the input, output and alarm sections once a field has changed,
// and what it shows for them (limits, units, enabled controls, warnings).
namespace ConfigurationRules {

// Trip and release values lie within this many stored units of zero; delays
// within 0..MaxDelay seconds.
constexpr double AlarmValueLimit = 30000;
constexpr int64_t MaxDelay = 255;
// What R25 and B take when the input type takes them up.
constexpr int ThermistorDefault = 1000;

// The input type's rules: R25 and B only where it has them (1000 when it takes
// them up), the scale into the type's limits (whole numbers for a divisor of 1,
// start and end in order: editedUpper, the end was edited last, so the start
// gives way), every input value in the type's notation, trip and release within
// ±AlarmValueLimit stored units, delays within 0..MaxDelay.
void ApplyInputRules(ModuleConfiguration& configuration, bool editedUpper);
// The output mode's rules: the scale within 0..the mode's limit, the clip limits
// within the scale and in order (editedUpper: an upper one was edited last, so
// the lower one gives way), the FAULT value within 0..the limit, all in the
// output notation.
void ApplyOutputRules(ModuleConfiguration& configuration, bool editedUpper);
// Both, as opening a project leaves a configuration.
void ApplyAll(ModuleConfiguration& configuration);

// The thermistor parameters and the whole numbers each takes when its box is left.
enum class Thermistor { R25, B };
constexpr int64_t ThermistorMinimum = 1000;
constexpr int64_t R25Maximum = 25000;
constexpr int64_t BMaximum = 6000;
// Leaving the box of R25 or B: the parameter becomes the whole number nearest
// its value (a half to the even one) within ThermistorMinimum..its maximum, and
// the box shows that number. Nothing when the parameter holds no number that a
// whole number can stand for (none, or beyond 64 bits): the box then keeps its
// text. The input section's other rules do not run.
std::optional<QString> LeaveThermistor(ModuleConfiguration& configuration, Thermistor parameter);

// A text as a one-line box takes it (the description): each line break a space.
QString SingleLine(QString text);

// What the editor shows for a configuration besides its values.
struct Presentation {
    QString inputUnit;
    QString outputUnit;
    double lowestInput = 0;  // the input type's limits, in its notation
    double highestInput = 0;
    bool wiresEnabled = false;
    bool thermistorEnabled = false;
    bool squareRootEnabled = false;
    bool rejectionEnabled = true;
    // Output spans narrower than the mode's minimum: the scale, the clip limits.
    bool narrowScale = false;
    bool narrowClip = false;
};
Presentation PresentationOf(const ModuleConfiguration& configuration);

} // namespace ConfigurationRules
