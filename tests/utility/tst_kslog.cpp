/*
 * Qt Test cases for KsLog, which writes entries to a file and to a two-column list, for its window
 * frmLog, the KsLV list helpers and KsLibrary's creation of objects by name. init() gives each
 * test function a new temporary folder and a new KsLog. start() pins the log's clock to a fixed
 * stamp before InitDataTesto, so file contents can be compared byte for byte. Entries go in
 * through AddDataTesto and are checked in the file with readAll() and in the list with column().
 * ScriptedDialogs catches failure messages, and the read-only file row runs as an ordinary user
 * through OrdinaryUser.
 */
#include "support/OrdinaryUser.h"
#include "support/ScriptedDialogs.h"
#include "utility/InitDLL.h"
#include "utility/KsLV.h"
#include "utility/KsLibrary.h"
#include "utility/KsLog.h"
#include "utility/frmLog.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty array, so a file that was never created compares
// as empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects one column's text from every top-level row, in list order.
QStringList column(const QTreeWidget* list, int col)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(col);
    return texts;
}

// Continuation lines of an entry start with 21 blanks, putting their text in column 22 under the
// first line's text.
const QByteArray Blanks21(21, ' ');

} // namespace

class tst_KsLog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileLayout_data();
    void fileLayout();
    void fileIsAppendedAndCreated();
    void generalDate_data();
    void generalDate();

    void listOrder_data();
    void listOrder();
    void newestFirstTrimsOldestRows();
    void oldestFirstFullListDropsNewEntry();
    void limitIsAdjusted_data();
    void limitIsAdjusted();
    void externalList();

    void caption_data();
    void caption();
    void windowLayout();
    void dateColumnFollowsTheFont();
    void closeBoxHidesAndMostraShowsSameRows();
    void closeByCodeUnloadsWindow();
    void toolbarButtons();
    void textsFollowLibraryLanguage_data();
    void textsFollowLibraryLanguage();

    void addFailureShowsMessage_data();
    void addFailureShowsMessage();
    void initFailureTurnsOutputsOff();

    void listViewHelpers();
    void createdByName();

private:
    // Recreated for each test function by init(), so each test starts without a log file.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The log under test; cleanup() destroys it before its folder is removed.
    std::unique_ptr<KsLog> m_log;
    QString logPath() const { return m_dir->filePath(QStringLiteral("Tarnix2.log")); }
    // A log with a fixed stamp, its own window and the given order and limit.
    void start(const QString& file, bool newestFirst = true, int16_t limit = 1000,
               const QString& stamp = QStringLiteral("31/12/2024 23:59:58"));
};

void tst_KsLog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_log = std::make_unique<KsLog>();
}

void tst_KsLog::cleanup()
{
    m_log.reset();
    m_dir.reset();
}

void tst_KsLog::start(const QString& file, bool newestFirst, int16_t limit, const QString& stamp)
{
    // Replaces the time source with fixed text, so every entry carries the same stamp.
    m_log->setClock([stamp] { return stamp; });
    // limit is passed as a variable because InitDataTesto may adjust it in place, as
    // limitIsAdjusted shows.
    QVERIFY(m_log->InitDataTesto(file, true, limit, newestFirst));
}

