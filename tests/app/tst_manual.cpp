/*
 * Checks the manual in each of four languages against the build and against the running program.
 * For each language it lists the compiled help archive with a separate reader and looks for every
 * page, picture and index file in it. It also matches the string table's message identifiers with
 * the anchors of troubleshooting.html. It then starts the program in that language, gathers what
 * its windows, menus and string table show into ShownTexts, and checks every name, key and quoted
 * message of the pages against that. The last tests trigger the mnuManuale command with a recorded
 * desktop, or with a failing xdg-open on PATH, and check what is opened, the busy cursor and
 * status text, and the message shown when nothing opens.
 */
#include "app/EventLog.h"
#include "app/ProgramTexts.h"
#include "app/frmAbout.h"
#include "app/frmDialog.h"
#include "app/frmLoopCheck.h"
#include "app/frmMain.h"
#include "link/SerialPortControl.h"
#include "program/ProgramSettings.h"
#include "program/StringTable.h"
#include "support/DesktopRecorder.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"
#include "trend/TrendWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

#include <algorithm>

namespace {

// One manual language: the folder code under manual/ and the help archive's file name in the build
// folder.
struct Language {
    const char* code;
    const char* helpFile;
};
// The position in this array is the program's language number: the tests write it as Language= in
// the settings and use it as the string table block, so reordering pairs each manual with another
// language's texts.
const Language Languages[] = {
    {"it", "Italiano.chm"}, {"en", "English.chm"}, {"de", "Deutsch.chm"}, {"fr", "Français.chm"}};

// Path of a page in the source tree; TARNIX2_SOURCE_DIR is pasted in at compile time, so
// sourcePage("de", "index.html") gives that folder followed by /manual/de/index.html.
QString sourcePage(const QString& code, const QString& page)
{
    return QStringLiteral(TARNIX2_SOURCE_DIR "/manual/%1/%2").arg(code, page);
}

// The string table's texts that the program shows as messages: everything but
// the menus, captions and tooltips (below 50, 100-1999, 2100-2103, the trend
// window's 3000-3999, the loop check's dialog and certificate,
// 4406-4430 and 4432-4445), the labels
// printed on the report, the log window's title, the untitled project's file name
// and the scale ends' names that messages quote.
QSet<int> messageIds()
{
    // Captions, labels and parts of other texts: the test line's tip and its
    // offset, the manual's status text, the file filter.
    static const QSet<int> labels{54, 66,   67,   68,   69,   71,   72,   77,   80,
                                  83, 4361, 4362, 4363, 4364, 4451, 4452, 4454, 4455};
    QSet<int> ids;
    // Identifiers run over one block, but each is looked up at BlockSize + id, that is in block 1,
    // the second entry of Languages; an identifier without text there is never a message.
    for (int id = 0; id < StringTable::BlockSize; ++id) {
        QString text;
        const bool caption = id < 50 || (id >= 100 && id < 2000) || (id >= 2100 && id <= 2103) ||
                             (id >= 3000 && id < 4000) || (id >= 4406 && id <= 4430) ||
                             (id >= 4432 && id <= 4445);
        // An identifier counts when it lies outside the caption ranges, is not one of the labels
        // and has text; everyMessageHasASection expects 56 to pass this.
        if (!caption && !labels.contains(id) &&
            StringTable::Lookup(StringTable::BlockSize + id, &text))
            ids << id;
    }
    return ids;
}

// Numbers of every id="msg-N" anchor in a page, duplicates collapsed by the set. An unreadable
// page gives the empty set, so every message then shows as missing.
QSet<int> sectionIds(const QString& page)
{
    QFile file(page);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QSet<int> ids;
    static const QRegularExpression section(QStringLiteral("id=\"msg-(\\d+)\""));
    auto matches = section.globalMatch(QString::fromUtf8(file.readAll()));
    while (matches.hasNext())
        ids << matches.next().captured(1).toInt();
    return ids;
}

// A page of one language as text, or an empty string when it cannot be read; callers then find no
// tables or matches in it.
QString readPage(const QString& code, const QString& page)
{
    QFile file(sourcePage(code, page));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A piece of a page as the reader sees it: entities resolved, spaces plain.
QString pageText(const QString& html)
{
    // Converting the HTML fragment drops the tags and resolves entities to the characters a reader
    // sees.
    QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    // No-break and narrow no-break spaces become plain ones so that simplified() below collapses
    // them with the rest.
    text.replace(QChar(0x00a0), QLatin1Char(' ')).replace(QChar(0x202f), QLatin1Char(' '));
    return text.simplified();
}

// A caption as the manual names it: no access key, no trailing "...", colon or
// blanks ("&Salva con &Nome..." is "Salva con Nome", " Sprache " is "Sprache").
QString plain(QString caption)
{
    // A doubled ampersand is a literal one in a Qt caption: it is parked as \x01 while the single
    // access-key markers are removed, then restored, so "Save && &Close" becomes "Save & Close".
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    caption.replace(QChar(0x00a0), QLatin1Char(' ')).replace(QChar(0x202f), QLatin1Char(' '));
    caption = caption.simplified();
    // Each tail is removed at most once and in this order, so "Port:..." loses both to give
    // "Port", while "Port...:" loses only the colon and keeps its "...".
    for (const QString& tail :
         {QStringLiteral("..."), QStringLiteral("\u2026"), QStringLiteral(":")})
        if (caption.endsWith(tail))
            caption = caption.chopped(tail.size()).trimmed();
    return caption;
}

// What the program shows in one language, read from its running windows.
struct ShownTexts {
    // One visible menu command: its plain caption and its shortcut, empty when it has none.
    struct Item {
        QString name;
        QString key; // the shortcut as the menu shows it
    };
    // The menus in menu-bar order: title, then items.
    QList<std::pair<QString, QList<Item>>> menus;
    // Every caption, list entry, tooltip and text of the string table, plain.
    QSet<QString> captions;
    // Every shortcut the menus show, plus Return and Enter, each as native key text so it compares
    // with the manual's <kbd> texts.
    QSet<QString> keys;
    // The string table's texts by identifier.
    QMap<int, QString> table;

    // The items of the first menu whose plain title equals title, or null when no menu has it; the
    // caller then reports the path as no menu command.
    const QList<Item>* menu(const QString& title) const
    {
        for (const auto& [name, items] : menus)
            if (name == title)
                return &items;
        return nullptr;
    }
};

// Adds the plain texts of a window's title and of all its descendant labels, buttons, group boxes,
// list entries and actions, tooltips included; findChildren also returns hidden widgets, so texts
// not on screen at the moment count as shown.
void addWidgetTexts(const QWidget* window, QSet<QString>* captions)
{
    *captions << plain(window->windowTitle());
    for (const QLabel* label : window->findChildren<QLabel*>())
        *captions << plain(label->text());
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        *captions << plain(button->text());
    for (const QGroupBox* box : window->findChildren<QGroupBox*>())
        *captions << plain(box->title());
    for (const QComboBox* list : window->findChildren<QComboBox*>())
        for (int i = 0; i < list->count(); ++i)
            *captions << plain(list->itemText(i));
    for (const QAction* action : window->findChildren<QAction*>())
        *captions << plain(action->text()) << plain(action->toolTip());
}

// Gathers what the started program shows in string table block block; the program must already run
// in that language, as the settings written before start() arrange, or the window texts and the
// table would be of different languages.
ShownTexts shownTexts(const ProgramFixture& program, frmMain* window, int block)
{
    ShownTexts texts;
    for (int id = 0; id < StringTable::BlockSize; ++id) {
        QString text;
        // Block b's text for id sits at id + BlockSize × b; the table keeps the raw text for
        // quoting, the captions its plain form.
        if (StringTable::Lookup(id + StringTable::BlockSize * block, &text)) {
            texts.table.insert(id, text);
            texts.captions << plain(text);
        }
    }
    // Menus come in menu-bar order, which pagesNameWhatTheProgramShows matches by position against
    // the manual's sections.
    for (const QAction* title : window->menuBar()->actions()) {
        QList<ShownTexts::Item> items;
        for (const QAction* action : title->menu()->actions()) {
            // Separators and hidden commands are left out, so the manual's tables need not list
            // them.
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QString key = action->shortcut().toString(QKeySequence::NativeText);
            items.append({plain(action->text()), key});
            if (!key.isEmpty())
                texts.keys << key;
        }
        texts.menus.append({plain(title->text()), items});
    }
    // Enter sends the manual output value in test mode.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        texts.keys << QKeySequence(key).toString(QKeySequence::NativeText);

    // The settings dialog and the About box are constructed only to read their widgets' texts;
    // neither is shown.
    frmDialog settings(window, new SerialPortControl(nullptr, ProgramSettings::PortMap()),
                       program.texts(), program.userSettings());
    frmAbout about(window, program.texts());
    // An entry is logged before the search below for a top-level widget named frmLog; that
    // window's texts are added only when such a widget exists.
    program.eventLog().LogText(QStringLiteral("Entry"));
    QList<const QWidget*> windows{window, &settings, &about, window->ShowTrend(),
                                  window->ShowLoopCheck()};
    for (const QWidget* shown : QApplication::topLevelWidgets())
        if (shown->objectName() == QLatin1String("frmLog"))
            windows << shown;
    for (const QWidget* shown : windows)
        addWidgetTexts(shown, &texts.captions);
    return texts;
}

// A text of the manual against the string table's: "..." stands for any text
// (the table's %1 or a path), spaces and apostrophes are compared loosely, and
// the manual may quote the table's text up to a point.
bool quotes(const QString& manual, const QString& table)
{
    const auto loose = [](QString text) {
        text.replace(QChar(0x2019), QLatin1Char('\''));
        text.replace(QChar(0x00a0), QLatin1Char(' ')).replace(QChar(0x202f), QLatin1Char(' '));
        return text.simplified();
    };
    // The manual's text is cut at each "...", each piece escaped with its spaces turned into \s+,
    // and the pieces joined by .*; the pattern is anchored only at the start. For "Unable to save
    // the file! ..." this gives Unable\s+to\s+save\s+the\s+file\!\s+.*, which matches a table text
    // that goes on after a line break, since loose() turns the break into a space.
    QStringList parts = loose(manual).split(QStringLiteral("..."));
    for (QString& part : parts)
        part =
            QRegularExpression::escape(part).replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
    const QString pattern = parts.join(QStringLiteral(".*"));
    // Quoted within a sentence, a message may start in lower case.
    const QRegularExpression quote(QStringLiteral("\\A") + pattern,
                                   QRegularExpression::DotMatchesEverythingOption |
                                       QRegularExpression::CaseInsensitiveOption);
    return quote.match(loose(table)).hasMatch();
}

// The first capture of every match, in order. The pattern is built without options, so . stops at
// a line break and each element looked for must sit on one line of the page.
QStringList matchesOf(const QString& html, const QString& pattern)
{
    QStringList found;
    auto matches = QRegularExpression(pattern).globalMatch(html);
    while (matches.hasNext())
        found << matches.next().captured(1);
    return found;
}

// Identifiers sorted and joined by spaces for a failure message: {57, 4} gives "4 57".
QString listed(QSet<int> ids)
{
    QList<int> sorted(ids.begin(), ids.end());
    std::sort(sorted.begin(), sorted.end());
    QStringList texts;
    for (int id : sorted)
        texts << QString::number(id);
    return texts.join(QLatin1Char(' '));
}

} // namespace

class tst_Manual : public QObject {
    Q_OBJECT
private slots:
    void helpFileHoldsEveryPage_data();
    void helpFileHoldsEveryPage();
    void everyMessageHasASection_data();
    void everyMessageHasASection();
    void pagesNameWhatTheProgramShows_data();
    void pagesNameWhatTheProgramShows();
    void helpOpensTheManual_data();
    void helpOpensTheManual();
    void helpWhereTheDesktopOpensNothing();
};

// One row per manual language, named by its code.
void tst_Manual::helpFileHoldsEveryPage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("helpFile");
    for (const Language& language : Languages)
        QTest::newRow(language.code)
            << QString::fromLatin1(language.code) << QString::fromUtf8(language.helpFile);
}

