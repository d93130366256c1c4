/*
 * Stops a child process by asking it to terminate first, and kills it when it has not ended within
 * three seconds.
 */
#include "support/ChildProcess.h"

#include <QProcess>

void ChildProcess::Stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}
