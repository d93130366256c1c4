/*
 * A log window: a tool window holding a toolbar, a two-column list (date, text), and a status bar
 * with date and time panels. resizeEvent lays these out by hand from twips constants. The list is
 * filled through LogLists, a KsLogList handed to KsLogList::Install during static initialisation.
 * LogLists creates or reuses the window, adds each entry's lines at the top or the bottom, and
 * trims the list against a row limit. A close by the user only hides the window; a close from code
 * deletes it.
 */
#include "utility/frmLog.h"

#include "utility/TwipsScale.h"

#include "utility/InitDLL.h"
#include "utility/KsLV.h"
#include "utility/KsLog.h"
#include "utility/KsLogList.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <functional>

namespace {

// Sizes and places of the window, in twips.
constexpr int WindowLeft = 60;
constexpr int WindowTop = 300;
constexpr int WindowWidth = 10005;
constexpr int WindowHeight = 7065;
// Applies to both width and height: 3000 twips is 200 pixels at 96 dpi.
constexpr int MinimumSide = 3000;
constexpr int ListLeft = 30;
constexpr int ListTop = 420;
// Taken off both the list's width and its height in resizeEvent.
constexpr int ListMargin = 60;
constexpr int DateColumnWidth = 1800;
constexpr int LogColumnWidth = 8000;
// One logical inch per clock panel, which is 96 pixels at 96 dpi.
constexpr int ClockPanelWidth = 1440;

QPixmap drawImage(const std::function<void(QPainter&)>& draw)
{
    // 16×16 pixels, matching the toolbar's icon size. Transparent, so only the drawn strokes show.
    QPixmap image(16, 16);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

// Callers give coordinates ending in .5, so a 1-pixel pen falls on pixel centres and the edges
// stay crisp.
void sheet(QPainter& p, const QRectF& r, const QColor& fill = Qt::white)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill);
    p.drawRect(r);
}

// Navy horizontal strokes standing for lines of text, count of them, step apart.
void textLines(QPainter& p, qreal left, qreal right, qreal top, int count, qreal step = 2)
{
    p.setPen(QPen(QColor(0, 0, 128), 1));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(left, top + i * step), QPointF(right, top + i * step));
}

