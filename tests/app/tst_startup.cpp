/*
 * Tests how the program starts and shuts down: reading, defaulting and writing the settings file,
 * the language of captions, menus, toolbar and log, the preset file of an installed program, the
 * modified mark and the close question, enabling of device commands, and the about box. Most tests
 * write a settings file into a ProgramFixture, start the program, and read back the state or the
 * file saved at close(). ScriptedDialogs records the message boxes and answers them, so tests can
 * compare the texts shown.
 */
#include "app/EventLog.h"
#include "app/Program.h"
#include "app/ProgramTexts.h"
#include "program/ProjectDocument.h"
#include "app/UserSettings.h"
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "editor/ctlR570_2.h"
#include "link/PortTable.h"
#include "program/AppPaths.h"
#include "program/ProgramSettings.h"
#include "support/OrdinaryUser.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"
#include "utility/InitDLL.h"
#include "utility/KsLog.h"
#include "utility/frmLog.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

class tst_Startup : public QObject {
    Q_OBJECT
private slots:
    void noSettingsFile();
    void settingsRead_data();
    void settingsRead();
    void badSettingsKeepsForeignKeys();
    void utf8WorkingFolderSurvivesARestart();
    void settingsWrittenAsOneUnit();
    void presetOfAnInstalledProgram_data();
    void presetOfAnInstalledProgram();
    void modifiedMark();
    void closeQuestion_data();
    void closeQuestion();
    void menuCaptions_data();
    void menuCaptions();
    void toolbarAndLogFollowLanguage_data();
    void toolbarAndLogFollowLanguage();
    void localizeForm_data();
    void localizeForm();
    void untitledPath_data();
    void untitledPath();
    void deviceCommands();
    void toolbarWithoutEditor();
    void aboutBox();
};

// With no settings file, the program starts in English with port 2 and an untitled project in the
// fixture's home folder. The file is not created at start, only at close, where it gets the three
// keys.
void tst_Startup::noSettingsFile()
{
    ProgramFixture program;
    frmMain* window = program.start();
    QCOMPARE(window->windowTitle(), QStringLiteral(" Tarnix2"));
    QCOMPARE(program.texts().LanguageIndex(), int16_t(1));
    QCOMPARE(program.userSettings().GetComPort(), int16_t(2));
    const QString untitled = program.home() + QStringLiteral("/Untitled.tnx");
    QCOMPARE(window->StatusPath(), untitled);
    QCOMPARE(program.document().GetCurrentProjectPath(), untitled);
    QVERIFY(!program.document().IsProjectModified());
    QVERIFY(window->CurrentEditor());
    QVERIFY(window->CurrentEditor()->isVisibleTo(window));
    QCOMPARE(window->ModuleList()->currentText(), QStringLiteral("R570UNI2"));
    QVERIFY(window->ModuleList()->isHidden());
    QVERIFY(!program.settingsExist());

    QVERIFY(program.close());
    // The file gets a single [SETTINGS] section with CRLF lines, in the order Language, ComPort,
    // WorkDir.
    QCOMPARE(program.settings(), QByteArray("[SETTINGS]\r\nLanguage=1\r\nComPort=2\r\nWorkDir=") +
                                     program.home().toUtf8() + "\r\n");
}

