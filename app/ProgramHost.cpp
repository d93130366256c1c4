#include "app/ProgramHost.h"

#include "app/AppPaths.h"
#include "app/frmIcona.h"
#include "app/modMain.h"

QString ProgramHost::Text(int id) const
{
    return LocalText(id);
}

void ProgramHost::Log(const QString& text)
{
    LogText(text);
}

void ProgramHost::MarkModified()
{
    SetProjectModified(true);
}

QString ProgramHost::ModelName() const
{
    return frmIcona::Instance().lblModulo();
}

void ProgramHost::Localize(QWidget* form) const
{
    LocalizeForm(form);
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
    return GetCurrentProjectPath();
}

const ctlR570_2* ProgramHost::Editor() const
{
    return App().CurrentModuleEditor;
}
