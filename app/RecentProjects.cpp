/*
 * Keeps up to Size project paths, newest first, read from and written back to the File1 to File4
 * keys of the RECENT section. m_stored records whether the file held any entry, so Keys can still
 * write the blank slots that erase entries removed since.
 */
#include "app/RecentProjects.h"

#include <QFileInfo>

namespace {

const QString Section = QStringLiteral("RECENT");

QString slotKey(int slot)
{
    // Slot 0 gives "File1", and slot 3 gives "File4".
    return QStringLiteral("File%1").arg(slot + 1);
}

} // namespace

void RecentProjects::Read(const QString& settingsFile)
{
    Ini ini;
    ini.setFile(settingsFile);
    ini.setSezione(Section);
    m_paths.clear();
    m_stored = false;
    for (int slot = 0; slot < Size; ++slot) {
        const QString path = ini.LeggiChiave(slotKey(slot));
        // Blank keys still count, so that Keys rewrites the slots after a reload.
        m_stored = m_stored || !path.isEmpty();
        if (!path.isEmpty() && !m_paths.contains(path))
            m_paths.append(path);
    }
}

QList<Ini::Key> RecentProjects::Keys() const
{
    QList<Ini::Key> keys;
    if (!m_stored && m_paths.isEmpty())
        return keys;
    for (int slot = 0; slot < Size; ++slot)
        keys.append({Section, slotKey(slot), m_paths.value(slot)});
    return keys;
}

void RecentProjects::Add(const QString& path)
{
    // Paths are stored absolute, so a relative and an absolute form of one file match in
    // removeAll.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_paths.removeAll(absolute);
    m_paths.prepend(absolute);
    while (m_paths.size() > Size)
        m_paths.removeLast();
}

void RecentProjects::Remove(const QString& path)
{
    m_paths.removeAll(path);
}