// Listed with a CHM reader of its own, not the compiler's, so that a file the
// compiler wrote wrongly fails here.
void tst_Manual::helpFileHoldsEveryPage()
{
    QFETCH(QString, code);
    QFETCH(QString, helpFile);
    // The reader is looked up on PATH; without it the test fails instead of being skipped.
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("enum_chmLib"));
    QVERIFY2(!reader.isEmpty(), "enum_chmLib (Debian package libchm-bin) is not installed");
    // The page names come from the English sources; every other language must have a page of each
    // name.
    const QStringList pages =
        QDir(QStringLiteral(TARNIX2_SOURCE_DIR "/manual/en")).entryList({"*.html"}, QDir::Files);
    // Guards against an empty or wrong folder, which would let the loop below pass without
    // checking anything.
    QVERIFY(pages.contains(QStringLiteral("index.html")));

    QProcess list;
    list.start(reader, {QStringLiteral(TARNIX2_BIN_DIR "/") + helpFile});
    // Waits up to 30 seconds for the listing; a reader that does not finish or exits non-zero
    // fails the row.
    QVERIFY(list.waitForFinished(30000));
    QCOMPARE(list.exitCode(), 0);
    const QString listing = QString::fromUtf8(list.readAllStandardOutput());
    QStringList inArchive;
    // Each listing line's last run of non-blank characters that starts with "/" is taken as an
    // archive path.
    static const QRegularExpression entry(QStringLiteral("(/\\S+)\\s*$"),
                                          QRegularExpression::MultilineOption);
    auto matches = entry.globalMatch(listing);
    while (matches.hasNext())
        inArchive << matches.next().captured(1);

    // The screenshots the pages show, looked for under the same paths in every language's archive.
    const QStringList pictures{"/img/main.png",       "/img/settings.png",
                               "/img/testmode.png",   "/img/trend.png",
                               "/img/loopcheck.png",
                               "/img/curve-root.png", "/img/curve-alarm.png"};
    for (const QString& page : pages) {
        QVERIFY2(QFile::exists(sourcePage(code, page)),
                 qPrintable(code + "/" + page + " is missing"));
        QVERIFY2(inArchive.contains("/" + page), qPrintable(helpFile + " lacks " + page));
        // The pages are also expected under manual/<code> in the build folder, where the archive
        // is.
        QVERIFY2(QFile::exists(QStringLiteral(TARNIX2_BIN_DIR "/manual/%1/%2").arg(code, page)),
                 qPrintable(page + " was not copied next to the help file"));
    }
    for (const QString& picture : pictures)
        QVERIFY2(inArchive.contains(picture), qPrintable(helpFile + " lacks " + picture));
    // The stylesheet, table of contents and index expected in each archive besides the pages.
    for (const char* part : {"/style.css", "/contents.hhc", "/index.hhk"})
        QVERIFY2(inArchive.contains(QString::fromLatin1(part)),
                 qPrintable(helpFile + " lacks " + part));
}

