#pragma once

#include "app/RecentProjects.h"
#include "link/PortTable.h"

#include <QFont>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class KsLog;
class QWidget;

// The application state, alive from Main to the end of the process.
struct AppState {
    int16_t LanguageIndex = 0;
    int16_t ComPort = 0;
    QString WorkDir;
    // Replies end as soon as they are complete (settings [LINK] FastReplies=1).
    bool FastReplies = false;
    // The File menu's last projects (settings [RECENT]).
    RecentProjects Recent;
    QString CurrentProjectPath;
    bool ProjectModified = false;
    bool StartingUp = false;
    KsLog* Log = nullptr;
    // Also handed every log entry, when set (the command-line program's --verbose).
    std::function<void(const QString&)> LogEcho;
};

AppState& App();
// Back to the values before start-up (tests start the program more than once).
void ResetAppState();

// Reads the settings into the application state; false when the file could not
// be read (the user has been told).
bool LoadSettings();
// The settings file's [PORTS] section, read at each look-up (it may change while
// the program runs).
PortTable::PortMap SettingsPortMap();
void SaveSettings();

void SetComPort(int16_t port);
int16_t GetComPort();
void SetCurrentProjectPath(const QString& path);
QString GetCurrentProjectPath();
void SetProjectModified(bool flag);
bool IsProjectModified();
QString UntitledPath();

// Text id of the current language; "" when the table lacks it.
QString LocalText(int id);
// Text id of block 0 (Italian) without the language offset.
QString BlockZeroText(int id);
bool HasLocalText(int id);
// Adds an entry to the program's log, when the log exists.
void LogText(const QString& text);

// Replaces every caption of the window (itself, its controls and menu items)
// that reads as a 16-bit whole number by that text of the language. The number
// is remembered, so that a second call after a change of language puts that
// language's texts in place.
void LocalizeForm(QWidget* window);