// Each image is keyed by a name. The toolbar below looks images up by these names with
// QMap::value, which gives a null pixmap for a missing name.
QMap<QString, QPixmap> drawImages()
{
    QMap<QString, QPixmap> images;
    images.insert(QStringLiteral("Copy"), drawImage([](QPainter& p) {
                      sheet(p, QRectF(1.5, 1.5, 8, 10));
                      sheet(p, QRectF(6.5, 4.5, 8, 10));
                      textLines(p, 8, 13, 7.5, 3);
                  }));
    images.insert(QStringLiteral("Paste"), drawImage([](QPainter& p) {
                      sheet(p, QRectF(1.5, 2.5, 10, 12), QColor(160, 110, 50));
                      sheet(p, QRectF(4.5, 1.5, 4, 3), QColor(200, 200, 200));
                      sheet(p, QRectF(7.5, 6.5, 7, 8));
                      textLines(p, 9, 13, 9.5, 3);
                  }));
    images.insert(QStringLiteral("Elimina"), drawImage([](QPainter& p) {
                      p.setPen(QPen(QColor(200, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
                      p.drawLine(QPointF(3, 3), QPointF(13, 13));
                      p.drawLine(QPointF(13, 3), QPointF(3, 13));
                  }));
    images.insert(QStringLiteral("Proprietà"), drawImage([](QPainter& p) {
                      sheet(p, QRectF(2.5, 1.5, 11, 13));
                      textLines(p, 4.5, 11.5, 4.5, 4, 2.5);
                      p.setPen(Qt::NoPen);
                      p.setBrush(QColor(0, 128, 0));
                      p.drawEllipse(QPointF(11.5, 12), 3, 3);
                  }));
    images.insert(QStringLiteral("View Large Icons"), drawImage([](QPainter& p) {
                      for (const QPointF& at : {QPointF(1.5, 1.5), QPointF(9.5, 1.5),
                                                QPointF(1.5, 9.5), QPointF(9.5, 9.5)})
                          sheet(p, QRectF(at, QSizeF(5, 5)), QColor(80, 120, 220));
                  }));
    images.insert(QStringLiteral("View Small Icons"), drawImage([](QPainter& p) {
                      for (int row = 0; row < 3; ++row)
                          for (int col = 0; col < 2; ++col) {
                              sheet(p, QRectF(1.5 + col * 8, 2.5 + row * 4.5, 2, 2),
                                    QColor(80, 120, 220));
                              textLines(p, 5 + col * 8, 8 + col * 8, 3.5 + row * 4.5, 1);
                          }
                  }));
    images.insert(QStringLiteral("View List"), drawImage([](QPainter& p) {
                      for (int row = 0; row < 4; ++row) {
                          sheet(p, QRectF(1.5, 1.5 + row * 3.5, 2, 2), QColor(80, 120, 220));
                          textLines(p, 5, 14, 2.5 + row * 3.5, 1);
                      }
                  }));
    images.insert(QStringLiteral("View Details"), drawImage([](QPainter& p) {
                      sheet(p, QRectF(0.5, 1.5, 15, 3), QColor(200, 200, 200));
                      for (int row = 0; row < 3; ++row) {
                          textLines(p, 1, 6, 7.5 + row * 3, 1);
                          textLines(p, 8, 15, 7.5 + row * 3, 1);
                      }
                  }));
    images.insert(QStringLiteral("Salva"), drawImage([](QPainter& p) {
                      sheet(p, QRectF(1.5, 1.5, 13, 13), QColor(40, 60, 160));
                      sheet(p, QRectF(4.5, 1.5, 7, 5));
                      sheet(p, QRectF(3.5, 9.5, 9, 5), QColor(200, 200, 200));
                  }));
    images.insert(QStringLiteral("Apri"), drawImage([](QPainter& p) {
                      sheet(p, QRectF(1.5, 4.5, 12, 9), QColor(230, 190, 60));
                      QPainterPath flap;
                      flap.moveTo(1.5, 13.5);
                      flap.lineTo(4.5, 7.5);
                      flap.lineTo(15.5, 7.5);
                      flap.lineTo(13.5, 13.5);
                      flap.closeSubpath();
                      p.setBrush(QColor(250, 220, 110));
                      p.drawPath(flap);
                  }));
    images.insert(QStringLiteral("Nuovo"), drawImage([](QPainter& p) {
                      QPainterPath page;
                      page.moveTo(3.5, 1.5);
                      page.lineTo(10.5, 1.5);
                      page.lineTo(13.5, 4.5);
                      page.lineTo(13.5, 14.5);
                      page.lineTo(3.5, 14.5);
                      page.closeSubpath();
                      p.setPen(QPen(Qt::black, 1));
                      p.setBrush(Qt::white);
                      p.drawPath(page);
                      p.drawLine(QPointF(10.5, 1.5), QPointF(10.5, 4.5));
                      p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
                  }));
    images.insert(QStringLiteral("Esci"), drawImage([](QPainter& p) {
                      sheet(p, QRectF(2.5, 1.5, 7, 13), QColor(150, 100, 50));
                      p.setPen(QPen(QColor(0, 128, 0), 2, Qt::SolidLine, Qt::RoundCap));
                      p.drawLine(QPointF(8, 8), QPointF(15, 8));
                      p.drawLine(QPointF(12, 5), QPointF(15, 8));
                      p.drawLine(QPointF(12, 11), QPointF(15, 8));
                  }));
    images.insert(QStringLiteral("Help"), drawImage([](QPainter& p) {
                      p.setPen(QPen(QColor(0, 0, 160), 1));
                      p.setBrush(QColor(255, 255, 200));
                      p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
                      QFont font = p.font();
                      font.setPixelSize(11);
                      font.setBold(true);
                      p.setFont(font);
                      p.drawText(QRectF(1.5, 1.5, 13, 13), Qt::AlignCenter, QStringLiteral("?"));
                  }));
    return images;
}

} // namespace

// With CustomizeWindowHint, only the listed hints apply: a title bar, a system menu and a close
// button, with no minimize or maximize button. With no parent, the window is top-level.
frmLog::frmLog()
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_images(drawImages())
{
    setObjectName(QStringLiteral("frmLog"));
    // The log never keeps the program running on its own.
    setAttribute(Qt::WA_QuitOnClose, false);

    // The toolbar, list and status bar all exist before the geometry is set, because resizeEvent
    // reads all three.
    BuildToolbar();

    m_lv = new QTreeWidget(this);
    m_lv->setObjectName(QStringLiteral("lv"));
    m_lv->setHeaderLabels({TestoLibreria(TestoColonnaData), TestoLibreria(TestoColonnaLog)});
    m_lv->setRootIsDecorated(false);
    m_lv->setUniformRowHeights(true);
    m_lv->setAllColumnsShowFocus(true);
    // Fixed column widths as in a report list: the long text column scrolls.
    m_lv->header()->setStretchLastSection(false);
    // The text column is 8000 twips wide (533 pixels at 96 dpi) and does not stretch, so long
    // lines scroll sideways.
    m_lv->setColumnWidth(1, TwipsScale::ToPixelsX(LogColumnWidth, this));
    // The header's sections are flat already (not clickable): only the font changes.
    KsLV::Default().SetHeaderFontStyle(m_lv, true);
    // Measured only after the header labels and their font are set, since the header text counts
    // toward the width.
    FitDateColumn();

    BuildStatusBar();

    // The window cannot shrink below 200×200 pixels at 96 dpi.
    setMinimumSize(TwipsScale::ToPixelsX(MinimumSide, this),
                   TwipsScale::ToPixelsY(MinimumSide, this));
    // At 96 dpi this is left 4 and top 20, with a right edge of lround(10065 / 15) − 1 = 670, so
    // the size is 667×471 pixels.
    const QRect place =
        TwipsScale::ToPixels(WindowLeft, WindowTop, WindowWidth, WindowHeight, this);
    move(place.topLeft());
    resize(place.size());
}

void frmLog::FitDateColumn()
{
    // As wide as designed, or wider where the date and time need more room: the
    // time is never cut off, whichever month's name or half of the day it shows.
    const int margin = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_lv) + 1);
    const QFontMetrics metrics(m_lv->font());
    int widest =
        QFontMetrics(m_lv->header()->font()).horizontalAdvance(m_lv->headerItem()->text(0));
    // Each month is measured with one time before noon and one after, and the widest text wins.
    for (int month = 1; month <= 12; ++month)
        for (const QTime time : {QTime(10, 58, 58), QTime(22, 58, 58)})
            widest = std::max(widest, metrics.horizontalAdvance(KsLog::GeneralDate(
                                          QDateTime(QDate(2026, month, 28), time))));
    // The date column is never narrower than its designed 1800 twips (120 pixels at 96 dpi).
    m_lv->setColumnWidth(0,
                         std::max(TwipsScale::ToPixelsX(DateColumnWidth, this), widest + margin));
}

