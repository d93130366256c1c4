#include "cli/Console.h"

#include <cstdio>
#include <unistd.h>

namespace Console {

namespace {

// A progress line is left open for the next figure to overwrite.
bool errLineOpen = false;

void write(std::FILE* stream, const QString& text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

} // namespace

void Out(const QString& line)
{
    write(stdout, line + QLatin1Char('\n'));
}

void Err(const QString& line)
{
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
    write(stderr, QLatin1Char('\r') + text);
    errLineOpen = true;
}

void ErrEndLine()
{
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
