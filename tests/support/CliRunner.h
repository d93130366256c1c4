#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class VirtualModule;

// tarnix2-cli copied into a folder of its own, so its settings and log sit
// beside it, and run there as a technician runs it (English, UTF-8, no display).
class CliRunner {
public:
    struct Run {
        int status = -1; // -1: it did not end normally within a minute
        QString out;
        QString err;
    };

    // Copies the program and what it loads; false when the build has none.
    bool setUp();
    QString path(const QString& name) const { return m_folder.filePath(name); }
    std::unique_ptr<QProcess> start(const QStringList& arguments) const;
    Run run(const QStringList& arguments) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;
    QByteArray readFile(const QString& name) const;

    // The writes (function 6) the module has received, as its trace shows them.
    static QStringList writesReceived(VirtualModule& module);

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_home;
};
