#include "utility/OnDemandLibrary.h"

#include <QFileInfo>
#include <QLibrary>

#include <cerrno>
#include <dlfcn.h>
#include <optional>

QString OnDemandLibrary::Folder()
{
    // Where the loader found this very function.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OnDemandLibrary::Folder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

namespace {

// The library of Folder() named fileName, or nothing with the reason in error.
std::optional<QString> existing(const QString& fileName, QString* error)
{
    const QString path = OnDemandLibrary::Folder() + QLatin1Char('/') + fileName;
    // QLibrary would go on to try other names, and tell of the last one.
    if (QFileInfo::exists(path))
        return path;
    if (error)
        *error = path + QStringLiteral(": ") + qt_error_string(ENOENT);
    return std::nullopt;
}

} // namespace

QFunctionPointer OnDemandLibrary::Resolve(const QString& fileName, const char* symbol,
                                          QString* error)
{
    const std::optional<QString> path = existing(fileName, error);
    if (!path)
        return nullptr;
    // QLibrary leaves the library loaded when it goes.
    QLibrary library(*path);
    const QFunctionPointer function = library.resolve(symbol);
    if (!function && error)
        *error = library.errorString();
    return function;
}

bool OnDemandLibrary::Load(const QString& fileName, QString* error)
{
    const std::optional<QString> path = existing(fileName, error);
    if (!path)
        return false;
    QLibrary library(*path);
    if (library.load())
        return true;
    if (error)
        *error = library.errorString();
    return false;
}