void tst_KsLog::fileLayout_data()
{
    QTest::addColumn<QString>("stamp");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");

    // 19 characters: colon in column 20, one blank, text in column 22.
    QTest::newRow("19 chars") << "31/12/2024 23:59:58"
                              << "A" << QByteArray("31/12/2024 23:59:58: A\r\n");
    // 20 characters: the text follows the colon directly.
    QTest::newRow("20 chars") << "12/31/24 11:59:58 PM"
                              << "A" << QByteArray("12/31/24 11:59:58 PM:A\r\n");
    // 21 or more: the text goes to column 22 of the next line.
    QTest::newRow("21 chars") << "12/31/2024 1:05:07 PM"
                              << "A"
                              << QByteArray("12/31/2024 1:05:07 PM:\r\n") + Blanks21 + "A\r\n";
    QTest::newRow("25 chars") << "Tuesday 31/12/2024 23:59"
                              << "A"
                              << QByteArray("Tuesday 31/12/2024 23:59:\r\n") + Blanks21 + "A\r\n";
    // Midnight: the date alone, padded to column 21.
    QTest::newRow("date only") << "31/12/24"
                               << "A" << QByteArray("31/12/24:            A\r\n");
    // Each further CRLF-separated line starts with 21 blanks; a trailing CRLF adds one blank
    // continuation line, while a lone LF is written as it is inside the line.
    QTest::newRow("two lines") << "31/12/2024 23:59:58"
                               << "A\r\nB"
                               << QByteArray("31/12/2024 23:59:58: A\r\n") + Blanks21 + "B\r\n";
    QTest::newRow("two lines, 21 chars")
        << "12/31/2024 1:05:07 PM"
        << "A\r\nB"
        << QByteArray("12/31/2024 1:05:07 PM:\r\n") + Blanks21 + "A\r\n" + Blanks21 + "B\r\n";
    QTest::newRow("trailing CRLF") << "31/12/2024 23:59:58"
                                   << "A\r\n"
                                   << QByteArray("31/12/2024 23:59:58: A\r\n") + Blanks21 + "\r\n";
    QTest::newRow("lone LF stays in its line")
        << "31/12/2024 23:59:58"
        << "A\nB" << QByteArray("31/12/2024 23:59:58: A\nB\r\n");
    // Empty text writes only a line end, with no stamp.
    QTest::newRow("empty") << "31/12/2024 23:59:58"
                           << "" << QByteArray("\r\n");
    // Columns count characters, not bytes.
    QTest::newRow("UTF-8") << "31/12/2024 23:59:58" << QString::fromUtf8("più €\r\nΩ")
                           << QByteArray("31/12/2024 23:59:58: pi\xc3\xb9 \xe2\x82\xac\r\n") +
                                  Blanks21 + "\xce\xa9\r\n";
}

void tst_KsLog::fileLayout()
{
    QFETCH(QString, stamp);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);

    start(logPath(), true, 1000, stamp);
    m_log->AddDataTesto(text);
    QCOMPARE(readAll(logPath()), expected);
}

void tst_KsLog::fileIsAppendedAndCreated()
{
    const QString path = logPath();
    // The file does not exist before the first entry; AddDataTesto creates it.
    QVERIFY(!QFile::exists(path));
    start(path);
    m_log->AddDataTesto(QStringLiteral("first"));
    // Closed after each entry: another writer's lines between entries are kept.
    {
        QFile other(path);
        QVERIFY(other.open(QIODevice::Append));
        other.write("other\r\n");
    }
    m_log->AddDataTesto(QStringLiteral("second"));
    QCOMPARE(readAll(path), QByteArray("31/12/2024 23:59:58: first\r\n"
                                       "other\r\n"
                                       "31/12/2024 23:59:58: second\r\n"));
}

void tst_KsLog::generalDate_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("language"); // the library's
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");

    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale british(QLocale::English, QLocale::UnitedKingdom);
    const QDate day(2024, 12, 31);
    const QDateTime afternoon(day, QTime(13, 5, 7));
    // Midnight exactly gives the date alone; one second later the time is shown.
    QTest::newRow("it") << italian << int(Italiano) << afternoon << "31/12/24 13:05:07";
    QTest::newRow("en") << english << int(English) << afternoon << "12/31/24 1:05:07 PM";
    QTest::newRow("it midnight") << italian << int(Italiano) << QDateTime(day, QTime(0, 0))
                                 << "31/12/24";
    QTest::newRow("it one second past")
        << italian << int(Italiano) << QDateTime(day, QTime(0, 0, 1)) << "31/12/24 00:00:01";
    // The system's locale speaks another language: the library's language decides.
    QTest::newRow("C locale, Italian")
        << QLocale::c() << int(Italiano) << afternoon << "31/12/24 13:05:07";
    QTest::newRow("C locale, German")
        << QLocale::c() << int(Deutsch) << afternoon << "31.12.24 13:05:07";
    QTest::newRow("C locale, French")
        << QLocale::c() << int(Francais) << afternoon << "31/12/2024 13:05:07";
    QTest::newRow("English locale, Italian")
        << english << int(Italiano) << afternoon << "31/12/24 13:05:07";
    // A locale of the language keeps its own formats.
    QTest::newRow("British English")
        << british << int(English) << afternoon << "31/12/2024 13:05:07";
}

