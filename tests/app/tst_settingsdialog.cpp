/*
 * Exercises the settings dialog (frmDialog) against a program started in a ProgramFixture: each
 * test writes a settings file, starts the program, then either builds the dialog directly and
 * reads its widgets, or triggers the mnuImpostazioni menu item while ScriptedDialogs hands the
 * opened dialog to a callback that plays the user. portsSection writes the [PORTS] table so every
 * port points at a missing device except those a test names. Pty supplies real devices a serial
 * port can open. The settings file must be written before start(), and answerDialog must be called
 * before the menu item is triggered, because the callback is looked up when the dialog opens.
 */
#include "app/ProgramTexts.h"
#include "app/UserSettings.h"
#include "app/frmDialog.h"
#include "app/frmMain.h"
#include "editor/ctlR570_2.h"
#include "link/SerialPortControl.h"
#include "program/ProgramSettings.h"
#include "program/StringTable.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/VirtualModule.h"
#include "trend/TrendWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QTcpServer>
#include <QTest>
#include <QTreeView>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// A pseudo-terminal whose slave side a serial port can open.
struct Pty {
    // The master descriptor stays -1 until the constructor opens it; the destructor closes it, and
    // that ends the pseudo-terminal the tests list as a port.
    int master = -1;
    QString path;
    Pty()
    {
        // O_NOCTTY keeps the new terminal from becoming the test process's controlling terminal;
        // grantpt and unlockpt must come before the slave side can be opened by a serial port.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        // ptsname gives the slave device path, which is what tests write into the [PORTS] table
        // and what the dialog shows beside the COM number.
        path = QString::fromLocal8Bit(ptsname(master));
    }
    ~Pty() { ::close(master); }
};

// Every port of the fixed table points somewhere that does not exist, but the given ones.
QByteArray portsSection(const QMap<int, QString>& devices)
{
    // Builds the table for ports 1 to 20 with CRLF line ends, so every COM number has an entry.
    // For example, with devices {2: a pty path}, the lines are COM1=/nonexistent/tty1, COM2=<that
    // path>, COM3=/nonexistent/tty3 and so on up to COM20.
    QByteArray section = "[PORTS]\r\n";
    // The table stops at 20, which is why the tests expect addresses mapped by name to get the
    // numbers 21 and 22.
    for (int port = 1; port <= 20; ++port)
        section +=
            "COM" + QByteArray::number(port) + "=" +
            devices.value(port, QStringLiteral("/nonexistent/tty%1").arg(port)).toLocal8Bit() +
            "\r\n";
    return section;
}

} // namespace

// QTest runs each private slot as a test; a slot ending in _data supplies the rows that the slot
// of the same name reads with QFETCH.
class tst_SettingsDialog : public QObject {
    Q_OBJECT
private slots:
    void portsLanguagesAndFolder();
    void ok_data();
    void ok();
    void refusedPortKeepsTheDialogOpen_data();
    void refusedPortKeepsTheDialogOpen();
    void cancelChangesNothing();
    void noPortOpens();
    void fastReplies_data();
    void fastReplies();
    void folderTreeShowsTheWorkingFolder();
    void portByName_data();
    void portByName();
    void firstStartOffersAPortThatExists();
    void addressThatFailsIsNamedAsTyped();
    void findModule_data();
    void findModule();
};

