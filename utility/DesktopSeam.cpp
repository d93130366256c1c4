#include "utility/DesktopSeam.h"

#include <QDesktopServices>

namespace {
DesktopSeam::Handler& handler()
{
    static DesktopSeam::Handler current;
    return current;
}
} // namespace

void DesktopSeam::setHandler(Handler h)
{
    handler() = std::move(h);
}

bool DesktopSeam::openUrl(const QUrl& url)
{
    if (handler())
        return handler()(url);
    return QDesktopServices::openUrl(url);
}