// One row per language; only the code is needed.
void tst_Manual::everyMessageHasASection_data()
{
    QTest::addColumn<QString>("code");
    for (const Language& language : Languages)
        QTest::newRow(language.code) << QString::fromLatin1(language.code);
}

void tst_Manual::everyMessageHasASection()
{
    QFETCH(QString, code);
    const QSet<int> messages = messageIds();
    // Guards the message set against being empty: if nothing counted as a message, a page without
    // sections would pass.
    QVERIFY(messages.contains(56));
    const QSet<int> sections = sectionIds(sourcePage(code, QStringLiteral("troubleshooting.html")));
    // Both directions are checked: messages without a section, and sections whose number is no
    // longer a message.
    QSet<int> missing = messages;
    missing.subtract(sections);
    QSet<int> stale = sections;
    stale.subtract(messages);
    QVERIFY2(missing.isEmpty(), qPrintable("messages without a section: " + listed(missing)));
    QVERIFY2(stale.isEmpty(), qPrintable("sections of no message: " + listed(stale)));
}

// The block number is the row's position in Languages, as the program numbers its languages.
void tst_Manual::pagesNameWhatTheProgramShows_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("block");
    int block = 0;
    for (const Language& language : Languages)
        QTest::newRow(language.code) << QString::fromLatin1(language.code) << block++;
}

