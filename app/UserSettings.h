#pragma once

#include "app/RecentProjects.h"

#include <QString>

#include <cstdint>

class EventLog;
class ProgramTexts;

// The settings the user keeps from one run to the next: the language (held by
// the program's texts), the serial port, the working folder, fast replies and
// the recent projects. Read at start-up and saved when the main window closes.
class UserSettings {
public:
    // The language read goes to `texts`; a failed save is written to `log`.
    UserSettings(ProgramTexts& texts, EventLog& log) : m_texts(texts), m_log(log) {}

    // Reads the settings file; false when it could not be read (the user has
    // been told).
    bool LoadSettings();
    // Writes the settings in one replacement of the file; a failure leaves the
    // old file whole and is logged.
    void SaveSettings() const;

    void SetComPort(int16_t port) { m_comPort = port; }
    int16_t GetComPort() const { return m_comPort; }
    // The port the user chose in the settings dialog.
    void ChooseComPort(int16_t port)
    {
        m_comPort = port;
        m_comPortChosen = true;
    }
    // The port was read from the settings or chosen since; false while it is the
    // default of a first start.
    bool ComPortChosen() const { return m_comPortChosen; }
    const QString& WorkDir() const { return m_workDir; }
    void SetWorkDir(const QString& folder) { m_workDir = folder; }
    // Replies end as soon as they are complete ([LINK] FastReplies=1).
    bool FastReplies() const { return m_fastReplies; }
    void SetFastReplies(bool fast) { m_fastReplies = fast; }
    // The File menu's last projects ([RECENT]).
    RecentProjects& Recent() { return m_recent; }
    const RecentProjects& Recent() const { return m_recent; }

    // The path of a project never saved: the working folder and the language's
    // untitled name.
    QString UntitledPath() const;

private:
    ProgramTexts& m_texts;
    EventLog& m_log;
    int16_t m_comPort = 0;
    bool m_comPortChosen = false;
    QString m_workDir;
    bool m_fastReplies = false;
    RecentProjects m_recent;
};
