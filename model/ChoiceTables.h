#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The R570UNI2's choice tables, in the index order of the editor's lists and of
// the project file, and the working values that follow from them.
namespace ChoiceTables {

// One entry of the input-type list. Limits are stored as the module holds them:
// input unit × divisor.
struct InputType {
    const char* text; // list text, the same in every language (unless textId)
    int textId;       // string-table text of a localized entry, 0 for none
    const char* unit;
    int storedMin;
    int storedMax;
    int divisor;     // InputDivisor of the type
    bool wires;      // the wires list applies (resistance thermometers)
    bool root;       // square-root extraction applies (Volt, mA)
    bool thermistor; // R25 and B apply (NTC)
    bool scaled;     // measured and alarm values are coded on the input scale
};

// The input types, by their place in the input-type list; register 21 holds
// the place + 1.
enum class InputTypeId {
    Volt,
    Ohm,
    MilliAmp,
    Ni100,
    Pt100,
    Pt500,
    Pt1000,
    TcJ,
    TcK,
    TcR,
    TcS,
    TcT,
    TcB,
    TcE,
    TcN,
    Potentiometer,
    KTY81,
    KTY84,
    NTC,
};

constexpr int InputTypeCount = 19;
const std::array<InputType, InputTypeCount>& InputTypes();
// The input type at a list index; none outside the list (no type chosen).
const InputType* InputTypeAt(int index);
const InputType& InputTypeOf(InputTypeId id);
// The input type's divisor; the first type's when none is chosen.
int InputDivisorOf(int index);
// Whether the module keeps R25 and B in registers 26 and 27 for the input type:
// the NTC, whose values are edited, and the silicon sensors, which hold them too.
bool UsesThermistorRegisters(int index);
// Whether the wires list applies to the input type (the resistance thermometers).
bool UsesWires(int index);

// One entry of the output-mode list.
struct OutputMode {
    const char* text;
    const char* unit;
    double limit;      // OutputLimit
    int countsPerUnit; // OutputCountsPerUnit: register counts per output unit
    double minSpan;    // MinOutputSpan: narrower output spans raise a warning
};

constexpr int OutputModeCount = 2;
const std::array<OutputMode, OutputModeCount>& OutputModes();
// The output mode at a list index; none outside the list (no mode chosen).
const OutputMode* OutputModeAt(int index);

// Output values are always shown with this pattern.
inline const QString OutputFormat = QStringLiteral("##0.000");

// The number pattern of the input values for an input divisor: "##0." and one
// "0" per factor of ten, or none (a plain number) for a divisor of 1.
QString InputFormat(int divisor);

// Project-file code of the wires list: 1 for 3 wires, 2 for 4 wires, 0 while the
// list is disabled or on any other index.
int WiresCode(bool enabled, int index);

// Looks up a text identifier in the user's language: the tables hold the
// identifiers of their localized entries, the window holds the texts.
using TextLookup = std::function<QString(int id)>;

// A caption as a name inside another text (a chart's axis, a message): without
// its colon and the blanks around it.
QString WithoutColon(QString caption);

// The entries of each list, in index order; localized entries through the lookup.
QStringList InputTypeEntries(const TextLookup& text);
QStringList WiresEntries();
QStringList RejectionEntries();
QStringList ResolutionEntries();
QStringList OutputModeEntries();
QStringList FilterEntries(const TextLookup& text);
QStringList AlarmLevelEntries(const TextLookup& text);
QStringList AlarmMemoryEntries(const TextLookup& text);
QStringList RelayActionEntries(const TextLookup& text);

// The number of entries of the lists whose size does not depend on the language.
constexpr int WiresCount = 2;
constexpr int RejectionCount = 2;
constexpr int ResolutionCount = 4;
constexpr int FilterCount = 8;
constexpr int AlarmLevelCount = 2;
constexpr int AlarmMemoryCount = 2;
constexpr int RelayActionCount = 2;

} // namespace ChoiceTables
