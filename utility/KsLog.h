#pragma once

#include "utility/KsExport.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>

class QTreeWidget;
class frmLog;

// A running log of time-stamped entries, written to a file and listed in the
// library's own log window or in a list owned by the caller.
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
    frmLog* Window() const;

private:
    QString m_title = QStringLiteral("Finestra di Log");
    QPointer<frmLog> m_window;
    QTreeWidget* m_list = nullptr;
    QString m_fileName;
    bool m_fileEnabled = false;
    bool m_listEnabled = false;
    int16_t m_limit = 0;
    bool m_newestFirst = false;
};