void tst_KsLog::generalDate()
{
    QFETCH(QLocale, locale);
    QFETCH(int, language);
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);

    // Sets the default locale named by the row, for GeneralDate to meet.
    QLocale::setDefault(locale);
    const EnumLingue before = InitDLL::Default().Lingua();
    InitDLL::Default().setLingua(EnumLingue(language));
    const QString text = KsLog::GeneralDate(when);
    // Language and locale are put back before QCOMPARE, which returns from the function on failure
    // and would skip the restore.
    InitDLL::Default().setLingua(before);
    QLocale::setDefault(QLocale::system());
    QCOMPARE(text, expected);
}

void tst_KsLog::listOrder_data()
{
    QTest::addColumn<bool>("newestFirst");
    QTest::addColumn<QStringList>("data");
    QTest::addColumn<QStringList>("log");

    const QString s = QStringLiteral("31/12/2024 23:59:58");
    // A two-line entry carries the stamp on its first row only; newest first puts the whole block
    // at the top with its lines still in order.
    QTest::newRow("newest first") << true << QStringList{s, "", s} << QStringList{"A", "B", "old"};
    QTest::newRow("oldest first") << false << QStringList{s, s, ""} << QStringList{"old", "A", "B"};
}

void tst_KsLog::listOrder()
{
    QFETCH(bool, newestFirst);
    QFETCH(QStringList, data);
    QFETCH(QStringList, log);

    // An empty file name writes to the list only.
    start(QString(), newestFirst);
    QTreeWidget* list = m_log->Window()->lv();
    m_log->AddDataTesto(QStringLiteral("old"));
    m_log->AddDataTesto(QString()); // adds no row
    m_log->AddDataTesto(QStringLiteral("A\r\nB"));
    QCOMPARE(column(list, 0), data);
    QCOMPARE(column(list, 1), log);
    // Without a file no file is written.
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void tst_KsLog::newestFirstTrimsOldestRows()
{
    start(QString());
    QTreeWidget* list = m_log->Window()->lv();
    for (int i = 1; i <= 1200; ++i)
        m_log->AddDataTesto(QString::number(i));
    // Limit 1000 keeps at most 999 rows: after 1200 entries the top row is 1200 and the bottom one
    // 1200 - 998 = 202.
    QCOMPARE(list->topLevelItemCount(), 999);
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("1200"));
    QCOMPARE(list->topLevelItem(998)->text(1), QStringLiteral("202"));

    // A two-line entry stays together at the top; the oldest row goes.
    m_log->AddDataTesto(QStringLiteral("A\r\nB"));
    QCOMPARE(list->topLevelItemCount(), 999);
    QCOMPARE(column(list, 1).mid(0, 3), (QStringList{"A", "B", "1200"}));
    // The two new rows push out 202 and 203, so the bottom is now 204.
    QCOMPARE(list->topLevelItem(998)->text(1), QStringLiteral("204"));
}

