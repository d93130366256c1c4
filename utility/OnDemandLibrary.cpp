#include "utility/OnDemandLibrary.h"

#include <QFileInfo>
#include <QLibrary>

#include <cerrno>
#include <dlfcn.h>

QString OnDemandLibrary::Folder()
{
    // Where the loader found this very function.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OnDemandLibrary::Folder), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

QFunctionPointer OnDemandLibrary::Resolve(const QString& fileName, const char* symbol,
                                          QString* error)
{
    const QString path = Folder() + QLatin1Char('/') + fileName;
    // QLibrary would go on to try other names, and tell of the last one.
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = path + QStringLiteral(": ") + qt_error_string(ENOENT);
        return nullptr;
    }
    // QLibrary leaves the library loaded when it goes.
    QLibrary library(path);
    const QFunctionPointer function = library.resolve(symbol);
    if (!function && error)
        *error = library.errorString();
    return function;
}
