#pragma once

#include "utility/Ini.h"

#include <QList>
#include <QString>
#include <QStringList>

// The projects opened or saved last, the most recent first, as the File menu
// lists them. They are kept in a section of their own in the settings file, so
// the designed [SETTINGS] keys stay as they are.
class RecentProjects {
public:
    static constexpr int Size = 4;

    // Reads the list from the settings file.
    void Read(const QString& settingsFile);
    // The keys that store the list: every slot, so that a removed entry goes
    // too. None while the file never held a list and the list is empty.
    QList<Ini::Key> Keys() const;

    // Puts the file first (once).
    void Add(const QString& path);
    void Remove(const QString& path);
    const QStringList& Paths() const { return m_paths; }

private:
    QStringList m_paths;
    bool m_stored = false;
};