void tst_KsLog::oldestFirstFullListDropsNewEntry()
{
    // Oldest first with limit 5 holds at most 4 rows; once full, new entries stay out of the list
    // instead of pushing old ones out.
    start(logPath(), false, 5);
    QTreeWidget* list = m_log->Window()->lv();
    for (int i = 1; i <= 6; ++i)
        m_log->AddDataTesto(QString::number(i));
    QCOMPARE(column(list, 1), (QStringList{"1", "2", "3", "4"}));
    // The file keeps every entry.
    QCOMPARE(readAll(logPath()).count("31/12/2024 23:59:58: "), 6);
    QVERIFY(readAll(logPath()).endsWith(": 6\r\n"));
}

void tst_KsLog::limitIsAdjusted_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("adjusted");
    // 0 or a negative limit becomes 1000, anything above 10000 becomes 10000, and 1..10000 stay.
    QTest::newRow("0") << 0 << 1000;
    QTest::newRow("negative") << -7 << 1000;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("10000") << 10000 << 10000;
    QTest::newRow("10001") << 10001 << 10000;
    QTest::newRow("20000") << 20000 << 10000;
}

void tst_KsLog::limitIsAdjusted()
{
    QFETCH(int, given);
    QFETCH(int, adjusted);
    int16_t limit = int16_t(given);
    // limit is read back after the call, which adjusts it in place.
    QVERIFY(m_log->InitDataTesto(QString(), true, limit));
    QCOMPARE(int(limit), adjusted);
}

void tst_KsLog::externalList()
{
    // The external list brings its own two columns: stamp, then text.
    QTreeWidget external;
    external.setColumnCount(2);
    int16_t limit = 3;
    m_log->setClock([] { return QStringLiteral("stamp"); });
    // With an external list no frmLog is created, so Window() stays null.
    QVERIFY(m_log->InitDataTesto(QString(), false, limit, true, &external));
    QCOMPARE(m_log->Window(), nullptr);
    for (const char* text : {"1", "2", "3"})
        m_log->AddDataTesto(QString::fromLatin1(text));
    // Limit 3 leaves room for 2 rows, newest first, so entry 1 was trimmed.
    QCOMPARE(column(&external, 1), (QStringList{"3", "2"}));
    QCOMPARE(column(&external, 0), (QStringList{"stamp", "stamp"}));
    // Mostra has no window to show for an external list.
    m_log->Mostra();
    QVERIFY(!external.isVisible());
}

void tst_KsLog::caption_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("caption");
    // Without setTitolo the title is Finestra di Log; a file name follows after " - ".
    QTest::newRow("default title") << QString() << QString() << "Finestra di Log";
    QTest::newRow("no file") << "Logging" << QString() << "Logging";
    QTest::newRow("file") << "Logging"
                          << "/opt/t/Tarnix2.log"
                          << "Logging - /opt/t/Tarnix2.log";
}

void tst_KsLog::caption()
{
    QFETCH(QString, title);
    QFETCH(QString, file);
    QFETCH(QString, caption);
    if (!title.isNull())
        m_log->setTitolo(title);
    QVERIFY(m_log->InitDataTesto(file, true));
    QCOMPARE(m_log->Window()->windowTitle(), caption);
    // Created loaded but not shown.
    QVERIFY(!m_log->Window()->isVisible());
}

