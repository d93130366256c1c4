/*
 * Tests how the main window saves, opens and compares project files. Each test starts its own
 * ProgramFixture, whose home folder holds the files, prepares a project through FileBytes, the
 * editor's widgets and the menu commands, and checks the bytes on disk against NewProjectFile, the
 * editor's fields, the status path, the title's modified mark and the program log's last entry.
 * ScriptedDialogs supplies the file paths and button answers queued with answerPath and answer and
 * records each request and message, so the prompts of New, Save, Save As, Open and close are
 * checked in order. Cases cover refused and malformed files, read-only targets, encodings, decimal
 * separators from other locales and the comparison with another file.
 */
#include "app/ProgramTexts.h"
#include "app/UserSettings.h"
#include "app/frmMain.h"
#include "editor/ctlR570_2.h"
#include "program/ProjectDocument.h"
#include "support/FileBytes.h"
#include "support/NewProjectFile.h"
#include "support/OrdinaryUser.h"
#include "support/ProgramFixture.h"
#include "support/ProgramLog.h"
#include "support/ScriptedDialogs.h"
#include "utility/Ini.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

namespace {

// Leaves only read permission for everyone; the owner's write bit is gone too, so writing the file
// fails for any user but root.
void makeReadOnly(const QString& path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

} // namespace

class tst_Project : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function: US English gives the point as decimal separator, which
    // NewProjectFile's numbers such as 10.500 use; tests needing another locale set it afterwards.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void newProjectFile();
    void saveOverKeepsOtherSections();
    void saveFailures_data();
    void saveFailures();
    void saveFailureIsShown_data();
    void saveFailureIsShown();
    void newCommand_data();
    void newCommand();
    void saveCommandFlow();
    void untitledUnderItsOwnName();
    void openOtherModel();
    void openStopsAtBadKey();
    void openRoundTrip();
    void openFailures_data();
    void openFailures();
    void longDescription();
    void textsRoundTrip_data();
    void textsRoundTrip();
    void saveAsAddsTheExtension_data();
    void saveAsAddsTheExtension();
    void oldUntitledPathIsTitled();
    void badFiles_data();
    void badFiles();
    void everyFieldRoundTrips_data();
    void everyFieldRoundTrips();
    void unsavedWorkIsKept_data();
    void unsavedWorkIsKept();
    void saveFinishesTheEditFirst();
    void fileFromAnotherLocale_data();
    void fileFromAnotherLocale();
    void compareWithProject_data();
    void compareWithProject();
};

// A fresh program's project saves to exactly the bytes of NewProjectFile.
void tst_Project::newProjectFile()
{
    ProgramFixture program;
    frmMain* window = program.start();
    const QString path = QDir(program.home()).filePath("new.tnx");
    QVERIFY(window->SaveProject(path));
    QCOMPARE(FileBytes::Read(path), NewProjectFile);
}

void tst_Project::saveOverKeepsOtherSections()
{
    ProgramFixture program;
    frmMain* window = program.start();
    const QString path = QDir(program.home()).filePath("old.tnx");
    // The file already holds an unknown section, an unknown key and an old FS_OUT. After the save,
    // [Notes] and Extra stay where they were, FS_OUT takes the program's 10.500 in place, the
    // missing ModoUscita follows the section's existing keys, and [GENERALE] appears later in the
    // file rather than first.
    QVERIFY(
        FileBytes::Write(path, "[Notes]\r\nWho=tec\r\n[USCITA]\r\nFS_OUT=5.000\r\nExtra=1\r\n"));
    QVERIFY(window->SaveProject(path));
    const QByteArray saved = FileBytes::Read(path);
    QVERIFY(saved.startsWith(
        "[Notes]\r\nWho=tec\r\n[USCITA]\r\nFS_OUT=10.500\r\nExtra=1\r\nModoUscita=0\r\n"));
    QVERIFY(saved.contains("[GENERALE]\r\nNomeModulo=R570UNI2\r\n"));
}

void tst_Project::saveFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing folder") << "missing";
    QTest::newRow("read-only file") << "readonly";
    QTest::newRow("a folder of that name") << "folder";
}

void tst_Project::saveFailures()
{
    QFETCH(QString, kind);
    ProgramFixture program;
    frmMain* window = program.start();
    QString path = QDir(program.home()).filePath("p.tnx");
    const QByteArray before = "[GENERALE]\r\nNomeModulo=R570UNI2\r\n";
    // missing: the parent folders do not exist; folder: a directory has the file's name; otherwise
    // a read-only file with known contents.
    if (kind == "missing")
        path = QDir(program.home()).filePath("no/such/p.tnx");
    else if (kind == "folder")
        QVERIFY(QDir().mkpath(path));
    else {
        QVERIFY(FileBytes::Write(path, before));
        makeReadOnly(path);
    }
    // SaveProject returns false in all three cases.
    QVERIFY(!window->SaveProject(path));
    // A refused save leaves the read-only file's bytes as they were.
    if (kind == "readonly")
        QCOMPARE(FileBytes::Read(path), before);
    // No name containing ".p.tnx", hidden ones included, is left in the home folder after the
    // failure.
    QCOMPARE(QDir(program.home()).entryList(QDir::Files | QDir::Hidden).filter(".p.tnx"),
             QStringList{});
}

// Save As aims into a folder without write permission; Save aims at the opened file made
// read-only.
void tst_Project::saveFailureIsShown_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("save as, into a read-only folder") << "mnuFileSalvaNome";
    QTest::newRow("save, of a read-only file") << "mnuFileSalva";
}

