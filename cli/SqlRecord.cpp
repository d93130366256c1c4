#include "cli/SqlRecord.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <dlfcn.h>
#include <sys/socket.h>

const QString SqlRecord::Table = QStringLiteral("tarnix2_record");

namespace {

// Each column's type; the time and seconds are typed where the database has the type.
QString columnType(const QString& column, bool postgresql)
{
    if (column == QLatin1String("seconds"))
        return postgresql ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    if (column == QLatin1String("time") && postgresql)
        return QStringLiteral("TIMESTAMP WITH TIME ZONE");
    return QStringLiteral("TEXT");
}

// The socket of the PostgreSQL driver's connection (its handle is libpq's
// connection), asked of the libpq the driver loaded: this program does not load
// it for commands that use no database. -1 when not found.
int socketOf(const QVariant& handle)
{
    if (!handle.metaType().flags().testFlag(QMetaType::IsPointer))
        return -1;
    void* const libpq = ::dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
    if (!libpq)
        return -1;
    using Socket = int (*)(const void* connection);
    const auto socket = reinterpret_cast<Socket>(::dlsym(libpq, "PQsocket"));
    const int found = socket ? socket(*static_cast<void* const*>(handle.constData())) : -1;
    ::dlclose(libpq);
    return found;
}

QString reason(const QSqlError& error)
{
    return error.text().trimmed();
}

} // namespace

SqlRecord::SqlRecord(const RecordTarget& target)
    : m_target(target), m_connection(QStringLiteral("record-%1").arg(quintptr(this), 0, 16))
{
}

SqlRecord::~SqlRecord()
{
    {
        const QMutexLocker locked(&m_socketLock);
        m_socket = -1;
    }
    {
        QSqlDatabase database = QSqlDatabase::database(m_connection, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

RecordSink::Opening SqlRecord::Open()
{
    const bool postgresql = m_target.kind == RecordTarget::Kind::Postgresql;
    QSqlDatabase database = QSqlDatabase::addDatabase(
        postgresql ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), m_connection);
    if (!database.isValid()) {
        m_error = reason(database.lastError());
        return Opening::Unreachable;
    }
    if (postgresql) {
        // No password here: libpq takes PGPASSWORD, ~/.pgpass or the server's
        // own authentication. A server that does not answer is given up on.
        database.setHostName(m_target.host);
        database.setPort(m_target.port);
        database.setUserName(m_target.user);
        database.setDatabaseName(m_target.database);
        database.setConnectOptions(QStringLiteral("connect_timeout=10"));
    } else {
        database.setDatabaseName(m_target.path);
        // Other processes writing the same file wait their turn, not fail.
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!database.open()) {
        m_error = reason(database.lastError());
        return Opening::Unreachable;
    }
    if (postgresql) {
        const QMutexLocker locked(&m_socketLock);
        m_socket = socketOf(database.driver()->handle());
    }
    if (!database.tables().contains(Table) && !CreateTable())
        return Opening::Unreachable;
    QStringList columns;
    const QSqlRecord fields = database.record(Table);
    for (int k = 0; k < fields.count(); ++k)
        if (fields.fieldName(k) != QLatin1String("id"))
            columns << fields.fieldName(k);
    if (columns != ProductionRecord::Columns()) {
        m_error = columns.join(QLatin1Char(','));
        return Opening::OtherColumns;
    }
    return Opening::Ready;
}

void SqlRecord::Interrupt()
{
    // The socket stays open (the connection closes it), so its number cannot
    // meanwhile name another file.
    const QMutexLocker locked(&m_socketLock);
    if (m_socket >= 0)
        ::shutdown(m_socket, SHUT_RDWR);
}

bool SqlRecord::CreateTable()
{
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    const bool postgresql = m_target.kind == RecordTarget::Kind::Postgresql;
    QStringList columns{postgresql ? QStringLiteral("id BIGSERIAL PRIMARY KEY")
                                   : QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT")};
    for (const QString& column : ProductionRecord::Columns())
        columns << QStringLiteral("\"%1\" %2 NOT NULL").arg(column, columnType(column, postgresql));
    QSqlQuery create(database);
    if (create.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                        .arg(Table, columns.join(QStringLiteral(", ")))))
        return true;
    // Another process may have created it at the same moment.
    if (database.tables().contains(Table))
        return true;
    m_error = reason(create.lastError());
    return false;
}

bool SqlRecord::Append(const ProductionRecord& record)
{
    QSqlDatabase database = QSqlDatabase::database(m_connection, false);
    QStringList names;
    QStringList places;
    for (const QString& column : ProductionRecord::Columns()) {
        names << QLatin1Char('"') + column + QLatin1Char('"');
        places << QStringLiteral("?");
    }
    if (!database.transaction()) {
        m_error = reason(database.lastError());
        return false;
    }
    QSqlQuery insert(database);
    // The values only ever as bound parameters.
    insert.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(Table, names.join(QStringLiteral(", ")), places.join(QStringLiteral(", "))));
    const QStringList fields = record.Fields();
    for (qsizetype k = 0; k < fields.size(); ++k) {
        // An empty field is an empty text, as in the CSV record, not NULL.
        const QString& text = fields.at(k);
        insert.addBindValue(ProductionRecord::Columns().at(k) == QLatin1String("seconds")
                                ? QVariant(record.seconds)
                                : QVariant(text.isNull() ? QString::fromLatin1("") : text));
    }
    if (!insert.exec()) {
        m_error = reason(insert.lastError());
        database.rollback();
        return false;
    }
    if (!database.commit()) {
        m_error = reason(database.lastError());
        database.rollback();
        return false;
    }
    return true;
}
