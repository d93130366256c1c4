/*
 * Answers --version before anything else, then parses the command line and hands the Program the
 * optional project file as an absolute path. The Program is made after the application object and
 * lives on the stack until the event loop returns.
 */
#include "app/Program.h"
#include "app/frmAbout.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // Answered before the window system is reached, so it needs no display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            // Only argv is read here, so the version is printed even where no display can be
            // opened.
            std::printf("Tarnix2 %s\n", qPrintable(frmAbout::ProgramVersion()));
            return 0;
        }

    QApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("version"), QStringLiteral("Displays version information.")});
    parser.addPositionalArgument(QStringLiteral("FILE.tnx"),
                                 QStringLiteral("A project file opened at start."),
                                 QStringLiteral("[FILE.tnx]"));
    parser.process(application);

    Program::Options options;
    // Only the first positional argument is used; QFileInfo makes it absolute against the
    // directory the program was started in.
    if (!parser.positionalArguments().isEmpty())
        options.projectFile =
            QFileInfo(parser.positionalArguments().constFirst()).absoluteFilePath();
    Program program(options);
    return application.exec();
}