// Three pseudo-terminals are listed as ports 1, 2 and 3, and port 2 is held open by this test. The
// dialog lists only the two free ones, yet it still shows the saved COM2, with its path as the
// tooltip, and it shows the captions and the language choice for Language=2.
void tst_SettingsDialog::portsLanguagesAndFolder()
{
    Pty free1, busy2, free3;
    ProgramFixture program;
    program.writeSettings(
        portsSection({{1, free1.path}, {2, busy2.path}, {3, free3.path}}) +
        "[SETTINGS]\r\nLanguage=2\r\nComPort=2\r\nWorkDir=" + program.home().toUtf8() + "\r\n");
    // Holding port 2 open before the program starts makes it busy when the dialog checks the
    // ports, so it drops out of the list.
    QSerialPort holder(busy2.path);
    QVERIFY(holder.open(QIODevice::ReadWrite));
    program.start();

    // Built directly rather than through the menu, so no ScriptedDialogs is needed and the widgets
    // can be read right after construction.
    frmDialog dialog(program.window(), new SerialPortControl(nullptr, ProgramSettings::PortMap()),
                     program.texts(), program.userSettings());
    QCOMPARE(dialog.windowTitle(), QStringLiteral(" Einstellungen"));
    QCOMPARE(dialog.gbDirWork->title(), QString::fromUtf8(" Arbeitsverzeichnis "));
    QCOMPARE(dialog.OKButton->text(), QStringLiteral("&OK"));
    QCOMPARE(dialog.CancelButton->text(), QStringLiteral("&Abbrechen"));
    QStringList ports;
    for (int i = 0; i < dialog.cmbCOMs->count(); ++i)
        ports << dialog.cmbCOMs->itemText(i);
    // Each list entry reads "COMn — path" with an em dash; the busy COM2 does not appear in the
    // list.
    QCOMPARE(ports, (QStringList{"COM1 \u2014 " + free1.path, "COM3 \u2014 " + free3.path}));
    // The item tooltip holds the bare device path, without the COM prefix.
    QCOMPARE(dialog.cmbCOMs->itemData(1, Qt::ToolTipRole).toString(), free3.path);
    // The saved port stays the current text even though it is missing from the list.
    QCOMPARE(dialog.cmbCOMs->currentText(), QStringLiteral("COM2"));
    QCOMPARE(dialog.cmbCOMs->toolTip(), busy2.path);
    QStringList languages;
    for (int i = 0; i < dialog.cmbLingua->count(); ++i)
        languages << dialog.cmbLingua->itemText(i);
    QCOMPARE(languages,
             (QStringList{"Italiano", "English", "Deutsch", QString::fromUtf8("Français")}));
    // Index 2 follows the list order Italiano, English, Deutsch, Français, so Language=2 selects
    // Deutsch, matching the German captions checked above.
    QCOMPARE(dialog.cmbLingua->currentIndex(), 2);
    QCOMPARE(dialog.SelectedFolder(), program.home());
}

// Each row gives the language index to pick, the text typed into the port box, the port number
// expected to be stored, and the messages expected; every row expects no message.
void tst_SettingsDialog::ok_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("portText");
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("port only") << 1 << "COM12" << 12 << QStringList{};
    // Only the number before the dash counts: "COM4 — /dev/ttyS3" stores 4, whatever the path.
    QTest::newRow("entry of the list") << 1 << "COM4 \u2014 /dev/ttyS3" << 4 << QStringList{};
    // The new language takes effect at once: no restart to ask for.
    QTest::newRow("language") << 2 << "COM2" << 2 << QStringList{};
    QTest::newRow("Italian") << 0 << "COM2" << 2 << QStringList{};
    // A bare number is taken as the port number, so "3" stores 3.
    QTest::newRow("bare number") << 1 << "3" << 3 << QStringList{};
    // The text is trimmed and read without regard to case or the inner space, so " com 7 " stores
    // 7.
    QTest::newRow("number in lower case with a space") << 1 << " com 7 " << 7 << QStringList{};
}

