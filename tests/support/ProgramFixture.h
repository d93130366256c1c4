#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class EventLog;
class frmMain;
class ModuleSession;
class Program;
class ProgramTexts;
class ProjectDocument;
class UserSettings;

// Runs the program's start-up in a fresh folder of its own (settings and log go
// there, named Tarnix2.ini and Tarnix2.log) with a fresh home folder, and takes
// it down again at the end of a test.
class ProgramFixture {
public:
    ProgramFixture();
    ~ProgramFixture();

    // Bytes of the settings file before start-up.
    void writeSettings(const QByteArray& content);
    QByteArray settings() const;
    bool settingsExist() const;

    // Starts the program, opening a project at start when one is given.
    frmMain* start(const QString& projectFile = QString());
    frmMain* window() const;
    // What the program started last holds (only once it has started).
    ProgramTexts& texts() const;
    UserSettings& userSettings() const;
    ProjectDocument& document() const;
    EventLog& eventLog() const;
    ModuleSession& session() const;
    // Closes the main window; true when it closed.
    bool close();

    QString folder() const { return m_folder.path(); }
    QString home() const { return m_home.path(); }
    QString settingsFile() const;

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    std::unique_ptr<Program> m_program;
};