// The pages name menus, commands, captions, keys and messages as the program
// shows them in the page's language: the menu tables list every command of their
// menu with its key, a path "Menu > Command" is a command of that menu, every
// other name is a text of the program's windows or string table, and every quoted
// message is the string table's.
void tst_Manual::pagesNameWhatTheProgramShows()
{
    QFETCH(QString, code);
    QFETCH(int, block);
    ProgramFixture program;
    // The language is written to the settings before start() so the program comes up in the page's
    // language.
    program.writeSettings("[SETTINGS]\r\nLanguage=" + QByteArray::number(block) + "\r\n");
    const ShownTexts shown = shownTexts(program, program.start(), block);
    // At least four menus, since the loop below takes the first four by position.
    QVERIFY(shown.menus.size() >= 4);
    QStringList faults;

    // The menu tables: one per menu, in menu-bar order.
    const QString window = readPage(code, QStringLiteral("window.html"));
    // Section anchors of window.html by menu position: the first menu's table follows <h2
    // id="file">, the second's <h2 id="options">, and so on.
    const QStringList sections{"file", "options", "tools", "help"};
    for (int menu = 0; menu < sections.size(); ++menu) {
        const auto& [title, items] = shown.menus.at(menu);
        // A menu's table is the text from its heading to the first </table> after it; a missing
        // heading gives a fault for that menu and the other menus are still checked.
        const int start = window.indexOf(QStringLiteral("<h2 id=\"%1\">").arg(sections[menu]));
        const int end = window.indexOf(QStringLiteral("</table>"), start);
        if (start < 0 || end < 0) {
            faults << QStringLiteral("window.html: no table of the menu %1").arg(title);
            continue;
        }
        // Plain command name to the text of the row's <kbd> cells joined by spaces; a row without
        // one maps to an empty key, which matches a command without shortcut.
        QMap<QString, QString> listed;
        for (const QString& row :
             matchesOf(window.mid(start, end - start), QStringLiteral("<tr>(.*?)</tr>"))) {
            // Only rows with a class="ui" cell name a command; other rows are skipped.
            const QStringList name = matchesOf(row, QStringLiteral("<td class=\"ui\">(.*?)</td>"));
            if (!name.isEmpty())
                listed.insert(
                    plain(pageText(name.first())),
                    pageText(matchesOf(row, QStringLiteral("<kbd>(.*?)</kbd>")).join(' ')));
        }
        // take() removes each command found, so what remains in listed afterwards are rows naming
        // no command of the menu.
        for (const ShownTexts::Item& item : items) {
            if (!listed.contains(item.name))
                faults
                    << QStringLiteral("window.html: %1 > %2 is not listed").arg(title, item.name);
            else if (listed.take(item.name) != item.key)
                faults << QStringLiteral("window.html: %1 > %2 has the key \"%3\"")
                              .arg(title, item.name, item.key);
        }
        for (const QString& name : listed.keys())
            faults << QStringLiteral("window.html: the menu %1 has no %2").arg(title, name);
    }

    // Every page of the language, window.html included, is checked for names, keys and messages.
    const QStringList pages =
        QDir(QStringLiteral(TARNIX2_SOURCE_DIR "/manual/%1").arg(code)).entryList({"*.html"});
    for (const QString& page : pages) {
        const QString html = readPage(code, page);
        for (const QString& named :
             matchesOf(html, QStringLiteral("class=\"ui\">(.*?)</(?:span|td)>"))) {
            // A name containing " > " is a menu path; anything else must be among the shown
            // captions in plain form.
            const QStringList path = pageText(named).split(QStringLiteral(" > "));
            if (path.size() == 1) {
                if (!shown.captions.contains(plain(path.first())))
                    faults << page +
                                  QStringLiteral(": the program shows no \"%1\"").arg(path.first());
                continue;
            }
            const QList<ShownTexts::Item>* menu = shown.menu(path.first());
            // Only a two-step path Menu > Command can match; a longer path, or one whose menu
            // title is unknown, is always reported.
            const bool found = menu && path.size() == 2 &&
                               std::any_of(menu->begin(), menu->end(), [&](const auto& item) {
                                   return item.name == plain(path.last());
                               });
            if (!found)
                faults << page + QStringLiteral(": the program has no menu command %1")
                                     .arg(path.join(QStringLiteral(" > ")));
        }
        // Every key the pages show must be a menu shortcut or Return/Enter; the fault lists the
        // keys the program has.
        for (const QString& key : matchesOf(html, QStringLiteral("<kbd>(.*?)</kbd>")))
            if (!shown.keys.contains(pageText(key)))
                faults << page +
                              QStringLiteral(": the program has no key \"%1\" (it has %2)")
                                  .arg(
                                      pageText(key),
                                      QStringList(shown.keys.begin(), shown.keys.end()).join(", "));
        // A span of class msg must quote, from its start, at least one string table text of this
        // language.
        for (const QString& message : matchesOf(html, QStringLiteral("class=\"msg\">(.*?)</span>")))
            if (std::none_of(shown.table.begin(), shown.table.end(),
                             [&](const QString& text) { return quotes(pageText(message), text); }))
                faults << page + QStringLiteral(": no message reads \"%1\"").arg(pageText(message));
        // Links to a msg-N section and the h3 headings that carry one hold the message's text,
        // which must quote the table's text for that very number; a number without text compares
        // against an empty string.
        static const QRegularExpression quoted(
            QStringLiteral("(?:href=\"(?:troubleshooting.html)?#|<h3 id=\")msg-(\\d+)\">(.*?)</"));
        for (auto it = quoted.globalMatch(html); it.hasNext();) {
            const auto match = it.next();
            const int id = match.captured(1).toInt();
            if (!quotes(pageText(match.captured(2)), shown.table.value(id)))
                faults << page + QStringLiteral(": message %1 does not read \"%2\"")
                                     .arg(id)
                                     .arg(pageText(match.captured(2)));
        }
    }
    // Every fault is printed before the single check, so one run lists all differences instead of
    // stopping at the first.
    for (const QString& fault : faults)
        qWarning().noquote() << fault;
    QVERIFY2(
        faults.isEmpty(),
        qPrintable(
            QStringLiteral("%1 names differ from the program's, listed above").arg(faults.size())));
}

