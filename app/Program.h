#pragma once

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class ctlR570_2;
class frmMain;
class ModuleExchange;

// The program, built and taken down in one place: the application state, the
// settings, the language of the string table, the log, the serial channel and
// the main window with its editor. The window, the command line and the tests
// all start the program through it.
class Program {
public:
    struct Options {
        // Replaces the settings' language for this run.
        std::optional<int16_t> language;
        // Also handed every log entry (the command line's --verbose).
        std::function<void(const QString&)> logEcho;
        // A project opened at start as File > Open opens it.
        QString projectFile;
    };

    explicit Program(const Options& options);
    Program();
    // Whatever is still up goes, the settings untouched (a closed window has
    // saved them already).
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // None once the window has closed.
    frmMain* Window() const;
    ctlR570_2* Editor() const;
    ModuleExchange* Exchange() const;

    // Closes the main window as File > Exit does (the questions, the settings
    // saved); true when it closed.
    bool Close();

    // The one teardown of what the program holds beside its window: the log and
    // the product's identity. The window's close and the destructor use it.
    static void Release();

private:
    QPointer<frmMain> m_window;
};
