#pragma once

#include "app/EventLog.h"
#include "app/ProgramTexts.h"
#include "program/ProjectDocument.h"
#include "app/UserSettings.h"

#include "exchange/ModuleLine.h"
#include "exchange/ModuleSession.h"
#include "link/SerialPortControl.h"
#include "program/ProgramSettings.h"

#include <QPointer>
#include <QString>

class ctlR570_2;
class frmMain;

// The program, built and taken down in one place: it owns the texts in the
// user's language, the settings, the event log, the project document and the
// line to the module (serial control, line, session), and hands them to the
// main window it makes. The window and the tests start the program through it.
class Program {
public:
    struct Options {
        // A project opened at start as File > Open opens it.
        QString projectFile;
    };

    explicit Program(const Options& options);
    Program();
    // Whatever is still up goes, the settings untouched (a closed window has
    // saved them already).
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // None once the window has closed.
    frmMain* Window() const;
    ctlR570_2* Editor() const;

    ProgramTexts& Texts() { return m_texts; }
    UserSettings& Settings() { return m_settings; }
    ProjectDocument& Document() { return m_document; }
    EventLog& Log() { return m_log; }
    ModuleSession& Session() { return m_session; }

    // Closes the main window as File > Exit does (the questions, the settings
    // saved); true when it closed.
    bool Close();

private:
    ProgramTexts m_texts;
    EventLog m_log;
    // The line to the module: the serial control, the one line over it and the
    // window's session of download and upload over that.
    SerialPortControl m_serial{nullptr, ProgramSettings::PortMap()};
    ModuleLine m_line{&m_serial, 0};
    ModuleSession m_session{m_line.Exchange()};
    UserSettings m_settings{m_texts, m_log};
    ProjectDocument m_document;
    QPointer<frmMain> m_window;
};