// Rows vary what the desktop can open and which files exist, and give the files opened in order
// and whether the message appears.
void tst_Manual::helpOpensTheManual_data()
{
    // The language column is both the settings' Language value and the index into Languages.
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<bool>("viewer");  // the desktop has a viewer for help files
    QTest::addColumn<bool>("files");   // the help file and the pages are there
    QTest::addColumn<bool>("accepts"); // the desktop opens what it is given
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("message");
    // A start page relative to the program folder; the expected paths become URLs under that
    // folder.
    const QString start = QStringLiteral("manual/%1/index.html");
    // French, with a viewer for help files and the files present: only the help archive is opened.
    QTest::newRow("help file with a viewer")
        << QByteArray("3") << true << true << true << QStringList{QString::fromUtf8("Français.chm")}
        << false;
    // No viewer: the Italian start page is opened instead.
    QTest::newRow("pages without a viewer")
        << QByteArray("0") << false << true << true << QStringList{start.arg("it")} << false;
    // The desktop refuses everything: the help file and then the start page are tried, and the
    // message follows.
    QTest::newRow("nothing opens") << QByteArray("2") << true << true << false
                                   << QStringList{"Deutsch.chm", start.arg("de")} << true;
    // No files: nothing is handed to the desktop and the message appears.
    QTest::newRow("no files") << QByteArray("1") << true << false << true << QStringList{} << true;
}

