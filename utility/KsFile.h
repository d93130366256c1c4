#pragma once

#include "utility/KsExport.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>

// File helpers and the library's About box.
class KSUTILITY_EXPORT KsFile : public QObject {
    Q_OBJECT
public:
    KsFile() = default;

    // Shows the library's About box modally over the active window. The e-mail and
    // web lines appear only when given. (With the library's forms.)
    void ShowAboutForm(const QString& Title, const QString& LegalCopyright, int16_t Major,
                       int16_t Minor, int16_t Revision = -1, const QString& EMail = QString(),
                       const QString& Web = QString()) const;
    // "Versione 2.00   Rev. 98": the word in the library language, Major, Minor with at
    // least two digits, and the revision unless it is -1.
    QString FormatVersion(int16_t Major, int16_t Minor, int16_t Revision = -1) const;
    // Shortens a path longer than iMaxLen by replacing its leading folders (after the
    // first three characters) with ".../"; a path that cannot lose a folder any more
    // may stay longer than iMaxLen.
    QString ShortPath(const QString& sPath, int16_t iMaxLen) const;
    // True when the name is that of an existing regular file (not a folder).
    bool FileExists(const QString& Filename) const;
    // Sorts a list (QVariantList or QStringList) ascending in place: numbers by value
    // before texts, texts by their characters. Any other value is left alone.
    void ArraySort(QVariant& Arr) const;

    static KsFile& Default();
};