void tst_KsLog::windowLayout()
{
    start(QString());
    frmLog* window = m_log->Window();
    const Qt::WindowFlags flags = window->windowFlags();
    // A tool window with a close box but no minimize or maximize button.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(flags & Qt::WindowCloseButtonHint);

    // 15 twips per pixel at 96 dpi.
    QCOMPARE(window->logicalDpiX(), 96);
    QCOMPARE(window->size(), QSize(667, 471));
    QCOMPARE(window->pos(), QPoint(4, 20));

    QTreeWidget* list = window->lv();
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Data"));
    QCOMPARE(list->headerItem()->text(1), QStringLiteral("Log"));
    QVERIFY(!list->rootIsDecorated());
    // The date column as designed, or wider where the locale's date and time need it.
    const QString widest = KsLog::GeneralDate(QDateTime(QDate(2026, 12, 28), QTime(22, 58, 58)));
    QVERIFY(list->columnWidth(0) >= 120);
    QVERIFY(list->columnWidth(0) > list->fontMetrics().horizontalAdvance(widest));
    QCOMPARE(list->columnWidth(1), 533);
    QVERIFY(list->header()->font().bold());
    QVERIFY(!list->header()->sectionsClickable());

    m_log->Mostra();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Run after each resize: the list keeps 2-pixel margins left and right and follows the
    // window's size.
    auto checkList = [&] {
        QCOMPARE(list->pos(), QPoint(2, 28));
        QCOMPARE(list->width(), window->width() - 4);
        // Under the toolbar and down to 4 pixels above the status bar.
        QCOMPARE(window->tb()->geometry().bottom() + 1, list->y());
        QCOMPARE(list->geometry().bottom() + 1, window->sb()->y() - 4);
        QCOMPARE(window->sb()->y() + window->sb()->height(), window->height());
        QCOMPARE(window->tb()->width(), window->width());
    };
    checkList();
    window->resize(800, 600);
    // QTRY_COMPARE waits for the window system to apply the resize.
    QTRY_COMPARE(window->size(), QSize(800, 600));
    checkList();
    // Never below 3000 twips either way.
    window->resize(50, 900);
    // The width floor is 3000 twips / 15 = 200 pixels; the height of 900 is above its floor and
    // kept.
    QTRY_COMPARE(window->size(), QSize(200, 900));
    checkList();

    // The status bar shows the date and the time.
    const QList<QLabel*> panels = window->sb()->findChildren<QLabel*>();
    const QLocale locale = LocaleLingua();
    // The panels must match LocaleLingua's short date and time; QTRY_VERIFY retries, so a minute
    // changing during the check does not fail it.
    QTRY_VERIFY(std::any_of(panels.begin(), panels.end(), [&](QLabel* l) {
        return l->text() == locale.toString(QDate::currentDate(), QLocale::ShortFormat);
    }));
    QTRY_VERIFY(std::any_of(panels.begin(), panels.end(), [&](QLabel* l) {
        return l->text() == locale.toString(QTime::currentTime(), QLocale::ShortFormat);
    }));

    const QStringList keys = window->ilIcone().keys();
    // 13 images, each 16x16 and not entirely transparent.
    QCOMPARE(keys.size(), 13);
    for (const char* name :
         {"Copy", "Paste", "Elimina", "Proprietà", "View Large Icons", "View Small Icons",
          "View List", "View Details", "Salva", "Apri", "Nuovo", "Esci", "Help"}) {
        const QString key = QString::fromUtf8(name);
        const QPixmap image = window->ilIcone().value(key);
        QCOMPARE(image.size(), QSize(16, 16));
        QImage blank(16, 16, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        // Converted to the blank image's format first, so an empty image of another pixel format
        // still compares as blank.
        QVERIFY2(image.toImage().convertToFormat(blank.format()) != blank, qPrintable(key));
    }
}

// A larger font (the desktop's, a theme's) widens the date column with it: an
// entry's time is never cut off.
void tst_KsLog::dateColumnFollowsTheFont()
{
    start(QString());
    frmLog* window = m_log->Window();
    QFont large = window->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    window->setFont(large);
    QTreeWidget* list = window->lv();
    // Room for the focus frame's horizontal margin plus one pixel, on each side.
    const int margin =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    // Every month is checked, since the stamp's text changes with the month and its width can too.
    for (int month = 1; month <= 12; ++month) {
        const QString stamp =
            KsLog::GeneralDate(QDateTime(QDate(2026, month, 17), QTime(22, 58, 58)));
        QVERIFY2(list->fontMetrics().horizontalAdvance(stamp) + margin <= list->columnWidth(0),
                 qPrintable(stamp));
    }
}

void tst_KsLog::closeBoxHidesAndMostraShowsSameRows()
{
    start(QString());
    frmLog* window = m_log->Window();
    m_log->AddDataTesto(QStringLiteral("kept"));
    m_log->Mostra();
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // The close box: a close event coming from the window system.
    QCloseEvent closeBox;
    // Marked spontaneous, the event reaches the window as the user's close box and not as a
    // close() call from code.
    QSpontaneKeyEvent::setSpontaneous(&closeBox);
    QApplication::instance()->notify(window, &closeBox);
    // The event is ignored and the window only hidden.
    QVERIFY(!closeBox.isAccepted());
    QVERIFY(!window->isVisible());
    // Flushing deferred deletes shows the window was not scheduled for deletion: Window() still
    // returns it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_log->Window(), window);

    // Entries added while hidden still reach the list, newest first.
    m_log->AddDataTesto(QStringLiteral("while hidden"));
    m_log->Mostra();
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(column(window->lv(), 1), (QStringList{"while hidden", "kept"}));

    m_log->Nascondi();
    QVERIFY(!window->isVisible());
}

void tst_KsLog::closeByCodeUnloadsWindow()
{
    start(logPath());
    m_log->Mostra();
    // close() from code is accepted and deletes the window once deferred deletes run; Window() is
    // null afterwards.
    QVERIFY(m_log->Window()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(m_log->Window(), nullptr);
    // The file still gets the entries; showing does nothing.
    m_log->AddDataTesto(QStringLiteral("after"));
    m_log->Mostra();
    QCOMPARE(readAll(logPath()), QByteArray("31/12/2024 23:59:58: after\r\n"));
}

void tst_KsLog::toolbarButtons()
{
    start(logPath());
    frmLog* window = m_log->Window();
    QToolBar* tb = window->tb();
    QStringList keys;
    // Separators show as | so the order of buttons and separators is checked at once.
    for (QAction* action : tb->actions())
        keys << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    QCOMPARE(keys, (QStringList{"Elimina", "|", "Esci"}));
    QCOMPARE(window->Button("Elimina")->toolTip(), QStringLiteral("Svuota il log"));
    QCOMPARE(window->Button("Esci")->toolTip(), QStringLiteral("Chiudi la finestra"));
    QCOMPARE(tb->iconSize(), QSize(16, 16));

    m_log->AddDataTesto(QStringLiteral("one"));
    m_log->AddDataTesto(QStringLiteral("two\r\nlines"));
    m_log->Mostra();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Elimina empties the list only: the file keeps three lines, one for "one" and two for the
    // two-line entry.
    QTest::mouseClick(tb->widgetForAction(window->Button("Elimina")), Qt::LeftButton);
    QCOMPARE(window->lv()->topLevelItemCount(), 0);
    QCOMPARE(readAll(logPath()).count('\n'), 3);
    // The list fills again after emptying.
    m_log->AddDataTesto(QStringLiteral("three"));
    QCOMPARE(column(window->lv(), 1), QStringList{"three"});

    // Esci hides the window without unloading it.
    QTest::mouseClick(tb->widgetForAction(window->Button("Esci")), Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QCOMPARE(m_log->Window(), window);
}

void tst_KsLog::textsFollowLibraryLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts"); // headers, then the two tooltips
    QTest::newRow("English") << int(English)
                             << QStringList{"Date", "Log", "Clear the log", "Close the window"};
    QTest::newRow("German") << int(Deutsch)
                            << QStringList{"Datum", "Protokoll", "Protokoll leeren",
                                           "Fenster schließen"};
    QTest::newRow("French") << int(Francais)
                            << QStringList{"Date", "Journal", "Vider le journal",
                                           "Fermer la fenêtre"};
}

void tst_KsLog::textsFollowLibraryLanguage()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    InitDLL::Default().setLingua(EnumLingue(language));
    // Texts are taken from the language in force when the window is created.
    start(QString());
    InitDLL reset;
    frmLog* window = m_log->Window();
    QCOMPARE((QStringList{window->lv()->headerItem()->text(0), window->lv()->headerItem()->text(1),
                          window->Button("Elimina")->toolTip(), window->Button("Esci")->toolTip()}),
             texts);
}

void tst_KsLog::addFailureShowsMessage_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("missing folder") << "missing/Tarnix2.log";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("read-only file") << "readonly.log";
}