void tst_Manual::helpOpensTheManual()
{
    QFETCH(QByteArray, language);
    QFETCH(bool, viewer);
    QFETCH(bool, files);
    QFETCH(bool, accepts);
    QFETCH(QStringList, opened);
    QFETCH(bool, message);
    ScriptedDialogs dialogs;
    DesktopRecorder desktop;
    desktop.setAccepts(accepts);
    if (viewer)
        desktop.setViewers({QStringLiteral("application/vnd.ms-htmlhelp")});
    ProgramFixture program;
    program.writeSettings("[SETTINGS]\r\nLanguage=" + language + "\r\n");
    const QDir folder(program.folder());
    const int index = language.toInt();
    const QString helpFile = folder.filePath(QString::fromUtf8(Languages[index].helpFile));
    const QString startPage = folder.filePath(
        QStringLiteral("manual/%1/index.html").arg(QLatin1String(Languages[index].code)));
    // The files are created empty; the rows rely only on their being present.
    if (files) {
        QVERIFY(folder.mkpath(QFileInfo(startPage).path()));
        for (const QString& path : {helpFile, startPage}) {
            QFile file(path);
            // Opening for writing creates the empty file.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    frmMain* window = program.start();
    window->MenuItem("mnuManuale")->trigger();
    // While the desktop brings the manual up: a busy cursor and a status text.
    // Nothing to wait for when nothing opened.
    if (!message) {
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QCOMPARE(window->statusBar()->currentMessage(), program.texts().LocalText(4454));
    }
    // Every row waits, up to QTRY's default timeout, until the override cursor has been restored.
    QTRY_VERIFY(!QApplication::overrideCursor());
    QList<QUrl> expected;
    for (const QString& path : opened)
        expected << QUrl::fromLocalFile(folder.filePath(path));
    // The order counts: the help file is expected before the start page.
    QCOMPARE(desktop.opened(), expected);
    // Message 97 names both paths, with native separators.
    const QStringList where{program.texts().LocalText(97).arg(QDir::toNativeSeparators(helpFile),
                                                              QDir::toNativeSeparators(startPage))};
    QCOMPARE(dialogs.messages(), message ? where : QStringList{});
}

// No help viewer and no browser: the desktop's opener fails, and says so only on
// its standard error.
void tst_Manual::helpWhereTheDesktopOpensNothing()
{
    ScriptedDialogs dialogs;
    QTemporaryDir bin;
    // A script named xdg-open that writes an error to standard error and exits with status 3.
    QFile opener(QDir(bin.path()).filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    opener.close();
    // Made executable for its owner, so a search of PATH finds and runs it.
    QVERIFY(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
    ProgramFixture program;
    // Language 1 is English, matching Languages[1] below.
    program.writeSettings("[SETTINGS]\r\nLanguage=1\r\n");
    const QDir folder(program.folder());
    const QString helpFile = folder.filePath(QString::fromUtf8(Languages[1].helpFile));
    const QString startPage = folder.filePath(QStringLiteral("manual/en/index.html"));
    // Both files exist, so the failure comes from the opener alone.
    QVERIFY(folder.mkpath(QFileInfo(startPage).path()));
    for (const QString& path : {helpFile, startPage}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    frmMain* window = program.start();
    const QByteArray path = qgetenv("PATH");
    // PATH holds only the script's folder while the command runs and is restored right after; the
    // message is compared without waiting, so the command must have seen the script fail before
    // trigger() returns.
    qputenv("PATH", bin.path().toLocal8Bit());
    window->MenuItem("mnuManuale")->trigger();
    qputenv("PATH", path);
    QCOMPARE(dialogs.messages(),
             QStringList{program.texts().LocalText(97).arg(QDir::toNativeSeparators(helpFile),
                                                           QDir::toNativeSeparators(startPage))});
}

QTEST_MAIN(tst_Manual)
#include "tst_manual.moc"
