/*
 * Lists network resources through a replaceable lister or, without one, through the SMB listing
 * function loaded from a separate library.
 */
#include "utility/NetBrowser.h"

#include "utility/OnDemandLibrary.h"

namespace {

NetBrowser::Lister& lister()
{
    static NetBrowser::Lister current;
    return current;
}

// The network itself, through the SMB library; nothing when it is not installed.
QList<NetBrowser::Entry> listSmb(const QString& remoteName)
{
    using List = void (*)(const QString&, QList<NetBrowser::Entry>*);
    // Resolved once, on first use; if the library or the symbol is missing, the pointer stays null
    // and every listing is empty.
    static const auto list = reinterpret_cast<List>(
        OnDemandLibrary::Resolve(QStringLiteral("libKestraUtility20Smb.so"), "KsListSmb"));
    QList<NetBrowser::Entry> entries;
    if (list)
        list(remoteName, &entries);
    return entries;
}

} // namespace

void NetBrowser::setLister(Lister l)
{
    lister() = std::move(l);
}

QList<NetBrowser::Entry> NetBrowser::List(const QString& remoteName)
{
    return lister() ? lister()(remoteName) : listSmb(remoteName);
}
