#pragma once

#include "model/ChoiceTables.h"
#include "model/ConfigurationCodec.h"
#include "model/ModuleConfiguration.h"

#include <QList>
#include <QString>

// A module's values that the editor cannot hold as the module holds them: a
// scale end beyond the output mode's limit, a filter byte beyond its list. A
// download keeps what the editor holds instead and says which; a comparison
// marks them.
namespace HeldValues {

struct Change {
    QString key;    // the project file's key (AzioneFAULT: the module's own field)
    QString module; // the module's value as the editor shows it; a list index
                    // beyond its list as the number
    QString held;   // what the editor holds instead
    bool operator==(const Change&) const = default;
};

// The module's configuration registers read over base (what no register holds,
// the output mode above all, and each list entry the module holds beyond its
// list), as the editor holds them: its rules applied. Each field the module's
// input type uses whose module value differs from what is held, in the order of
// the fields; none for an input type beyond its list. held: the configuration
// held, when given.
QList<Change> Of(const ModuleConfiguration& base, const ConfigurationRegisters& registers,
                 const ChoiceTables::TextLookup& text, ModuleConfiguration* held = nullptr);

} // namespace HeldValues
