// The project commands of the main window: New, Open, Save and Save As, and the
// two procedures that move a project between the editor and a file.

#include "app/DifferenceMessage.h"
#include "app/EventLog.h"
#include "app/ProgramTexts.h"
#include "program/ProjectDocument.h"
#include "app/UserSettings.h"
#include "app/frmMain.h"
#include "editor/ctlR570_2.h"
#include "model/ProjectFile.h"
#include "utility/DialogSeam.h"
#include "utility/Ini.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The file dialogs' filter for projects, in the program's language.
constexpr int FileFilterText = 4455;
// Added by SaveWithDialog only when the chosen name has no suffix at all, so a name with some
// other extension is kept as typed.
const QString FileExtension = QStringLiteral(".tnx");

QString productTitle()
{
    return QStringLiteral("Tarnix2");
}

} // namespace

// Guards each command that replaces the project, and the caller goes on only on true. An
// unmodified project passes at once, No discards the changes, and Yes saves first.
bool frmMain::AskBeforeReplacing()
{
    if (!m_document.IsProjectModified())
        return true;
    const auto answer =
        DialogSeam::message(this, QMessageBox::NoIcon, productTitle(), m_texts.LocalText(55),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No)
        return true;
    // Any answer other than Yes or No, a closed dialog included, counts as Cancel.
    if (answer != QMessageBox::Yes)
        return false;
    // The project is replaced only once it is safely saved.
    return Save() == SaveOutcome::Saved;
}

void frmMain::New()
{
    if (!AskBeforeReplacing())
        return;
    // The path becomes the settings' untitled path, which Save recognises and turns into a dialog.
    // Before any project has created an editor, New only resets the path.
    SetCurrentProjectPath(m_settings.UntitledPath());
    if (m_current)
        m_current->Nuovo();
}

void frmMain::Open()
{
    if (!AskBeforeReplacing())
        return;
    // The question comes before the dialog, so a save made in answer to it stands even when the
    // dialog is then cancelled. An empty path means cancel.
    const QString path = DialogSeam::openFileName(this, QString(), m_settings.WorkDir(),
                                                  m_texts.LocalText(FileFilterText));
    if (!path.isEmpty())
        OpenFile(path);
}

// Returns whether the project opened. On failure a warning names the path and, when the reading
// named it, the refused key and value.
bool frmMain::OpenFile(const QString& path)
{
    QString refused;
    if (OpenProject(path, &refused))
        return true;
    DialogSeam::message(this, QMessageBox::Warning, productTitle(), OpenFailedText(path, refused));
    return false;
}

// Example: a refused "key=value" gives three lines: text 53, the path in native separators, then
// "key=value"; without it, only the first two.
QString frmMain::OpenFailedText(const QString& path, const QString& refused) const
{
    // The key and the value that were refused, for the technician to mend.
    QString text = m_texts.LocalText(53) + QStringLiteral("\r\n") + QDir::toNativeSeparators(path);
    if (!refused.isEmpty())
        text += QStringLiteral("\r\n") + refused;
    return text;
}

// Sets a project file against the editor's configuration without opening it. A missing editor, or
// an edit that cannot be finished, ends the command first.
void frmMain::CompareWithProject()
{
    if (!m_current || !EditFinished())
        return;
    const QString path = DialogSeam::openFileName(this, QString(), m_settings.WorkDir(),
                                                  m_texts.LocalText(FileFilterText));
    if (path.isEmpty())
        return;
    // Read over the editor's project, as Open reads it, into a value of its own.
    const ModuleConfiguration& edited = m_document.Edited();
    // The file's configuration comes back as a value of its own; nothing here writes to the
    // document or the editor.
    const ProjectFile::Reading reading = ProjectFile::Read(path, edited);
    if (!reading.configuration) {
        m_log.LogText(m_texts.LocalText(53));
        DialogSeam::message(
            this, QMessageBox::Warning, productTitle(),
            OpenFailedText(path, reading.key.isEmpty()
                                     ? QString()
                                     : reading.key + QLatin1Char('=') + reading.value));
        return;
    }
    const auto text = [this](int id) { return m_texts.LocalText(id); };
    const QString name = QDir::toNativeSeparators(path);
    // The editor's configuration is the first side and the file's the second, each with its own
    // presentation for units. Texts 123 and 124 take the file's native path as %1.
    DifferenceMessage::Show(this, ProjectFile::Differences(edited, *reading.configuration, text),
                            edited, *reading.configuration,
                            {text(123).arg(name), text(124).arg(name), text(125)}, text);
}

void frmMain::OpenRecent(const QString& path)
{
    if (!AskBeforeReplacing())
        return;
    // A recent entry whose file is gone is removed and the menu rebuilt before the warning, so it
    // cannot be picked again. The save question has already been asked by then.
    if (!ProjectFileExists(path)) {
        m_settings.Recent().Remove(path);
        ShowRecentProjects();
        DialogSeam::message(this, QMessageBox::Warning, productTitle(),
                            m_texts.LocalText(98) + QStringLiteral("\r\n") +
                                QDir::toNativeSeparators(path));
        return;
    }
    OpenFile(path);
}

