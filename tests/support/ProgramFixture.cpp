/*
 * Gives each test a program instance isolated in two temporary folders. The constructor points
 * HOME and the application paths at them, start builds the Program, and the accessors pass
 * straight through to it. The destructor closes the program and then puts HOME and the paths back.
 * Every accessor except window and close dereferences the program, so start must have run first.
 */
#include "support/ProgramFixture.h"

#include "app/Program.h"
#include "app/frmMain.h"
#include "program/ProjectDocument.h"
#include "program/AppPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QTest>

ProgramFixture::ProgramFixture() : m_oldHome(qgetenv("HOME"))
{
    qputenv("HOME", m_home.path().toLocal8Bit());
    AppPaths::Override(m_folder.path(), QStringLiteral("Tarnix2"));
}

ProgramFixture::~ProgramFixture()
{
    if (window()) {
        // Whatever the test left unsaved goes without the question.
        document().Replace(document().Edited());
        close();
    }
    // The program is destroyed while the overridden paths and HOME still stand; only after that
    // are they cleared.
    m_program.reset();
    AppPaths::Override(QString(), QString());
    qputenv("HOME", m_oldHome);
}

QString ProgramFixture::settingsFile() const
{
    return m_folder.filePath(QStringLiteral("Tarnix2.ini"));
}

void ProgramFixture::writeSettings(const QByteArray& content)
{
    QFile file(settingsFile());
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

QByteArray ProgramFixture::settings() const
{
    QFile file(settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ProgramFixture::settingsExist() const
{
    return QFile::exists(settingsFile());
}

frmMain* ProgramFixture::start(const QString& projectFile)
{
    Program::Options options;
    options.projectFile = projectFile;
    // A second call replaces the running program: the new one is built first and the previous one
    // is destroyed on assignment.
    m_program = std::make_unique<Program>(options);
    return m_program->Window();
}

frmMain* ProgramFixture::window() const
{
    return m_program ? m_program->Window() : nullptr;
}

ProgramTexts& ProgramFixture::texts() const
{
    return m_program->Texts();
}

UserSettings& ProgramFixture::userSettings() const
{
    return m_program->Settings();
}

ProjectDocument& ProgramFixture::document() const
{
    return m_program->Document();
}

EventLog& ProgramFixture::eventLog() const
{
    return m_program->Log();
}

ModuleSession& ProgramFixture::session() const
{
    return m_program->Session();
}

bool ProgramFixture::close()
{
    // With no program started there is nothing to close, so this counts as closed.
    return !m_program || m_program->Close();
}
