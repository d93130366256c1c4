#pragma once

#include "utility/KsExport.h"

#include <QString>
#include <QUrl>

#include <functional>

// Every hand-over to the desktop (opening a file with its viewer, a web page, a
// mail message) goes through here, so that tests can see what would be opened
// without opening anything.
class KSUTILITY_EXPORT DesktopSeam {
public:
    using Handler = std::function<bool(const QUrl&)>;

    // With a handler set, the handler is asked instead of the desktop.
    static void setHandler(Handler handler);
    // true when the desktop (or the handler) took the URL.
    static bool openUrl(const QUrl& url);
    // The toolkit's own opener, asked where there is no xdg-open. It needs Qt
    // GUI, so the library's forms install it: a program without them has no GUI
    // application for it to work in anyway.
    static void setToolkitOpener(Handler opener);

    using ViewerQuery = std::function<bool(const QString& mimeType)>;

    // With a query set, the query is asked instead of the desktop's MIME database.
    static void setViewerQuery(ViewerQuery query);
    // true when the desktop has a default application for files of the MIME type
    // (or one of its aliases): opening such a file would start a viewer, not a
    // dialog asking which program to use.
    static bool hasViewer(const QString& mimeType);
};
