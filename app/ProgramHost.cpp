/*
 * Answers the editor's, report's and trend's questions by forwarding them to the program's texts,
 * log, project document and paths, and to the frmIcona instance for the model name, caption,
 * report template and title offset. Configuration and FinishEdit consult the main window's current
 * editor when a window was given.
 */
#include "app/ProgramHost.h"

#include "app/EventLog.h"
#include "app/ProgramTexts.h"
#include "program/ProjectDocument.h"
#include "app/frmIcona.h"
#include "app/frmMain.h"
#include "editor/ctlR570_2.h"
#include "program/AppPaths.h"

QString ProgramHost::Text(int id) const
{
    return m_texts.LocalText(id);
}

void ProgramHost::Log(const QString& text)
{
    m_log.LogText(text);
}

QString ProgramHost::ModelName() const
{
    return frmIcona::Instance().lblModulo();
}

void ProgramHost::Localize(QWidget* form) const
{
    m_texts.LocalizeForm(form);
}

QString ProgramHost::ProgramFile(const QString& name) const
{
    return AppPaths::ProgramFile(name);
}

QString ProgramHost::Caption() const
{
    return frmIcona::Instance().Caption();
}

QString ProgramHost::TemplateFile() const
{
    return frmIcona::Instance().lblFileReport();
}

QString ProgramHost::TitleOffset() const
{
    return frmIcona::Instance().lblOffsetRapportino();
}

QString ProgramHost::ProjectPath() const
{
    return m_document.GetCurrentProjectPath();
}

std::optional<ModuleConfiguration> ProgramHost::Configuration() const
{
    // Nothing to print before a module's editor has shown the document.
    if (!m_window || !m_window->CurrentEditor())
        return std::nullopt;
    return m_document.Edited();
}

bool ProgramHost::FinishEdit() const
{
    ctlR570_2* editor = m_window ? m_window->CurrentEditor() : nullptr;
    // With no window or no editor there is nothing to finish, so the answer is true; otherwise the
    // editor decides, and false tells the caller to stop.
    return !editor || editor->FinishEdit();
}
