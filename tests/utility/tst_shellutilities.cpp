/*
 * Tests the shell-facing helpers reached through each class's Default object: Kernel32's blocking
 * sleep, KsForm's minimum window size in twips, EMail's web and mail launchers, HtmlHelp and
 * BrowseFolder. DesktopRecorder captures each URL handed to the desktop and can be told to refuse
 * it. ScriptedDialogs answers folder dialogs and records each request. The web and mail tests
 * check which inputs become URLs and how refusals surface: EMail throws, while HtmlHelp returns
 * false.
 */
#include "support/DesktopRecorder.h"
#include "support/ScriptedDialogs.h"
#include "utility/BrowseFolder.h"
#include "utility/EMail.h"
#include "utility/HtmlHelp.h"
#include "utility/Kernel32.h"
#include "utility/KsForm.h"
#include "utility/KsLibrary.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <memory>
#include <stdexcept>

// Pauses, window sizes and what is handed to the desktop.
class tst_ShellUtilities : public QObject {
    Q_OBJECT
private slots:
    void createdByName_data();
    void createdByName();
    void sleepBlocksWithoutEvents();
    void setFormMinSize_data();
    void setFormMinSize();
    void setFormMinSizeIgnoresNonWindows();
    void gotoWeb_data();
    void gotoWeb();
    void sendEmailKeepsTheAddressAsRecipient_data();
    void sendEmailKeepsTheAddressAsRecipient();
    void desktopRefusalIsAnError();
    void helpOpensOnlyAnExistingFile();
    void browseForFolder();
};

void tst_ShellUtilities::createdByName_data()
{
    QTest::addColumn<QString>("name");
    // All twelve classes must be listed by KsLibrary and created with a matching meta-object class
    // name.
    for (const char* name :
         {"EMail", "HtmlHelp", "NetResources", "NetResource", "KsTime", "KsFile", "clsSysTray",
          "Resize", "TimerSincronizzato", "BrowseFolder", "KsForm", "Kernel32"})
        QTest::newRow(name) << QString(name);
}

void tst_ShellUtilities::createdByName()
{
    QFETCH(QString, name);
    QVERIFY(KsLibrary::ClassNames().contains(name));
    const std::unique_ptr<QObject> object(KsLibrary::CreateObject(name));
    QVERIFY(object);
    QCOMPARE(QString(object->metaObject()->className()), name);
}

void tst_ShellUtilities::sleepBlocksWithoutEvents()
{
    bool fired = false;
    // A zero-delay single shot is queued and runs at the next event processing.
    QTimer::singleShot(0, this, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    Kernel32::Default().Sleep(60);
    QVERIFY(clock.elapsed() >= 60);
    QVERIFY(!fired); // nothing was processed during the pause
    Kernel32::Default().Sleep(0);
    Kernel32::Default().Sleep(-1); // returns rather than waiting for ever
    // QTRY_VERIFY spins the event loop, so the queued lambda now runs, which shows the event was
    // only held back by Sleep.
    QTRY_VERIFY(fired);
}

// Heights and widths count the window's frame.
void tst_ShellUtilities::setFormMinSize_data()
{
    QTest::addColumn<QSize>("start");
    QTest::addColumn<int>("heightTwips");
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<QSize>("expected");
    // At 15 twips to a pixel, 3000 twips is a 200-pixel frame height and 4500 is a 300-pixel
    // width; a side already at least that large is left alone.
    QTest::newRow("grows both") << QSize(100, 100) << 3000 << 4500 << QSize(300, 200);
    QTest::newRow("grows height only") << QSize(400, 100) << 3000 << 4500 << QSize(0, 200);
    QTest::newRow("grows width only") << QSize(100, 400) << 3000 << 4500 << QSize(300, 0);
    QTest::newRow("already large") << QSize(400, 300) << 3000 << 4500 << QSize(0, 0);
}

void tst_ShellUtilities::setFormMinSize()
{
    QFETCH(QSize, start);
    QFETCH(int, heightTwips);
    QFETCH(int, widthTwips);
    QFETCH(QSize, expected); // 0: the side stays as it was
    QWidget form;
    form.resize(start);
    form.show();
    // Frame sizes are compared because the minimum includes the window decoration.
    const QSize before = form.frameGeometry().size();
    KsForm::Default().SetFormMinSize(&form, heightTwips, widthTwips);
    const QSize after = form.frameGeometry().size();
    QCOMPARE(after.width(), expected.width() ? expected.width() : before.width());
    QCOMPARE(after.height(), expected.height() ? expected.height() : before.height());
}

void tst_ShellUtilities::setFormMinSizeIgnoresNonWindows()
{
    QWidget form;
    auto* child = new QWidget(&form);
    child->resize(50, 50);
    form.resize(100, 100);
    form.show();
    // A child widget, a non-widget object, null and a minimised window are all ignored without
    // error.
    KsForm::Default().SetFormMinSize(child, 3000, 3000);
    QCOMPARE(child->size(), QSize(50, 50));
    QObject notAWidget;
    KsForm::Default().SetFormMinSize(&notAWidget, 3000, 3000);
    KsForm::Default().SetFormMinSize(nullptr, 3000, 3000);
    form.showMinimized();
    KsForm::Default().SetFormMinSize(&form, 3000, 3000);
    // The minimised window keeps the size it was given before showing.
    QCOMPARE(form.size(), QSize(100, 100));
}

void tst_ShellUtilities::gotoWeb_data()
{
    QTest::addColumn<QString>("web");
    QTest::addColumn<QString>("opened"); // "" when refused
    QTest::newRow("bare host") << "www.example.com"
                               << "http://www.example.com";
    QTest::newRow("https with query") << "https://example.org/a?b=c"
                                      << "https://example.org/a?b=c";
    QTest::newRow("blanks around") << "  http://example.org/  "
                                   << "http://example.org/";
    QTest::newRow("local file") << "/etc/passwd"
                                << "";
    QTest::newRow("file URL") << "file:///usr/bin/xterm"
                              << "";
    QTest::newRow("other scheme") << "ftp://example.org/x"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void tst_ShellUtilities::gotoWeb()
{
    QFETCH(QString, web);
    QFETCH(QString, opened);
    DesktopRecorder desktop;
    if (opened.isEmpty()) {
        // A refused address throws std::invalid_argument before anything reaches the desktop.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, EMail::Default().GotoWeb(web));
        QVERIFY(desktop.opened().isEmpty());
    } else {
        EMail::Default().GotoWeb(web);
        QCOMPARE(desktop.opened(), QList<QUrl>{QUrl(opened)});
    }
}

void tst_ShellUtilities::sendEmailKeepsTheAddressAsRecipient_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("plain") << "info@example.com"
                           << "mailto:info@example.com";
    // A '?' in the address is encoded as %3F, so it stays part of the recipient instead of
    // starting a query; a '%' is encoded as %25.
    QTest::newRow("attachment smuggled in") << "a@b.com?attach=/etc/passwd"
                                            << "mailto:a@b.com%3Fattach=/etc/passwd";
    QTest::newRow("percent") << "a%20b@c.com"
                             << "mailto:a%2520b@c.com";
}

void tst_ShellUtilities::sendEmailKeepsTheAddressAsRecipient()
{
    QFETCH(QString, address);
    QFETCH(QString, encoded);
    DesktopRecorder desktop;
    EMail::Default().SendEmail(address);
    QCOMPARE(desktop.opened().size(), 1);
    const QUrl url = desktop.opened().first();
    QCOMPARE(QString::fromLatin1(url.toEncoded()), encoded);
    // No query, and a decoded path equal to the input, show that the whole address is the
    // recipient.
    QVERIFY(!url.hasQuery());
    QCOMPARE(url.path(QUrl::FullyDecoded), address);
}

void tst_ShellUtilities::desktopRefusalIsAnError()
{
    DesktopRecorder desktop;
    // A refusing desktop turns into std::runtime_error, yet each request is still handed over,
    // hence two recorded URLs.
    desktop.setAccepts(false);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, EMail::Default().GotoWeb("www.example.com"));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, EMail::Default().SendEmail("a@b.com"));
    QCOMPARE(desktop.opened().size(), 2);
}