void tst_Startup::settingsRead_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("port");
    // The reported column says whether a read error message is expected.
    QTest::addColumn<QString>("untitled"); // "~" stands for the home folder
    QTest::addColumn<bool>("reported");

    QTest::newRow("Italian") << QByteArray("[SETTINGS]\r\nLanguage=0\r\n") << 0 << 2
                             << "~/SenzaNome.tnx" << false;
    QTest::newRow("French") << QByteArray("[SETTINGS]\r\nLanguage=3\r\n") << 3 << 2
                            << "~/Sans titre.tnx" << false;
    // Bare LF line ends are read too.
    QTest::newRow("only the folder") << QByteArray("[SETTINGS]\nWorkDir=/srv/Dati\n") << 1 << 2
                                     << "/srv/Dati/Untitled.tnx" << false;
    // Section and key names are matched without regard to case, and a trailing slash on the folder
    // is not doubled in the path.
    QTest::newRow("folder ending in a slash")
        << QByteArray("[settings]\r\nworkdir=/srv/\r\nCOMPORT=7\r\n") << 1 << 7
        << "/srv/Untitled.tnx" << false;
    // These error rows show that a bad value stops the read. Keys before it keep their values, the
    // bad key and the ones after it are left at 0 or empty, and one error message is shown. Here
    // Language=1 survives while WorkDir is lost, so the untitled path has no folder.
    QTest::newRow("port not a number")
        << QByteArray("[SETTINGS]\r\nLanguage=1\r\nComPort=abc\r\nWorkDir=/srv\r\n") << 1 << 0
        << "Untitled.tnx" << true;
    QTest::newRow("language not a number")
        << QByteArray("[SETTINGS]\r\nLanguage=x\r\nComPort=4\r\n") << 0 << 0 << "SenzaNome.tnx"
        << true;
    QTest::newRow("language out of 16 bits")
        << QByteArray("[SETTINGS]\r\nLanguage=70000\r\n") << 0 << 0 << "SenzaNome.tnx" << true;
    // An unknown index falls back to English without an error message.
    QTest::newRow("unknown language falls back to English")
        << QByteArray("[SETTINGS]\r\nLanguage=7\r\n") << 1 << 2 << "~/Untitled.tnx" << false;
    // 4.5 becomes 4 because halves round to the even neighbour.
    QTest::newRow("port with a fraction rounds half to even")
        << QByteArray("[SETTINGS]\r\nComPort=4.5\r\n") << 1 << 4 << "~/Untitled.tnx" << false;
    // Lines that are not key=value pairs or headers are ignored, and a header without its closing
    // bracket does not start a section, so only defaults apply.
    QTest::newRow("garbage, binary and a header without bracket")
        << QByteArray("\x01\x02garbage\r\n[SETTINGS\r\nnoequals\r\n\xff\xfe\r\n") << 1 << 2
        << "~/Untitled.tnx" << false;
}

void tst_Startup::settingsRead()
{
    QFETCH(QByteArray, content);
    QFETCH(int, language);
    QFETCH(int, port);
    QFETCH(QString, untitled);
    QFETCH(bool, reported);

    ScriptedDialogs dialogs;
    ProgramFixture program;
    program.writeSettings(content);
    frmMain* window = program.start();
    untitled.replace(QLatin1Char('~'), program.home());
    QCOMPARE(int(program.texts().LanguageIndex()), language);
    QCOMPARE(int(program.userSettings().GetComPort()), port);
    QCOMPARE(window->StatusPath(), untitled);
    // The error message comes in the language read from the file, Italian when it is 0.
    const QString error = language == 0 ? QStringLiteral("Errore nella lettura delle impostazioni.")
                                        : QStringLiteral("Error reading settings.");
    QCOMPARE(dialogs.messages(), reported ? QStringList{error} : QStringList{});
}

// Comments, other sections and unknown keys survive the save in place. The missing ComPort and
// WorkDir are appended after Language inside [SETTINGS], before [Other].
void tst_Startup::badSettingsKeepsForeignKeys()
{
    ProgramFixture program;
    program.writeSettings("; note\r\n[PORTS]\r\nCOM7=/dev/serial/by-id/usb-x\r\n"
                          "[SETTINGS]\r\nExtra=keep\r\nLanguage=2\r\n[Other]\r\nA=1\r\n");
    program.start();
    QVERIFY(program.close());
    QCOMPARE(program.settings(),
             QByteArray("; note\r\n[PORTS]\r\nCOM7=/dev/serial/by-id/usb-x\r\n"
                        "[SETTINGS]\r\nExtra=keep\r\nLanguage=2\r\nComPort=2\r\nWorkDir=") +
                 program.home().toUtf8() + "\r\n[Other]\r\nA=1\r\n");
}

