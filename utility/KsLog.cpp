#include "utility/KsLog.h"

#include "utility/InitDLL.h"

#include "utility/DialogSeam.h"
#include "utility/KsLibrary.h"
#include "utility/frmLog.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTreeWidget>

#include <algorithm>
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
    const QString date = locale.toString(when.date(), QLocale::ShortFormat);
    const QTime time = when.time();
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
    const QString stamp = m_clock ? m_clock() : GeneralDate(QDateTime::currentDateTime());

    if (m_fileEnabled) {
        QFile file(m_fileName);
        std::optional<Failure> failure;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            failure = Failure{int(file.error()), file.errorString()};
        } else {
            const QByteArray bytes = FileEntry(stamp, lines);
            if (file.write(bytes) != bytes.size() || !file.flush())
                failure = Failure{int(file.error()), file.errorString()};
            file.close();
        }
        if (failure) {
            DialogSeam::message(nullptr, QMessageBox::NoIcon, LibraryTitle,
                                QStringLiteral("Error in AddDataTesto Procedure\r\n\r\n"
                                               "Error Number: %1\r\nDescription: %2")
                                    .arg(failure->number)
                                    .arg(failure->description));
            return;
        }
    }

    if (Testo.isEmpty() || !m_listEnabled || !m_list)
        return;
    ListEntry(stamp, lines);
}

void KsLog::ListEntry(const QString& stamp, const QStringList& lines)
{
    const bool atTop = m_newestFirst && m_list->topLevelItemCount() > 0;
    for (int i = 0; i < lines.size(); ++i) {
        auto* row = new QTreeWidgetItem({i == 0 ? stamp : QString(), lines.at(i)});
        if (atTop)
            m_list->insertTopLevelItem(i, row);
        else
            m_list->addTopLevelItem(row);
    }
    // The list keeps at most limit - 1 rows, dropping them from the bottom. A current
    // row among them would pass to its neighbour on each removal, and every such move
    // lays out and scrolls the whole list: it goes first, once.
    const int kept = std::max(m_limit - 1, 0);
    QTreeWidgetItem* current = m_list->currentItem();
    if (current && m_list->topLevelItemCount() > kept &&
        m_list->indexOfTopLevelItem(current) >= kept)
        m_list->setCurrentItem(nullptr);
    while (m_list->topLevelItemCount() >= m_limit && m_list->topLevelItemCount() > 0)
        delete m_list->takeTopLevelItem(m_list->topLevelItemCount() - 1);
}

bool KsLog::InitDataTesto(const QString& File, bool MostraFinestra, int16_t& NumeroElementi,
                          bool OrdinamInv, QTreeWidget* LV_Esterno)
{
    if (!File.isEmpty()) {
        m_fileName = File;
        m_fileEnabled = true;
    }

    if (MostraFinestra) {
        m_listEnabled = true;
        if (!m_window)
            m_window = new frmLog;
        m_window->setWindowTitle(File.isEmpty() ? m_title : m_title + QStringLiteral(" - ") + File);
        m_list = m_window->lv();
    } else if (LV_Esterno) {
        if (LV_Esterno->columnCount() < 2) {
            DialogSeam::message(nullptr, QMessageBox::NoIcon, LibraryTitle,
                                QStringLiteral("Error InitDataTesto Procedure\r\n"
                                               "Error Numer: %1\r\nDescription: %2")
                                    .arg(EINVAL)
                                    .arg(QStringLiteral("The list has no column for the text")));
            m_fileEnabled = false;
            m_listEnabled = false;
            return false;
        }
        m_listEnabled = true;
        m_list = LV_Esterno;
    }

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
    return InitDataTesto(File, MostraFinestra, limit);
}

void KsLog::Nascondi()
{
    if (m_window)
        m_window->hide();
}

void KsLog::Mostra()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

QString KsLog::Titolo() const
{
    return m_title;
}

void KsLog::setTitolo(const QString& titolo)
{
    m_title = titolo;
}

frmLog* KsLog::Window() const
{
    return m_window;
}

void KsLog::setClock(Clock clock)
{
    m_clock = std::move(clock);
}
