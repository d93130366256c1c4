/*
 * Runs the mbpoll command-line Modbus master as a child process and interprets what it prints.
 * run() builds the fixed RTU command line, waits for the process and returns its exit code and
 * standard output. read() and write() call run() and judge its result from that output.
 */
#include "support/Mbpoll.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstdint>

QString Mbpoll::program()
{
    return QStandardPaths::findExecutable(QStringLiteral("mbpoll"));
}

Mbpoll::Run Mbpoll::run(const QString& port, const QStringList& options,
                        const QStringList& values)
{
    QProcess mbpoll;
    mbpoll.start(program(),
                 QStringList{"-m", "rtu", "-b", "9600", "-P", "none", "-a", "1", "-0", "-1", "-o",
                             "2"} +
                     options + QStringList{port} + values);
    if (!mbpoll.waitForFinished(10000)) {
        mbpoll.kill();
        mbpoll.waitForFinished();
    }
    Run run;
    // A process killed after the 10 s timeout does not end normally, so it reports -1 rather than
    // an exit code.
    run.exitCode = mbpoll.exitStatus() == QProcess::NormalExit ? mbpoll.exitCode() : -1;
    run.output = QString::fromLocal8Bit(mbpoll.readAllStandardOutput());
    return run;
}

QMap<int, int> Mbpoll::read(const QString& port, int first, int count)
{
    const Run run =
        Mbpoll::run(port, {"-r", QString::number(first), "-c", QString::number(count)});
    QMap<int, int> values;
    if (run.exitCode != 0)
        return values;
    static const QRegularExpression line(QStringLiteral("^\\[(\\d+)\\]:\\s+(-?\\d+)"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(run.output); it.hasNext();) {
        const auto match = it.next();
        // The cast folds a value printed as unsigned back into signed 16 bits: 65535 becomes -1.
        values.insert(match.captured(1).toInt(), int16_t(match.captured(2).toInt()));
    }
    return values;
}

bool Mbpoll::write(const QString& port, int reg, int value)
{
    const Run run = Mbpoll::run(port, {"-r", QString::number(reg)}, {QString::number(value)});
    // Success needs both a zero exit code and mbpoll's confirmation of the written register.
    return run.exitCode == 0 && run.output.contains(QStringLiteral("Written 1 references"));
}
