#include "model/ProjectFile.h"

#include "model/ConfigurationFields.h"
#include "model/ConfigurationRules.h"
#include "utility/Ini.h"
#include "utility/IniProfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace ProjectFile {

namespace {

// A file without any write permission bit is read-only, also for a user (root)
// whom the system would let write it.
bool isReadOnly(const QString& path)
{
    constexpr auto writable =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return QFileInfo::exists(path) && !(QFile::permissions(path) & writable);
}

} // namespace

QList<Entry> Entries(const ModuleConfiguration& configuration,
                     const ChoiceTables::TextLookup& text)
{
    QList<Entry> entries;
    for (const ConfigurationFields::Field& field : ConfigurationFields::All())
        if (field.InProjectFile())
            entries.append({field.section, field.key, field.text(configuration),
                            field.shown(configuration, text)});
    return entries;
}

QList<ConfigurationComparison::Difference> Differences(const ModuleConfiguration& first,
                                                       const ModuleConfiguration& second,
                                                       const ChoiceTables::TextLookup& text)
{
    const QList<Entry> ours = Entries(first, text);
    const QList<Entry> theirs = Entries(second, text);
    QList<ConfigurationComparison::Difference> differences;
    // Set against each other as the editor shows them: a box the input type
    // leaves unused may save another code behind the same text.
    for (qsizetype i = 0; i < ours.size(); ++i)
        if (ours[i].shown != theirs[i].shown)
            differences.append({ours[i].key, ours[i].shown, theirs[i].shown});
    return differences;
}

QString ReadsBack(const QString& value)
{
    // The file's own rules, applied by writing the value and reading it back.
    const QString section = QStringLiteral("GENERALE");
    const QString key = QStringLiteral("Descrizione");
    const QByteArray file =
        IniProfile::writeValue({}, section, key, ConfigurationRules::SingleLine(value));
    return IniProfile::readValue(file, section, key).value_or(QString());
}

Saving Write(const ModuleConfiguration& configuration, const QString& path)
{
    const QFileInfo target(path);
    if (target.isDir())
        return {false, qt_error_string(EISDIR)};
    if (!target.dir().exists())
        return {false, qt_error_string(ENOENT)};
    if (isReadOnly(path))
        return {false, qt_error_string(EACCES)};
    QList<Ini::Key> keys;
    for (const ConfigurationFields::Field& field : ConfigurationFields::All())
        if (field.InProjectFile())
            keys.append({field.section, field.key, field.text(configuration)});
    Ini ini;
    ini.setFile(path);
    // The file's replacement leaves errno saying why it failed.
    errno = 0;
    if (ini.WriteKeys(keys) == 0)
        return {false, qt_error_string(errno != 0 ? errno : EIO)};
    return {true, QString()};
}

Reading Read(const QString& path, const ModuleConfiguration& base)
{
    Ini ini;
    ini.setFile(path);
    ModuleConfiguration configuration = base;
    for (const ConfigurationFields::Field& field : ConfigurationFields::All()) {
        if (!field.InProjectFile())
            continue;
        ini.setSezione(field.section);
        const QString value = ini.LeggiChiave(field.key);
        if (!field.read(configuration, value))
            return {std::nullopt, field.key, value};
    }
    ConfigurationRules::ApplyAll(configuration);
    return {configuration, {}, {}};
}

} // namespace ProjectFile
