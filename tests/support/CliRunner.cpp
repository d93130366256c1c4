/*
 * Runs tarnix2-cli as a child process from a temporary folder that holds its installed copy, with
 * a temporary home and no display. prepare() must succeed first: it installs the files and
 * overrides this process's program paths, so the test's own reads of settings and logs see the
 * same folder as the child. start() builds the environment and launches the process. run() blocks
 * for up to a minute, runServing() keeps an event loop turning so servers in the test process can
 * answer, and both hand the ended process to collect(), which turns it into a Run.
 */
#include "support/CliRunner.h"

#include "program/AppPaths.h"
#include "support/CliFolder.h"
#include "support/VirtualModule.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>

bool CliRunner::prepare()
{
    if (!CliFolder::Install(m_folder.path()).isEmpty())
        return false;
    AppPaths::Override(m_folder.path(), QStringLiteral("Tarnix2"));
    return true;
}

std::unique_ptr<QProcess> CliRunner::start(const QStringList& arguments, const QString& program,
                                           const QStringList& environment) const
{
    auto process = std::make_unique<QProcess>();
    // Starts from the test's own environment; the removals and fixed entries below come before the
    // caller's entries, so those can still override them.
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    // No screen at all: the program must not need one.
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        variables.remove(QString::fromLatin1(name));
    variables.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    variables.insert(QStringLiteral("HOME"), m_home.path());
    for (const QString& entry : environment)
        variables.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    process->setProcessEnvironment(variables);
    process->setWorkingDirectory(m_folder.path());
    process->start(program.isEmpty() ? path(QStringLiteral("tarnix2-cli")) : program, arguments);
    return process;
}

CliRunner::Run CliRunner::run(const QStringList& arguments, const QString& program,
                              const QStringList& environment) const
{
    std::unique_ptr<QProcess> process = start(arguments, program, environment);
    // The result is not checked here; a process still running after the minute is killed by
    // collect(), leaving status -1.
    process->waitForFinished(60000);
    return collect(*process);
}

CliRunner::Run CliRunner::runServing(const QStringList& arguments) const
{
    std::unique_ptr<QProcess> process = start(arguments);
    QEventLoop loop;
    // The loop ends on whichever comes first, the process finishing or the 60-second timer.
    QObject::connect(process.get(), &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    // A process that failed to start or has already ended sends no finished signal, so the loop
    // would wait out the whole minute.
    if (process->state() != QProcess::NotRunning)
        loop.exec();
    return collect(*process);
}

CliRunner::Run CliRunner::collect(QProcess& process)
{
    Run result;
    // Still running: killed, with status left at -1 and no output collected.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // A crash keeps status at -1, so callers tell crashes from exit codes.
    if (process.exitStatus() == QProcess::NormalExit)
        result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QByteArray CliRunner::readFile(const QString& name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void CliRunner::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QStringList CliRunner::writesReceived(VirtualModule& module)
{
    return module.writesReceived();
}
