#include "cli/Console.h"

#include <cstdio>
#include <unistd.h>

namespace Console {

namespace {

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
    write(stderr, line + QLatin1Char('\n'));
}

void ErrOverwrite(const QString& text)
{
    write(stderr, QLatin1Char('\r') + text);
}

bool ErrIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

} // namespace Console
