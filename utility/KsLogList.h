#pragma once

#include "utility/KsExport.h"

#include <QString>
#include <QStringList>

class QObject;
class QTreeWidget;

// The widgets in which a log lists its entries: the library's log window, or a list
// of the caller's. They belong to the library's forms, which install them when they
// are loaded; in a program without the forms (the command line) a log has no list
// and writes its file alone.
class KSUTILITY_EXPORT KsLogList {
public:
    virtual ~KsLogList() = default;

    // The library's log window (window, or a new one when it is null) with its caption.
    virtual QObject* Window(QObject* window, const QString& caption) const = 0;
    // The list of the library's log window.
    virtual QObject* ListOf(QObject* window) const = 0;
    // The caller's list to list in, or nullptr when it has no column for the text.
    virtual QObject* External(QTreeWidget* list) const = 0;
    // One entry, a row for each line with the stamp on the first, at the top or the
    // bottom; the list then keeps at most limit - 1 rows, dropping them from the bottom.
    virtual void Add(QObject* list, const QString& stamp, const QStringList& lines,
                     bool newestFirst, int limit) const = 0;
    virtual void Show(QObject* window) const = 0;
    virtual void Hide(QObject* window) const = 0;

    // The installed lists, or nullptr without the library's forms.
    static const KsLogList* Installed();
    static void Install(const KsLogList* lists);
};
