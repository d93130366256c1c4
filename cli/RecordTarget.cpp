/*
 * Turns the --record text into a target and back. Parse tells the three forms apart by a sqlite:
 * prefix, a :// scheme or neither. Name rebuilds the text that messages show, and FallbackFile
 * derives a CSV path for database targets. A refusal comes back as error text in Parsed, with no
 * target.
 */
#include "cli/RecordTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString SqlitePrefix = QStringLiteral("sqlite:");
const QString PostgresqlScheme = QStringLiteral("postgresql");

RecordTarget::Parsed refused(const QString& error)
{
    return {std::nullopt, error};
}

} // namespace

RecordTarget::Parsed RecordTarget::Parse(const QString& text)
{
    RecordTarget target;
    // The prefix is checked first, so sqlite:/tmp/r.db is an SQLite file even though it has no
    // ://. Relative names are made absolute against the working folder at parse time.
    if (text.startsWith(SqlitePrefix)) {
        const QString file = text.mid(SqlitePrefix.size());
        if (file.isEmpty())
            return refused(QStringLiteral("sqlite: needs a database file (sqlite:FILE)"));
        target.kind = Kind::Sqlite;
        target.path = QFileInfo(file).absoluteFilePath();
        return {target, {}};
    }
    const qsizetype scheme = text.indexOf(QStringLiteral("://"));
    // With no :// at all, the text is taken as a CSV file, so a plain name like records.csv lands
    // here.
    if (scheme < 0) {
        target.path = QFileInfo(text).absoluteFilePath();
        return {target, {}};
    }
    // Said by its scheme alone: the rest may hold a password.
    if (text.left(scheme) != PostgresqlScheme)
        return refused(QStringLiteral("--record takes a CSV file, sqlite:FILE or "
                                      "postgresql://USER@HOST[:PORT]/DB, not %1://")
                           .arg(text.left(scheme)));
    const QUrl url(text, QUrl::StrictMode);
    const QString usage = QStringLiteral("'%1' is not postgresql://USER@HOST[:PORT]/DB");
    // Said without the text: it may hold a password.
    if (!url.password().isEmpty())
        return refused(QStringLiteral("a database password is never given on the command line: "
                                      "use PGPASSWORD or ~/.pgpass"));
    // The path keeps its leading slash, so /plant gives plant. A nested path like /a/b is refused
    // below.
    const QString database = url.path().mid(1);
    // port() is -1 when no port is typed, so only an explicit :0 is refused here; the default 5432
    // is filled in further down.
    if (!url.isValid() || url.userName().isEmpty() || url.host().isEmpty() || database.isEmpty() ||
        database.contains(QLatin1Char('/')) || url.hasQuery() || url.hasFragment() ||
        url.port() == 0)
        return refused(usage.arg(text));
    target.kind = Kind::Postgresql;
    target.user = url.userName();
    target.host = url.host();
    target.port = url.port(5432);
    target.database = database;
    return {target, {}};
}

QString RecordTarget::Name() const
{
    switch (kind) {
    case Kind::Csv: return path;
    case Kind::Sqlite: return SqlitePrefix + path;
    case Kind::Postgresql: {
        QUrl url;
        url.setScheme(PostgresqlScheme);
        url.setUserName(user);
        url.setHost(host);
        url.setPort(port);
        url.setPath(QLatin1Char('/') + database);
        return url.toString();
    }
    }
    return path;
}

QString RecordTarget::FallbackFile() const
{
    switch (kind) {
    case Kind::Csv: return QString();
    case Kind::Sqlite: return path + QStringLiteral("-fallback.csv");
    case Kind::Postgresql:
        // Resolved against the working folder when this is called, not when the text was parsed.
        return QDir::current().absoluteFilePath(database + QStringLiteral("-fallback.csv"));
    }
    return path;
}