void tst_Startup::utf8WorkingFolderSurvivesARestart()
{
    ProgramFixture program;
    program.writeSettings("[SETTINGS]\r\nLanguage=0\r\n");
    program.start();
    const QString folder = program.home() + QString::fromUtf8("/Проекты/工程 €");
    program.userSettings().SetWorkDir(folder);
    QVERIFY(program.close());
    // A non-ASCII folder makes the saved file start with the UTF-8 byte order mark EF BB BF. After
    // a restart the folder reads back unchanged.
    QCOMPARE(program.settings(), "\xEF\xBB\xBF[SETTINGS]\r\nLanguage=0\r\nComPort=2\r\nWorkDir=" +
                                     folder.toUtf8() + "\r\n");

    frmMain* window = program.start();
    QCOMPARE(program.userSettings().WorkDir(), folder);
    QCOMPARE(window->StatusPath(), folder + "/SenzaNome.tnx");
}

// The three keys go in one replacement of the file: when one cannot be stored,
// the file keeps all its old values.
void tst_Startup::settingsWrittenAsOneUnit()
{
    ProgramFixture program;
    const QByteArray old = "[SETTINGS]\r\nLanguage=0\r\nComPort=3\r\nWorkDir=/srv\r\n";
    program.writeSettings(old);
    frmMain* window = program.start();
    program.texts().SetLanguageIndex(2);
    window->SetComPort(9);
    // The newline in the folder cannot be stored on one line, so the whole write is refused and
    // the file keeps its old bytes, the language and port changes included.
    program.userSettings().SetWorkDir("/srv/a\nb");
    QVERIFY(program.close());
    QCOMPARE(program.settings(), old);
    const QByteArray log = [&] {
        QFile file(QDir(program.folder()).filePath("Tarnix2.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The failure is logged in German, the language set just before close.
    QVERIFY(log.contains("Fehler beim Schreiben der Einstellungen."));
}

// An installed program (its folder not writable for the user): the settings file
// next to it presets every user who has none yet; the user's own settings and log
// live in $XDG_CONFIG_HOME/Tarnix2, and the first one keeps the preset's ports.
void tst_Startup::presetOfAnInstalledProgram_data()
{
    QTest::addColumn<QByteArray>("own");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("device");

    // Without a file of the user's own, the preset's language, port and COM7 device are used.
    QTest::newRow("no settings of the user's own") << QByteArray() << 0 << 7 << "/dev/preset";
    // With a file of the user's own, its Language applies and the preset is not read: the port
    // defaults to 2 and COM7 does not get the preset's device.
    QTest::newRow("the user's own settings")
        << QByteArray("[SETTINGS]\r\nLanguage=2\r\n") << 2 << 2 << "/dev/ttyUSB2";
}

void tst_Startup::presetOfAnInstalledProgram()
{
    QFETCH(QByteArray, own);
    QFETCH(int, language);
    QFETCH(int, port);
    QFETCH(QString, device);

    QTemporaryDir dir;
    // The temporary folder is made 0755 so the ordinary user can pass through it.
    QCOMPARE(::chmod(QFile::encodeName(dir.path()), 0755), 0);
    const QString installed = dir.filePath("bin");
    const QString config = dir.filePath("config");
    QVERIFY(QDir().mkdir(installed) && QDir().mkpath(config + "/Tarnix2"));
    const QByteArray preset = "[PORTS]\r\nCOM7=/dev/preset\r\n"
                              "[SETTINGS]\r\nLanguage=0\r\nComPort=7\r\nWorkDir=/srv/impianti\r\n";
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write(installed + "/Tarnix2.ini", preset));
    const QString ownFile = config + "/Tarnix2/Tarnix2.ini";
    if (!own.isEmpty())
        QVERIFY(write(ownFile, own));
    // When the test runs as root, the config paths are handed to the ordinary user so the program
    // can write there. Paths that do not exist yet are skipped.
    for (const QString& path : {config, config + "/Tarnix2", ownFile})
        QVERIFY(!QFileInfo::exists(path) || ::geteuid() != 0 ||
                ::chown(QFile::encodeName(path), OrdinaryUser::Uid(), OrdinaryUser::Gid()) == 0);
    // The installed folder is made read-only, which is what marks the program as installed.
    QCOMPARE(::chmod(QFile::encodeName(installed), 0555), 0);

    ScriptedDialogs dialogs;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME and AppPaths::Override point the program at the test's folders. Both are
    // restored after the run, before any assertion can return early.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    AppPaths::Override(installed, "Tarnix2");
    // The program is built, checked and closed inside OrdinaryUser::Run; its bool result brings
    // the checks out, because asserting inside the lambda cannot fail the test.
    const bool asExpected = OrdinaryUser::Run([&] {
        Program started;
        frmMain* window = started.Window();
        const bool read = started.Texts().LanguageIndex() == language &&
                          started.Settings().GetComPort() == port &&
                          PortTable::Device(7, ProgramSettings::PortMap()) == device;
        started.Log().LogText("started");
        return window->close() && read;
    });
    AppPaths::Override(QString(), QString());
    qputenv("XDG_CONFIG_HOME", oldConfig);
    // Write permission comes back so QTemporaryDir can delete the folder.
    QCOMPARE(::chmod(QFile::encodeName(installed), 0755), 0);

    QVERIFY(asExpected);
    QFile written(ownFile);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray workDir = QFile::encodeName(QDir::homePath());
    // A first start copies the preset whole, ports included. A user's own file keeps its keys and
    // gains defaults, with the home folder as WorkDir.
    QCOMPARE(written.readAll(),
             own.isEmpty()
                 ? "[PORTS]\r\nCOM7=/dev/preset\r\n[SETTINGS]\r\nLanguage=0\r\n"
                   "ComPort=7\r\nWorkDir=/srv/impianti\r\n"
                 : "[SETTINGS]\r\nLanguage=2\r\nComPort=2\r\nWorkDir=" + workDir + "\r\n");
    QVERIFY(QFile::exists(config + "/Tarnix2/Tarnix2.log"));
    // The settings file must be the only file in the installed folder; the log goes to the config
    // folder.
    QCOMPARE(QDir(installed).entryList(QDir::Files), QStringList{"Tarnix2.ini"});
}

// Edits to the description put " *" after the title, and setting the text back to its starting
// empty value clears both the mark and the modified state.
void tst_Startup::modifiedMark()
{
    ProgramFixture program;
    frmMain* window = program.start();
    QCOMPARE(window->windowTitle(), QStringLiteral(" Tarnix2"));
    QLineEdit* description = window->findChild<QLineEdit*>("txtDescrizione");
    description->setText("pump");
    description->setText("pump 3");
    QCOMPARE(window->windowTitle(), QStringLiteral(" Tarnix2 *"));
    QVERIFY(program.document().IsProjectModified());
    // Undoing the edit clears the mark.
    description->setText(QString());
    QCOMPARE(window->windowTitle(), QStringLiteral(" Tarnix2"));
    QVERIFY(!program.document().IsProjectModified());
}

void tst_Startup::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Cancel keeps the window") << int(QMessageBox::Cancel) << false;
    QTest::newRow("No closes without saving") << int(QMessageBox::No) << true;
}

// An unsaved edit makes close ask a Yes/No/Cancel question. Cancel keeps the window open and
// writes no settings; No closes and writes them.
void tst_Startup::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    program.start()->findChild<QLineEdit*>("txtDescrizione")->setText("unsaved work");
    // The answer is queued before close(), so it is ready when the question appears.
    dialogs.answer(QMessageBox::StandardButton(answer));
    QCOMPARE(program.close(), closes);
    QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Save this project before closing?")});
    QCOMPARE(dialogs.requests().first().buttons,
             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(program.settingsExist(), closes);
}

void tst_Startup::menuCaptions_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Italian File") << QByteArray("0") << "mnuFile"
                                  << "&File";
    QTest::newRow("Italian Save As") << QByteArray("0") << "mnuFileSalvaNome"
                                     << "Salva &con Nome...";
    QTest::newRow("Italian Download") << QByteArray("0") << "mnuDownload"
                                      << "&Scarica";
    QTest::newRow("French File") << QByteArray("3") << "mnuFile"
                                 << "&Fichier";
    QTest::newRow("French Upload") << QByteArray("3") << "mnuUpload"
                                   << "É&crire dans le module";
    QTest::newRow("French logger") << QByteArray("3") << "chkLogger"
                                   << "Afficher le &journal";
    QTest::newRow("German File") << QByteArray("2") << "mnuFile"
                                 << "&Datei";
    QTest::newRow("German Download") << QByteArray("2") << "mnuDownload"
                                     << "&Aus Modul lesen";
    QTest::newRow("English About") << QByteArray("1") << "mnuAbout"
                                   << "&About...";
}

