/*
 * Tests clsSysTray on its own: how the tooltip text is padded and cut, the message given for each
 * refused Add or owner change, that Add makes a visible QSystemTrayIcon child and Remove takes it
 * away, and that each activation reason reaches the owner control as a mouse move whose X is a
 * code that GetMouseEvent gives back. Refusals are seen through ScriptedDialogs, which records
 * each message with its title and icon. The language is shared by every test, so cleanup puts it
 * back to Italian after each one.
 */
#include "support/ScriptedDialogs.h"
#include "utility/InitDLL.h"
#include "utility/clsSysTray.h"

#include <QMouseEvent>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QtTest>

namespace {

// An owner control that keeps the X of every mouse move it receives.
class MoveRecorder : public QWidget {
public:
    // X of each move, rounded to whole pixels; a single activation must add exactly one entry.
    QList<int> moves;

protected:
    void mouseMoveEvent(QMouseEvent* event) override { moves << qRound(event->position().x()); }
};

// Only the title follows the language: refusals still expects these Italian texts after switching
// to English.
const QString AlreadyShown = QStringLiteral("Icona già visualizzata nella TrayArea.");
const QString NoIcon = QStringLiteral(
    "Impossibile procedere prima di impostare un'icona da visualizzare (proprietà Icon).");
const QString NoOwner = QStringLiteral(
    "Impossibile visualizzare l'icona prima di impostare un controllo (proprietà OwnerControl).");
const QString OwnerLocked =
    QStringLiteral("Impossibile cambiare il controllo quando l'icona è gia attiva.");

QIcon someIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
}

} // namespace

class tst_ClsSysTray : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function; refusals leaves the shared InitDLL language on English,
    // which would change the titles seen by later tests.
    void cleanup() { InitDLL::Default().setLingua(Italiano); }
    void toolTipRule_data();
    void toolTipRule();
    void refusals();
    void addShowsAndRemoveHides();
    void mouseEventsReachTheOwner_data();
    void mouseEventsReachTheOwner();
};

void tst_ClsSysTray::toolTipRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    // In these rows the stored text is a blank, the text and a blank, cut to 64 characters: 62
    // plus two blanks fits exactly, 100 characters become a blank and 63.
    const QString x62(62, 'x');
    // Empty text gets no blanks at all.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("short") << "Tarnix2"
                           << " Tarnix2 ";
    QTest::newRow("62 fits with both blanks") << x62 << " " + x62 + " ";
    QTest::newRow("63 loses the trailing blank") << x62 + "y"
                                                 << " " + x62 + "y";
    QTest::newRow("too long is cut") << QString(100, 'z') << " " + QString(63, 'z');
}

void tst_ClsSysTray::toolTipRule()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    clsSysTray tray;
    tray.setToolTipText(text);
    QCOMPARE(tray.ToolTipText(), stored);
    QVERIFY(tray.ToolTipText().size() <= clsSysTray::MaxToolTipLength);
}

void tst_ClsSysTray::refusals()
{
    ScriptedDialogs dialogs;
    MoveRecorder owner, other;
    clsSysTray tray;
    // The order matters: without an icon, then without an owner, Add fails; the third call
    // succeeds and the fourth is refused as already shown, each refusal adding one message.
    QVERIFY(!tray.Add());
    tray.setIcon(someIcon());
    QVERIFY(!tray.Add());
    tray.setOwnerControl(&owner);
    QVERIFY(tray.Add());
    QVERIFY(!tray.Add());
    // Switched here so only the fourth message, the owner change, carries the English title.
    InitDLL::Default().setLingua(English);
    // Refused while the icon is shown, so the first owner stays.
    tray.setOwnerControl(&other);
    QCOMPARE(tray.OwnerControl(), &owner);

    QCOMPARE(dialogs.messages(), (QStringList{NoIcon, NoOwner, AlreadyShown, OwnerLocked}));
    QStringList titles;
    for (const DialogSeam::Request& r : dialogs.requests()) {
        QCOMPARE(r.icon, QMessageBox::Warning);
        titles << r.title;
    }
    QCOMPARE(titles, (QStringList{"Errore!", "Errore!", "Errore!", "Error!"}));

    // Once removed, the owner control may change.
    QVERIFY(tray.Remove());
    // After Remove the change goes through and adds no fifth message.
    tray.setOwnerControl(&other);
    QCOMPARE(tray.OwnerControl(), &other);
    QCOMPARE(dialogs.messages().size(), 4);
}

void tst_ClsSysTray::addShowsAndRemoveHides()
{
    ScriptedDialogs dialogs;
    MoveRecorder owner;
    clsSysTray tray;
    // Remove with no icon shown still reports success.
    QVERIFY(tray.Remove()); // nothing shown: still true
    tray.setIcon(someIcon());
    tray.setOwnerControl(&owner);
    tray.setToolTipText("Prima");
    QVERIFY(tray.Add());
    // The tray icon lives as a QObject child of the tray object, which is how the test reaches it.
    auto* icon = tray.findChild<QSystemTrayIcon*>();
    QVERIFY(icon);
    QVERIFY(icon->isVisible());
    QCOMPARE(icon->toolTip(), QString(" Prima "));
    tray.setToolTipText("Dopo"); // applied at once
    QCOMPARE(icon->toolTip(), QString(" Dopo "));
    QVERIFY(tray.Remove());
    // Remove leaves no tray icon among the children, rather than only hiding it.
    QVERIFY(!tray.findChild<QSystemTrayIcon*>());
    QVERIFY(tray.Add()); // shown again
    QVERIFY(dialogs.messages().isEmpty());
}

void tst_ClsSysTray::mouseEventsReachTheOwner_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("code");
    QTest::newRow("click") << int(QSystemTrayIcon::Trigger) << int(ST_LBUTTONUP);
    QTest::newRow("double click") << int(QSystemTrayIcon::DoubleClick) << int(ST_LBUTTONDBLCLK);
    QTest::newRow("context") << int(QSystemTrayIcon::Context) << int(ST_RBUTTONUP);
    QTest::newRow("middle") << int(QSystemTrayIcon::MiddleClick) << int(ST_MBUTTONUP);
}

void tst_ClsSysTray::mouseEventsReachTheOwner()
{
    QFETCH(int, reason);
    QFETCH(int, code);
    MoveRecorder owner;
    clsSysTray tray;
    tray.setIcon(someIcon());
    tray.setOwnerControl(&owner);
    QVERIFY(tray.Add());
    // Emitting the signal directly stands in for a user action, so no real system tray is needed.
    emit tray.findChild<QSystemTrayIcon*>()->activated(QSystemTrayIcon::ActivationReason(reason));
    QCOMPARE(owner.moves, QList<int>{code});
    // The X arrives in pixels; the client hands it over in twips (15 to the pixel here).
    QCOMPARE(tray.GetMouseEvent(float(owner.moves.first() * 15)), code);
    // A remainder under one pixel is dropped: code × 15 + 7 twips still gives the same code.
    QCOMPARE(tray.GetMouseEvent(float(code * 15 + 7)), code);
}

QTEST_MAIN(tst_ClsSysTray)
#include "tst_clssystray.moc"