void tst_Project::saveFailureIsShown()
{
    QFETCH(QString, command);
    // Root writes into any folder: the window runs as an ordinary user.
    QVERIFY(OrdinaryUser::Run([&] {
        // Failures inside the lambda are returned as false rather than checked with QVERIFY, whose
        // plain return does not compile in a lambda returning bool; the QVERIFY around Run checks
        // the outcome once.
        ScriptedDialogs dialogs;
        ProgramFixture program;
        frmMain* window = program.start();
        const QString folder = QDir(program.home()).filePath("shared");
        const QString path = folder + "/plant.tnx";
        if (!QDir().mkpath(folder) || !FileBytes::Write(path, NewProjectFile) ||
            !window->OpenFile(path))
            return false;
        // Save gets a read-only file; Save As gets a folder left only readable and searchable, so
        // no new file can be created in it.
        if (command == "mnuFileSalva")
            makeReadOnly(path);
        else
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QString target = command == "mnuFileSalva" ? path : folder + "/copy.tnx";
        // The edit makes the project modified, which must survive the failed save.
        window->CurrentEditor()->findChild<QLineEdit*>("txtDescrizione")->setText("unsaved");
        // Save As asks for this path; a titled Save asks nothing, as saveCommandFlow checks.
        dialogs.answerPath(target);
        window->MenuItem(command)->trigger();
        // The message: its text, the target path and the system's text for EACCES, separated by
        // CRLF.
        const QString expected =
            "Unable to save the file!\r\n" + target + "\r\n" + qt_error_string(EACCES);
        const bool shown = dialogs.messages() == QStringList{expected} &&
                           dialogs.requests().last().icon == QMessageBox::Warning;
        if (!shown)
            qWarning() << dialogs.messages() << "instead of" << expected;
        // The work is kept: the title ends in " *", the document is still modified, the status
        // shows the original file and that file's bytes are unchanged.
        const bool kept = window->windowTitle().endsWith(" *") &&
                          program.document().IsProjectModified() &&
                          window->StatusPath() == path && FileBytes::Read(path) == NewProjectFile;
        // The folder's write permission is restored before the lambda returns, in either outcome.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        // Save As must not have left a copy behind.
        return shown && kept && !QFile::exists(folder + "/copy.tnx");
    }));
}

void tst_Project::newCommand_data()
{
    // Answers to the save-before-closing question: Cancel keeps the project, No drops the edit and
    // replaces the project with a new one.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
    QTest::newRow("No") << int(QMessageBox::No) << true;
}

void tst_Project::newCommand()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    ctlR570_2* editor = window->CurrentEditor();
    const QString path = QDir(program.home()).filePath("kept.tnx");
    // A titled path, so a kept project can be told from the new untitled one.
    window->SetCurrentProjectPath(path);
    // The edit marks the project modified, which makes New ask first.
    editor->findChild<QLineEdit*>("txtDescrizione")->setText("pump 3");
    dialogs.answer(QMessageBox::StandardButton(answer));
    window->MenuItem("mnuFileNuovo")->trigger();
    // The question is asked exactly once, whatever the answer.
    QCOMPARE(dialogs.messages(), QStringList{"Save this project before closing?"});
    if (replaced) {
        QCOMPARE(window->StatusPath(), program.userSettings().UntitledPath());
        QCOMPARE(editor->findChild<QLineEdit*>("txtDescrizione")->text(), QString());
    } else {
        QCOMPARE(window->StatusPath(), path);
        QCOMPARE(editor->findChild<QLineEdit*>("txtDescrizione")->text(), QStringLiteral("pump 3"));
    }
    // A new project is unchanged until the user changes it; a kept one keeps its mark.
    QCOMPARE(program.document().IsProjectModified(), !replaced);
    // The title has a leading space, and " *" is appended while modified.
    QCOMPARE(window->windowTitle(),
             replaced ? QStringLiteral(" Tarnix2") : QStringLiteral(" Tarnix2 *"));
}

void tst_Project::saveCommandFlow()
{
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    const QString existing = QDir(program.home()).filePath("plant.tnx");
    // An existing file, so saving onto it must raise the overwrite question.
    QVERIFY(FileBytes::Write(existing, "[GENERALE]\r\n"));
    window->CurrentEditor()->findChild<QLineEdit*>("txtDescrizione")->setText("unsaved work");

    // Queued answers: the save dialog's path, then Ok to overwriting.
    dialogs.answerPath(existing);
    dialogs.answer(QMessageBox::Ok);
    // The toolbar's Save on an untitled project asks for a path first.
    window->ToolbarButton("Save")->trigger();
    QCOMPARE(dialogs.requests().size(), 2);
    QCOMPARE(dialogs.requests()[0].kind, DialogSeam::Kind::SaveFile);
    // The save dialog starts at the untitled project's path in the home folder.
    QCOMPARE(dialogs.requests()[0].directory, program.home() + "/Untitled.tnx");
    QCOMPARE(dialogs.requests()[0].filter, QStringLiteral("Project files (*.tnx)"));
    QCOMPARE(dialogs.requests()[1].text, QStringLiteral("The file already exists. Overwrite it?"));
    QCOMPARE(dialogs.requests()[1].buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(window->StatusPath(), existing);
    QVERIFY(!program.document().IsProjectModified());
    QCOMPARE(window->windowTitle(), QStringLiteral(" Tarnix2"));
    QCOMPARE(ProgramLog::Entries(program.folder()).last(),
             QStringLiteral("Project correctly saved."));
    // The saved file is NewProjectFile with the typed description, so the overwrite wrote the
    // editor's contents.
    QCOMPARE(FileBytes::Read(existing),
             QByteArray(NewProjectFile).replace("Descrizione=", "Descrizione=unsaved work"));

    // A titled project saves at once, without dialog or question.
    dialogs.clear();
    window->CurrentEditor()->findChild<QLineEdit*>("txtDescrizione")->setText("line 2");
    window->MenuItem("mnuFileSalva")->trigger();
    QVERIFY(dialogs.requests().isEmpty());
    QVERIFY(FileBytes::Read(existing).contains("Descrizione=line 2\r\n"));

    // Save As cancelled: nothing changes.
    window->MenuItem("mnuFileSalvaNome")->trigger();
    // After clear() no path is queued, so the save dialog is answered as cancelled; it started at
    // the current file.
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.requests()[0].directory, existing);
    QCOMPARE(window->StatusPath(), existing);
}

