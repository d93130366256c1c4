#include "app/StringTable.h"
#include "app/frmMain.h"
#include "app/modMain.h"
#include "support/DesktopRecorder.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Language {
    const char* code;
    const char* helpFile;
};
const Language Languages[] = {
    {"it", "Italiano.chm"}, {"en", "English.chm"}, {"de", "Deutsch.chm"}, {"fr", "Français.chm"}};

QString sourcePage(const QString& code, const QString& page)
{
    return QStringLiteral(TARNIX2_SOURCE_DIR "/manual/%1/%2").arg(code, page);
}

// The string table's texts that the program shows as messages: everything but
// the menus, captions and tooltips (below 50, 100-1999, 2100-2103, the trend
// window's 3000-3999), the labels
// printed on the report, the log window's title and the untitled project's file name.
QSet<int> messageIds()
{
    static const QSet<int> labels{54, 66, 67, 68, 69, 71, 72, 77, 80, 83};
    QSet<int> ids;
    for (int id = 0; id < StringTable::BlockSize; ++id) {
        QString text;
        const bool caption = id < 50 || (id >= 100 && id < 2000) || (id >= 2100 && id <= 2103) ||
                             (id >= 3000 && id < 4000);
        if (!caption && !labels.contains(id) &&
            StringTable::Lookup(StringTable::BlockSize + id, &text))
            ids << id;
    }
    return ids;
}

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
    void helpOpensTheManual_data();
    void helpOpensTheManual();
    void helpWhereTheDesktopOpensNothing();
};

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
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("enum_chmLib"));
    QVERIFY2(!reader.isEmpty(), "enum_chmLib (Debian package libchm-bin) is not installed");
    const QStringList pages =
        QDir(QStringLiteral(TARNIX2_SOURCE_DIR "/manual/en")).entryList({"*.html"}, QDir::Files);
    QVERIFY(pages.contains(QStringLiteral("index.html")));

    QProcess list;
    list.start(reader, {QStringLiteral(TARNIX2_BIN_DIR "/") + helpFile});
    QVERIFY(list.waitForFinished(30000));
    QCOMPARE(list.exitCode(), 0);
    const QString listing = QString::fromUtf8(list.readAllStandardOutput());
    QStringList inArchive;
    static const QRegularExpression entry(QStringLiteral("(/\\S+)\\s*$"),
                                          QRegularExpression::MultilineOption);
    auto matches = entry.globalMatch(listing);
    while (matches.hasNext())
        inArchive << matches.next().captured(1);

    const QStringList pictures{"/img/main.png", "/img/settings.png", "/img/testmode.png",
                               "/img/trend.png"};
    for (const QString& page : pages) {
        QVERIFY2(QFile::exists(sourcePage(code, page)),
                 qPrintable(code + "/" + page + " is missing"));
        QVERIFY2(inArchive.contains("/" + page), qPrintable(helpFile + " lacks " + page));
        QVERIFY2(QFile::exists(QStringLiteral(TARNIX2_BIN_DIR "/manual/%1/%2").arg(code, page)),
                 qPrintable(page + " was not copied next to the help file"));
    }
    for (const QString& picture : pictures)
        QVERIFY2(inArchive.contains(picture), qPrintable(helpFile + " lacks " + picture));
    for (const char* part : {"/style.css", "/contents.hhc", "/index.hhk"})
        QVERIFY2(inArchive.contains(QString::fromLatin1(part)),
                 qPrintable(helpFile + " lacks " + part));
}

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
    QVERIFY(messages.contains(56));
    const QSet<int> sections = sectionIds(sourcePage(code, QStringLiteral("troubleshooting.html")));
    QSet<int> missing = messages;
    missing.subtract(sections);
    QSet<int> stale = sections;
    stale.subtract(messages);
    QVERIFY2(missing.isEmpty(), qPrintable("messages without a section: " + listed(missing)));
    QVERIFY2(stale.isEmpty(), qPrintable("sections of no message: " + listed(stale)));
}

void tst_Manual::helpOpensTheManual_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<bool>("viewer");  // the desktop has a viewer for help files
    QTest::addColumn<bool>("files");   // the help file and the pages are there
    QTest::addColumn<bool>("accepts"); // the desktop opens what it is given
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("message");
    const QString start = QStringLiteral("manual/%1/index.html");
    QTest::newRow("help file with a viewer")
        << QByteArray("3") << true << true << true << QStringList{QString::fromUtf8("Français.chm")}
        << false;
    QTest::newRow("pages without a viewer")
        << QByteArray("0") << false << true << true << QStringList{start.arg("it")} << false;
    QTest::newRow("nothing opens") << QByteArray("2") << true << true << false
                                   << QStringList{"Deutsch.chm", start.arg("de")} << true;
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
    if (files) {
        QVERIFY(folder.mkpath(QFileInfo(startPage).path()));
        for (const QString& path : {helpFile, startPage}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    program.start()->MenuItem("mnuManuale")->trigger();
    QList<QUrl> expected;
    for (const QString& path : opened)
        expected << QUrl::fromLocalFile(folder.filePath(path));
    QCOMPARE(desktop.opened(), expected);
    const QStringList where{
        LocalText(97).arg(QDir::toNativeSeparators(helpFile), QDir::toNativeSeparators(startPage))};
    QCOMPARE(dialogs.messages(), message ? where : QStringList{});
}

// No help viewer and no browser: the desktop's opener fails, and says so only on
// its standard error.
void tst_Manual::helpWhereTheDesktopOpensNothing()
{
    ScriptedDialogs dialogs;
    QTemporaryDir bin;
    QFile opener(QDir(bin.path()).filePath(QStringLiteral("xdg-open")));
    QVERIFY(opener.open(QIODevice::WriteOnly));
    opener.write("#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    opener.close();
    QVERIFY(opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner));
    ProgramFixture program;
    program.writeSettings("[SETTINGS]\r\nLanguage=1\r\n");
    const QDir folder(program.folder());
    const QString helpFile = folder.filePath(QString::fromUtf8(Languages[1].helpFile));
    const QString startPage = folder.filePath(QStringLiteral("manual/en/index.html"));
    QVERIFY(folder.mkpath(QFileInfo(startPage).path()));
    for (const QString& path : {helpFile, startPage}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    frmMain* window = program.start();
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    window->MenuItem("mnuManuale")->trigger();
    qputenv("PATH", path);
    QCOMPARE(dialogs.messages(),
             QStringList{LocalText(97).arg(QDir::toNativeSeparators(helpFile),
                                           QDir::toNativeSeparators(startPage))});
}

QTEST_MAIN(tst_Manual)
#include "tst_manual.moc"
