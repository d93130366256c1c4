#pragma once

#include "utility/KsExport.h"
#include "utility/KsTypes.h"

#include <QList>
#include <QString>

#include <functional>

// Lists the network resources directly below one resource of the SMB network:
// below the root (remote name "") the workgroups, below a workgroup its servers,
// below a server its disk and printer shares. Remote names are "smb://" addresses
// without percent-encoding ("smb://SERVER/Share name"). Anything that cannot be
// listed (no network, no server, access refused) lists nothing.
class KSUTILITY_EXPORT NetBrowser {
public:
    struct Entry {
        NetResourceTypes type = Generic;
        QString remoteName;
        QString localName;
        QString comment;
        QString provider;
    };
    using Lister = std::function<QList<Entry>(const QString& remoteName)>;

    // With a lister set, it answers instead of the network.
    static void setLister(Lister lister);
    static QList<Entry> List(const QString& remoteName);
};