void tst_KsLog::addFailureShowsMessage()
{
    QFETCH(QString, where);
    const QString path = m_dir->filePath(where);
    // Created in every row, so the path of the a folder row names an existing folder.
    QDir(m_dir->path()).mkdir(QStringLiteral("folder"));
    const bool readOnly = where == QLatin1String("readonly.log");
    if (readOnly) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Only the owner may read the file.
        QVERIFY(file.setPermissions(QFile::ReadOwner));
        // An ordinary user must reach the file for its own permissions to be what fails.
        QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                         QFile::ExeOwner | QFile::ExeOther));
    }

    ScriptedDialogs dialogs;
    start(path);
    // Each entry that cannot be written shows the library's message and leaves no
    // row; the log stays usable, and the next entry is tried again in full.
    const auto entriesFail = [&] {
        m_log->AddDataTesto(QStringLiteral("lost"));
        m_log->AddDataTesto(QStringLiteral("again"));
        // Each of the two entries must have produced its own message.
        bool shown = dialogs.requests().size() == 2;
        for (const DialogSeam::Request& box : dialogs.requests()) {
            shown = shown && box.title == QLatin1String("KestraUtility20") &&
                    box.buttons == QMessageBox::StandardButtons(QMessageBox::Ok) &&
                    box.text.startsWith("Error in AddDataTesto Procedure\r\n\r\nError Number: ") &&
                    box.text.contains("\r\nDescription: ");
            if (!shown)
                qWarning() << "message:" << box.title << box.text;
        }
        return shown && m_log->Window()->lv()->topLevelItemCount() == 0;
    };
    // Root writes a read-only file: that row runs as an ordinary user.
    QVERIFY(readOnly ? OrdinaryUser::Run(entriesFail) : entriesFail());
    if (where.startsWith(QLatin1String("missing"))) {
        // Once the folder exists the next entry is written in full with no new message, and the
        // two failed entries appear in neither the file nor the list.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("missing")));
        m_log->AddDataTesto(QStringLiteral("found"));
        QCOMPARE(dialogs.messages().size(), 2);
        QCOMPARE(readAll(path), QByteArray("31/12/2024 23:59:58: found\r\n"));
        QCOMPARE(column(m_log->Window()->lv(), 1), QStringList{"found"});
    }
}

