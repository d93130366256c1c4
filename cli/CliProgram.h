#pragma once

#include "cli/CliOptions.h"
#include "model/ConfigurationComparison.h"

#include <QJsonObject>

#include <optional>

class CliContext;

// One command of the command line, run on the program's settings, log, serial
// line and project files, without its window.
class CliProgram {
public:
    explicit CliProgram(const CliOptions& options);

    // Runs the command; its exit status.
    int Run();

private:
    int Download(CliContext& context);
    int Upload(CliContext& context);
    int Verify(CliContext& context);
    int Watch(CliContext& context);
    int Show(CliContext& context);
    int Transfer(CliContext& context);
    int Diff(CliContext& context);
    // What verify prints with --json. read: the module's configuration was read.
    QJsonObject VerifyObject(const CliContext& context, const QString& outcome, bool read,
                             const std::optional<ConfigurationComparison>& comparison) const;

    CliOptions m_options;
};