void tst_Startup::menuCaptions()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, item);
    QFETCH(QString, caption);
    ProgramFixture program;
    program.writeSettings("[SETTINGS]\r\nLanguage=" + language + "\r\n");
    frmMain* window = program.start();
    QCOMPARE(window->MenuItem(item)->text(), caption);
}

void tst_Startup::localizeForm_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number of languages") << "0"
                                         << "4";
    QTest::newRow("separator") << "-"
                               << "-";
    QTest::newRow("letter") << "S"
                            << "S";
    QTest::newRow("menu text") << "107"
                               << "&Exit";
    QTest::newRow("missing identifier") << "5999"
                                        << "5999";
    QTest::newRow("beyond 16 bits") << "40000"
                                    << "40000";
}

// LocalizeForm replaces a caption that is a table number with the English text and works on the
// title, labels, buttons, menus and actions. "0" gives the count of languages. Dashes, letters,
// unknown numbers and numbers past 16 bits stay as they are, and tooltips are left alone.
void tst_Startup::localizeForm()
{
    QFETCH(QString, caption);
    QFETCH(QString, expected);
    const ProgramTexts english(1);
    QWidget window;
    window.setWindowTitle(caption);
    auto* label = new QLabel(caption, &window);
    label->setToolTip(QStringLiteral("107"));
    auto* button = new QPushButton(caption, &window);
    auto* menu = new QMenu(caption, &window);
    QAction* action = menu->addAction(caption);
    english.LocalizeForm(&window);
    QCOMPARE(window.windowTitle(), expected);
    QCOMPARE(label->text(), expected);
    QCOMPARE(button->text(), expected);
    QCOMPARE(menu->title(), expected);
    QCOMPARE(action->text(), expected);
    QCOMPARE(label->toolTip(), QStringLiteral("107"));
}

