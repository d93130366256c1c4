/*
 * Builds the program's parts in member order, then the main window over them. The settings are
 * loaded before the window is initialised, so the port and the fast-reply choice are in place
 * first. The toolkit's translation follows the texts' language.
 */
#include "app/Program.h"

#include "app/ToolkitTranslation.h"
#include "app/frmIcona.h"
#include "app/frmMain.h"

#include <QCoreApplication>

Program::Program() : Program(Options()) {}

Program::Program(const Options& options)
{
    m_serial.setObjectName(QStringLiteral("MSComm"));
    m_window = new frmMain(m_texts, m_settings, m_document, m_log, m_serial, m_session);
    if (m_settings.LoadSettings())
        m_window->SetComPort(m_settings.GetComPort());
    m_line.Exchange().SetFastReplies(m_settings.FastReplies());
    ToolkitTranslation::Apply(m_texts.LanguageIndex());
    m_window->InitMainWindow();
    m_window->show();
    // A project named in the options opens only once the window is shown, through the same
    // OpenFile that File > Open uses.
    if (!options.projectFile.isEmpty() && m_window)
        m_window->OpenFile(options.projectFile);
}

Program::~Program()
{
    // Closing the window would save the settings: it is deleted instead.
    delete m_window.data();
    // The log is closed only after the window is deleted, so the log outlives the window.
    m_log.Close();
    frmIcona::Destroy();
}

frmMain* Program::Window() const
{
    return m_window;
}

ctlR570_2* Program::Editor() const
{
    return m_window ? m_window->ModuleEditor() : nullptr;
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
