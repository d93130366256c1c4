/*
 * Builds a lazily filled tree of network resources: each NetResource wraps one NetBrowser entry.
 * On its first Children call it wraps the entries listed below it in NetResources it owns.
 */
#include "utility/NetResource.h"

#include "utility/KsLibrary.h"
#include "utility/NetResources.h"

#include <algorithm>

KS_REGISTER_CLASS(NetResource)

namespace {

// Shares, printers, folders and files hold no further network resources.
bool isContainer(NetResourceTypes type)
{
    return type != share && type != ShareAdmin && type != Printer && type != File &&
           type != Directory;
}

} // namespace

NetResource::NetResource()
{
    // The root keeps an empty remote name, which NetBrowser lists as the workgroups.
    m_entry.type = Root;
}

NetResource::NetResource(const NetBrowser::Entry& entry) : m_entry(entry) {}

NetResources* NetResource::Children()
{
    if (!m_children) {
        m_children = new NetResources;
        m_children->setParent(this);
        // Non-containers get an empty collection without a network call, and later calls return
        // that same object.
        if (!isContainer(m_entry.type))
            return m_children;
        QList<NetBrowser::Entry> entries = NetBrowser::List(m_entry.remoteName);
        // stable_partition moves printers behind everything else while keeping the listed order
        // inside each group.
        std::stable_partition(entries.begin(), entries.end(),
                              [](const NetBrowser::Entry& e) { return e.type != Printer; });
        for (const NetBrowser::Entry& entry : entries)
            m_children->Add(new NetResource(entry));
    }
    return m_children;
}

QString NetResource::ResourceTypeName() const
{
    switch (m_entry.type) {
    case Generic: return QStringLiteral("Generic");
    case Domain: return QStringLiteral("Domain");
    case Server: return QStringLiteral("Server");
    case share: return QStringLiteral("Share");
    case File: return QStringLiteral("File");
    case Group: return QStringLiteral("Group");
    case Network: return QStringLiteral("Network");
    case Root: return QStringLiteral("Root");
    case ShareAdmin: return QStringLiteral("AdminShare");
    case Directory: return QStringLiteral("Directory");
    case Tree: return QStringLiteral("Tree");
    case NDSContainer: return QStringLiteral("NDSContainer");
    case Printer: return QStringLiteral("Printer");
    }
    // Reached for a type value outside the enumeration, which gives an empty name.
    return QString();
}

QString NetResource::ShortName() const
{
    return m_entry.remoteName.mid(m_entry.remoteName.lastIndexOf(QLatin1Char('/')) + 1);
}