void tst_Project::untitledUnderItsOwnName()
{
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    const QString untitled = program.userSettings().UntitledPath();
    dialogs.answerPath(untitled);
    window->MenuItem("mnuFileSalva")->trigger();
    QVERIFY(QFile::exists(untitled));
    dialogs.clear();
    window->MenuItem("mnuFileSalva")->trigger();
    // Saving under the untitled path itself does not make the project titled: the second Save asks
    // for a path again.
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.requests()[0].kind, DialogSeam::Kind::SaveFile);
}

void tst_Project::openOtherModel()
{
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    const QString path = QDir(program.home()).filePath("other.tnx");
    // The file is of model R570UNI3 and has a description, so any trace of it in the editor would
    // show.
    QVERIFY(FileBytes::Write(path, QByteArray(NewProjectFile)
                                       .replace("NomeModulo=R570UNI2", "NomeModulo=R570UNI3")
                                       .replace("Descrizione=", "Descrizione=other")));
    dialogs.answerPath(path);
    window->MenuItem("mnuFileApri")->trigger();
    QCOMPARE(ProgramLog::Entries(program.folder()).last(),
             QStringLiteral("An error has occurred while opening the file!"));
    // Shown too, with the file.
    QCOMPARE(dialogs.messages(), QStringList{program.texts().LocalText(53) + "\r\n" + path});
    // The editor keeps the untitled project: its path and empty description are as at start.
    QCOMPARE(window->StatusPath(), program.userSettings().UntitledPath());
    QCOMPARE(window->CurrentEditor()->findChild<QLineEdit*>("txtDescrizione")->text(), QString());
    // A missing file is refused too.
    QVERIFY(!window->OpenProject(QDir(program.home()).filePath("missing.tnx")));
}

void tst_Project::openStopsAtBadKey()
{
    ProgramFixture program;
    frmMain* window = program.start();
    const QString good = QDir(program.home()).filePath("good.tnx");
    // A valid file with values away from the defaults, so the editor's state before the next Open
    // can be recognised.
    QVERIFY(FileBytes::Write(good, QByteArray(NewProjectFile)
                                       .replace("Descrizione=", "Descrizione=kiln")
                                       .replace("TipoIngresso=0", "TipoIngresso=4")
                                       .replace("FS_OUT=10.500", "FS_OUT=9.000")));
    QVERIFY(window->OpenProject(good));
    ctlR570_2* editor = window->CurrentEditor();
    // Field text and modified flag captured to compare after the refused Open.
    const QString minimum = editor->findChild<QLineEdit*>("txtMinINModulo")->text();
    const bool modified = program.document().IsProjectModified();
    const QString path = QDir(program.home()).filePath("bad.tnx");
    // The bad file lacks FiltroUscita but changes the description, FS_OUT and ValoreFAULT: none of
    // these may reach the editor, so a refused file is applied not at all rather than up to the
    // missing key.
    QVERIFY(FileBytes::Write(path, QByteArray(NewProjectFile)
                                       .replace("FiltroUscita=0\r\n", "")
                                       .replace("Descrizione=", "Descrizione=  boiler")
                                       .replace("FS_OUT=10.500", "FS_OUT=8.000")
                                       .replace("ValoreFAULT=0.000", "ValoreFAULT=1.000")));
    QVERIFY(!window->OpenProject(path));
    // The editor is as it was before the Open, under its own title.
    QCOMPARE(editor->findChild<QLineEdit*>("txtDescrizione")->text(), QStringLiteral("kiln"));
    QCOMPARE(editor->findChild<QComboBox*>("cmbTipo")->currentIndex(), 4);
    QCOMPARE(editor->findChild<QLineEdit*>("txtMinINModulo")->text(), minimum);
    QCOMPARE(editor->findChild<QLineEdit*>("txtMaxRangeOUTModulo")->text(),
             QStringLiteral("9.000"));
    QCOMPARE(editor->findChild<QLineEdit*>("txtFault")->text(), QStringLiteral("0.000"));
    QCOMPARE(program.document().IsProjectModified(), modified);
    QCOMPARE(ProgramLog::Entries(program.folder()).last(),
             QStringLiteral("An error has occurred while opening the file!"));
    QCOMPARE(window->StatusPath(), good);
}

