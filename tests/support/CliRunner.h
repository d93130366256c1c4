#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class VirtualModule;

// tarnix2-cli run as a technician runs it: copied with its library and pictures
// into a folder of its own (its settings and log beside it, found as the program
// finds them), with no screen, the C.UTF-8 locale and a home folder of its own.
class CliRunner {
public:
    struct Run {
        int status = -1; // -1: killed, crashed or still running after a minute
        QString out;
        QString err;
    };

    // Copies the program into the folder and points the program's paths there;
    // false when the build has no tarnix2-cli.
    bool prepare();

    // The program, or another one (empty: tarnix2-cli) in the program's
    // environment, changed by `environment` (NAME=VALUE entries).
    std::unique_ptr<QProcess> start(const QStringList& arguments,
                                    const QString& program = QString(),
                                    const QStringList& environment = {}) const;
    Run run(const QStringList& arguments, const QString& program = QString(),
            const QStringList& environment = {}) const;
    // run() with the event loop going meanwhile, for servers of the test's own.
    Run runServing(const QStringList& arguments) const;

    QString folder() const { return m_folder.path(); }
    QString home() const { return m_home.path(); }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QByteArray readFile(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;

    // The writes (function 6) the module has received, as its trace shows them.
    static QStringList writesReceived(VirtualModule& module);

private:
    // The result of a process that has ended; killed when it has not.
    static Run collect(QProcess& process);

    QTemporaryDir m_folder;
    QTemporaryDir m_home;
};
