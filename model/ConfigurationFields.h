#pragma once

#include "model/ChoiceTables.h"
#include "model/ModuleConfiguration.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// The one list of the configuration's fields: for each, where the project file
// keeps it, which register holds it, the caption and unit the editor shows it
// with, and which input types use it. The project file, the comparison, the
// report and the command line all walk this list; a new field is added here.
namespace ConfigurationFields {

enum class Unit { None, Input, Output, Seconds, Ohm };
// What the file's text of the field is: a text, a list's index (or code), a
// check state (0 off, 1 on, 2 undetermined) or a number ("n/a" for none).
enum class Kind { Text, List, Check, Number };

struct Field {
    QString section; // project-file section; empty for the module's own relay action
    QString key;     // project-file key (the relay action: its name in comparisons)
    QString name;    // English snake_case name, as scripts read the field
    int caption;     // string-table text of the editor's caption; 0 for none
    Unit unit;
    Kind kind;
    int16_t reg; // configuration register holding it; -1 for none
    // As the project file holds it: numbers in the program's notation, lists as
    // indexes.
    std::function<QString(const ModuleConfiguration&)> text;
    // Takes the project file's text (a number with either decimal separator);
    // false when the text is no value of the field.
    std::function<bool(ModuleConfiguration&, const QString&)> read;
    // As the editor shows it: a list by its entry, anything else as the file holds it.
    std::function<QString(const ModuleConfiguration&, const ChoiceTables::TextLookup&)> shown;
    // Whether the module uses the field with the input type: a download reads it,
    // the configuration keeps it and an upload writes it back.
    std::function<bool(int inputType)> usedWith;
    // Whether the editor shows it with the input type, where that is not wherever
    // the module uses it (R25 and B, kept for the KTY sensors but shown for the
    // NTC alone); none: wherever it is used.
    std::function<bool(int inputType)> shownWith = {};

    bool ShownWith(int inputType) const
    {
        return shownWith ? shownWith(inputType) : usedWith(inputType);
    }

    bool InProjectFile() const { return !section.isEmpty(); }
};

// The project file's fields in the file's order, then the module's relay action.
const QList<Field>& All();
// The field of a key; nullptr for none.
const Field* Find(const QString& key);
// R25, whose input types are B's as well.
const Field& ThermistorField();

// The number notation of the configuration's input values.
QString InputPattern(const ModuleConfiguration& configuration);

} // namespace ConfigurationFields
