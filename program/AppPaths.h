#pragma once

#include <QString>

// Where the program finds its own files. In a build folder, pictures, the report
// template and help files sit in the program's folder; the settings and the log
// sit there too when that folder is writable, otherwise in the per-user
// configuration folder ($XDG_CONFIG_HOME/Tarnix2, by default ~/.config/Tarnix2).
// Then a settings file next to the program is the preset of every user who has
// none of their own yet.
//
// An installed program (<prefix>/bin with <prefix>/share/tarnix2 beside it) finds
// those files in <prefix>/share/tarnix2, always keeps settings and log in the
// per-user folder, and takes its preset from /etc/tarnix2 (<prefix>/etc/tarnix2
// for a prefix other than /usr).
namespace AppPaths {

QString ProgramFolder();
// The program file's name without its extension.
QString ProgramName();
// Folder of the settings and log files.
QString DataFolder();
// The settings file that is read: the user's own or, while the user has none, the
// preset when there is one.
QString SettingsFile();
// The settings file that is written.
QString UserSettingsFile();
QString LogFile();
// A file that ships with the program (pictures, report template, help files).
QString ProgramFile(const QString& name);

// Tests point the program at another folder and name (empty strings undo it).
void Override(const QString& programFolder, const QString& programName);

} // namespace AppPaths
