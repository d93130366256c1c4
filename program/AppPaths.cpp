#include "program/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString overriddenFolder;
QString overriddenName;

// The installed files' folder when the program is installed, else empty. The
// relative paths come from the install layout.
QString installedFolder()
{
    const QString folder =
        QDir::cleanPath(AppPaths::ProgramFolder() + QStringLiteral("/" TARNIX2_DATA_FROM_BIN));
    return QFileInfo(folder).isDir() ? folder : QString();
}

// Where an administrator presets the settings of an installed program.
QString presetFolder()
{
    const QString prefix =
        QDir::cleanPath(AppPaths::ProgramFolder() + QStringLiteral("/" TARNIX2_PREFIX_FROM_BIN));
    // As the install layout has it: /usr keeps its configuration in /etc.
    const QString root = prefix == QLatin1String("/usr") ? QString() : prefix;
    return root + QStringLiteral("/" TARNIX2_SYSCONF_DIR "/tarnix2");
}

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
    QString folder = ProgramFolder();
    if (installedFolder().isEmpty() && QFileInfo(folder).isWritable())
        return folder;
    QString config =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Tarnix2";
    QDir().mkpath(config);
    return config;
}

QString SettingsFile()
{
    const QString own = UserSettingsFile();
    const QString name = ProgramName() + ".ini";
    const QString preset =
        installedFolder().isEmpty() ? ProgramFile(name) : presetFolder() + '/' + name;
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
    const QString installed = installedFolder();
    return (installed.isEmpty() ? ProgramFolder() : installed) + '/' + name;
}

void Override(const QString& programFolder, const QString& programName)
{
    overriddenFolder = programFolder;
    overriddenName = programName;
}

} // namespace AppPaths
