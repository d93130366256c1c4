#include "app/Program.h"

#include "app/ToolkitTranslation.h"
#include "app/frmIcona.h"
#include "app/frmMain.h"
#include "app/modMain.h"
#include "exchange/ModuleExchange.h"
#include "utility/KsLog.h"

#include <QCoreApplication>

Program::Program() : Program(Options()) {}

Program::Program(const Options& options)
{
    AppState& app = App();
    app.LogEcho = options.logEcho;
    app.StartingUp = true;
    m_window = new frmMain;
    if (LoadSettings())
        m_window->SetComPort(app.ComPort);
    m_window->Exchange()->SetFastReplies(app.FastReplies);
    if (options.language)
        app.LanguageIndex = *options.language;
    ToolkitTranslation::Apply(app.LanguageIndex);
    m_window->InitMainWindow();
    m_window->show();
    app.StartingUp = false;
    app.ProjectModified = false;
    if (!options.projectFile.isEmpty() && m_window)
        m_window->OpenFile(options.projectFile);
}

Program::~Program()
{
    // Closing the window would save the settings: it is deleted instead.
    delete m_window.data();
    Release();
}

frmMain* Program::Window() const
{
    return m_window;
}

ctlR570_2* Program::Editor() const
{
    return m_window ? m_window->ModuleEditor() : nullptr;
}

ModuleExchange* Program::Exchange() const
{
    return m_window ? m_window->Exchange() : nullptr;
}

bool Program::Close()
{
    if (!m_window)
        return true;
    if (!m_window->close())
        return false;
    // The window deletes itself once its close event has returned.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return true;
}

void Program::Release()
{
    AppState& app = App();
    delete app.Log;
    app.Log = nullptr;
    app.LogEcho = nullptr;
    frmIcona::Destroy();
}
