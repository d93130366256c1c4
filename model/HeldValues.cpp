#include "model/HeldValues.h"

#include "model/ConfigurationFields.h"
#include "model/ConfigurationRules.h"

namespace HeldValues {

QList<Change> Of(const ModuleConfiguration& base, const ConfigurationRegisters& registers,
                 const ChoiceTables::TextLookup& text, ModuleConfiguration* held)
{
    // Decoded with list indexes beyond their lists kept, so that they can be named.
    ModuleConfiguration module = base;
    ConfigurationCodec::Decode(module, registers);
    ModuleConfiguration kept = module;
    QList<Change> changes;
    if (module.inputType < 0 || module.inputType >= ChoiceTables::InputTypeCount) {
        if (held)
            *held = base;
        return changes;
    }
    QList<const ConfigurationFields::Field*> beyond;
    for (const ConfigurationFields::Field& field : ConfigurationFields::All()) {
        // A list takes an index only when it has the entry: base's stays.
        if (field.reg >= 0 && !field.read(kept, field.text(module))) {
            field.read(kept, field.text(base));
            beyond << &field;
        }
    }
    ConfigurationRules::ApplyAll(kept);
    for (const ConfigurationFields::Field& field : ConfigurationFields::All()) {
        if (field.reg < 0 || !field.usedWith(module.inputType))
            continue;
        const QString shown =
            beyond.contains(&field) ? field.text(module) : field.shown(module, text);
        const QString heldText = field.shown(kept, text);
        // A field the editor has no box for with this input type (R25 and B of
        // the KTY sensors) holds nothing to set against the module's value.
        if (heldText == QLatin1String("n/a"))
            continue;
        if (shown != heldText)
            changes.append({field.key, shown, heldText});
    }
    if (held)
        *held = kept;
    return changes;
}

} // namespace HeldValues
