/*
 * Reads a whole file, giving empty bytes when it cannot be opened; Write truncates and is true
 * only when every byte was written.
 */
#include "support/FileBytes.h"

#include <QFile>

QByteArray FileBytes::Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool FileBytes::Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}
