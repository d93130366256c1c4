#pragma once

#include <QString>
#include <QTemporaryDir>

#include <cstdint>

// A real PostgreSQL server for one test: a cluster made with initdb in a
// temporary folder, run by an ordinary user (the server refuses root) on a free
// port of 127.0.0.1, its socket in that folder, stopped when done. Clients of the
// user "tarnix" need no password (the test's own cluster trusts them).
//
//     PostgresServer server;
//     QVERIFY2(server.start(), qPrintable(server.errorString()));
//     ... --record server.url() ...
class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Why the server cannot run on this machine, else empty.
    static QString missing();

    bool start();
    // A fast shutdown: clients are cut off.
    bool stop();
    // Stops (SIGSTOP) or resumes (SIGCONT) the server and each of its
    // processes: to a client, a stuck server or a network cut. Its connections
    // stay open; the system still takes what clients send.
    bool freeze(bool frozen);
    // Whether a client's request waits unread at the frozen server.
    bool requestWaiting() const;

    uint16_t port() const { return m_port; }
    // postgresql://tarnix@127.0.0.1:PORT/postgres
    QString url() const;
    QString errorString() const { return m_error; }

private:
    // Runs one of the server's programs as the ordinary user; false when it fails.
    bool Run(const QString& program, const QStringList& arguments);

    QTemporaryDir m_folder;
    uint16_t m_port = 0;
    bool m_running = false;
    QString m_error;
};