void tst_Project::openRoundTrip()
{
    ProgramFixture program;
    frmMain* window = program.start();
    const QString path = QDir(program.home()).filePath("wires.tnx");
    // 3o4_fili=2 and a MassimoOUT with one decimal, read back below as combo index 1 and 10.5.
    QVERIFY(FileBytes::Write(path, QByteArray(NewProjectFile)
                                       .replace("3o4_fili=0", "3o4_fili=2")
                                       .replace("MassimoOUT=10.500", "MassimoOUT=10.5")));
    window->CurrentEditor()->findChild<QComboBox*>("cmbRele")->setCurrentIndex(1);
    QVERIFY(window->OpenFile(path));
    ctlR570_2* editor = window->CurrentEditor();
    // A project just opened holds no change of the user's.
    QVERIFY(!program.document().IsProjectModified());
    QCOMPARE(window->windowTitle(), QStringLiteral(" Tarnix2"));
    QCOMPARE(editor->findChild<QComboBox*>("cmbFili")->currentIndex(), 1);
    QCOMPARE(editor->Configuration().outputMaximum, 10.5);
    QCOMPARE(editor->findChild<QComboBox*>("cmbRele")->currentIndex(), 1);
    QCOMPARE(window->StatusPath(), path);
    QCOMPARE(ProgramLog::Entries(program.folder()).last(),
             QStringLiteral("Project correctly opened."));
}

void tst_Project::openFailures_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    // The key and value the message names, when a key was refused.
    QTest::addColumn<QString>("named");
    QTest::newRow("type beyond the list")
        << QByteArray("TipoIngresso=0") << QByteArray("TipoIngresso=19") << "TipoIngresso=19";
    QTest::newRow("type not a number")
        << QByteArray("TipoIngresso=0") << QByteArray("TipoIngresso=volt") << "TipoIngresso=volt";
    QTest::newRow("check box 3") << QByteArray("Linearizzazione=0")
                                 << QByteArray("Linearizzazione=3") << "Linearizzazione=3";
    QTest::newRow("scale end empty")
        << QByteArray("MassimoIN=20.000") << QByteArray("MassimoIN=") << "MassimoIN=";
    QTest::newRow("scale end not a number")
        << QByteArray("MassimoIN=20.000") << QByteArray("MassimoIN=abc") << "MassimoIN=abc";
    QTest::newRow("FAULT not a number")
        << QByteArray("ValoreFAULT=0.000") << QByteArray("ValoreFAULT=abc") << "ValoreFAULT=abc";
    // Without NomeModulo the message names no key.
    QTest::newRow("no model name")
        << QByteArray("NomeModulo=R570UNI2") << QByteArray("Nome=R570UNI2") << QString();
}

void tst_Project::openFailures()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, named);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    const QString path = QDir(program.home()).filePath("bad.tnx");
    QVERIFY(FileBytes::Write(
        path,
        QByteArray(NewProjectFile).replace(from, to).replace("Descrizione=", "Descrizione=x")));
    QVERIFY(!window->OpenFile(path));
    const QString message = program.texts().LocalText(53) + "\r\n" + path;
    // The message: text 53, the path, and the refused key with its value when there is one, each
    // on its own CRLF line.
    QCOMPARE(dialogs.messages(), QStringList{named.isEmpty() ? message : message + "\r\n" + named});
    // Nothing of the refused file stays in the editor.
    QCOMPARE(window->CurrentEditor()->findChild<QLineEdit*>("txtDescrizione")->text(), QString());
    QCOMPARE(window->StatusPath(), program.userSettings().UntitledPath());
    QCOMPARE(ProgramLog::Entries(program.folder()).last(),
             QStringLiteral("An error has occurred while opening the file!"));
}

void tst_Project::longDescription()
{
    ProgramFixture program;
    frmMain* window = program.start();
    const QString path = QDir(program.home()).filePath("long.tnx");
    const QByteArray description = QByteArray(300, 'd');
    // Two spaces then 300 'd' in the file; the editor holds 254 'd', with neither the leading
    // spaces nor the rest of the value.
    QVERIFY(FileBytes::Write(
        path, QByteArray(NewProjectFile).replace("Descrizione=", "Descrizione=  " + description)));
    QVERIFY(window->OpenProject(path));
    QCOMPARE(window->CurrentEditor()->findChild<QLineEdit*>("txtDescrizione")->text(),
             QString(QByteArray(254, 'd')));
}

// A file keeps its encoding, a Windows-1252 one byte for byte; a description that
// Windows-1252 cannot hold makes the file UTF-8 instead of losing characters.
void tst_Project::textsRoundTrip_data()
{
    QTest::addColumn<QByteArray>("stored"); // description and comment line, as in the file
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("typed"); // "": the file is saved as opened
    QTest::addColumn<QByteArray>("saved");

    // The literal is split after \xb0 because C is a hex digit and would otherwise extend the
    // escape; the bytes come back unchanged.
    QTest::newRow("Windows-1252 file") << QByteArray("Caldaia 90\xb0"
                                                     "C pi\xf9 \x80\r\n; \xe0 \xb5")
                                       << QString::fromUtf8("Caldaia 90°C più €") << QString()
                                       << QByteArray("Caldaia 90\xb0"
                                                     "C pi\xf9 \x80\r\n; \xe0 \xb5");
    QTest::newRow("UTF-8 file") << QByteArray("Sonda \xce\xa9 \xc3\xa8\r\n; \xc3\xa0")
                                << QString::fromUtf8("Sonda Ω è") << QString()
                                << QByteArray("Sonda \xce\xa9 \xc3\xa8\r\n; \xc3\xa0");
    // Control characters become spaces as the text comes in, so the file can be saved.
    QTest::newRow("description with a carriage return and a bell")
        << QByteArray("Riga uno\rRiga due\x07"
                      "fine")
        << QStringLiteral("Riga uno Riga due fine") << QString()
        << QByteArray("Riga uno Riga due fine");
    // Typed text with a line break and a tab is saved with spaces in their places.
    QTest::newRow("line break typed or pasted")
        << QByteArray("Caldaia") << QStringLiteral("Caldaia")
        << QStringLiteral("Line one\nLine two\tend") << QByteArray("Line one Line two end");
    // The rest of the file comes along into UTF-8.
    QTest::newRow("description with an ohm sign")
        << QByteArray("Caldaia \xe8\r\n; \xe0 \xb5") << QString::fromUtf8("Caldaia è")
        << QString::fromUtf8("PT100 4 fili, 100 Ω è")
        << QByteArray("PT100 4 fili, 100 \xce\xa9 \xc3\xa8\r\n; \xc3\xa0 \xc2\xb5");
}