void frmLog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new font or style changes text widths, so the date column is measured again.
    if (m_lv && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        FitDateColumn();
}

// Looks up a toolbar action by object name and returns null when none matches. The clearing action
// is named "Elimina" although it shows the "Nuovo" image.
QAction* frmLog::Button(const QString& key) const
{
    for (QAction* action : m_tb->actions())
        if (action->objectName() == key)
            return action;
    return nullptr;
}

void frmLog::BuildToolbar()
{
    m_tb = new QToolBar(this);
    m_tb->setObjectName(QStringLiteral("tb"));
    m_tb->setIconSize(QSize(16, 16));
    m_tb->setMovable(false);
    m_tb->setFloatable(false);
    // The list sits right under the toolbar.
    m_tb->setFixedHeight(TwipsScale::ToPixelsY(ListTop, this));

    // "Salva" and "Proprietà" have no action in this window, so they are left out.
    QAction* clear = m_tb->addAction(QIcon(m_images.value(QStringLiteral("Nuovo"))), QString(),
                                     this, [this] { m_lv->clear(); });
    clear->setObjectName(QStringLiteral("Elimina"));
    clear->setToolTip(TestoLibreria(TestoSvuotaLog));
    m_tb->addSeparator();
    // Hides rather than closes, so the rows stay, just as they do with the close box.
    QAction* exit = m_tb->addAction(QIcon(m_images.value(QStringLiteral("Esci"))), QString(), this,
                                    &QWidget::hide);
    exit->setObjectName(QStringLiteral("Esci"));
    exit->setToolTip(TestoLibreria(TestoChiudiLog));
}

void frmLog::BuildStatusBar()
{
    m_sb = new QStatusBar(this);
    m_sb->setObjectName(QStringLiteral("sb"));
    m_sb->setSizeGripEnabled(false);
    auto* textPanel = new QLabel(m_sb);
    // Stretch factor 1 gives the text panel all the room left beside the two permanent panels.
    m_sb->addWidget(textPanel, 1);
    m_datePanel = new QLabel(m_sb);
    m_timePanel = new QLabel(m_sb);
    for (QLabel* panel : {m_datePanel, m_timePanel}) {
        panel->setFixedWidth(TwipsScale::ToPixelsX(ClockPanelWidth, this));
        panel->setAlignment(Qt::AlignCenter);
        m_sb->addPermanentWidget(panel);
    }
    m_clock = new QTimer(this);
    // Ticks every second, but only while the window is shown: showEvent starts it and hideEvent
    // stops it.
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &frmLog::RefreshClock);
    RefreshClock();
}

void frmLog::RefreshClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale = LocaleLingua();
    // Both panels use the locale's short format.
    m_datePanel->setText(locale.toString(now.date(), QLocale::ShortFormat));
    m_timePanel->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

