#include "cli/Console.h"

#include <QMutex>

#include <cstdio>
#include <unistd.h>

namespace Console {

namespace {

// A progress line is left open for the next figure to overwrite.
bool errLineOpen = false;
// The stations of a batch write from threads of their own: one line at a time.
QRecursiveMutex lines;

void write(std::FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

void Out(const QString& line)
{
    const QMutexLocker locked(&lines);
    write(stdout, line + QLatin1Char('\n'));
}

void Err(const QString& line)
{
    const QMutexLocker locked(&lines);
    // A message starts on a line of its own, never after or over a progress figure.
    ErrEndLine();
    write(stderr, line + QLatin1Char('\n'));
}

void ErrFile(const QString& path, const QString& text)
{
    Err(path + QStringLiteral(": ") + text);
}

void ErrOverwrite(const QString& text)
{
    const QMutexLocker locked(&lines);
    write(stderr, QLatin1Char('\r') + text);
    errLineOpen = true;
}

void ErrEndLine()
{
    const QMutexLocker locked(&lines);
    if (!errLineOpen)
        return;
    errLineOpen = false;
    write(stderr, QStringLiteral("\n"));
}

bool ErrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

} // namespace Console
