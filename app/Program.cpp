#include "app/Program.h"

#include "app/frmIcona.h"
#include "app/frmMain.h"
#include "app/modMain.h"
#include "utility/KsLog.h"

#include <QCoreApplication>

Program::Program() : Program(Options()) {}

Program::Program(const Options& options)
{
    App().LogEcho = options.logEcho;
    m_window = Main(options.language);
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