void frmLog::closeEvent(QCloseEvent* event)
{
    // A close from the window system is spontaneous; a close() called from code is not.
    if (event->spontaneous()) {
        // The close box only hides the window: it keeps its rows for the next Mostra.
        event->ignore();
        hide();
        return;
    }
    event->accept();
    // deleteLater rather than delete, because this object is still handling the event.
    deleteLater();
}

void frmLog::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The toolbar's height is fixed. The status bar has no fixed height, so its size hint gives
    // it.
    const int toolbarHeight = m_tb->height();
    const int statusHeight = m_sb->sizeHint().height();
    m_tb->setGeometry(0, 0, width(), toolbarHeight);
    m_sb->setGeometry(0, height() - statusHeight, width(), statusHeight);
    // Example at 96 dpi with a 667×471 window, a 28-pixel toolbar and a 20-pixel status bar: the
    // list is 663×419. qMax keeps both sizes at zero or above in a small window.
    m_lv->setGeometry(
        TwipsScale::ToPixelsX(ListLeft, this), TwipsScale::ToPixelsY(ListTop, this),
        qMax(0, width() - TwipsScale::ToPixelsX(ListMargin, this)),
        qMax(0, height() - TwipsScale::ToPixelsY(ListMargin, this) - statusHeight - toolbarHeight));
}

void frmLog::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown at once, not a second late, and fresh after the time spent hidden.
    RefreshClock();
    m_clock->start();
}

void frmLog::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_clock->stop();
}

namespace {

// The lists a log writes its entries in: this window's, or a list of the caller's.
class LogLists : public KsLogList {
public:
    QObject* Window(QObject* window, const QString& caption) const override
    {
        // A frmLog passed in is reused. Anything else, null included, gets a new window, which
        // stays hidden until Show.
        auto* form = qobject_cast<frmLog*>(window);
        if (!form)
            form = new frmLog;
        form->setWindowTitle(caption);
        return form;
    }

    // The window must be a frmLog: the cast is not checked.
    QObject* ListOf(QObject* window) const override { return static_cast<frmLog*>(window)->lv(); }

    QObject* External(QTreeWidget* list) const override
    {
        // A list with fewer than two columns is refused with null, since Add writes a stamp column
        // and a text column.
        return list->columnCount() < 2 ? nullptr : list;
    }

    void Add(QObject* to, const QString& stamp, const QStringList& lines, bool newestFirst,
             int limit) const override
    {
        auto* list = static_cast<QTreeWidget*>(to);
        // On an empty list, adding at the end gives the same order, so inserting at the top is
        // used only when rows exist. Inserting line i at index i keeps one entry's lines in order
        // at the top.
        const bool atTop = newestFirst && list->topLevelItemCount() > 0;
        for (int i = 0; i < lines.size(); ++i) {
            // Only an entry's first line carries the stamp; its continuation lines leave the date
            // column empty.
            auto* row = new QTreeWidgetItem({i == 0 ? stamp : QString(), lines.at(i)});
            if (atTop)
                list->insertTopLevelItem(i, row);
            else
                list->addTopLevelItem(row);
        }
        // A current row among those to drop would pass to its neighbour on each
        // removal, and every such move lays out and scrolls the whole list: it goes
        // first, once.
        const int kept = std::max(limit - 1, 0);
        // A current row at index kept or beyond is among the rows about to be deleted.
        QTreeWidgetItem* current = list->currentItem();
        if (current && list->topLevelItemCount() > kept &&
            list->indexOfTopLevelItem(current) >= kept)
            list->setCurrentItem(nullptr);
        // Deletes the last row until fewer than limit rows remain. For example, limit 100 leaves
        // at most 99 rows, and a limit of 0 or less empties the list.
        while (list->topLevelItemCount() >= limit && list->topLevelItemCount() > 0)
            delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    }

    void Show(QObject* window) const override
    {
        auto* form = static_cast<frmLog*>(window);
        // Shows the window, brings it to the front and gives it focus, even when it was already
        // visible.
        form->show();
        form->raise();
        form->activateWindow();
    }

    // Hides the window only; its rows are kept for the next Show.
    void Hide(QObject* window) const override { static_cast<frmLog*>(window)->hide(); }
};

const LogLists logLists;
// The comma expression runs Install while this file's statics are initialised, so no later call is
// needed.
const bool logListsInstalled = (KsLogList::Install(&logLists), true);

} // namespace

frmLog* KsLog::Window() const
{
    // Null when no window is held, or when the object held is not a frmLog.
    return qobject_cast<frmLog*>(m_window.data());
}