void tst_Startup::toolbarAndLogFollowLanguage_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("download");
    QTest::addColumn<QString>("exit");
    QTest::addColumn<QString>("logTitle");
    QTest::addColumn<QString>("logColumn");
    QTest::newRow("Italian") << QByteArray("0") << "Scarica"
                             << "Esci"
                             << "Registro eventi"
                             << "Data";
    QTest::newRow("German") << QByteArray("2") << "Aus Modul lesen"
                            << "Beenden"
                            << "Ereignisprotokoll"
                            << "Datum";
    QTest::newRow("French") << QByteArray("3") << "Lire le module"
                            << "Quitter"
                            << "Journal des événements"
                            << "Date";
}

// The toolbar tooltips, the event log's title and its first column follow the language read from
// the settings, and so does the library's language from InitDLL::Default.
void tst_Startup::toolbarAndLogFollowLanguage()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, download);
    QFETCH(QString, exit);
    QFETCH(QString, logTitle);
    QFETCH(QString, logColumn);
    ProgramFixture program;
    program.writeSettings("[SETTINGS]\r\nLanguage=" + language + "\r\n");
    frmMain* window = program.start();
    QCOMPARE(window->ToolbarButton("Download")->toolTip(), download);
    QCOMPARE(window->ToolbarButton("Exit")->toolTip(), exit);
    KsLog* log = program.eventLog().Log();
    QVERIFY(log->Window()->windowTitle().startsWith(logTitle));
    QCOMPARE(log->Window()->lv()->headerItem()->text(0), logColumn);
    // The library's messages, the number warning among them, speak the same language.
    QCOMPARE(int(InitDLL::Default().Lingua()), language.toInt());
    InitDLL reset;
}

void tst_Startup::untitledPath_data()
{
    QTest::addColumn<QString>("workDir");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Italian") << "/home/tec" << 0 << "/home/tec/SenzaNome.tnx";
    QTest::newRow("English") << "/home/tec" << 1 << "/home/tec/Untitled.tnx";
    QTest::newRow("German") << "/srv/Anlagen" << 2 << "/srv/Anlagen/Unbenannt.tnx";
    QTest::newRow("root folder") << "/" << 1 << "/Untitled.tnx";
    QTest::newRow("empty folder") << "" << 3 << "Sans titre.tnx";
}

