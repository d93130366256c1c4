/*
 * Checks what a desktop user expects of the main window: the shortcut keys, the recent projects
 * list, a project named on the command line, the `--version` output, the toolkit's button texts in
 * the chosen language and where an installed program looks for its files. Most tests first create
 * a ScriptedDialogs, which records the messages shown and gives scripted answers, and then a
 * ProgramFixture, which writes the settings and starts the window. The helpers write project files
 * and read back the description box and the visible recent entries, so a test can tell which
 * project is open.
 */
#include "program/ProjectDocument.h"
#include "app/ToolkitTranslation.h"
#include "app/UserSettings.h"
#include "app/frmAbout.h"
#include "app/frmDialog.h"
#include "app/frmMain.h"
#include "program/AppPaths.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A project file as the program writes it, with the given description.
QByteArray projectFile(const QByteArray& description)
{
    // Every project is the same except for its description, and writeProject uses the file name as
    // the description. Reading txtDescrizione after an open therefore shows which file was loaded.
    return "[GENERALE]\r\nNomeModulo=R570UNI2\r\nDescrizione=" + description +
           "\r\n[INGRESSO]\r\nTipoIngresso=0\r\nMinimoIN=-20.000\r\nMassimoIN=20.000\r\n"
           "3o4_fili=0\r\nReiezione=0\r\nReiezioneAbilitata=1\r\nRisoluzione=3\r\nR25=n/a\r\n"
           "ParB=n/a\r\n[USCITA]\r\nModoUscita=0\r\nFS_OUT=10.500\r\nIS_OUT=0.000\r\n"
           "MinimoOUT=0.000\r\nMassimoOUT=10.500\r\nValoreFAULT=0.000\r\nFiltroUscita=0\r\n"
           "Linearizzazione=0\r\n[ALLARME]\r\nSogliaAllarme=0.000\r\nIsteresiAllarme=0.000\r\n"
           "ScattoAllarme=0\r\nRientroAllarme=0\r\nTipoAllarme1=0\r\nTipoAllarme2=0\r\n";
}

// Writes a project file named after its description into the folder.
QString writeProject(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name + QStringLiteral(".tnx"));
    QFile file(path);
    // The path is returned even when the file could not be written, so the failure shows up later
    // when the test opens that path.
    if (file.open(QIODevice::WriteOnly))
        file.write(projectFile(name.toUtf8()));
    return path;
}

QString description(const frmMain* window)
{
    return window->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"))->text();
}

// The recent entries the File menu shows, by their paths.
QStringList recentShown(const frmMain* window)
{
    QStringList shown;
    // The recent entries use four fixed menu slots, and a hidden slot is an empty one. Each
    // entry's status tip holds its full path, which is what gets compared.
    for (int slot = 1; slot <= 4; ++slot) {
        const QAction* entry = window->MenuItem(QStringLiteral("mnuFileRecente%1").arg(slot));
        if (entry->isVisible())
            shown << entry->statusTip();
    }
    return shown;
}

} // namespace

// What a desktop program is expected to offer: keys, recent projects, a project
// named at start, the toolkit's texts in the program's language, the install layout.
class tst_Desktop : public QObject {
    Q_OBJECT

private slots:
    void keysTriggerCommands_data();
    void keysTriggerCommands();
    void recentProjects();
    void recentEntryOpens_data();
    void recentEntryOpens();
    void projectNamedAtStart_data();
    void projectNamedAtStart();
    void version();
    void toolkitTexts_data();
    void toolkitTexts();
    void toolkitTextsFollowTheSettings();
    void installedLayout();
};

void tst_Desktop::keysTriggerCommands_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("key");
    QTest::newRow("New") << "mnuFileNuovo"
                         << "Ctrl+N";
    QTest::newRow("Open") << "mnuFileApri"
                          << "Ctrl+O";
    QTest::newRow("Save") << "mnuFileSalva"
                          << "Ctrl+S";
    QTest::newRow("Save As") << "mnuFileSalvaNome"
                             << "Ctrl+Shift+S";
    QTest::newRow("Print") << "mnuFileStampa"
                           << "Ctrl+P";
    QTest::newRow("Exit") << "mnuFileEsci"
                          << "Ctrl+Q";
    QTest::newRow("Manual") << "mnuManuale"
                            << "F1";
    QTest::newRow("Download") << "mnuDownload"
                              << "F5";
    QTest::newRow("Upload") << "mnuUpload"
                            << "F6";
}

