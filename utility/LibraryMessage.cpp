/*
 * Sends library messages to the installed shower. With none installed, it prints only the text to
 * standard error and drops the title and icon.
 */
#include "utility/LibraryMessage.h"

#include <cstdio>

namespace LibraryMessage {

static Shower& shower()
{
    static Shower current;
    return current;
}

void Show(QObject* parent, Icon icon, const QString& title, const QString& text)
{
    if (shower()) {
        shower()(parent, icon, title, text);
        return;
    }
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

void SetShower(Shower s)
{
    shower() = std::move(s);
}

} // namespace LibraryMessage