// Built without a window. UntitledPath joins the folder and the language's untitled name: "/"
// gives "/Untitled.tnx", and an empty folder gives the bare name.
void tst_Startup::untitledPath()
{
    QFETCH(QString, workDir);
    QFETCH(int, language);
    QFETCH(QString, expected);
    ProgramTexts texts{int16_t(language)};
    EventLog log;
    UserSettings settings(texts, log);
    settings.SetWorkDir(workDir);
    QCOMPARE(settings.UntitledPath(), expected);
}

// Download, upload and settings follow the editor's test mode in both the menu and the toolbar,
// while every other command stays enabled. LavoroFinito turns them back on after
// EnableDeviceCommands(false).
void tst_Startup::deviceCommands()
{
    ProgramFixture program;
    frmMain* window = program.start();
    const QStringList deviceItems{"mnuDownload", "mnuUpload", "mnuImpostazioni"};
    const QStringList otherItems{"mnuFileNuovo",     "mnuFileApri",   "mnuFileSalva",
                                 "mnuFileSalvaNome", "mnuFileStampa", "mnuFileStampaProprieta",
                                 "mnuFileEsci",      "chkLogger",     "mnuManuale",
                                 "mnuAbout"};
    auto check = [&](bool enabled) {
        for (const QString& item : deviceItems)
            QCOMPARE(window->MenuItem(item)->isEnabled(), enabled);
        QCOMPARE(window->ToolbarButton("Download")->isEnabled(), enabled);
        QCOMPARE(window->ToolbarButton("Upload")->isEnabled(), enabled);
        for (const QString& item : otherItems)
            QVERIFY(window->MenuItem(item)->isEnabled());
        for (const char* key : {"New", "Open", "Save", "Print", "Exit"})
            QVERIFY(window->ToolbarButton(key)->isEnabled());
    };
    check(true);
    emit window->ModuleEditor()->TestModeChanged(false);
    check(false);
    emit window->ModuleEditor()->TestModeChanged(true);
    check(true);
    window->EnableDeviceCommands(false);
    emit window->ModuleEditor()->LavoroFinito();
    check(true);
}

void tst_Startup::toolbarWithoutEditor()
{
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    // A model of module that no editor knows.
    window->ModuleList()->addItem(QStringLiteral("R000"));
    window->ModuleList()->setCurrentIndex(1);
    QVERIFY(!window->CurrentEditor());
    window->ToolbarButton("Download")->trigger();
    // The error comes in a box with only OK, and the Download button stays enabled afterwards.
    QCOMPARE(dialogs.messages(), QStringList{"Error! Selected Module is NOTHING! (Download)"});
    QCOMPARE(dialogs.requests().first().buttons, QMessageBox::Ok);
    QVERIFY(window->ToolbarButton("Download")->isEnabled());
}

// Reads the about box's captions, presses System Information, which shows a message, then presses
// OK. The version must be three dot-separated numbers.
void tst_Startup::aboutBox()
{
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    QString caption, version, ok, sysInfo;
    dialogs.answerDialog([&](QDialog* dialog) {
        auto* about = qobject_cast<frmAbout*>(dialog);
        caption = about->windowTitle();
        version = about->lblVersion->text();
        ok = about->cmdOK->text();
        sysInfo = about->cmdSysInfo->text();
        about->cmdSysInfo->click();
        about->cmdOK->click();
        return about->result();
    });
    window->MenuItem("mnuAbout")->trigger();
    QCOMPARE(caption, QStringLiteral(" About Tarnix2"));
    QCOMPARE(version, QStringLiteral("Version ") + frmAbout::ProgramVersion());
    QVERIFY(
        QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(frmAbout::ProgramVersion()).hasMatch());
    QCOMPARE(ok, QStringLiteral("&OK"));
    QCOMPARE(sysInfo, QStringLiteral("&System Information..."));
    QCOMPARE(dialogs.messages(), QStringList{"System information is not available."});
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
