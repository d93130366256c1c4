#pragma once

#include "cli/CliOptions.h"

class CliDialogs;
class ctlR570_2;

// The program's own objects (main window, module editor, settings, log) made
// offscreen, worked by one command of the command line.
class CliProgram {
public:
    explicit CliProgram(const CliOptions& options);

    // Runs the command; its exit status.
    int Run();

private:
    // Saves the configuration that a complete download has left in the editor.
    int SaveDownload(ctlR570_2* editor);
    int Report();
    // The print queues the report can go to, the default one marked.
    int Printers();
    int Show(ctlR570_2* editor);
    // The project file opened as the program's Open does; false when refused
    // (said on standard error).
    bool OpenProject();
    void UsePort();

    CliOptions m_options;
};