// Opens the settings through the menu, and the callback picks a language, a port and a folder,
// then presses OK. The test then checks that the three values were stored and that the open
// windows were translated in place.
void tst_SettingsDialog::ok()
{
    QFETCH(int, language);
    QFETCH(QString, portText);
    QFETCH(int, port);
    QFETCH(QStringList, messages);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    program.writeSettings(portsSection({}));
    frmMain* window = program.start();
    // The folder is created before the dialog opens, so the dialog can select a folder that really
    // exists.
    const QString folder = QDir(program.home()).filePath(QStringLiteral("Impianti"));
    QVERIFY(QDir().mkpath(folder));
    ctlR570_2* editor = window->CurrentEditor();
    // A non-default filter choice is set before the language changes, so the later check can prove
    // the choice survives when the list items are translated again.
    editor->findChild<QComboBox*>("cmbFiltro")->setCurrentIndex(3);
    TrendWindow* trend = window->ShowTrend();

    // The callback gets the dialog while it is open; whatever it returns is the result that
    // ScriptedDialogs passes back to the program.
    dialogs.answerDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<frmDialog*>(d);
        dialog->cmbLingua->setCurrentIndex(language);
        dialog->cmbCOMs->setEditText(portText);
        dialog->SelectFolder(folder);
        dialog->OKButton->click();
        return dialog->result();
    });
    // The checks below read the state the callback left after OK was pressed.
    window->MenuItem("mnuImpostazioni")->trigger();
    QCOMPARE(int(program.texts().LanguageIndex()), language);
    QCOMPARE(int(program.userSettings().GetComPort()), port);
    QCOMPARE(program.userSettings().WorkDir(), folder);
    QCOMPARE(dialogs.messages(), messages);
    // Every open window takes the language at once: menus, captions, lists (each
    // keeping its choice), and the messages shown from now on.
    const auto text = [language](int id) { return StringTable::Text(id, language); };
    QCOMPARE(window->MenuItem("mnuFile")->text(), text(100));
    QCOMPARE(window->MenuItem("mnuFileNuovo")->text(), text(101));
    QCOMPARE(editor->findChild<QComboBox*>("cmbFiltro")->currentIndex(), 3);
    QCOMPARE(editor->findChild<QComboBox*>("cmbFiltro")->itemText(0), text(80));
    QCOMPARE(editor->findChild<QComboBox*>("cmbTipoAll1")->itemText(0), text(1141));
    QCOMPARE(editor->findChild<QLabel*>("lblMaxIN")->text(), text(1108));
    QCOMPARE(program.texts().LocalText(53), text(53));
    QCOMPARE(trend->findChild<QPushButton*>("btnSaveCsv")->text(), text(3004));
}

void tst_SettingsDialog::refusedPortKeepsTheDialogOpen_data()
{
    // The general message covers text that cannot be parsed and numbers past the range; an address
    // with a scheme but no port gets its own network message.
    const QString accepted = "Invalid port: write a port number (5 or COM5), a device path "
                             "(/dev/ttyUSB0) or a network address (tcp://HOST:PORT, "
                             "modbus-tcp://HOST[:PORT]).";
    QTest::addColumn<QString>("portText");
    QTest::addColumn<QString>("message");
    QTest::newRow("no number") << "COMx" << accepted;
    // 256 is refused, so accepted port numbers stop below it.
    QTest::newRow("beyond the last port") << "256" << accepted;
    QTest::newRow("number and more") << "COM5x" << accepted;
    QTest::newRow("device server without a port")
        << "tcp://127.0.0.1"
        << "The port's network address is not valid: write tcp://HOST:PORT or "
           "modbus-tcp://HOST[:PORT].";
}

// A port the box cannot take says what it takes and leaves the dialog open with
// nothing applied; the port written again, OK applies all.
void tst_SettingsDialog::refusedPortKeepsTheDialogOpen()
{
    // The dialog is given a bad port together with a language change, and OK is pressed. The
    // callback records the result and the messages at that moment, then types COM7 and presses OK
    // again in the same dialog.
    QFETCH(QString, portText);
    QFETCH(QString, message);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    program.writeSettings(portsSection({}));
    frmMain* window = program.start();
    // -1 is kept if the callback never runs or finds something already applied, and the comparison
    // with Rejected then fails.
    int refused = -1;
    QStringList atRefusal;
    dialogs.answerDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<frmDialog*>(d);
        // The language is changed before the refused OK; it must not take effect until the second
        // OK succeeds.
        dialog->cmbLingua->setCurrentIndex(2);
        dialog->cmbCOMs->setEditText(portText);
        dialog->OKButton->click();
        refused = dialog->result();
        atRefusal = dialogs.messages();
        // Nothing applied yet.
        if (program.texts().LanguageIndex() != 1 || program.userSettings().GetComPort() != 2)
            refused = -1;
        // The dialog is still open after the refusal, so the language picked earlier is still
        // selected when this second OK applies everything.
        dialog->cmbCOMs->setEditText("COM7");
        dialog->OKButton->click();
        return dialog->result();
    });
    window->MenuItem("mnuImpostazioni")->trigger();
    // After a refused OK the dialog has not been accepted, so result() still reads Rejected.
    QCOMPARE(refused, int(QDialog::Rejected));
    QCOMPARE(atRefusal, QStringList{message});
    // The second, valid OK adds no message, so the list holds only the refusal.
    QCOMPARE(dialogs.messages(), QStringList{message});
    QCOMPARE(int(program.texts().LanguageIndex()), 2);
    QCOMPARE(int(program.userSettings().GetComPort()), 7);
}