void tst_Project::textsRoundTrip()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, description);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    ProgramFixture program;
    frmMain* window = program.start();
    const QString path = QDir(program.home()).filePath("texts.tnx");
    QVERIFY(FileBytes::Write(
        path, QByteArray(NewProjectFile).replace("Descrizione=", "Descrizione=" + stored)));
    QVERIFY(window->OpenProject(path));
    QCOMPARE(window->CurrentEditor()->findChild<QLineEdit*>("txtDescrizione")->text(), description);
    // An empty typed column leaves the opened text as it is.
    if (!typed.isEmpty())
        window->CurrentEditor()->findChild<QLineEdit*>("txtDescrizione")->setText(typed);
    // What the editor holds before saving, to compare after reopening.
    const QString held = window->CurrentEditor()->findChild<QLineEdit*>("txtDescrizione")->text();
    QVERIFY(window->SaveProject(path));
    // A file saved in UTF-8 starts with the byte-order mark.
    const QByteArray mark = saved.contains('\xce') ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    // The mark is expected only where the saved bytes hold \xce, which in these rows are the two
    // saved as UTF-8; a UTF-8 row without that byte would expect no mark.
    QCOMPARE(FileBytes::Read(path),
             mark + QByteArray(NewProjectFile).replace("Descrizione=", "Descrizione=" + saved));

    // Clearing first makes the reopen prove the text came from the file.
    window->CurrentEditor()->findChild<QLineEdit*>("txtDescrizione")->clear();
    QVERIFY(window->OpenProject(path));
    QCOMPARE(window->CurrentEditor()->findChild<QLineEdit*>("txtDescrizione")->text(), held);
}

// A name typed without extension gets ".tnx", so that the Open dialog finds the
// file again; the question before replacing concerns that name.
void tst_Project::saveAsAddsTheExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<bool>("asked");
    QTest::newRow("no extension") << "plant"
                                  << "plant.tnx" << false;
    // The question concerns existing.tnx, created below, not the typed name.
    QTest::newRow("no extension, file exists") << "existing"
                                               << "existing.tnx" << true;
    QTest::newRow("other extension kept") << "plant.v2"
                                          << "plant.v2" << false;
    // The dot in the folder name does not count as an extension.
    QTest::newRow("dot in a folder name") << "lines.2024/plant"
                                          << "lines.2024/plant.tnx" << false;
}

void tst_Project::saveAsAddsTheExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QFETCH(bool, asked);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    const QDir home(program.home());
    // The folder the last row saves into.
    QVERIFY(home.mkdir("lines.2024"));
    QVERIFY(FileBytes::Write(home.filePath("existing.tnx"), "[GENERALE]\r\n"));
    dialogs.answerPath(home.filePath(typed));
    window->MenuItem("mnuFileSalvaNome")->trigger();
    // The overwrite question is asked only when the .tnx name exists.
    QCOMPARE(dialogs.messages(),
             asked ? QStringList{QStringLiteral("The file already exists. Overwrite it?")}
                   : QStringList{});
    QCOMPARE(window->StatusPath(), home.filePath(saved));
    QCOMPARE(FileBytes::Read(home.filePath(saved)), NewProjectFile);
    // The name as typed is not created when it differs from the saved one.
    QVERIFY(!QFileInfo::exists(home.filePath(typed)) || typed == saved);
}

void tst_Project::oldUntitledPathIsTitled()
{
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    // The untitled path under the work folder as it was at start.
    const QString oldUntitled = program.document().GetCurrentProjectPath();
    // Moving the work folder makes that path an ordinary title: Save then writes it at once, with
    // no dialog.
    program.userSettings().SetWorkDir(QDir(program.home()).filePath("elsewhere"));
    window->MenuItem("mnuFileSalva")->trigger();
    QVERIFY(dialogs.requests().isEmpty());
    QCOMPARE(FileBytes::Read(oldUntitled), NewProjectFile);

    // Untitled is recognised without regard to case.
    window->SetCurrentProjectPath(program.userSettings().UntitledPath().toUpper());
    window->MenuItem("mnuFileSalva")->trigger();
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.requests()[0].kind, DialogSeam::Kind::SaveFile);
}

void tst_Project::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("opens");
    QTest::newRow("empty") << QByteArray() << false;
    // The explicit size keeps the embedded NUL bytes, at which a length-less constructor would
    // stop; 12 bytes are taken.
    QTest::newRow("binary") << QByteArray("\x00\x01\xff\xfe[GENERALE\x00]\r\n\x80\x81", 12)
                            << false;
    // Cut before Linearizzazione, so the keys from there on are missing.
    QTest::newRow("truncated")
        << QByteArray(NewProjectFile).left(NewProjectFile.indexOf("Linearizzazione")) << false;
    QTest::newRow("check value 7")
        << QByteArray(NewProjectFile).replace("ReiezioneAbilitata=1", "ReiezioneAbilitata=7")
        << false;
    // Moves [ALLARME] and everything after it to the front; the file still opens.
    QByteArray reordered = NewProjectFile;
    const qsizetype alarm = reordered.indexOf("[ALLARME]");
    reordered = reordered.mid(alarm) + reordered.left(alarm);
    QTest::newRow("sections in another order") << reordered << true;
}

