/*
 * Reads the log in folder back as entry texts with the time stamp columns cut off.
 */
#include "support/ProgramLog.h"

#include <QDir>
#include <QFile>

namespace ProgramLog {

QStringList Entries(const QString& folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("Tarnix2.log")));
    QStringList entries;
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    // Date and time take the first 21 columns.
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // Lines of 21 bytes or fewer hold no text and are skipped, including the empty piece after
        // the last line end; a 25-byte line gives 4 bytes of text.
        if (line.size() > 21)
            entries << QString::fromUtf8(line.mid(21));
    }
    return entries;
}

} // namespace ProgramLog