// Every field is changed and then Cancel is pressed. The language, port and folder stay at the
// defaults written for a file without [SETTINGS], and no message is shown.
void tst_SettingsDialog::cancelChangesNothing()
{
    ScriptedDialogs dialogs;
    ProgramFixture program;
    program.writeSettings(portsSection({}));
    frmMain* window = program.start();
    dialogs.answerDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<frmDialog*>(d);
        dialog->cmbLingua->setCurrentIndex(0);
        dialog->cmbCOMs->setEditText("COM9");
        dialog->SelectFolder(QDir::rootPath());
        dialog->CancelButton->click();
        return dialog->result();
    });
    window->MenuItem("mnuImpostazioni")->trigger();
    QCOMPARE(int(program.texts().LanguageIndex()), 1);
    QCOMPARE(int(program.userSettings().GetComPort()), 2);
    QCOMPARE(program.userSettings().WorkDir(), program.home());
    QVERIFY(dialogs.messages().isEmpty());
}

// Every [PORTS] entry points at a missing device, so the list is empty, but the saved ComPort=5 is
// still shown as COM5. A WorkDir that does not exist falls back to the process's current folder.
void tst_SettingsDialog::noPortOpens()
{
    ProgramFixture program;
    program.writeSettings(portsSection({}) +
                          "[SETTINGS]\r\nComPort=5\r\nWorkDir=/no/such/folder\r\n");
    program.start();
    frmDialog dialog(program.window(), new SerialPortControl(nullptr, ProgramSettings::PortMap()),
                     program.texts(), program.userSettings());
    QCOMPARE(dialog.cmbCOMs->count(), 0);
    QCOMPARE(dialog.cmbCOMs->currentText(), QStringLiteral("COM5"));
    QCOMPARE(dialog.SelectedFolder(), QDir::currentPath());
}

void tst_SettingsDialog::fastReplies_data()
{
    QTest::addColumn<QByteArray>("before"); // the settings file's [LINK] section at start
    QTest::addColumn<bool>("shown");        // the box as the dialog opens
    QTest::addColumn<bool>("chosen");       // the box at OK
    QTest::addColumn<QByteArray>("after");  // the [LINK] section saved ("": none)

    // With no [LINK] section at start and the box left unchecked, no section is written at all.
    QTest::newRow("never on") << QByteArray() << false << false << QByteArray();
    QTest::newRow("turned on") << QByteArray() << false << true
                               << QByteArray("[LINK]\r\nFastReplies=1\r\n");
    // Turning the option off writes FastReplies=0 instead of removing the section.
    QTest::newRow("turned off") << QByteArray("[LINK]\r\nFastReplies=1\r\n") << true << false
                                << QByteArray("[LINK]\r\nFastReplies=0\r\n");
}

