/*
 * Builds web and mail URLs and hands them to DesktopSeam, turning a refused open into
 * runtime_error.
 */
#include "utility/EMail.h"

#include "utility/DesktopSeam.h"
#include "utility/KsLibrary.h"

#include <QUrl>

#include <stdexcept>

KS_REGISTER_CLASS(EMail)

namespace {

void open(const QUrl& url)
{
    if (!DesktopSeam::openUrl(url))
        throw std::runtime_error("the desktop could not open " + url.toString().toStdString());
}

} // namespace

void EMail::GotoWeb(const QString& Web) const
{
    const QUrl url = QUrl::fromUserInput(Web.trimmed());
    // fromUserInput can yield a file URL or one without a host, so only http or https with a host
    // passes.
    if (!url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        throw std::invalid_argument("not a web address: " + Web.toStdString());
    open(url);
}

void EMail::SendEmail(const QString& EMail) const
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // In DecodedMode the whole text is taken as path, encoded where needed, rather than parsed
    // into further URL parts.
    url.setPath(EMail.trimmed(), QUrl::DecodedMode);
    open(url);
}

EMail& EMail::Default()
{
    static EMail instance;
    return instance;
}
