/*
 * Runs a throwaway PostgreSQL 15 cluster in a temporary folder for tests that need a database
 * server. start() hands the folder to the ordinary user, creates the cluster only when its data
 * folder is absent, and starts it with pg_ctl on a loopback port. stop() shuts it down in fast
 * mode, and the destructor calls stop(). Every server program goes through Run(), which spawns it
 * as the ordinary user and appends its output to a per-program log that becomes the error text on
 * failure. freeze() and requestWaiting() let a test suspend the server and see a request it has
 * not read.
 */
#include "support/PostgresServer.h"

#include "support/LocalTcp.h"
#include "support/OrdinaryUser.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn takes the environment explicitly, so the current process's environment is passed
// through.
extern char** environ;

namespace {

const QString Programs = QStringLiteral("/usr/lib/postgresql/15/bin/");

} // namespace

PostgresServer::PostgresServer() = default;

PostgresServer::~PostgresServer()
{
    stop();
}

QString PostgresServer::missing()
{
    // Only the presence of initdb is checked.
    return QFile::exists(Programs + QStringLiteral("initdb"))
               ? QString()
               : QStringLiteral("PostgreSQL 15 is not installed (package postgresql)");
}

QString PostgresServer::url() const
{
    return QStringLiteral("postgresql://tarnix@127.0.0.1:%1/postgres").arg(m_port);
}

bool PostgresServer::Run(const QString& program, const QStringList& arguments)
{
    // The command line is encoded here, outside the step; inside it, argv only points into these
    // buffers.
    QList<QByteArray> words{QFile::encodeName(Programs + program)};
    for (const QString& argument : arguments)
        words << QFile::encodeName(argument);
    const QByteArray log = QFile::encodeName(m_folder.filePath(program + QStringLiteral(".out")));
    const bool ran = OrdinaryUser::Run([&] {
        std::vector<char*> argv;
        for (QByteArray& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output goes to "<program>.out" in the folder. Appending keeps the text of
        // earlier runs of the same program, and standard error is then duplicated onto it.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.constData(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t child = -1;
        // argv.front() is an absolute path, so no PATH search is involved.
        const int spawned =
            posix_spawn(&child, argv.front(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return false;
        int status = 0;
        pid_t waited = -1;
        do
            waited = ::waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
        // Only a normal exit with status 0 succeeds; OrdinaryUser::Run passes that result on.
        return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    });
    if (!ran) {
        QFile out(QString::fromLocal8Bit(log));
        m_error =
            program + QStringLiteral(" failed: ") +
            (out.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(out.readAll()) : QString());
    }
    return ran;
}

bool PostgresServer::start()
{
    // The ordinary user owns the folder the cluster and its socket live in.
    if (::chown(QFile::encodeName(m_folder.path()), OrdinaryUser::Uid(), OrdinaryUser::Gid()) !=
        0) {
        m_error = QStringLiteral("cannot hand the folder to the ordinary user");
        return false;
    }
    const QString data = m_folder.filePath(QStringLiteral("data"));
    // An existing data folder, as on a second start(), skips initdb. Trust authentication admits
    // clients without a password, and --no-sync skips waiting for writes to reach the disk.
    if (!QFile::exists(data) &&
        !Run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("tarnix"),
              QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--no-sync")}))
        return false;
    // The port is chosen once and kept, so a restart after stop() serves the same url().
    if (!m_port)
        m_port = LocalTcp::FreePort();
    // -k puts the Unix socket in the temporary folder, which the ordinary user now owns.
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                                .arg(m_port)
                                .arg(m_folder.path());
    // -w makes pg_ctl return only once the server has finished starting.
    if (!Run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-l"),
              m_folder.filePath(QStringLiteral("server.log")), QStringLiteral("-o"), options,
              QStringLiteral("-w"), QStringLiteral("start")}))
        return false;
    m_running = true;
    return true;
}

bool PostgresServer::stop()
{
    if (!m_running)
        return true;
    // Cleared before stopping, so the destructor does not try again after a failed stop.
    m_running = false;
    return Run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), m_folder.filePath(QStringLiteral("data")),
                QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("-w"),
                QStringLiteral("stop")});
}

bool PostgresServer::freeze(bool frozen)
{
    // The server's first process is named on the first line of its pid file;
    // the others are its children.
    QFile pidFile(m_folder.filePath(QStringLiteral("data/postmaster.pid")));
    if (!m_running || !pidFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the server is not running");
        return false;
    }
    // The pid file's first line holds the server's process ID.
    const QByteArray server = pidFile.readLine().trimmed();
    // This file lists, separated by spaces, the child processes of the server's main thread.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(QString::fromLatin1(server)));
    if (!children.open(QIODevice::ReadOnly)) {
        m_error = children.errorString();
        return false;
    }
    QList<QByteArray> processes = children.readAll().simplified().split(' ');
    // The children first when stopping, so none answers after the server stops.
    processes.removeAll(QByteArray());
    if (frozen)
        processes.append(server);
    else
        processes.prepend(server);
    for (const QByteArray& process : std::as_const(processes))
        if (::kill(pid_t(process.toLong()), frozen ? SIGSTOP : SIGCONT) != 0) {
            m_error = QStringLiteral("cannot signal process %1").arg(QString::fromLatin1(process));
            return false;
        }
    return true;
}

bool PostgresServer::requestWaiting() const
{
    // The system's table of TCP sockets: the server's side of a connection, with
    // bytes in its receive queue.
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // Skips the header line.
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() < 5)
            continue;
        bool number = false;
        // Field 1 is the local address as HEXIP:HEXPORT; port 5432 appears as 1538. An unparsable
        // port leaves number false, so the row is skipped.
        const uint local = fields[1].split(':').value(1).toUInt(&number, 16);
        const uint unread = fields[4].split(':').value(1).toUInt(nullptr, 16);
        // A remote port of 0000 marks a listening socket rather than a connection. Field 4 is
        // tx_queue:rx_queue, so unread is the receive queue.
        if (number && local == m_port && fields[2].split(':').value(1) != "0000" && unread > 0)
            return true;
    }
    return false;
}
