/*
 * Writes time-stamped text entries to an appended UTF-8 log file and, through the installed
 * KsLogList, to the library's log window or the caller's tree widget. InitDataTesto must run
 * first. It sets the file, picks the list, and fixes the row limit and order that AddDataTesto
 * later passes on. Failures are reported through LibraryMessage.
 */
#include "utility/KsLog.h"

#include "utility/InitDLL.h"
#include "utility/KsLibrary.h"
#include "utility/KsLogList.h"
#include "utility/LibraryMessage.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <cerrno>
#include <optional>

KS_REGISTER_CLASS(KsLog)

namespace {

// The first line's text starts in this column (counted from 1).
constexpr int TextColumn = 22;
constexpr int16_t DefaultLimit = 1000;
constexpr int16_t MaximumLimit = 10000;

const QString LibraryTitle = QStringLiteral("KestraUtility20");

struct Failure {
    int number = 0;
    QString description;
};

// Splits only at CRLF, so a lone LF stays inside a line; an empty text gives one empty string,
// which FileEntry writes as a blank line.
QStringList splitLines(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

KsLog::KsLog() = default;

KsLog::~KsLog()
{
    delete m_window.data();
}

QString KsLog::GeneralDate(const QDateTime& when)
{
    const QLocale locale = LocaleLingua();
    QString date = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime time = when.time();
    // Milliseconds are not checked, so a time of 0:00:00.500 still gives the date alone.
    if (time.hour() == 0 && time.minute() == 0 && time.second() == 0)
        return date;
    // The long time of the locale without its time-zone field.
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b"));
    const QString timeFormat = locale.timeFormat(QLocale::LongFormat).remove(zone).trimmed();
    return date + QLatin1Char(' ') + locale.toString(time, timeFormat);
}

QByteArray KsLog::FileEntry(const QString& stamp, const QStringList& lines)
{
    const QString indent(TextColumn - 1, QLatin1Char(' '));
    const QString crlf = QStringLiteral("\r\n");
    QString entry;
    if (lines.size() == 1 && lines.first().isEmpty()) {
        entry = crlf;
    } else {
        entry = stamp + QLatin1Char(':');
        // Example: a 19-character stamp plus its colon is 20 characters and is padded to 21, so
        // the text starts at column 22; a stamp of 21 or more characters breaks the line, and the
        // text starts on the next line after 21 blanks.
        if (entry.size() >= TextColumn)
            entry += crlf + indent;
        else
            entry = entry.leftJustified(TextColumn - 1, QLatin1Char(' '));
        entry += lines.join(crlf + indent) + crlf;
    }
    // UTF-8, as Linux tools read text files.
    return entry.toUtf8();
}

void KsLog::AddDataTesto(const QString& Testo)
{
    const QStringList lines = splitLines(Testo);
    // One stamp per call, so the file and the list show the same time even if the clock moves on.
    const QString stamp = m_clock ? m_clock() : GeneralDate(QDateTime::currentDateTime());

    if (m_fileEnabled) {
        QFile file(m_fileName);
        std::optional<Failure> failure;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            failure = Failure{int(file.error()), file.errorString()};
        } else {
            const QByteArray bytes = FileEntry(stamp, lines);
            // A short write or a failed flush counts as a failure, and the reported number is
            // QFile's FileError value.
            if (file.write(bytes) != bytes.size() || !file.flush())
                failure = Failure{int(file.error()), file.errorString()};
            file.close();
        }
        if (failure) {
            LibraryMessage::Show(nullptr, LibraryMessage::Icon::None, LibraryTitle,
                                 QStringLiteral("Error in AddDataTesto Procedure\r\n\r\n"
                                                "Error Number: %1\r\nDescription: %2")
                                     .arg(failure->number)
                                     .arg(failure->description));
            return;
        }
    }

    // An empty text still writes a blank line to the file but adds no row to the list.
    if (Testo.isEmpty() || !m_listEnabled || !m_list)
        return;
    KsLogList::Installed()->Add(m_list, stamp, lines, m_newestFirst, m_limit);
}

bool KsLog::InitDataTesto(const QString& File, bool MostraFinestra, int16_t& NumeroElementi,
                          bool OrdinamInv, QTreeWidget* LV_Esterno)
{
    // An empty File keeps any earlier file setting, so a later call can change only the list.
    if (!File.isEmpty()) {
        m_fileName = File;
        m_fileEnabled = true;
    }

    const KsLogList* lists = KsLogList::Installed();
    // The own window wins over an external list, and passing m_window back lets an existing window
    // be reused with the new caption.
    if (MostraFinestra && lists) {
        m_listEnabled = true;
        m_window = lists->Window(m_window,
                                 File.isEmpty() ? m_title : m_title + QStringLiteral(" - ") + File);
        m_list = lists->ListOf(m_window);
    } else if (LV_Esterno && lists) {
        QObject* list = lists->External(LV_Esterno);
        if (!list) {
            LibraryMessage::Show(nullptr, LibraryMessage::Icon::None, LibraryTitle,
                                 QStringLiteral("Error InitDataTesto Procedure\r\n"
                                                "Error Numer: %1\r\nDescription: %2")
                                     .arg(EINVAL)
                                     .arg(QStringLiteral("The list has no column for the text")));
            // A refused external list also turns the file off, so later AddDataTesto calls do
            // nothing.
            m_fileEnabled = false;
            m_listEnabled = false;
            return false;
        }
        m_listEnabled = true;
        m_list = list;
    }

    // Example: 0 or -5 becomes 1000 and 20000 becomes 10000, and the result is written back to the
    // caller's variable.
    if (NumeroElementi <= 0)
        NumeroElementi = DefaultLimit;
    else if (NumeroElementi > MaximumLimit)
        NumeroElementi = MaximumLimit;
    m_limit = NumeroElementi;
    m_newestFirst = OrdinamInv;
    return true;
}

bool KsLog::InitDataTesto(const QString& File, bool MostraFinestra)
{
    int16_t limit = DefaultLimit;
    // The limit is a local copy, so nothing is handed back; entries stay newest first and no
    // external list is used.
    return InitDataTesto(File, MostraFinestra, limit);
}

void KsLog::Nascondi()
{
    if (m_window)
        KsLogList::Installed()->Hide(m_window);
}

void KsLog::Mostra()
{
    if (m_window)
        KsLogList::Installed()->Show(m_window);
}

QString KsLog::Titolo() const
{
    return m_title;
}

void KsLog::setTitolo(const QString& titolo)
{
    m_title = titolo;
}

void KsLog::setClock(Clock clock)
{
    m_clock = std::move(clock);
}
