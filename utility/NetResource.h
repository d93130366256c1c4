#pragma once

#include "utility/KsExport.h"
#include "utility/KsTypes.h"
#include "utility/NetBrowser.h"

#include <QObject>
#include <QString>

class NetResources;

// One resource of the network. A new NetResource stands for the root of the
// network; its Children are filled on first access with the resources below it
// (see NetBrowser), disk resources first, then printers.
class KSUTILITY_EXPORT NetResource : public QObject {
    Q_OBJECT
public:
    NetResource();
    explicit NetResource(const NetBrowser::Entry& entry);

    NetResources* Children();
    QString Comment() const { return m_entry.comment; }
    QString LocalName() const { return m_entry.localName; }
    QString Provider() const { return m_entry.provider; }
    QString RemoteName() const { return m_entry.remoteName; }
    NetResourceTypes ResourceType() const { return m_entry.type; }
    // The English name of the type: "Generic", "Domain", ..., "Printer".
    QString ResourceTypeName() const;
    // The remote name after its last "/".
    QString ShortName() const;

private:
    NetBrowser::Entry m_entry;
    NetResources* m_children = nullptr;
};
