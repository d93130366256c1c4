#pragma once

#include "model/ChoiceTables.h"
#include "model/ConfigurationCodec.h"

#include <QList>
#include <QString>
#include <QStringList>

// A module's configuration set against a project's: register by register, and
// for each register that differs, field by field in the editor's notation.
//
// Registers a module does not use for the project's input type are left out, as
// a download leaves them out of the editor: the wires bit (register 22 bit 15)
// outside the resistance thermometers, R25 and B (registers 26, 27) outside the
// KTY sensors and the NTC; so are register 22's unlisted bits.
struct ConfigurationComparison {
    struct Difference {
        QString key; // the project file's key (AzioneFAULT: the module's own field)
        QString project;
        QString module;
        // The module's value is one the editor cannot hold as the module holds
        // it (set by the session's comparison, which knows the editor's rules).
        bool beyondEditor = false;
        bool operator==(const Difference&) const = default;
    };

    QList<int> registers;          // the registers that differ, in order
    QList<Difference> differences; // their fields, in register order

    bool Agrees() const { return registers.isEmpty(); }
    // One line a difference: "key: project VALUE, module VALUE", or with the
    // words given (a language's own).
    QStringList Lines(const QString& format = QStringLiteral("%1: project %2, module %3")) const;

    // outputMode: the project's (no register holds it); text: the localized list entries.
    static ConfigurationComparison Of(const ConfigurationRegisters& project,
                                      const ConfigurationRegisters& module, int outputMode,
                                      const ChoiceTables::TextLookup& text);
};