void tst_Project::badFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, opens);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    const QString path = QDir(program.home()).filePath("odd.tnx");
    QVERIFY(FileBytes::Write(path, content));
    // OpenProject's result matches the row, and the log records the outcome.
    QCOMPARE(window->OpenProject(path), opens);
    QCOMPARE(ProgramLog::Entries(program.folder()).last(),
             opens ? QStringLiteral("Project correctly opened.")
                   : QStringLiteral("An error has occurred while opening the file!"));
    // The program stays usable: the project saves as usual.
    const QString saved = QDir(program.home()).filePath("after.tnx");
    QVERIFY(window->SaveProject(saved));
    QVERIFY(FileBytes::Read(saved).startsWith("[GENERALE]\r\nNomeModulo=R570UNI2\r\n"));
    // OpenProject shows no message for a refused file, unlike OpenFile in openFailures.
    QVERIFY(dialogs.messages().isEmpty());
}

void tst_Project::everyFieldRoundTrips_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Italian") << QLocale(QLocale::Italian, QLocale::Italy);
}

// A project with every field away from its default reads back and saves again
// byte for byte, also after a restart in another language.
void tst_Project::everyFieldRoundTrips()
{
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    // Every field set away from its default, with points as decimal separators; the description's
    // single non-ASCII bytes must survive both saves unchanged.
    const QByteArray point = "[GENERALE]\r\n"
                             "NomeModulo=R570UNI2\r\n"
                             "Descrizione=Caldaia 2 \x96 linea pi\xf9\r\n"
                             "[INGRESSO]\r\n"
                             "TipoIngresso=4\r\n"
                             "MinimoIN=-20.0\r\n"
                             "MassimoIN=250.0\r\n"
                             "3o4_fili=2\r\n"
                             "Reiezione=1\r\n"
                             "ReiezioneAbilitata=0\r\n"
                             "Risoluzione=2\r\n"
                             "R25=n/a\r\n"
                             "ParB=n/a\r\n"
                             "[USCITA]\r\n"
                             "ModoUscita=1\r\n"
                             "FS_OUT=20.000\r\n"
                             "IS_OUT=4.000\r\n"
                             "MinimoOUT=3.800\r\n"
                             "MassimoOUT=20.500\r\n"
                             "ValoreFAULT=3.600\r\n"
                             "FiltroUscita=5\r\n"
                             "Linearizzazione=0\r\n"
                             "[ALLARME]\r\n"
                             "SogliaAllarme=150.0\r\n"
                             "IsteresiAllarme=140.0\r\n"
                             "ScattoAllarme=10\r\n"
                             "RientroAllarme=3\r\n"
                             "TipoAllarme1=1\r\n"
                             "TipoAllarme2=1\r\n";
    QByteArray content = point;
    // In a comma locale the four replacements reach every decimal in point, since each value's
    // first decimal digit is 0, 5, 6 or 8, e.g. 3.800 becomes 3,800; a value with another first
    // decimal would keep its point.
    if (locale.decimalPoint() == QLatin1Char(','))
        content.replace(".0", ",0").replace(".5", ",5").replace(".6", ",6").replace(".8", ",8");

    ProgramFixture program;
    frmMain* window = program.start();
    const QString first = QDir(program.home()).filePath("first.tnx");
    const QString second = QDir(program.home()).filePath("second.tnx");
    QVERIFY(FileBytes::Write(first, content));
    QVERIFY(window->OpenProject(first));
    QVERIFY(window->SaveProject(second));
    QCOMPARE(FileBytes::Read(second), content);
    // The first program must close; its project was just saved.
    QVERIFY(program.close());

    ProgramFixture restarted;
    // The restart runs in language 2, so the editor's texts change, yet the file must read and
    // save the same.
    restarted.writeSettings("[SETTINGS]\r\nLanguage=2\r\n");
    window = restarted.start();
    QVERIFY(window->OpenProject(second));
    ctlR570_2* editor = window->CurrentEditor();
    QCOMPARE(editor->findChild<QLineEdit*>("txtDescrizione")->text(),
             QString::fromUtf8("Caldaia 2 \u2013 linea più"));
    // Input type 4 shows as Pt100.
    QCOMPARE(editor->findChild<QComboBox*>("cmbTipo")->currentText(), QStringLiteral("Pt100"));
    QCOMPARE(editor->findChild<QComboBox*>("cmbFili")->currentIndex(), 1);
    QCOMPARE(editor->findChild<QComboBox*>("cmbModo")->currentIndex(), 1);
    QCOMPARE(editor->findChild<QComboBox*>("cmbFiltro")->currentIndex(), 5);
    QCOMPARE(editor->findChild<QComboBox*>("cmbRisoluzione")->currentIndex(), 2);
    // Configuration holds numbers, independent of how the locale writes them.
    QCOMPARE(editor->Configuration().inputScaleEnd, 250.0);
    QCOMPARE(editor->Configuration().outputMaximum, 20.5);
    // The threshold field shows 150 in the locale's own format with one decimal.
    QCOMPARE(editor->findChild<QLineEdit*>("txtSoglia")->text(), locale.toString(150.0, 'f', 1));
    const QString third = QDir(restarted.home()).filePath("third.tnx");
    QVERIFY(window->SaveProject(third));
    // The save after the restart reproduces the file byte for byte.
    QCOMPARE(FileBytes::Read(third), content);
}

