#pragma once

#include "model/ConfigurationComparison.h"

#include <QString>

#include <optional>

class ctlR570_2;
class ModuleExchange;

// A download started through the editor, as DeviceJob runs it, with what the
// module holds kept aside as read: its firmware, its switches and its
// configuration registers.
struct ModuleRead {
    int status = 0; // the download's exit status
    QString firmware;
    int dipMask = 0;
    ConfigurationRegisters registers{};

    static ModuleRead Run(ctlR570_2* editor, ModuleExchange* exchange);
    // The project's registers as an upload codes them; nothing when a value does
    // not code (said on standard error, its project key last).
    static std::optional<ConfigurationRegisters> CodeProject(ctlR570_2* editor);
    // The project's registers set against the module's, in the editor's notation
    // (output mode and list texts as the editor stands).
    static ConfigurationComparison Compare(const ConfigurationRegisters& project,
                                           const ConfigurationRegisters& module,
                                           const ctlR570_2* editor);
};
