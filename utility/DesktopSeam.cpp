#include "utility/DesktopSeam.h"

#include <QEventLoop>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <optional>

namespace {
// How long an opener may run before its viewer counts as opened.
constexpr int OpenerWait = 3000;

DesktopSeam::Handler& handler()
{
    static DesktopSeam::Handler current;
    return current;
}

DesktopSeam::Handler& toolkitOpener()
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
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The toolkit counts an opener that started as success, though xdg-open then
    // fails (no viewer, no browser) and says so on standard error only. Its exit
    // status tells; an opener still running after a while keeps a viewer in its
    // foreground, which has opened.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        // Left to end on its own when it outlives the wait.
        auto* process = new QProcess;
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        QEventLoop loop;
        std::optional<bool> succeeded;
        QObject::connect(process, &QProcess::finished, &loop,
                         [&](int code, QProcess::ExitStatus status) {
            succeeded = status == QProcess::NormalExit && code == 0;
            loop.quit();
        });
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        process->start(opener, {url.toString(QUrl::FullyEncoded)});
        if (!process->waitForStarted()) {
            delete process;
            return false;
        }
        QTimer::singleShot(OpenerWait, &loop, &QEventLoop::quit);
        if (!succeeded)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        return succeeded.value_or(true);
    }
#endif
    return toolkitOpener() && toolkitOpener()(url);
}

void DesktopSeam::setToolkitOpener(Handler opener)
{
    toolkitOpener() = std::move(opener);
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