// Typed while a box of the editor has the focus, as a technician would.
void tst_Desktop::keysTriggerCommands()
{
    QFETCH(QString, item);
    QFETCH(QString, key);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    QAction* action = window->MenuItem(item);
    QCOMPARE(action->shortcut(), QKeySequence(key));
    // Only the key is under test here: the command itself stays idle.
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    QSignalSpy triggered(action, &QAction::triggered);
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtDescrizione"));
    box->setFocus();
    // Focus can arrive only after the window is activated, so the test waits for it instead of
    // checking once.
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QTest::keySequence(box, QKeySequence(key));
    // Exactly one trigger shows that the shortcut reached the action even though the line edit had
    // the focus.
    QCOMPARE(triggered.count(), 1);
}

// The last four projects opened or saved, the most recent first, kept in a
// section of their own while the designed keys stay as they are.
void tst_Desktop::recentProjects()
{
    ScriptedDialogs dialogs;
    ProgramFixture program;
    // The settings hold keys other than the recent list, so the later comparison of the stored
    // file proves that those keys are kept as written.
    program.writeSettings("[SETTINGS]\r\nLanguage=1\r\nComPort=3\r\nWorkDir=/srv\r\n");
    frmMain* window = program.start();
    QCOMPARE(recentShown(window), QStringList());
    // The separator before the recent entries stays hidden while the list is empty.
    QVERIFY(!window->MenuItem(QStringLiteral("mnuFileSep3"))->isVisible());

    QStringList paths;
    for (const char* name : {"a", "b", "c", "d", "e"})
        paths << writeProject(program.home(), QString::fromLatin1(name));
    for (const QString& path : paths)
        QVERIFY(window->OpenFile(path));
    // Opening a to e keeps only the last four, newest first: e, d, c, b. Reopening c moves it to
    // the front: c, e, d, b. Saving as a&b adds it first and drops b, which gives the expected
    // list.
    QVERIFY(window->OpenFile(paths.at(2)));
    const QString saved = QDir(program.home()).filePath(QStringLiteral("a&b.tnx"));
    QVERIFY(window->SaveProject(saved));
    const QStringList expected{saved, paths.at(2), paths.at(4), paths.at(3)};
    QCOMPARE(recentShown(window), expected);
    // The ampersand in the file name is doubled so that it shows as text and not as an access key.
    // The entry's own key is its number, "&1 ".
    QVERIFY(window->MenuItem(QStringLiteral("mnuFileRecente1"))->text().endsWith("a&&b.tnx"));
    QVERIFY(window->MenuItem(QStringLiteral("mnuFileRecente1"))->text().startsWith("&1 "));

    QVERIFY(program.close());
    // The original SETTINGS lines are stored unchanged, followed by a RECENT section with File1 to
    // File4 in display order, each line ending in CRLF.
    QByteArray stored = "[SETTINGS]\r\nLanguage=1\r\nComPort=3\r\nWorkDir=/srv\r\n[RECENT]\r\n";
    for (int slot = 0; slot < 4; ++slot)
        stored += "File" + QByteArray::number(slot + 1) + '=' + QFile::encodeName(expected[slot]) +
                  "\r\n";
    QCOMPARE(program.settings(), stored);

    // A fresh start reads the stored section back into the same four entries.
    window = program.start();
    QCOMPARE(recentShown(window), expected);
}