void tst_KsLog::initFailureTurnsOutputsOff()
{
    ScriptedDialogs dialogs;
    // A file and a window from a first call, then a list without a text column.
    QVERIFY(m_log->InitDataTesto(logPath(), true));
    QTreeWidget oneColumn;
    int16_t limit = 1000;
    // A list with one column fails with error number 22 and one message.
    QVERIFY(!m_log->InitDataTesto(QString(), false, limit, true, &oneColumn));
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.requests().first().title, QStringLiteral("KestraUtility20"));
    QVERIFY2(dialogs.messages().first().startsWith(
                 "Error InitDataTesto Procedure\r\nError Numer: 22\r\nDescription: "),
             qPrintable(dialogs.messages().first()));

    // After the failed call nothing is written: no file, no row in the first window's list and
    // none in the one-column list.
    m_log->AddDataTesto(QStringLiteral("nowhere"));
    QVERIFY(!QFile::exists(logPath()));
    QCOMPARE(m_log->Window()->lv()->topLevelItemCount(), 0);
    QCOMPARE(oneColumn.topLevelItemCount(), 0);
}

void tst_KsLog::listViewHelpers()
{
    KsLV& lv = KsLV::Default();
    QLabel notAList;
    // Given a widget that is not a list, the helpers do nothing and RigheVisibili returns 0.
    QCOMPARE(lv.RigheVisibili(&notAList), 0);
    lv.FlatHeaders(&notAList); // does nothing, does not crash
    lv.SetColumnWidth(&notAList, 10);

    QTreeWidget list;
    list.setHeaderLabels({"Data", "A rather long header text"});
    // Without stretching, column 1 keeps the width that SetColumnWidth gives it.
    list.header()->setStretchLastSection(false);
    list.resize(300, 200);
    // Row i holds i x's, so the widest cell of column 0 has 39.
    for (int i = 0; i < 40; ++i)
        list.addTopLevelItem(new QTreeWidgetItem({QString(i, QLatin1Char('x')), "y"}));
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    const int rowHeight = list.visualItemRect(list.topLevelItem(0)).height();
    QVERIFY(rowHeight > 0);
    // Visible rows are the viewport height divided by the row height, rounded down: a 180-pixel
    // viewport with 20-pixel rows would give 9.
    QCOMPARE(lv.RigheVisibili(&list), list.viewport()->height() / rowHeight);

    const bool clickable = list.header()->sectionsClickable();
    lv.FlatHeaders(&list);
    // Each FlatHeaders call flips whether sections are clickable, so two calls restore the start.
    QCOMPARE(list.header()->sectionsClickable(), !clickable);
    lv.FlatHeaders(&list);
    QCOMPARE(list.header()->sectionsClickable(), clickable);

    // Flags go bold, italic, underline, strikeout; a single false clears all four and leaves the
    // weight Normal.
    lv.SetHeaderFontStyle(&list, true, true, false, true);
    QFont font = list.header()->font();
    QVERIFY(font.bold() && font.italic() && !font.underline() && font.strikeOut());
    lv.SetHeaderFontStyle(&list, false);
    font = list.header()->font();
    QVERIFY(!font.bold() && !font.italic() && !font.underline() && !font.strikeOut());
    QCOMPARE(font.weight(), QFont::Normal);

    lv.SetColumnWidth(&list, 77);
    QCOMPARE(list.columnWidth(0), 77);
    // The column defaults to 0; a column that does not exist changes nothing and adds none.
    lv.SetColumnWidth(&list, 55, 1);
    QCOMPARE(list.columnWidth(1), 55);
    lv.SetColumnWidth(&list, 66, 2); // no such column
    QCOMPARE(list.columnCount(), 2);

    // Sized to the widest cell ("x" * 39), then to the header text when that is wider.
    const int widest = list.fontMetrics().horizontalAdvance(QString(39, QLatin1Char('x')));
    lv.SetColumnWidth(&list, KsLV::SizeToContents, 0);
    QVERIFY(list.columnWidth(0) >= widest);
    const int contentsOnly = [&] {
        lv.SetColumnWidth(&list, KsLV::SizeToContents, 1);
        return list.columnWidth(1);
    }();
    // SizeToContents fits the cells only, narrower than this header; SizeToContentsAndHeader also
    // fits the header text.
    QVERIFY(contentsOnly <
            list.header()->fontMetrics().horizontalAdvance("A rather long header text"));
    lv.SetColumnWidth(&list, KsLV::SizeToContentsAndHeader, 1);
    QVERIFY(list.columnWidth(1) >=
            list.header()->fontMetrics().horizontalAdvance("A rather long header text"));
}

void tst_KsLog::createdByName()
{
    for (const char* name : {"KsLog", "KsLV"}) {
        // CreateObject builds the object from its class name, and the unique_ptr takes ownership
        // of it.
        std::unique_ptr<QObject> object(KsLibrary::CreateObject(QString::fromLatin1(name)));
        QVERIFY(object);
        QCOMPARE(object->metaObject()->className(), name);
    }
}

QTEST_MAIN(tst_KsLog)
#include "tst_kslog.moc"
