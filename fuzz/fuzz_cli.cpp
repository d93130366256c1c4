// tarnix2-cli's arguments: the input's lines, after the program's name.

#include "cli/CliOptions.h"

#include <QCoreApplication>

#include <cstdint>

// Each newline-separated piece of the input becomes one argument, so an empty input still yields
// one empty argument after the name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static and never deleted: QCoreApplication keeps a reference to argc and argv for its whole
    // life, and only one may exist per process.
    static int argc = 1;
    static char name[] = "tarnix2-cli";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* application = new QCoreApplication(argc, argv);
    (void)application;
    QStringList arguments{QStringLiteral("tarnix2-cli")};
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : input.split('\n'))
        arguments << QString::fromUtf8(line);
    (void)CliOptions::Parse(arguments);
    return 0;
}
