#pragma once

#include "model/ModuleConfiguration.h"

#include <QString>

#include <optional>

// What the report needs from the program that prints it, given at construction:
// texts of the user's language, the log, the program's own files and identity,
// the project's path and the configuration printed.
class ReportHost {
public:
    virtual ~ReportHost() = default;

    virtual QString Text(int id) const = 0;
    virtual void Log(const QString& text) = 0;
    // A file that ships next to the program (pictures, page template).
    virtual QString ProgramFile(const QString& name) const = 0;
    virtual QString Caption() const = 0;
    virtual QString TemplateFile() const = 0;
    // The title's shift in millimetres, as the product sets it (a number or not).
    virtual QString TitleOffset() const = 0;
    virtual QString ModelName() const = 0;
    virtual QString ProjectPath() const = 0;
    // The configuration to print; none while there is none to print (no editor
    // made yet).
    virtual std::optional<ModuleConfiguration> Configuration() const = 0;
    // The edit under way is finished, so that the sheet shows what the screen
    // shows; false when the focused box refuses its text.
    virtual bool FinishEdit() const { return true; }
};
