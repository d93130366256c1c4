#include "support/CliRunner.h"

#include "support/VirtualModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

bool CliRunner::setUp()
{
    const QDir bin(QStringLiteral(TARNIX2_BIN_DIR));
    const QStringList files =
        bin.entryList({"tarnix2-cli", "libKestraUtility20.so*", "*.bmp", "*.wmf"}, QDir::Files);
    if (!files.contains(QStringLiteral("tarnix2-cli")))
        return false;
    for (const QString& name : files)
        if (!QFile::copy(bin.filePath(name), path(name)))
            return false;
    return QFile::setPermissions(path(QStringLiteral("tarnix2-cli")),
                                 QFile::permissions(bin.filePath(QStringLiteral("tarnix2-cli"))));
}

std::unique_ptr<QProcess> CliRunner::start(const QStringList& arguments) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(m_folder.path());
    process->start(path(QStringLiteral("tarnix2-cli")),
                   arguments + QStringList{QStringLiteral("--language"), QStringLiteral("en")});
    return process;
}

CliRunner::Run CliRunner::run(const QStringList& arguments) const
{
    const std::unique_ptr<QProcess> process = start(arguments);
    Run result;
    if (!process->waitForFinished(60000)) {
        process->kill();
        process->waitForFinished();
        return result;
    }
    if (process->exitStatus() == QProcess::NormalExit)
        result.status = process->exitCode();
    result.out = QString::fromUtf8(process->readAllStandardOutput());
    result.err = QString::fromUtf8(process->readAllStandardError());
    return result;
}

void CliRunner::writeFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(path(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QByteArray CliRunner::readFile(const QString& name) const
{
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList CliRunner::writesReceived(VirtualModule& module)
{
    // The module traces a request before it answers: by now the whole trace is in
    // the pipe, to be taken in by the event loop.
    for (qsizetype size = -1; size != module.standardError().size();) {
        size = module.standardError().size();
        QCoreApplication::processEvents();
    }
    QStringList writes;
    static const QRegularExpression write(QStringLiteral("^<- (01 06 .*)$"),
                                          QRegularExpression::MultilineOption);
    for (auto it = write.globalMatch(module.standardError()); it.hasNext();)
        writes << it.next().captured(1);
    return writes;
}