// Reads the FastReplies option from the settings file at start, checks the box when the dialog
// opens, changes it at OK, and then checks where the saved file puts it.
void tst_SettingsDialog::fastReplies()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, shown);
    QFETCH(bool, chosen);
    QFETCH(QByteArray, after);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    // These are exactly the [SETTINGS] lines the file starts with; the check after close expects
    // them back unchanged and in the same order.
    const QByteArray designedKeys =
        "[SETTINGS]\r\nLanguage=1\r\nComPort=2\r\nWorkDir=" + program.home().toUtf8() + "\r\n";
    program.writeSettings(portsSection({}) + designedKeys + before);
    frmMain* window = program.start();
    QCOMPARE(program.userSettings().FastReplies(), shown);

    // Starts as the opposite of the expected state, so the comparison fails if the callback never
    // runs.
    bool opened = !shown;
    QString caption;
    dialogs.answerDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<frmDialog*>(d);
        opened = dialog->chkFastReplies->isChecked();
        caption = dialog->chkFastReplies->text();
        dialog->chkFastReplies->setChecked(chosen);
        dialog->OKButton->click();
        return dialog->result();
    });
    window->MenuItem("mnuImpostazioni")->trigger();
    QCOMPARE(opened, shown);
    QCOMPARE(caption, QStringLiteral("Fast replies"));
    QCOMPARE(program.userSettings().FastReplies(), chosen);

    // The designed keys keep their section and order; fast replies have their own.
    QVERIFY(program.close());
    const QByteArray settings = program.settings();
    QVERIFY2(settings.contains(designedKeys), settings.constData());
    QCOMPARE(settings.contains("[LINK]"), !after.isEmpty());
    // The [LINK] section, when present, comes last, after the designed keys.
    QVERIFY2(settings.endsWith(after), settings.constData());
}

// The tree opens scrolled to the working folder, however many folders come
// before it and however late they load.
void tst_SettingsDialog::folderTreeShowsTheWorkingFolder()
{
    // Creates 200 folders named a000 to a199, which sort before zz. This puts the working folder
    // zz/Impianti far down the tree, where it is only on screen if the dialog scrolls to it after
    // the folders load.
    ProgramFixture program;
    const QDir home(program.home());
    for (int i = 0; i < 200; ++i)
        QVERIFY(home.mkdir(QStringLiteral("a%1").arg(i, 3, 10, QLatin1Char('0'))));
    const QString folder = home.filePath("zz/Impianti");
    QVERIFY(home.mkpath(folder));
    program.writeSettings(portsSection({}) + "[SETTINGS]\r\nWorkDir=" + folder.toUtf8() + "\r\n");
    program.start();

    frmDialog dialog(program.window(), new SerialPortControl(nullptr, ProgramSettings::PortMap()),
                     program.texts(), program.userSettings());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The current row counts as in view only when its rectangle is valid and lies wholly inside
    // the viewport.
    const auto inView = [&] {
        const QRect row = dialog.dirWork->visualRect(dialog.dirWork->currentIndex());
        return row.isValid() && dialog.dirWork->viewport()->rect().contains(row);
    };
    // Once the 201 folders beside and before it have loaded, it is still in view.
    auto* folders = qobject_cast<QFileSystemModel*>(dialog.dirWork->model());
    QVERIFY(folders);
    // 201 is the 200 a-folders plus zz. QTRY polls because QFileSystemModel fills its rows in the
    // background.
    QTRY_COMPARE(folders->rowCount(folders->index(program.home())), 201);
    QTRY_VERIFY(inView());
    QCOMPARE(dialog.SelectedFolder(), folder);
}

void tst_SettingsDialog::portByName_data()
{
    QTest::addColumn<QByteArray>("mapped"); // [PORTS] entries beyond the fixed table
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("port");
    QTest::addColumn<QByteArray>("entry"); // the [PORTS] entry that names the port
    QTest::addColumn<QString>("shown");    // the port box when the dialog opens again

    // The mapped COM21 takes the first number past the table, so the typed address gets 22. The
    // spaces around it are trimmed before it is stored and shown.
    QTest::newRow("device server, first free number")
        << QByteArray("COM21=/dev/ttyUSB9\r\n") << " tcp://192.168.100.200:4001 " << 22
        << QByteArray("COM22=tcp://192.168.100.200:4001\r\n") << "tcp://192.168.100.200:4001";
    // An address that already has an entry reuses its number, 30, and no second entry is added.
    QTest::newRow("gateway the settings already map")
        << QByteArray("COM30=modbus-tcp://192.168.100.200:50200\r\n")
        << "modbus-tcp://192.168.100.200:50200" << 30
        << QByteArray("COM30=modbus-tcp://192.168.100.200:50200\r\n")
        << "modbus-tcp://192.168.100.200:50200";
    QTest::newRow("device path, first free number")
        << QByteArray("COM21=/dev/ttyUSB9\r\n") << "/dev/pts/4" << 22
        << QByteArray("COM22=/dev/pts/4\r\n") << "/dev/pts/4";
    // A device of the table is its number, as the list shows it.
    QTest::newRow("device path of a numbered port")
        << QByteArray() << "/nonexistent/tty3" << 3 << QByteArray("COM3=/nonexistent/tty3\r\n")
        << "COM3";
}

