#include "utility/KsLibrary.h"

#include "utility/OnDemandLibrary.h"

#include <QCoreApplication>
#include <QHash>

namespace KsLibrary {

static QHash<QString, Creator>& registry()
{
    static QHash<QString, Creator> creators;
    return creators;
}

namespace {

// The classes of the library's forms part, which registers them as it loads.
bool isFormClass(const QString& className)
{
    static const QStringList forms{QStringLiteral("clsSysTray"), QStringLiteral("KsLV"),
                                   QStringLiteral("Resize"), QStringLiteral("BrowseFolder"),
                                   QStringLiteral("KsForm")};
    return forms.contains(className);
}

// Loads the forms part for a client that links this library alone; false, with
// the reason in the log, where there is no QApplication to make widgets in or the
// part cannot be loaded. A program without a window thus never loads widgets.
bool loadForms(const QString& className)
{
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || !application->inherits("QApplication")) {
        qWarning("KestraUtility20: %s is a form class: it needs a QApplication",
                 qUtf8Printable(className));
        return false;
    }
    QString error;
    if (OnDemandLibrary::Load(QStringLiteral(KS_FORMS_LIBRARY), &error))
        return true;
    qWarning("KestraUtility20: %s cannot be created: %s", qUtf8Printable(className),
             qUtf8Printable(error));
    return false;
}

} // namespace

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
    auto it = registry().constFind(className);
    if (it == registry().constEnd() && isFormClass(className) && loadForms(className))
        it = registry().constFind(className);
    return it == registry().constEnd() ? nullptr : (*it)();
}

bool RegisterClass(const QString& className, const Creator& creator)
{
    registry().insert(className, creator);
    return true;
}

} // namespace KsLibrary
