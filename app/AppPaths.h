#pragma once

#include <QString>

// Where the program finds its own files. Pictures, the report template and help
// files sit in the program's folder; the settings and the log sit there too when
// that folder is writable, otherwise in the per-user configuration folder.
namespace AppPaths {

QString ProgramFolder();
// The program file's name without its extension.
QString ProgramName();
// Folder of the settings and log files.
QString DataFolder();
QString SettingsFile();
QString LogFile();
// A file of the program's folder.
QString ProgramFile(const QString& name);

// Tests point the program at another folder and name (empty strings undo it).
void Override(const QString& programFolder, const QString& programName);

} // namespace AppPaths