void tst_ShellUtilities::helpOpensOnlyAnExistingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    DesktopRecorder desktop;
    HtmlHelp help;
    // Every Visualizza call returns false and opens nothing while the help file is unset, missing
    // or a folder.
    QVERIFY(!help.VisualizzaTopic("intro.htm")); // no file set
    help.setFile(dir.filePath("Italiano.chm"));
    QVERIFY(!help.VisualizzaTopic("intro.htm"));
    QVERIFY(!help.VisualizzaIndex("ingresso"));
    QVERIFY(!help.VisualizzaTOC());
    help.setFile(dir.path()); // a folder is no help file
    QVERIFY(!help.VisualizzaTOC());
    QVERIFY(desktop.opened().isEmpty());

    // An empty file is enough, because only its existence is checked.
    QFile file(dir.filePath("English.chm"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    help.setFile(file.fileName());
    QCOMPARE(help.File(), file.fileName());
    QVERIFY(help.VisualizzaTopic("intro.htm"));
    QVERIFY(help.VisualizzaIndex());
    QVERIFY(help.VisualizzaTOC());
    const QUrl expected = QUrl::fromLocalFile(file.fileName());
    // Each of the three calls opens the help file's own URL, and neither topic nor index appears
    // in it.
    QCOMPARE(desktop.opened(), (QList<QUrl>{expected, expected, expected}));
    desktop.setAccepts(false);
    // A desktop refusal gives false here, unlike EMail, which throws.
    QVERIFY(!help.VisualizzaTOC());
}

void tst_ShellUtilities::browseForFolder()
{
    ScriptedDialogs dialogs;
    QWidget owner;
    // Only one answer is scripted, so the second dialog finds none and returns an empty string, as
    // on cancel.
    dialogs.answerPath("/srv/progetti");
    QCOMPARE(BrowseFolder::Default().BrowseForFolder(&owner, "Cartella di lavoro"),
             QString("/srv/progetti"));
    QCOMPARE(BrowseFolder::Default().BrowseForFolder(nullptr, "Cartella"), QString()); // cancelled
    QCOMPARE(dialogs.requests().size(), 2);
    // The first request records the dialog kind, parent and title that were passed in.
    const DialogSeam::Request& first = dialogs.requests().first();
    QCOMPARE(first.kind, DialogSeam::Kind::Folder);
    QCOMPARE(first.parent, &owner);
    QCOMPARE(first.title, QString("Cartella di lavoro"));
}

QTEST_MAIN(tst_ShellUtilities)
#include "tst_shellutilities.moc"
