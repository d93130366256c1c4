// A project file's bytes read as File > Open reads them, into a configuration
// value; what it holds is listed, saved and opened again.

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
    // Whatever an opened file holds can be saved and opened again.
    const QString saved = scratch(QStringLiteral("saved.tnx"));
    QFile::remove(saved);
    if (!ProjectFile::Write(*reading.configuration, saved) || !ProjectFile::Read(saved).configuration)
        std::abort();
    return 0;
}
