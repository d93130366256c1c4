#include "utility/NetBrowser.h"

#include <QUrl>

#include <libsmbclient.h>

#include <cstring>
#include <memory>

// The SMB network as NetBrowser lists it, in a library of its own that
// NetBrowser loads on its first listing: the SMB client and all it links load
// only into a program that browses the network.

namespace {

constexpr int TimeoutMs = 5000;
const char* const SmbPrefix = "smb://";

// Browsing asks for no credentials: a server that refuses a guest lists nothing.
void anonymous(SMBCCTX*, const char*, const char*, char* workgroup, int workgroupLength, char* user,
               int userLength, char* password, int passwordLength)
{
    Q_UNUSED(workgroup);
    Q_UNUSED(workgroupLength);
    if (userLength > 0)
        user[0] = '\0';
    if (passwordLength > 0)
        password[0] = '\0';
}

struct ContextDeleter {
    void operator()(SMBCCTX* context) const { smbc_free_context(context, 1); }
};
using Context = std::unique_ptr<SMBCCTX, ContextDeleter>;

Context newContext()
{
    Context context(smbc_new_context());
    if (!context)
        return nullptr;
    smbc_setDebug(context.get(), 0);
    smbc_setTimeout(context.get(), TimeoutMs);
    smbc_setFunctionAuthDataWithContext(context.get(), anonymous);
    if (!smbc_init_context(context.get())) {
        // A context that failed to initialise is freed without its connections.
        smbc_free_context(context.release(), 0);
        return nullptr;
    }
    return context;
}

// The address libsmbclient expects: each name percent-encoded.
QByteArray encodedUrl(const QString& remoteName)
{
    const QString path = remoteName.mid(int(std::strlen(SmbPrefix)));
    QByteArray url = SmbPrefix;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            url += '/';
        url += QUrl::toPercentEncoding(parts.at(i));
    }
    return url;
}

NetBrowser::Entry entryFor(const QString& parent, const smbc_dirent& dirent)
{
    NetBrowser::Entry entry;
    entry.provider = QStringLiteral("SMB");
    entry.comment =
        QString::fromUtf8(dirent.comment, int(qstrnlen(dirent.comment, dirent.commentlen)));
    const QString name = QString::fromUtf8(dirent.name, int(qstrnlen(dirent.name, dirent.namelen)));
    switch (dirent.smbc_type) {
    case SMBC_WORKGROUP:
        entry.type = Domain;
        entry.remoteName = QLatin1String(SmbPrefix) + name;
        break;
    case SMBC_SERVER:
        entry.type = Server;
        entry.remoteName = QLatin1String(SmbPrefix) + name;
        break;
    case SMBC_FILE_SHARE:
        entry.type = name.endsWith(QLatin1Char('$')) ? ShareAdmin : share;
        entry.remoteName = parent + QLatin1Char('/') + name;
        break;
    case SMBC_PRINTER_SHARE:
        entry.type = Printer;
        entry.remoteName = parent + QLatin1Char('/') + name;
        break;
    default: // IPC and communication shares, folders and files are no resources here
        break;
    }
    return entry;
}

QList<NetBrowser::Entry> listSmb(const QString& remoteName)
{
    QList<NetBrowser::Entry> entries;
    const Context context = newContext();
    if (!context)
        return entries;
    const QByteArray url = remoteName.isEmpty() ? QByteArray(SmbPrefix) : encodedUrl(remoteName);
    SMBCFILE* dir = smbc_getFunctionOpendir(context.get())(context.get(), url.constData());
    if (!dir)
        return entries;
    const auto readdir = smbc_getFunctionReaddir(context.get());
    while (const smbc_dirent* dirent = readdir(context.get(), dir)) {
        NetBrowser::Entry entry = entryFor(remoteName, *dirent);
        if (!entry.remoteName.isEmpty())
            entries << entry;
    }
    smbc_getFunctionClosedir(context.get())(context.get(), dir);
    return entries;
}

} // namespace

extern "C" Q_DECL_EXPORT void KsListSmb(const QString& remoteName,
                                        QList<NetBrowser::Entry>* entries)
{
    *entries = listSmb(remoteName);
}
