#include "utility/KsLibrary.h"

#include <QHash>

namespace KsLibrary {

static QHash<QString, Creator>& registry()
{
    static QHash<QString, Creator> creators;
    return creators;
}

QStringList ClassNames()
{
    return {QStringLiteral("KsByte"),        QStringLiteral("objTimer"),
            QStringLiteral("EMail"),         QStringLiteral("Ini"),
            QStringLiteral("HtmlHelp"),      QStringLiteral("NetResources"),
            QStringLiteral("NetResource"),   QStringLiteral("KsTime"),
            QStringLiteral("KsFile"),        QStringLiteral("clsSysTray"),
            QStringLiteral("KsLog"),         QStringLiteral("KsLV"),
            QStringLiteral("Resize"),        QStringLiteral("TimerSincronizzato"),
            QStringLiteral("BrowseFolder"),  QStringLiteral("InitDLL"),
            QStringLiteral("VerificaTesto"), QStringLiteral("KsForm"),
            QStringLiteral("Kernel32")};
}

QObject* CreateObject(const QString& className)
{
    const auto it = registry().constFind(className);
    return it == registry().constEnd() ? nullptr : (*it)();
}

bool RegisterClass(const QString& className, const Creator& creator)
{
    registry().insert(className, creator);
    return true;
}

} // namespace KsLibrary
