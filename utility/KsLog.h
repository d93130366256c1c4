#pragma once

#include "utility/KsExport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QDateTime;
class QTreeWidget;
class frmLog;

// A running log of time-stamped entries, written to a file and listed in the
// library's own log window or in a list owned by the caller. The window and the
// lists are the library's forms (KsLogList); without them the log writes its file.
class KSUTILITY_EXPORT KsLog : public QObject {
    Q_OBJECT
public:
    KsLog();
    ~KsLog() override;

    void AddDataTesto(const QString& Testo);
    // NumeroElementi is adjusted (0 or less -> 1000, above 10000 -> 10000) and handed back.
    bool InitDataTesto(const QString& File, bool MostraFinestra, int16_t& NumeroElementi,
                       bool OrdinamInv = true, QTreeWidget* LV_Esterno = nullptr);
    bool InitDataTesto(const QString& File = QString(), bool MostraFinestra = true);
    void Nascondi();
    void Mostra();
    QString Titolo() const;
    void setTitolo(const QString& titolo);

    // The own log window, or nullptr (for tests and the program's window handling).
    // (With the library's forms.)
    frmLog* Window() const;

    // The date and time text that stamps each entry; by default GeneralDate of now.
    using Clock = std::function<QString()>;
    void setClock(Clock clock);

    // Short date, a blank and the long time of the current locale; the date alone
    // at exactly midnight.
    static QString GeneralDate(const QDateTime& when);
    // The bytes one entry appends to the log file (UTF-8, CRLF): the stamp
    // and a colon, the first line from column 22 and every further line indented
    // to column 22; an entry without text is one empty line.
    static QByteArray FileEntry(const QString& stamp, const QStringList& lines);

private:
    QString m_title = QStringLiteral("Finestra di Log");
    QPointer<QObject> m_window; // the library's log window
    QPointer<QObject> m_list;   // the list the entries go to
    Clock m_clock;
    QString m_fileName;
    bool m_fileEnabled = false;
    bool m_listEnabled = false;
    int16_t m_limit = 0;
    bool m_newestFirst = false;
};
