/*
 * Resolves the program's folder and name, and the data, settings, log and program-file paths built
 * on them. A value set by Override replaces the running executable's folder or name until Override
 * is called again with empty strings. DataFolder falls back to a per-user configuration folder
 * when the program folder cannot be written.
 */
#include "app/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString overriddenFolder;
QString overriddenName;
} // namespace

namespace AppPaths {

QString ProgramFolder()
{
    return overriddenFolder.isEmpty() ? QCoreApplication::applicationDirPath() : overriddenFolder;
}

QString ProgramName()
{
    if (!overriddenName.isEmpty())
        return overriddenName;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString DataFolder()
{
    const QString folder = ProgramFolder();
    if (QFileInfo(folder).isWritable())
        return folder;
    const QString config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tarnix2";
    // The fallback folder is created on each call, so a file opened in it always has a folder to
    // go into.
    QDir().mkpath(config);
    return config;
}

QString SettingsFile()
{
    const QString own = UserSettingsFile();
    const QString preset = ProgramFile(ProgramName() + ".ini");
    // The user's own file wins once it exists. Until then a preset beside the program is read.
    // With neither present, the user's path is returned so that it can be created. Example: a
    // read-only program folder holding only <name>.ini gives that preset.
    return QFileInfo::exists(own) || !QFileInfo::exists(preset) ? own : preset;
}

QString UserSettingsFile()
{
    return DataFolder() + '/' + ProgramName() + ".ini";
}

QString LogFile()
{
    return DataFolder() + '/' + ProgramName() + ".log";
}

QString ProgramFile(const QString& name)
{
    return ProgramFolder() + '/' + name;
}

void Override(const QString& programFolder, const QString& programName)
{
    overriddenFolder = programFolder;
    overriddenName = programName;
}

} // namespace AppPaths