void tst_Desktop::recentEntryOpens_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("opened");
    // An unmodified project opens without a question. "No" discards the changes and opens the
    // project, while "Cancel" keeps the current one. A missing file is reported, not opened and
    // taken off the list.
    QTest::newRow("unmodified project") << false << int(QMessageBox::NoButton) << true << true;
    QTest::newRow("question answered No") << true << int(QMessageBox::No) << true << true;
    QTest::newRow("question answered Cancel") << true << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("file gone") << false << int(QMessageBox::NoButton) << false << false;
}

void tst_Desktop::recentEntryOpens()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(bool, present);
    QFETCH(bool, opened);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    const QString older = writeProject(program.home(), QStringLiteral("older"));
    const QString chosen = writeProject(program.home(), QStringLiteral("chosen"));
    program.writeSettings("[RECENT]\r\nFile1=" + QFile::encodeName(chosen) +
                          "\r\nFile2=" + QFile::encodeName(older) + "\r\n");
    if (!present)
        QVERIFY(QFile::remove(chosen));
    frmMain* window = program.start();
    if (modified) {
        // Changing an alarm type marks the project as modified. The answer is queued before the
        // trigger so that the save question can take it.
        window->findChild<QComboBox*>("cmbTipoAll1")->setCurrentIndex(1);
        dialogs.answer(QMessageBox::StandardButton(answer));
    }

    window->MenuItem(QStringLiteral("mnuFileRecente1"))->trigger();

    QStringList messages;
    if (modified)
        messages << QStringLiteral("Save this project before closing?");
    if (!present)
        messages << QStringLiteral("The project no longer exists and has been removed from the "
                                   "recent projects:\r\n") +
                        chosen;
    QCOMPARE(dialogs.messages(), messages);
    QCOMPARE(program.document().GetCurrentProjectPath() == chosen, opened);
    QCOMPARE(description(window), opened ? QStringLiteral("chosen") : QString());
    // After a Cancel the chosen entry is still listed first. A missing file leaves only the older
    // entry.
    const QStringList left = present ? QStringList{chosen, older} : QStringList{older};
    QCOMPARE(recentShown(window), left);
}

void tst_Desktop::projectNamedAtStart_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("project file") << true;
    QTest::newRow("missing file") << false;
}

// Tarnix2 FILE.tnx: the project opens as File > Open opens it.
void tst_Desktop::projectNamedAtStart()
{
    QFETCH(bool, present);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    // For a missing file, the status bar shows the untitled path, the description is empty and the
    // error message names the path.
    const QString path = present ? writeProject(program.home(), QStringLiteral("plant"))
                                 : QDir(program.home()).filePath(QStringLiteral("none.tnx"));
    frmMain* window = program.start(path);
    QCOMPARE(window->StatusPath(), present ? path : program.userSettings().UntitledPath());
    QCOMPARE(description(window), present ? QStringLiteral("plant") : QString());
    QCOMPARE(dialogs.messages(),
             present ? QStringList()
                     : QStringList{QStringLiteral("An error has occurred while opening the "
                                                  "file!\r\n") +
                                   path});
}

// Both programs print the version of the build, without needing a display.
void tst_Desktop::version()
{
    for (const QString& name : {QStringLiteral("Tarnix2"), QStringLiteral("tarnix2-cli")}) {
        QProcess process;
        // With every display variable removed, each program has to print its version and exit 0
        // without a windowing platform. The output must be exactly the name, a space, the version
        // and a newline.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(TARNIX2_BIN_DIR "/") + name, {QStringLiteral("--version")});
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 name + QLatin1Char(' ') + frmAbout::ProgramVersion() + QLatin1Char('\n'));
    }
}

void tst_Desktop::toolkitTexts_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("Italian") << 0 << QString::fromUtf8("&Sì") << "Annulla";
    QTest::newRow("English") << 1 << "&Yes"
                             << "Cancel";
    QTest::newRow("German") << 2 << "&Ja"
                            << "Abbrechen";
    QTest::newRow("French") << 3 << "&Oui"
                            << "Annuler";
}