// The box takes a device path or a network address as --port does: the port is
// a number of the settings, mapped to it where no port names it yet.
void tst_SettingsDialog::portByName()
{
    QFETCH(QByteArray, mapped);
    QFETCH(QString, typed);
    QFETCH(int, port);
    QFETCH(QByteArray, entry);
    QFETCH(QString, shown);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    // ComPort=2 is the starting port, so every row's stored port differs from it.
    program.writeSettings(portsSection({}) + mapped + "[SETTINGS]\r\nComPort=2\r\n");
    frmMain* window = program.start();

    QString shownAgain;
    bool fits = false;
    dialogs.answerDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<frmDialog*>(d);
        dialog->cmbCOMs->setEditText(typed);
        dialog->OKButton->click();
        return dialog->result();
    });
    window->MenuItem("mnuImpostazioni")->trigger();
    QCOMPARE(int(program.userSettings().GetComPort()), port);
    QCOMPARE(dialogs.messages(), QStringList{});

    // Opened again, the dialog shows the port as it was typed, whole.
    dialogs.answerDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<frmDialog*>(d);
        shownAgain = dialog->cmbCOMs->currentText();
        // Showing the dialog lays it out, so the line edit's width is its real one and not a
        // default.
        dialog->show(); // laid out
        const QLineEdit* box = dialog->cmbCOMs->lineEdit();
        // The text fits when its pixel advance in the box's font is less than the box's width.
        fits = box->fontMetrics().horizontalAdvance(shownAgain) < box->width();
        dialog->CancelButton->click();
        return dialog->result();
    });
    window->MenuItem("mnuImpostazioni")->trigger();
    QCOMPARE(shownAgain, shown);
    QVERIFY(fits);

    // The settings keep their three designed keys; the address is a [PORTS] entry.
    QVERIFY(program.close());
    const QByteArray settings = program.settings();
    QVERIFY2(settings.contains("ComPort=" + QByteArray::number(port) + "\r\n"),
             settings.constData());
    QVERIFY2(settings.contains(entry), settings.constData());
    // Mapped once, never twice.
    QCOMPARE(settings.count(typed.trimmed().toUtf8()), 1);
}

// A first start offers a port of the list rather than the default port, which
// does not open; a port chosen before stays shown, listed or not.
void tst_SettingsDialog::firstStartOffersAPortThatExists()
{
    // One pseudo-terminal is listed as COM4, the only port that opens. The loop starts one program
    // with no [SETTINGS] and one with ComPort=2: the first offers COM4, and the second keeps COM2
    // shown though it is not listed.
    Pty only;
    for (const QByteArray& chosen : {QByteArray(), QByteArray("[SETTINGS]\r\nComPort=2\r\n")}) {
        ProgramFixture program;
        program.writeSettings(portsSection({{4, only.path}}) + chosen);
        program.start();
        frmDialog dialog(program.window(),
                         new SerialPortControl(nullptr, ProgramSettings::PortMap()),
                         program.texts(), program.userSettings());
        QCOMPARE(dialog.cmbCOMs->count(), 1);
        QCOMPARE(dialog.cmbCOMs->currentText(),
                 chosen.isEmpty() ? QStringLiteral("COM4") : QStringLiteral("COM2"));
    }
}