void tst_Project::unsavedWorkIsKept_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("save"); // cancel, readonly, good
    // Nine rows: each command with each way the save can end.
    for (const char* command : {"new", "open", "close"})
        for (const char* save : {"cancel", "readonly", "good"})
            QTest::addRow("%s, save %s", command, save) << command << save;
}

void tst_Project::unsavedWorkIsKept()
{
    QFETCH(QString, command);
    QFETCH(QString, save);
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    const QString other = QDir(program.home()).filePath("other.tnx");
    QVERIFY(FileBytes::Write(
        other, QByteArray(NewProjectFile).replace("Descrizione=", "Descrizione=from file")));
    const QString target = QDir(program.home()).filePath("mine.tnx");
    window->CurrentEditor()->findChild<QLineEdit*>("txtDescrizione")->setText("unsaved work");

    // Yes to the save-before-closing question; the save then asks for a path.
    dialogs.answer(QMessageBox::Yes);
    if (save == "cancel") {
        // An empty path cancels the save dialog.
        dialogs.answerPath(QString());
    } else {
        if (save == "readonly") {
            // readonly: the target exists read-only, the overwrite question gets Ok and the save
            // then fails.
            QVERIFY(FileBytes::Write(target, "[GENERALE]\r\n"));
            makeReadOnly(target);
        }
        dialogs.answerPath(target);
        if (save == "readonly")
            dialogs.answer(QMessageBox::Ok); // overwrite question
    }
    // Open's own file dialog comes after the save's, so its path is queued last.
    if (command == "open")
        dialogs.answerPath(other);

    bool closed = false;
    if (command == "new")
        window->MenuItem("mnuFileNuovo")->trigger();
    else if (command == "open")
        window->MenuItem("mnuFileApri")->trigger();
    else
        closed = program.close();

    // Only a save that succeeds lets the command go on; a cancelled or failed save keeps the edit.
    const bool goesOn = save == "good";
    // The failed save reports the target and the EACCES text.
    if (save == "readonly")
        QVERIFY(dialogs.messages().contains("Unable to save the file!\r\n" + target +
                                            "\r\n" + qt_error_string(EACCES)));
    if (command == "close") {
        QCOMPARE(closed, goesOn);
        // Settings are written only when the program really closes.
        QCOMPARE(program.settingsExist(), goesOn);
        if (goesOn)
            QVERIFY(FileBytes::Read(target).contains("Descrizione=unsaved work"));
        return;
    }
    ctlR570_2* editor = window->CurrentEditor();
    // The command stopped: the edit, the modified mark and the untitled path all remain.
    if (!goesOn) {
        QCOMPARE(editor->findChild<QLineEdit*>("txtDescrizione")->text(),
                 QStringLiteral("unsaved work"));
        QVERIFY(program.document().IsProjectModified());
        QCOMPARE(window->StatusPath(), program.userSettings().UntitledPath());
        QCOMPARE(window->windowTitle(), QStringLiteral(" Tarnix2 *"));
    } else {
        QVERIFY(FileBytes::Read(target).contains("Descrizione=unsaved work"));
        // New leaves an empty description; Open shows the other file's.
        QCOMPARE(editor->findChild<QLineEdit*>("txtDescrizione")->text(),
                 command == "new" ? QString() : QStringLiteral("from file"));
    }
}

void tst_Project::saveFinishesTheEditFirst()
{
    ScriptedDialogs dialogs;
    ProgramFixture program;
    frmMain* window = program.start();
    // The window is made active so focus changes take effect.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    ctlR570_2* editor = window->CurrentEditor();
    const QString path = QDir(program.home()).filePath("edited.tnx");
    // A titled project, so Save writes at once.
    QVERIFY(window->SaveProject(path));

    // A menu takes no focus from the box: its rules run all the same, so the
    // clip limit is saved as the screen then shows it.
    editor->findChild<QLineEdit*>("txtMaxOUTModulo")->setFocus();
    editor->findChild<QLineEdit*>("txtMaxOUTModulo")->setText(QStringLiteral("25"));
    window->MenuItem("mnuFileSalva")->trigger();
    // The box's rules replaced 25 before the save.
    QVERIFY(editor->findChild<QLineEdit*>("txtMaxOUTModulo")->text() != QLatin1String("25"));
    // The file holds MassimoOUT exactly as the box now shows it; the file's bytes are printed on
    // failure.
    QVERIFY2(
        FileBytes::Read(path).contains(
            "MassimoOUT=" + editor->findChild<QLineEdit*>("txtMaxOUTModulo")->text().toLatin1()),
        FileBytes::Read(path).constData());
    QVERIFY(dialogs.messages().isEmpty());

    // A box that refuses its text stops the command, the focus kept in the box.
    const QByteArray saved = FileBytes::Read(path);
    editor->findChild<QLineEdit*>("txtMaxINModulo")->setFocus();
    // 7e is a text the box refuses.
    editor->findChild<QLineEdit*>("txtMaxINModulo")->setText(QStringLiteral("7e"));
    window->MenuItem("mnuFileSalva")->trigger();
    // One message; the file keeps its previous bytes and the focus stays in the box.
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(FileBytes::Read(path), saved);
    QCOMPARE(QApplication::focusWidget(), editor->findChild<QLineEdit*>("txtMaxINModulo"));
    // The file saved earlier still opens.
    QVERIFY(window->OpenProject(path));
}

