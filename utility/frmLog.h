#pragma once

#include "utility/KsExport.h"

#include <QMap>
#include <QPixmap>
#include <QWidget>

class QAction;
class QLabel;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;

// The library's log window: a tool window with a two-column list ("Data", "Log"),
// a toolbar and a status bar showing the date and the time. Closing it with the
// close box only hides it; a close by code unloads it.
class KSUTILITY_EXPORT frmLog : public QWidget {
    Q_OBJECT
public:
    frmLog();

    QTreeWidget* lv() const { return m_lv; }
    QToolBar* tb() const { return m_tb; }
    QStatusBar* sb() const { return m_sb; }
    // The toolbar's button of that key ("Elimina", "Esci"), or nullptr.
    QAction* Button(const QString& key) const;
    // The 16 x 16 images by key.
    const QMap<QString, QPixmap>& ilIcone() const { return m_images; }

    // Fits the date column to the dates of the library language in the list's
    // present font: done at the start and whenever the font, the style or the
    // language changes.
    void FitDateColumn();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildToolbar();
    void BuildStatusBar();
    void RefreshClock();

    QMap<QString, QPixmap> m_images;
    QToolBar* m_tb = nullptr;
    QTreeWidget* m_lv = nullptr;
    QStatusBar* m_sb = nullptr;
    QLabel* m_datePanel = nullptr;
    QLabel* m_timePanel = nullptr;
    QTimer* m_clock = nullptr;
};