// Callers such as AskBeforeReplacing go on only on Saved. A project still at the untitled path has
// never had a file, so it goes through the dialog as Save As does; the comparison ignores case.
frmMain::SaveOutcome frmMain::Save()
{
    if (!EditFinished())
        return SaveOutcome::Cancelled;
    const QString current = m_document.GetCurrentProjectPath();
    if (current.compare(m_settings.UntitledPath(), Qt::CaseInsensitive) == 0)
        return SaveWithDialog(current);
    return SaveShown(current);
}

frmMain::SaveOutcome frmMain::SaveAs()
{
    if (!EditFinished())
        return SaveOutcome::Cancelled;
    const QString current = m_document.GetCurrentProjectPath();
    // With no path at all, text 54 is offered as the file's name.
    return SaveWithDialog(current.isEmpty() ? m_texts.LocalText(54) : current);
}

frmMain::SaveOutcome frmMain::SaveWithDialog(const QString& presetName)
{
    // A relative preset, such as the untitled name, is placed in the working folder so the dialog
    // opens there; an absolute preset is kept as it is.
    const QString preset = QFileInfo(presetName).isAbsolute()
                               ? presetName
                               : QDir(m_settings.WorkDir()).filePath(presetName);
    QString path =
        DialogSeam::saveFileName(this, QString(), preset, m_texts.LocalText(FileFilterText));
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    // So that the Open dialog's filter finds the file again.
    if (QFileInfo(path).suffix().isEmpty())
        path += FileExtension;
    // Replacing an existing file asks first. Only Ok goes on; anything else saves nothing and
    // returns Cancelled.
    if (ProjectFileExists(path) &&
        DialogSeam::message(this, QMessageBox::NoIcon, productTitle(), m_texts.LocalText(81),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return SaveOutcome::Cancelled;
    return SaveShown(path);
}

frmMain::SaveOutcome frmMain::SaveShown(const QString& path)
{
    // On failure SaveProject has already logged it, and on success it has set the path, the saved
    // mark and the recent list. This method adds only the user's message.
    const ProjectFile::Saving saving = SaveProject(path);
    if (saving)
        return SaveOutcome::Saved;
    // Whoever pressed Save must not believe the work is saved: the title keeps
    // its mark and the message says where and why.
    QStringList lines{m_texts.LocalText(60), QDir::toNativeSeparators(path)};
    if (!saving.reason.isEmpty())
        lines.append(saving.reason);
    DialogSeam::message(this, QMessageBox::Warning, productTitle(),
                        lines.join(QStringLiteral("\r\n")));
    return SaveOutcome::Failed;
}

// Works in two steps: the module name in the GENERALE section picks the editor, then the whole
// configuration is read. refused may be null, and it is set only when the reading names the key it
// refused.
bool frmMain::OpenProject(const QString& path, QString* refused)
{
    Ini ini;
    ini.setFile(path);
    ini.setSezione(QStringLiteral("GENERALE"));
    ctlR570_2* editor = CreateModuleEditor(ini.LeggiChiave(QStringLiteral("NomeModulo")));
    if (!editor) {
        m_log.LogText(m_texts.LocalText(53));
        return false;
    }
    // The current editor is switched as soon as one is created, before the reading. A file refused
    // later still leaves this editor current.
    m_current = editor;
    // The whole file is read before the editor shows any of it: a file refused
    // half-way leaves the editor as it was.
    const ProjectFile::Reading reading = ProjectFile::Read(path, m_document.Edited());
    if (!reading.configuration) {
        m_log.LogText(m_texts.LocalText(53));
        if (refused && !reading.key.isEmpty())
            *refused = reading.key + QLatin1Char('=') + reading.value;
        return false;
    }
    // Only a complete reading reaches the editor. The log entry, the project's path and the recent
    // list follow it, and none of them change for a refused file.
    editor->Open(*reading.configuration);
    m_log.LogText(m_texts.LocalText(51));
    SetCurrentProjectPath(path);
    m_settings.Recent().Add(path);
    ShowRecentProjects();
    return true;
}

ProjectFile::Saving frmMain::SaveProject(const QString& path)
{
    // With no editor there is nothing to write, and a default Saving takes the place of the
    // result; the test below then picks the branch.
    ProjectFile::Saving saving =
        m_current ? ProjectFile::Write(m_document.Edited(), path) : ProjectFile::Saving{};
    if (!saving) {
        m_log.LogText(m_texts.LocalText(60) + QLatin1Char(' ') + QDir::toNativeSeparators(path) +
                      QStringLiteral(": ") + saving.reason);
        return saving;
    }
    m_log.LogText(m_texts.LocalText(52));
    SetCurrentProjectPath(path);
    // The saved mark is cleared only after a successful write. After a failure the document stays
    // modified, so AskBeforeReplacing asks again.
    m_document.MarkSaved();
    m_settings.Recent().Add(path);
    ShowRecentProjects();
    return saving;
}

// True when there is no editor. Otherwise the editor finishes the edit under way and may refuse,
// which cancels Save, Save As and the comparison with a project.
bool frmMain::EditFinished() const
{
    return !m_current || m_current->FinishEdit();
}

// Only a regular file counts, so a folder or a missing path gives false. The recent-list check and
// the replace question both depend on this.
bool frmMain::ProjectFileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}