void tst_Project::fileFromAnotherLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    // The file's separator is the opposite of the locale's.
    QTest::addColumn<char>("separator"); // the file's
    QTest::newRow("point file, Italian") << QLocale(QLocale::Italian, QLocale::Italy) << '.';
    QTest::newRow("comma file, English") << QLocale(QLocale::English, QLocale::UnitedStates) << ',';
}

void tst_Project::fileFromAnotherLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(char, separator);
    QLocale::setDefault(locale);
    ProgramFixture program;
    frmMain* window = program.start();
    const QString path = QDir(program.home()).filePath("travelled.tnx");
    // Every point in the file becomes the row's separator.
    QVERIFY(FileBytes::Write(path, QByteArray(NewProjectFile)
                                       .replace("FS_OUT=10.500", "FS_OUT=5.000")
                                       .replace("MassimoIN=20.000", "MassimoIN=12.500")
                                       .replace('.', separator)));
    QVERIFY(window->OpenProject(path));
    ctlR570_2* editor = window->CurrentEditor();
    const QChar local = locale.decimalPoint().at(0);
    // The editor shows the values in the locale's format, whichever separator the file used.
    QCOMPARE(editor->findChild<QLineEdit*>("txtMaxRangeOUTModulo")->text(),
             QStringLiteral("5.000").replace('.', local));
    QCOMPARE(editor->findChild<QLineEdit*>("txtMaxINModulo")->text(),
             QStringLiteral("12.500").replace('.', local));
    QCOMPARE(editor->Configuration().inputScaleEnd, 12.5);
    // An upload sends 5 V (800 counts a volt), not 5000 clamped to the scale's end.
    QCOMPARE(ConfigurationCodec::EncodeStep(program.document().Edited(), 2, QString()),
             std::optional<uint16_t>(4000));
}

QTEST_MAIN(tst_Project)
#include "tst_project.moc"

void tst_Project::compareWithProject_data()
{
    QTest::addColumn<QList<QByteArrayList>>("changes"); // of the new project, for the file
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<int>("first");              // the message's first line
    QTest::addColumn<QStringList>("differences"); // the lines after it, in order

    // Identical files: an information box with text 123 and no difference lines.
    QTest::newRow("the same") << QList<QByteArrayList>{} << QMessageBox::Information << 123
                              << QStringList{};
    // Each changed key gives one line with both values and their units, in this order.
    QTest::newRow("two fields")
        << QList<QByteArrayList>{{"MassimoIN=20.000", "MassimoIN=15.000"},
                                 {"RientroAllarme=0", "RientroAllarme=2"}}
        << QMessageBox::Warning << 124
        << QStringList{"Input scale end: this project 20.000 V, file 15.000 V",
                       "Delay OFF: this project 0 sec, file 2 sec"};
    // Each side's value with its own unit: the input type sets it.
    QTest::newRow("another input type")
        << QList<QByteArrayList>{{"TipoIngresso=0", "TipoIngresso=4"},
                                 {"MinimoIN=-20.000", "MinimoIN=0.0"},
                                 {"MassimoIN=20.000", "MassimoIN=100.0"}}
        << QMessageBox::Warning << 124
        << QStringList{"Input type: this project Volt, file Pt100",
                       "Input scale start: this project -20.000 V, file 0.0 \u00b0C",
                       "Input scale end: this project 20.000 V, file 100.0 \u00b0C",
                       "Alarm ON value: this project 0.000 V, file 0.0 \u00b0C",
                       "Alarm OFF value: this project 0.000 V, file 0.0 \u00b0C"};
    // A file Open refuses: the box shows text 53, the path and the refused key.
    QTest::newRow("a file that does not open")
        << QList<QByteArrayList>{{"TipoIngresso=0", "TipoIngresso=volt"}} << QMessageBox::Warning
        << 53 << QStringList{};
}

// File > Compare with project: the chosen file opened as Open opens it and set
// against the editor's project, which stays as it was.
void tst_Project::compareWithProject()
{
    QFETCH(QList<QByteArrayList>, changes);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(int, first);
    QFETCH(QStringList, differences);
    ProgramFixture program;
    frmMain* window = program.start();
    const QString path = QDir(program.home()).filePath("other.tnx");
    QByteArray content = NewProjectFile;
    for (const QByteArrayList& change : changes)
        content.replace(change[0], change[1]);
    QVERIFY(FileBytes::Write(path, content));
    // The editor's configuration before the comparison, to show it stays unchanged.
    const ModuleConfiguration before = program.document().Edited();

    ScriptedDialogs dialogs;
    dialogs.answerPath(path);
    window->MenuItem(QStringLiteral("mnuFileConfronta"))->trigger();
    // Two requests: the file dialog and the message box.
    QCOMPARE(dialogs.requests().size(), 2);
    QCOMPARE(dialogs.requests().last().icon, icon);
    const QStringList lines = dialogs.messages().last().split(QStringLiteral("\r\n"));
    // The message names the file with native separators.
    const QString name = QDir::toNativeSeparators(path);
    if (first == 53)
        QCOMPARE(lines, (QStringList{program.texts().LocalText(53), name, "TipoIngresso=volt"}));
    else
        QCOMPARE(lines, QStringList{program.texts().LocalText(first).arg(name)} + differences);
    // Neither the configuration nor the modified flag changes.
    QVERIFY(program.document().Edited() == before);
    QVERIFY(!program.document().IsProjectModified());
}
