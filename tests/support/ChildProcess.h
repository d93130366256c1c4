#pragma once

class QProcess;

// The servers and stand-ins the tests start are asked to end first, so they can
// write what they hold; one that does not end in time is killed.
namespace ChildProcess {
void Stop(QProcess& process);
}
