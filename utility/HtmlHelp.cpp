/*
 * Each display member ignores its argument and goes through openFile, which gives the desktop the
 * file's absolute path as a local-file URL.
 */
#include "utility/HtmlHelp.h"

#include "utility/DesktopSeam.h"
#include "utility/KsLibrary.h"

#include <QFileInfo>
#include <QUrl>

KS_REGISTER_CLASS(HtmlHelp)

bool HtmlHelp::VisualizzaTopic(const QString&)
{
    return openFile();
}

bool HtmlHelp::VisualizzaIndex(const QString&)
{
    return openFile();
}

bool HtmlHelp::VisualizzaTOC()
{
    return openFile();
}

bool HtmlHelp::openFile() const
{
    const QFileInfo file(m_file);
    // An empty name or a folder opens nothing.
    if (m_file.isEmpty() || !file.isFile())
        return false;
    return DesktopSeam::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}
