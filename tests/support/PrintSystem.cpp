/*
 * Connects tests to a print system that runs outside the process and keeps its state as small
 * files in a folder fixed at build time. Use reads those files and points both this process and
 * its children at the server. Command and the queue helpers run the server's command-line tools,
 * and the job queries ask the server through the CUPS library. The library calls go to
 * CUPS_HTTP_DEFAULT, so they reach the server Use set only after Use has run. Printed needs no
 * server: it only looks at the PDF files under the folder's out subfolder.
 */
#include "support/PrintSystem.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cups/cups.h>

namespace PrintSystem {

namespace {

QString Folder()
{
    return QStringLiteral(TARNIX2_PRINT_SYSTEM);
}

// The file's whole content, trimmed; it is empty both when the file is missing and when it holds
// only blanks, so callers cannot tell those two apart.
QString ReadLine(const QString& name)
{
    QFile file(QDir(Folder()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

} // namespace

QString Use()
{
    // A non-empty unavailable file wins over the server file, so its reason is what the test
    // reports.
    const QString unavailable = ReadLine(QStringLiteral("unavailable"));
    if (!unavailable.isEmpty())
        return QStringLiteral("no print system: ") + unavailable;
    const QString server = ReadLine(QStringLiteral("server"));
    if (server.isEmpty())
        return QStringLiteral("the print system is not started (ctest starts it with the "
                              "fixture PrintSystem)");
    // The environment variable reaches commands started later, such as lpadmin from RemoveQueue.
    qputenv("CUPS_SERVER", server.toLocal8Bit());
    // The print system's library may have read the variable already.
    cupsSetServer(server.toLocal8Bit().constData());
    return QString();
}

QString Command(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished also returns false when the program could not be started, so a missing
    // program is reported as not ending as well.
    if (!process.waitForFinished(30000))
        return program + QStringLiteral(" did not end");
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return program + QStringLiteral(": ") + err;
    return QString();
}

QString AddQueue(const QString& name)
{
    return Command(QStringLiteral("bash"),
                   {QStringLiteral(TARNIX2_SOURCE_DIR "/tests/report/print_system.sh"),
                    QStringLiteral("queue"), Folder(), name});
}

QString RemoveQueue(const QString& name)
{
    return Command(QStringLiteral("lpadmin"), {QStringLiteral("-x"), name});
}

int PendingJobs(const QString& queue)
{
    cups_job_t* jobs = nullptr;
    // Zero for myjobs asks for every user's jobs, not only this process's; active jobs are those
    // pending, held or printing.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0,
                                   CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(count, jobs);
    return count;
}

QStringList PrintedJobs(const QString& queue)
{
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0,
                                   CUPS_WHICHJOBS_COMPLETED);
    QStringList titles;
    for (int i = 0; i < count; ++i)
        titles << QString::fromUtf8(jobs[i].title);
    cupsFreeJobs(count, jobs);
    return titles;
}

bool WaitUntilIdle(const QString& queue)
{
    const QDeadlineTimer deadline(60000);
    // Polls the server every 100 ms; a queue found empty on the first look returns true at once.
    while (PendingJobs(queue) > 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

QStringList Printed(const QString& prefix)
{
    QStringList files;
    // Searches the out subfolder and all its subfolders for names matching prefix followed by
    // anything; sorting by full path makes the order repeatable.
    QDirIterator it(QDir(Folder()).filePath(QStringLiteral("out")), {prefix + QLatin1Char('*')},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

} // namespace PrintSystem
