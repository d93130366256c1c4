/*
 * Holds the fixed tables behind a module's input types and output modes and turns them and fixed
 * captions into the entry lists of choice boxes. Both tables are function-local statics built on
 * their first call, so the references and pointers handed out stay valid for the program's life.
 * Localised captions come from the caller's TextLookup by numeric id, fixed ones are decoded from
 * UTF-8, and each list follows its table's order, so a choice's index is also its table index.
 */
#include "model/ChoiceTables.h"

#include <initializer_list>

namespace ChoiceTables {

namespace {

// The degree-sign unit shared by every temperature row.
const char* const Celsius = "°C";

QStringList texts(std::initializer_list<const char*> fixed)
{
    QStringList list;
    for (const char* text : fixed)
        list << QString::fromUtf8(text);
    return list;
}

QStringList localTexts(const TextLookup& text, std::initializer_list<int> ids)
{
    QStringList list;
    for (int id : ids)
        list << text(id);
    return list;
}

} // namespace

const std::array<InputType, InputTypeCount>& InputTypes()
{
    // A row with an empty text takes its caption from its textId instead (see InputTypeEntries).
    // Rows are indexed by InputTypeId, so their order must match that enum's.
    static const std::array<InputType, InputTypeCount> table = {{
        {"Volt", 0, "V", -20000, 20000, 1000, false, true, false, true},
        {"ohm", 0, "ohm", 0, 20000, 1, false, false, false, true},
        {"mA", 0, "mA", -20000, 20000, 1000, false, true, false, true},
        {"Ni100", 0, Celsius, -600, 2500, 10, true, false, false, false},
        {"Pt100", 0, Celsius, -2000, 6500, 10, true, false, false, false},
        {"Pt500", 0, Celsius, -2000, 6500, 10, true, false, false, false},
        {"Pt1000", 0, Celsius, -2000, 6500, 10, true, false, false, false},
        {"Tc J", 0, Celsius, -2100, 12000, 10, false, false, false, false},
        {"Tc K", 0, Celsius, -2000, 13720, 10, false, false, false, false},
        {"Tc R", 0, Celsius, -500, 17680, 10, false, false, false, false},
        {"Tc S", 0, Celsius, -500, 17680, 10, false, false, false, false},
        {"Tc T", 0, Celsius, -2000, 4000, 10, false, false, false, false},
        {"Tc B", 0, Celsius, 0, 18000, 10, false, false, false, false},
        {"Tc E", 0, Celsius, -2000, 10000, 10, false, false, false, false},
        {"Tc N", 0, Celsius, -2000, 13000, 10, false, false, false, false},
        {"", 1118, "%", 0, 10000, 100, false, false, false, false},
        {"KTY81", 0, Celsius, -550, 1500, 10, false, false, false, false},
        {"KTY84", 0, Celsius, -400, 3000, 10, false, false, false, false},
        {"NTC", 0, Celsius, -500, 3000, 10, false, false, true, false},
    }};
    return table;
}

const InputType* InputTypeAt(int index)
{
    // An index outside the table gives a null pointer rather than a row.
    return index >= 0 && index < InputTypeCount ? &InputTypes()[size_t(index)] : nullptr;
}

const OutputMode* OutputModeAt(int index)
{
    return index >= 0 && index < OutputModeCount ? &OutputModes()[size_t(index)] : nullptr;
}

const InputType& InputTypeOf(InputTypeId id)
{
    // No range check: the id is assumed to name a row.
    return InputTypes()[size_t(id)];
}

const std::array<OutputMode, OutputModeCount>& OutputModes()
{
    static const std::array<OutputMode, OutputModeCount> table = {{
        {"Volt", "V", 10.5, 800, 0.5},
        {"mA", "mA", 21.0, 400, 1.0},
    }};
    return table;
}

int InputDivisorOf(int index)
{
    const InputType* type = InputTypeAt(index);
    // An unknown index falls back to the first row's divisor.
    return (type ? *type : InputTypes()[0]).divisor;
}

bool UsesThermistorRegisters(int index)
{
    return index == int(InputTypeId::KTY81) || index == int(InputTypeId::KTY84) ||
           index == int(InputTypeId::NTC);
}

bool UsesWires(int index)
{
    const InputType* type = InputTypeAt(index);
    return type && type->wires;
}

QString InputFormat(int divisor)
{
    // One decimal zero per factor of ten: divisor 1000 gives "##0.000" and 10 gives "##0.0"; 1 or
    // less gives an empty pattern.
    if (divisor <= 1)
        return QString();
    QString pattern = QStringLiteral("##0.");
    for (int rest = divisor; rest > 1; rest /= 10)
        pattern += QLatin1Char('0');
    return pattern;
}

int WiresCode(bool enabled, int index)
{
    // Follows WiresEntries' order: index 0 ("3") gives 1, index 1 ("4") gives 2, and any other
    // index or a disabled choice gives 0.
    if (!enabled || index < 0 || index > 1)
        return 0;
    return index + 1;
}

QString WithoutColon(QString caption)
{
    // Trimmed again after the colon is chopped, so "Range :" and "Range: " both give "Range".
    caption = caption.trimmed();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.trimmed();
}

QStringList InputTypeEntries(const TextLookup& text)
{
    QStringList list;
    for (const InputType& type : InputTypes())
        list << (type.textId ? text(type.textId) : QString::fromUtf8(type.text));
    return list;
}

QStringList WiresEntries()
{
    return texts({"3", "4"});
}

QStringList RejectionEntries()
{
    return texts({"50 Hz", "60 Hz"});
}

QStringList ResolutionEntries()
{
    return texts({"12", "14", "15", "16"});
}

QStringList OutputModeEntries()
{
    QStringList list;
    for (const OutputMode& mode : OutputModes())
        list << QString::fromUtf8(mode.text);
    return list;
}

QStringList FilterEntries(const TextLookup& text)
{
    // The localised caption sits at index 0, ahead of the fixed numeric ones.
    return localTexts(text, {80}) + texts({"0.5", "1", "2", "5", "10", "30", "60"});
}

QStringList AlarmLevelEntries(const TextLookup& text)
{
    // The low alarm comes first although its text has the higher id.
    return localTexts(text, {1141, 1140});
}

QStringList AlarmMemoryEntries(const TextLookup& text)
{
    return localTexts(text, {1143, 1142});
}

QStringList RelayActionEntries(const TextLookup& text)
{
    return localTexts(text, {1144, 1145});
}

} // namespace ChoiceTables