// The standard buttons of a question speak the program's language.
void tst_Desktop::toolkitTexts()
{
    QFETCH(int, language);
    QFETCH(QString, yes);
    QFETCH(QString, cancel);
    // From another language first: the translation is replaced, not added to.
    ToolkitTranslation::Apply(int16_t(3 - language));
    ToolkitTranslation::Apply(int16_t(language));
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
    // Yes is compared together with its access key, but Cancel is compared with its ampersands
    // removed, so only its letters are checked.
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')), cancel);
    // English (language 1 in the data) is applied again so that the following tests in the same
    // process start from the same texts.
    ToolkitTranslation::Apply(1);
}

// At start from the settings' language, and at once when the settings change it.
void tst_Desktop::toolkitTextsFollowTheSettings()
{
    ScriptedDialogs dialogs;
    ProgramFixture program;
    program.writeSettings("[SETTINGS]\r\nLanguage=2\r\n");
    frmMain* window = program.start();
    const auto yes = [] {
        return QMessageBox(QMessageBox::Question, QString(), QString(), QMessageBox::Yes)
            .button(QMessageBox::Yes)
            ->text();
    };
    QCOMPARE(yes(), QStringLiteral("&Ja"));
    dialogs.answerDialog([](QDialog* d) {
        auto* dialog = qobject_cast<frmDialog*>(d);
        // Choosing index 0 (Italian) and pressing OK must change the toolkit's texts at once,
        // without a restart.
        dialog->cmbLingua->setCurrentIndex(0);
        dialog->OKButton->click();
        return dialog->result();
    });
    window->MenuItem(QStringLiteral("mnuImpostazioni"))->trigger();
    QCOMPARE(yes(), QString::fromUtf8("&Sì"));
}

// An installed program: its files in <prefix>/share/tarnix2, settings and log in
// the user's folder even when the program's folder is writable, the preset in
// <prefix>/etc/tarnix2.
void tst_Desktop::installedLayout()
{
    QTemporaryDir prefix;
    QTemporaryDir config;
    // The temporary prefix copies the installed tree: bin for the program, share/tarnix2 for its
    // files and etc/tarnix2 for an empty preset settings file.
    for (const char* folder : {"bin", "share/tarnix2", "etc/tarnix2"})
        QVERIFY(QDir(prefix.path()).mkpath(QString::fromLatin1(folder)));
    const QString preset = prefix.filePath(QStringLiteral("etc/tarnix2/Tarnix2.ini"));
    QFile presetFile(preset);
    QVERIFY(presetFile.open(QIODevice::WriteOnly));
    presetFile.close();
    // The user's configuration folder is redirected into a temporary directory. The paths are all
    // gathered first, and the environment and AppPaths are restored before any QCOMPARE, so a
    // failed check that returns early cannot leave them changed.
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    AppPaths::Override(prefix.filePath(QStringLiteral("bin")), QStringLiteral("Tarnix2"));

    const QString own = config.filePath(QStringLiteral("Tarnix2/Tarnix2.ini"));
    const QString programFile = AppPaths::ProgramFile(QStringLiteral("dipon.bmp"));
    // While no user settings file exists, the preset is read. Once the user's file has been
    // created, it is read instead, and writes always go to it.
    const QString presetRead = AppPaths::SettingsFile();
    const QString written = AppPaths::UserSettingsFile();
    const QString log = AppPaths::LogFile();
    QFile ownFile(own);
    const bool ownMade = ownFile.open(QIODevice::WriteOnly);
    ownFile.close();
    const QString ownRead = AppPaths::SettingsFile();

    AppPaths::Override(QString(), QString());
    qputenv("XDG_CONFIG_HOME", oldConfig);
    // The program's files are looked up under share/tarnix2, not beside the binary in bin.
    QCOMPARE(programFile, prefix.filePath(QStringLiteral("share/tarnix2/dipon.bmp")));
    QCOMPARE(presetRead, preset);
    QCOMPARE(written, own);
    QCOMPARE(log, config.filePath(QStringLiteral("Tarnix2/Tarnix2.log")));
    QVERIFY(ownMade);
    QCOMPARE(ownRead, own);
}

QTEST_MAIN(tst_Desktop)
#include "tst_desktop.moc"
