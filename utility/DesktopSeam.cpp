#include "utility/DesktopSeam.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>

namespace {
DesktopSeam::Handler& handler()
{
    static DesktopSeam::Handler current;
    return current;
}

DesktopSeam::ViewerQuery& viewerQuery()
{
    static DesktopSeam::ViewerQuery current;
    return current;
}

// xdg-mime asks the desktop's own association rules (mimeapps.list and the
// applications' MIME lists); without it nothing can be said to be registered.
bool desktopHasDefault(const QString& mimeType)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished();
        return false;
    }
    return query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0 &&
           !query.readAllStandardOutput().trimmed().isEmpty();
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

void DesktopSeam::setViewerQuery(ViewerQuery query)
{
    viewerQuery() = std::move(query);
}

bool DesktopSeam::hasViewer(const QString& mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    QStringList names{type.isValid() ? type.name() : mimeType};
    if (type.isValid())
        names += type.aliases();
    const ViewerQuery ask = viewerQuery() ? viewerQuery() : ViewerQuery(desktopHasDefault);
    for (const QString& name : names)
        if (ask(name))
            return true;
    return false;
}
