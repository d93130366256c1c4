#pragma once

#include "utility/KsExport.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The library's class factory: every public class registers a creator under its
// name, so a client can create any of them by name.
namespace KsLibrary {

using Creator = std::function<QObject*()>;

// The public classes in the library's published order.
KSUTILITY_EXPORT QStringList ClassNames();

// A new object of the named class (the caller owns it), or nullptr for an unknown
// name. A form class of a client that links this library alone loads the forms
// part first, given a QApplication; without one, or when the part cannot be
// loaded, nullptr, with the reason in the log.
KSUTILITY_EXPORT QObject* CreateObject(const QString& className);

KSUTILITY_EXPORT bool RegisterClass(const QString& className, const Creator& creator);

} // namespace KsLibrary

// Put once in the .cpp of each public class with a default constructor.
#define KS_REGISTER_CLASS(Class)                                                                   \
    namespace {                                                                                    \
    const bool ks_registered_##Class =                                                             \
        /* NOLINTNEXTLINE(bugprone-macro-parentheses): a class name, not an expression */     \
        KsLibrary::RegisterClass(QStringLiteral(#Class), [] { return new Class; });                \
    }
