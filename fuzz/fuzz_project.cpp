// A project file's bytes read as File > Open reads them, into a configuration
// value; what it holds is listed, saved and read again.

#include "model/ProjectFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

QString scratch(const QString& name)
{
    static QTemporaryDir folder;
    return folder.filePath(name);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    return file.readAll();
}

QString lookup(int id)
{
    return QString::number(id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = scratch(QStringLiteral("input.tnx"));
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();

    const ProjectFile::Reading reading = ProjectFile::Read(input);
    if (!reading.configuration)
        return 0;
    for (const ProjectFile::Entry& entry : ProjectFile::Entries(*reading.configuration, lookup))
        (void)entry.shown.size();
    // Whatever an opened file holds can be saved and opened again, and then saves
    // the same bytes.
    const QString first = scratch(QStringLiteral("first.tnx"));
    const QString second = scratch(QStringLiteral("second.tnx"));
    QFile::remove(first);
    QFile::remove(second);
    if (!ProjectFile::Write(*reading.configuration, first))
        std::abort();
    const ProjectFile::Reading again = ProjectFile::Read(first);
    if (!again.configuration || !ProjectFile::Write(*again.configuration, second) ||
        bytesOf(first) != bytesOf(second))
        std::abort();
    return 0;
}
