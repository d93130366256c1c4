/*
 * Gathers the operator's login name and a project file's SHA-256, for records and checks.
 */
#include "cli/WorkFacts.h"

#include <QCryptographicHash>
#include <QFile>

#include <array>

#include <pwd.h>
#include <unistd.h>

namespace WorkFacts {

QString LoginName()
{
    // The reentrant form: batch stations run on threads of their own.
    passwd entry{};
    passwd* user = nullptr;
    std::array<char, 4096> buffer{};
    // Looks up the real user id in the password database. When the lookup fails or finds no entry,
    // it falls back to the USER environment variable, which may be empty.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &user) == 0 && user)
        return QString::fromLocal8Bit(user->pw_name);
    return qEnvironmentVariable("USER");
}

QString Sha256Of(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashes straight from the open file. A file that cannot be opened or read gives a null
    // string, not a partial hash.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace WorkFacts
