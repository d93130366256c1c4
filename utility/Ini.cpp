#include "utility/Ini.h"

#include "utility/IniProfile.h"
#include "utility/KsLibrary.h"

#include <QFile>
#include <QSaveFile>

KS_REGISTER_CLASS(Ini)

namespace {

// The file's bytes; nothing when it is missing or cannot be read.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

} // namespace

int32_t Ini::ScriviChiave(const QString& chiave, const QString& valore)
{
    if (m_file.isEmpty() || !IniProfile::canWrite(m_section, chiave, valore))
        return 0;

    QByteArray content;
    if (QFile::exists(m_file)) {
        const std::optional<QByteArray> existing = readFile(m_file);
        if (!existing)
            return 0;
        content = *existing;
    }

    // The new content goes to a temporary file that replaces the old one only once
    // it is complete, so a failure on the way leaves the file as it was.
    QSaveFile file(m_file);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(IniProfile::writeValue(content, m_section, chiave, valore));
    return file.commit() ? 1 : 0;
}

QString Ini::LeggiChiave(const QString& chiave, const QString& valoreDefault)
{
    if (const std::optional<QByteArray> content = readFile(m_file)) {
        if (std::optional<QString> value = IniProfile::readValue(*content, m_section, chiave))
            return *value;
    }
    return valoreDefault.left(IniProfile::MaxReadLength);
}
