#include "cli/CsvRecord.h"

#include <cerrno>
#include <system_error>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The system's reason for a failure, as it words it.
QString reasonOf(int error)
{
    return QString::fromStdString(std::system_category().message(error));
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
    // Unbuffered: each line goes to the system as it is written (Write()).
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Append | QIODevice::Unbuffered)) {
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
    // One whole line or none: a line cut short (a full disk) is taken back, so
    // the file never ends in half a row that the next line would be glued to.
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    const int handle = m_file.handle();
    struct stat status = {};
    if (::fstat(handle, &status) != 0) {
        m_error = reasonOf(errno);
        return false;
    }
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t wrote = ::write(handle, bytes.constData() + written, bytes.size() - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            m_error = reasonOf(wrote < 0 ? errno : EIO);
            if (written > 0 && ::ftruncate(handle, status.st_size) != 0)
                m_error += QStringLiteral("; ") + reasonOf(errno);
            return false;
        }
        written += wrote;
    }
    return true;
}
