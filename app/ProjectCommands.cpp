// The project commands of the main window: New, Open, Save and Save As, and the
// two procedures that move a project between the editor and a file.

#include "app/frmMain.h"
#include "app/modMain.h"
#include "editor/ctlR570_2.h"
#include "model/ProjectFile.h"
#include "utility/DialogSeam.h"
#include "utility/Ini.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString FileFilter = QStringLiteral("File tnx (*.tnx)");
const QString FileExtension = QStringLiteral(".tnx");

QString productTitle()
{
    return QStringLiteral("Tarnix2");
}

bool isUntitled()
{
    return GetCurrentProjectPath().compare(UntitledPath(), Qt::CaseInsensitive) == 0;
}

} // namespace

bool frmMain::AskBeforeReplacing()
{
    if (!IsProjectModified())
        return true;
    const auto answer =
        DialogSeam::message(this, QMessageBox::NoIcon, productTitle(), LocalText(55),
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;
    // The project is replaced only once it is safely saved.
    const SaveOutcome outcome = Save();
    if (outcome == SaveOutcome::Failed)
        DialogSeam::message(this, QMessageBox::Warning, productTitle(), LocalText(60));
    return outcome == SaveOutcome::Saved;
}

void frmMain::New()
{
    if (!AskBeforeReplacing())
        return;
    SetCurrentProjectPath(UntitledPath());
    if (m_current)
        m_current->Nuovo();
    SetProjectModified(false);
}

void frmMain::Open()
{
    if (!AskBeforeReplacing())
        return;
    const QString path = DialogSeam::openFileName(this, QString(), App().WorkDir, FileFilter);
    if (!path.isEmpty())
        OpenFile(path);
}

bool frmMain::OpenFile(const QString& path)
{
    QString refused;
    if (OpenProject(path, &refused))
        return true;
    // The key and the value that were refused, for the technician to mend.
    QString text = LocalText(53) + QStringLiteral("\r\n") + QDir::toNativeSeparators(path);
    if (!refused.isEmpty())
        text += QStringLiteral("\r\n") + refused;
    DialogSeam::message(this, QMessageBox::Warning, productTitle(), text);
    return false;
}

void frmMain::OpenRecent(const QString& path)
{
    if (!AskBeforeReplacing())
        return;
    if (!ProjectFileExists(path)) {
        App().Recent.Remove(path);
        ShowRecentProjects();
        DialogSeam::message(this, QMessageBox::Warning, productTitle(),
                            LocalText(98) + QStringLiteral("\r\n") +
                                QDir::toNativeSeparators(path));
        return;
    }
    OpenFile(path);
}

frmMain::SaveOutcome frmMain::Save()
{
    if (!EditFinished())
        return SaveOutcome::Cancelled;
    if (isUntitled())
        return SaveWithDialog(GetCurrentProjectPath());
    return SaveProject(GetCurrentProjectPath()) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

frmMain::SaveOutcome frmMain::SaveAs()
{
    if (!EditFinished())
        return SaveOutcome::Cancelled;
    const QString current = GetCurrentProjectPath();
    return SaveWithDialog(current.isEmpty() ? LocalText(54) : current);
}

frmMain::SaveOutcome frmMain::SaveWithDialog(const QString& presetName)
{
    const QString preset =
        QFileInfo(presetName).isAbsolute() ? presetName : QDir(App().WorkDir).filePath(presetName);
    QString path = DialogSeam::saveFileName(this, QString(), preset, FileFilter);
    if (path.isEmpty())
        return SaveOutcome::Cancelled;
    // So that the Open dialog's filter finds the file again.
    if (QFileInfo(path).suffix().isEmpty())
        path += FileExtension;
    if (ProjectFileExists(path) &&
        DialogSeam::message(this, QMessageBox::NoIcon, productTitle(), LocalText(81),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return SaveOutcome::Cancelled;
    return SaveProject(path) ? SaveOutcome::Saved : SaveOutcome::Failed;
}

bool frmMain::OpenProject(const QString& path, QString* refused)
{
    Ini ini;
    ini.setFile(path);
    ini.setSezione(QStringLiteral("GENERALE"));
    ctlR570_2* editor = CreateModuleEditor(ini.LeggiChiave(QStringLiteral("NomeModulo")));
    if (!editor) {
        LogText(LocalText(53));
        return false;
    }
    m_current = editor;
    // The whole file is read before the editor shows any of it: a file refused
    // half-way leaves the editor as it was.
    const ProjectFile::Reading reading = ProjectFile::Read(path, editor->Configuration());
    if (!reading.configuration) {
        LogText(LocalText(53));
        if (refused && !reading.key.isEmpty())
            *refused = reading.key + QLatin1Char('=') + reading.value;
        return false;
    }
    editor->Show(*reading.configuration);
    LogText(LocalText(51));
    // What the editor did to show the file is no change of the user's.
    SetProjectModified(false);
    SetCurrentProjectPath(path);
    App().Recent.Add(path);
    ShowRecentProjects();
    return true;
}

bool frmMain::SaveProject(const QString& path)
{
    ctlR570_2* editor = m_current;
    if (!editor || !editor->Salva(path)) {
        LogText(LocalText(60));
        return false;
    }
    LogText(LocalText(52));
    SetCurrentProjectPath(path);
    SetProjectModified(false);
    App().Recent.Add(path);
    ShowRecentProjects();
    return true;
}

bool frmMain::EditFinished() const
{
    return !m_current || m_current->FinishEdit();
}

bool frmMain::ProjectFileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}
