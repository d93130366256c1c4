#include "cli/CsvRecord.h"

#include <sys/file.h>

namespace {

// A CSV field, quoted when it holds a separator, a quote or a line end.
QString csvField(QString text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char(';')))
        return text;
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

// Holds the file's lock while alive: batches of several processes may append to
// one record, and only one of them writes the columns into a new one.
class FileLock {
public:
    explicit FileLock(QFile& file) : m_handle(file.handle()) { ::flock(m_handle, LOCK_EX); }
    ~FileLock() { ::flock(m_handle, LOCK_UN); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int m_handle;
};

} // namespace

CsvRecord::CsvRecord(const QString& path) : m_file(path) {}

QString CsvRecord::Line(const QStringList& fields)
{
    QStringList quoted;
    for (const QString& field : fields)
        quoted << csvField(field);
    return quoted.join(QLatin1Char(','));
}

RecordSink::Opening CsvRecord::Open()
{
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        m_error = m_file.errorString();
        return Opening::Unreachable;
    }
    const QString header = ProductionRecord::Columns().join(QLatin1Char(','));
    const FileLock locked(m_file);
    if (m_file.size() == 0)
        return Write(header) ? Opening::Ready : Opening::Unreachable;
    // Another version's columns, or a file that is no record: lines of these
    // columns under them would be read wrongly.
    m_file.seek(0);
    const QByteArray first = m_file.readLine().trimmed();
    m_file.seek(m_file.size());
    if (QString::fromUtf8(first) != header) {
        m_error = QString::fromUtf8(first.left(200));
        return Opening::OtherColumns;
    }
    return Opening::Ready;
}

bool CsvRecord::Append(const ProductionRecord& record)
{
    const FileLock locked(m_file);
    return Write(Line(record.Fields()));
}

bool CsvRecord::Write(const QString& line)
{
    // One whole line at a time, on disk before the next module.
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    if (m_file.write(bytes) != bytes.size() || !m_file.flush()) {
        m_error = m_file.errorString();
        return false;
    }
    return true;
}
