/*
 * Builds the table of the R570UNI2's project-file fields once and serves lookups into it. Each
 * Field links a file section and key, the register that holds its value, and a caption. It also
 * holds a text getter and a reader for the file's text, a function giving the text the editor
 * shows, and tests of which input types the field applies to. The builders list, check, number,
 * delay and thermistor fill these through pointers to ModuleConfiguration members. Table order
 * matters: the codec's KeyOfStep and the comparison's fallback both take the first field that
 * names a register. Find, ThermistorField and InputPattern give the codec and the comparison
 * access to the table and the input notation.
 */
#include "model/ConfigurationFields.h"

#include "model/ConfigurationRules.h"
#include "model/NumberFormat.h"
#include "model/RegisterMap.h"

namespace ConfigurationFields {

namespace {

using Configuration = ModuleConfiguration;
using ChoiceTables::TextLookup;
using Entries = QStringList (*)(const TextLookup&);

// Marks a field as applying to every input type.
bool always(int)
{
    return true;
}

QString entryOf(const QStringList& entries, int index)
{
    // An index outside the list is shown as its number. For example, filter index 9 of 8 entries
    // shows "9", so a comparison can still name it.
    return index >= 0 && index < entries.size() ? entries[index] : QString::number(index);
}

// A field the editor shows as the file holds it.
Field shownAsInTheFile(Field field)
{
    // Replaces the shown text with the file's text, ignoring the language lookup.
    field.shown = [text = field.text](const Configuration& c, const TextLookup&) {
        return text(c);
    };
    return field;
}

// A list field: the file holds its index, the editor shows its entry.
Field list(const char* section, const char* key, const char* name, int caption, int16_t reg,
           int Configuration::*member, int count, Entries entries)
{
    return {QString::fromLatin1(section),
            QString::fromLatin1(key),
            QString::fromLatin1(name),
            caption,
            Unit::None,
            Kind::List,
            reg,
            [member](const Configuration& c) { return QString::number(c.*member); },
            [member, count](Configuration& c, const QString& text) {
                const auto value = NumberFormat::ReadWhole(text);
                // Only whole numbers from 0 to count - 1 are taken. With resolution's 4 entries,
                // "3" is taken, while "4" is refused and the member is left unchanged.
                if (!value || *value < 0 || *value >= count)
                    return false;
                c.*member = int(*value);
                return true;
            },
            [member, entries](const Configuration& c, const TextLookup& lookup) {
                // The entries are built anew on each call, in the lookup's language.
                return entryOf(entries(lookup), c.*member);
            },
            always};
}

// A check box: 0 off, 1 on, 2 undetermined.
Field check(const char* section, const char* key, const char* name, int caption, int16_t reg,
            int Configuration::*member)
{
    // A count of 3 accepts 0, 1 and 2. The null entries are never called, because shownAsInTheFile
    // replaces the list's shown function before the field is used.
    Field field = list(section, key, name, caption, reg, member, 3, nullptr);
    field.kind = Kind::Check;
    return shownAsInTheFile(field);
}

// A number in the notation of its unit.
Field number(const char* section, const char* key, const char* name, int caption, Unit unit,
             int16_t reg, double Configuration::*member)
{
    const auto pattern = [unit](const Configuration& c) {
        // The pattern is chosen at each call. Input-unit fields follow the current input type's
        // divisor, and all others use OutputFormat.
        return unit == Unit::Input ? InputPattern(c) : ChoiceTables::OutputFormat;
    };
    Field field{QString::fromLatin1(section),
                QString::fromLatin1(key),
                QString::fromLatin1(name),
                caption,
                unit,
                Kind::Number,
                reg,
                [member, pattern](const Configuration& c) {
                    return NumberFormat::Format(c.*member, pattern(c));
                },
                [member](Configuration& c, const QString& text) {
                    const auto value = NumberFormat::Read(text);
                    // On text that is no number, the member keeps its value and the read reports
                    // failure.
                    if (value)
                        c.*member = *value;
                    return value.has_value();
                },
                {},
                always};
    return shownAsInTheFile(field);
}

// A delay in whole seconds.
Field delay(const char* key, const char* name, int caption, int64_t Configuration::*member)
{
    // Both delays share the alarm delays register. Whether a value fits is decided when it is
    // coded, not here.
    Field field{QStringLiteral("ALLARME"),
                QString::fromLatin1(key),
                QString::fromLatin1(name),
                caption,
                Unit::Seconds,
                Kind::Number,
                RegisterMap::AlarmDelays,
                [member](const Configuration& c) { return QString::number(c.*member); },
                [member](Configuration& c, const QString& text) {
                    const auto value = NumberFormat::ReadWhole(text);
                    if (value)
                        c.*member = *value;
                    return value.has_value();
                },
                {},
                always};
    return shownAsInTheFile(field);
}

// R25 and B: a plain number, or "n/a" where the input type has none. A text that
// is no number is "n/a", as the module is sent 0 for it. The module reads them for
// the KTY sensors too, which the editor shows without them: a configuration keeps
// the module's values there, so that writing it back gives the module what it held.
Field thermistor(const char* key, const char* name, int caption, Unit unit, int16_t reg,
                 std::optional<double> Configuration::*member)
{
    Field field{QStringLiteral("INGRESSO"),
                QString::fromLatin1(key),
                QString::fromLatin1(name),
                caption,
                unit,
                Kind::Number,
                reg,
                [member](const Configuration& c) {
                    const std::optional<double> value = c.*member;
                    // The pattern is empty, giving a plain number.
                    return value ? NumberFormat::Format(*value, {}) : QStringLiteral("n/a");
                },
                // A number too large to be saved is refused, not taken for none.
                [member](Configuration& c, const QString& text) {
                    // A text that is no number sets the member to none, yet the read still
                    // succeeds unless the number is too large.
                    c.*member = NumberFormat::Read(text);
                    return !NumberFormat::BeyondRange(text);
                },
                {},
                ChoiceTables::UsesThermistorRegisters,
                [](int inputType) {
                    const ChoiceTables::InputType* type = ChoiceTables::InputTypeAt(inputType);
                    return type && type->thermistor;
                }};
    return shownAsInTheFile(field);
}

QList<Field> makeTable()
{
    using namespace RegisterMap;
    using namespace ChoiceTables;
    QList<Field> table;
    // A register of -1 means no register holds the field. Reading accepts only the exact model
    // name, which lets a file for another model be refused.
    table << Field{QStringLiteral("GENERALE"),
                   QStringLiteral("NomeModulo"),
                   QStringLiteral("model"),
                   0,
                   Unit::None,
                   Kind::Text,
                   -1,
                   [](const Configuration&) { return QStringLiteral("R570UNI2"); },
                   [](Configuration&, const QString& text) {
                       return text == QLatin1String("R570UNI2");
                   },
                   [](const Configuration&, const TextLookup&) {
                       return QStringLiteral("R570UNI2");
                   },
                   always};
    table << Field{QStringLiteral("GENERALE"),
                   QStringLiteral("Descrizione"),
                   QStringLiteral("description"),
                   1114,
                   Unit::None,
                   Kind::Text,
                   -1,
                   [](const Configuration& c) { return c.description; },
                   // One line, as the editor's box holds it: a carriage return that a
                   // file may carry inside the value would not read back.
                   [](Configuration& c, const QString& text) {
                       // Always succeeds, since any text is a valid description once it is cut to
                       // one line.
                       c.description = ConfigurationRules::SingleLine(text);
                       return true;
                   },
                   [](const Configuration& c, const TextLookup&) { return c.description; },
                   always};
    // The input type comes before the filter, so it is the field KeyOfStep names for their shared
    // register.
    table << list("INGRESSO", "TipoIngresso", "input_type", 1104, TypeAndFilter,
                  &Configuration::inputType, InputTypeCount, InputTypeEntries);
    table << number("INGRESSO", "MinimoIN", "input_scale_start", 1105, Unit::Input, MinimumIN,
                    &Configuration::inputScaleStart);
    table << number("INGRESSO", "MassimoIN", "input_scale_end", 1106, Unit::Input, MaximumIN,
                    &Configuration::inputScaleEnd);
    // The file keeps 1 for 3 wires and 2 for 4 wires, and 0 where the input type
    // has no wires to choose; anything but 2 reads as 3 wires.
    table << Field{QStringLiteral("INGRESSO"),
                   QStringLiteral("3o4_fili"),
                   QStringLiteral("wires"),
                   1119,
                   Unit::None,
                   Kind::List,
                   OptionBits,
                   [](const Configuration& c) {
                       // WiresCode writes 0 whenever the input type has no wires list, whatever
                       // index the configuration holds.
                       return QString::number(WiresCode(UsesWires(c.inputType), c.wires));
                   },
                   [](Configuration& c, const QString& text) {
                       // Any text other than "2", including "0" and "1", selects the first entry.
                       c.wires = text == QLatin1String("2") ? 1 : 0;
                       return true;
                   },
                   [](const Configuration& c, const TextLookup&) {
                       // The entry is shown even where wires do not apply. The comparison skips
                       // the bit through its own mask.
                       return entryOf(WiresEntries(), c.wires);
                   },
                   UsesWires};
    table << list("INGRESSO", "Reiezione", "rejection", 1121, OptionBits, &Configuration::rejection,
                  RejectionCount, [](const TextLookup&) { return RejectionEntries(); });
    table << check("INGRESSO", "ReiezioneAbilitata", "rejection_on", 1121, OptionBits,
                   &Configuration::rejectionOn);
    table << list("INGRESSO", "Risoluzione", "resolution", 1146, OptionBits,
                  &Configuration::resolution, ResolutionCount,
                  [](const TextLookup&) { return ResolutionEntries(); });
    table << thermistor("R25", "r25", 1155, Unit::Ohm, ThermistorR25, &Configuration::r25);
    table << thermistor("ParB", "b_parameter", 1156, Unit::None, ThermistorB, &Configuration::b);
    // No register holds the output mode, so it comes only from the file and the editor.
    table << list("USCITA", "ModoUscita", "output_mode", 1109, -1, &Configuration::outputMode,
                  OutputModeCount, [](const TextLookup&) { return OutputModeEntries(); });
    table << number("USCITA", "FS_OUT", "output_scale_end", 1124, Unit::Output, OutputScaleEnd,
                    &Configuration::outputScaleEnd);
    table << number("USCITA", "IS_OUT", "output_scale_start", 1123, Unit::Output, OutputScaleStart,
                    &Configuration::outputScaleStart);
    table << number("USCITA", "MinimoOUT", "output_minimum", 1150, Unit::Output, MinimumOUT,
                    &Configuration::outputMinimum);
    table << number("USCITA", "MassimoOUT", "output_maximum", 1151, Unit::Output, MaximumOUT,
                    &Configuration::outputMaximum);
    table << number("USCITA", "ValoreFAULT", "fault_value", 1122, Unit::Output, FaultValue,
                    &Configuration::faultValue);
    table << list("USCITA", "FiltroUscita", "filter", 1110, TypeAndFilter, &Configuration::filter,
                  FilterCount, FilterEntries);
    table << check("USCITA", "Linearizzazione", "square_root", 1132, OptionBits,
                   &Configuration::squareRoot);
    table << number("ALLARME", "SogliaAllarme", "alarm_trip", 1125, Unit::Input, AlarmTrip,
                    &Configuration::alarmTrip);
    table << number("ALLARME", "IsteresiAllarme", "alarm_release", 1126, Unit::Input, AlarmRelease,
                    &Configuration::alarmRelease);
    // The two delays are separate fields in one register. KeyOfStep picks between them by trying
    // the trip delay alone.
    table << delay("ScattoAllarme", "trip_delay", 1127, &Configuration::tripDelay);
    table << delay("RientroAllarme", "release_delay", 1128, &Configuration::releaseDelay);
    table << list("ALLARME", "TipoAllarme1", "alarm_level", 1129, OptionBits,
                  &Configuration::alarmLevel, AlarmLevelCount, AlarmLevelEntries);
    table << list("ALLARME", "TipoAllarme2", "alarm_memory", 1130, OptionBits,
                  &Configuration::alarmMemory, AlarmMemoryCount, AlarmMemoryEntries);
    // The module's own: read and written with the option bits, never in a file.
    Field relay = list("", "AzioneFAULT", "fault_action", 1131, OptionBits,
                       &Configuration::faultAction, RelayActionCount, RelayActionEntries);
    relay.section.clear();
    table << relay;
    return table;
}

} // namespace

const QList<Field>& All()
{
    // The table is built on the first call, and that initialization is thread-safe. Pointers that
    // Find returns stay valid for the program's life.
    static const QList<Field> table = makeTable();
    return table;
}

const Field* Find(const QString& key)
{
    // A linear search that returns the first field with the key, or null for a key not in the
    // table.
    for (const Field& field : All())
        if (field.key == key)
            return &field;
    return nullptr;
}

const Field& ThermistorField()
{
    // This is dereferenced unchecked, and relies on the R25 entry being in the table.
    return *Find(QStringLiteral("R25"));
}

QString InputPattern(const ModuleConfiguration& configuration)
{
    // A divisor of 100 gives "##0.00", 10 gives "##0.0", and 1 gives a plain number.
    return ChoiceTables::InputFormat(ChoiceTables::InputDivisorOf(configuration.inputType));
}

} // namespace ConfigurationFields
