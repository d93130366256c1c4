#pragma once

#include "utility/KsExport.h"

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
};
