#pragma once

#include "link/PortTable.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdint>

// Runs the virtual module (tools/virtual_module.c) on a fresh pseudo-terminal of its
// own for one test, and stops it again.
//
//     VirtualModule module({"--fault", "silent@3"});
//     QVERIFY2(module.start(), qPrintable(module.errorString()));
//     port.setPortName(module.path());        // or module.mapPort(7, settingsFile) for COM7
//
// Its options (see `r570uni2-sim --help`): --dip MASK, --firmware N,
// --offset N, --measured N, --input-fault, --register N=V, --fault KIND[@WHEN] with
// KIND silent, badcrc, exception, address, chunks, partial, unsolicited, flood,
// close or function3 and WHEN a request number from 1 or rN for requests starting
// at register N, --chunk-size N, --chunk-pause MS, --unsolicited-delay MS, and
// --baud N, which paces requests and replies like a real N-baud line.
// --verbose is always on: standardError() holds its frame trace.
class VirtualModule {
public:
    // False when the build has no virtual module (skip the test then).
    static bool isAvailable();

    explicit VirtualModule(const QStringList& arguments = {});
    ~VirtualModule();
    VirtualModule(const VirtualModule&) = delete;
    VirtualModule& operator=(const VirtualModule&) = delete;

    // Starts the module and waits up to 5 s for its pty path.
    bool start();
    // Stops the module (SIGTERM, then kill after 3 s).
    void stop();
    bool isRunning() const;

    // The pty the module plays on; "" before start().
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }
    // What the module has written on standard error so far, all the pipe holds at
    // the call: every request the module answered is there (wait with QTRY_* for
    // a line the module writes later).
    QString standardError();
    // The writes (function 6) the module has received so far, as its trace
    // shows them ("01 06 00 01 00 00 ...").
    QStringList writesReceived();

    // Maps the port number to this module in the [PORTS] section of the settings
    // file, as a technician would.
    bool mapPort(int16_t port, const QString& settingsFile) const;
    // The [PORTS] section of a settings file as a port map, read at each look-up.
    static PortTable::PortMap PortMapOf(const QString& settingsFile);

private:
    QStringList m_arguments;
    QProcess m_process;
    QString m_path;
    QString m_error;
    QByteArray m_stderr;
};