// A network address that fails is named as it was typed, never by the port
// number it was given in the settings.
void tst_SettingsDialog::addressThatFailsIsNamedAsTyped()
{
    ScriptedDialogs dialogs;
    ProgramFixture program;
    program.writeSettings(portsSection({}) + "[SETTINGS]\r\nLanguage=1\r\nComPort=2\r\n");
    frmMain* window = program.start();
    // Listening on port 0 lets the system pick a free port; closing the server leaves an address
    // that nothing in this test listens on, so connecting to it is refused.
    QTcpServer reserved;
    QVERIFY(reserved.listen(QHostAddress::LocalHost, 0));
    const QString address = QStringLiteral("tcp://127.0.0.1:%1").arg(reserved.serverPort());
    reserved.close();
    dialogs.answerDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<frmDialog*>(d);
        dialog->cmbCOMs->setEditText(address);
        dialog->OKButton->click();
        return dialog->result();
    });
    window->MenuItem("mnuImpostazioni")->trigger();
    // 21 is the first number past the fixed table of 20.
    QCOMPARE(int(program.userSettings().GetComPort()), 21);

    // The download tries to open the port, and the failure message arrives later, so the next
    // check polls.
    window->ToolbarButton("Download")->trigger();
    QTRY_COMPARE(dialogs.messages().size(), 1);
    // The message names the address as typed, never COM21.
    QCOMPARE(dialogs.messages().first(),
             "Network port: " + address +
                 "\r\nThe network host refused the connection: check the port number of the "
                 "address and that the serial device server or the gateway is running.");
}

void tst_SettingsDialog::findModule_data()
{
    // present makes the module on COM3 answer; refusing adds a network entry at COM21 whose
    // address refuses connections.
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("refusing"); // a network port of the settings refuses
    QTest::newRow("a module on COM3") << true << false;
    QTest::newRow("no module answers") << false << false;
    QTest::newRow("no module, a port that does not open") << false << true;
}

// A silent virtual module sits on COM1, and the module on COM3 answers only in the present row.
// After Find module finishes, a module that answers becomes the current port. Otherwise COM2 from
// the settings stays current and one message lists the failure, naming any port that did not open.
void tst_SettingsDialog::findModule()
{
    QFETCH(bool, present);
    QFETCH(bool, refusing);
    // The test is skipped, not failed, when the virtual module program is not available.
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    VirtualModule silent({"--fault", "silent"});
    VirtualModule module(present ? QStringList{} : QStringList{"--fault", "silent"});
    QVERIFY2(silent.start(), qPrintable(silent.errorString()));
    QVERIFY2(module.start(), qPrintable(module.errorString()));
    ScriptedDialogs dialogs;
    ProgramFixture program;
    QTcpServer reserved;
    QVERIFY(reserved.listen(QHostAddress::LocalHost, 0));
    const QString refused = QStringLiteral("tcp://127.0.0.1:%1").arg(reserved.serverPort());
    reserved.close();
    program.writeSettings(portsSection({{1, silent.path()}, {3, module.path()}}) +
                          (refusing ? "COM21=" + refused.toUtf8() + "\r\n" : QByteArray()) +
                          "[SETTINGS]\r\nLanguage=1\r\nComPort=2\r\n");
    program.start();

    frmDialog dialog(program.window(), new SerialPortControl(nullptr, ProgramSettings::PortMap()),
                     program.texts(), program.userSettings());
    QCOMPARE(dialog.cmdFindModule->text(), QStringLiteral("&Find module"));
    // Only COM1, COM3 and, when refusing, COM21 are listed; the /nonexistent entries drop out.
    QCOMPARE(dialog.cmbCOMs->count(), refusing ? 3 : 2);
    dialog.cmdFindModule->click();
    // Asked once at a time: the button waits for the answers.
    QVERIFY(!dialog.cmdFindModule->isEnabled());
    // 20 seconds leaves room for every listed port to be asked and to time out before the button
    // comes back.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.cmdFindModule->isEnabled(), 20000);
    QCOMPARE(dialog.cmbCOMs->currentText(),
             present ? QStringLiteral("COM3") : QStringLiteral("COM2"));
    // A port that did not open says why, named as the list names it.
    QString none = "No module answered on the listed ports.";
    // The detail for the port that did not open follows the summary after a CRLF and names the
    // port by its address.
    if (refusing)
        none += "\r\nNetwork port: " + refused +
                " - The network host refused the connection: check the port number of the "
                "address and that the serial device server or the gateway is running.";
    QCOMPARE(dialogs.messages(), present ? QStringList{} : QStringList{none});
}

QTEST_MAIN(tst_SettingsDialog)
#include "tst_settingsdialog.moc"
