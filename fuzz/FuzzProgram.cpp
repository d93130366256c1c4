#include "fuzz/FuzzProgram.h"

#include "app/Program.h"
#include "program/AppPaths.h"
#include "utility/DialogSeam.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

struct Started;
Started& started();

struct Started {
    Started()
    {
        qputenv("HOME", folder.path().toLocal8Bit());
        AppPaths::Override(folder.path(), QStringLiteral("Tarnix2"));
        DialogSeam::setResponder([](const DialogSeam::Request&) {
            DialogSeam::Answer answer;
            answer.button = QMessageBox::No;
            return answer;
        });
        program = new Program();
        // Nothing is torn down at exit (libFuzzer leaves through exit()), but the
        // scratch folder goes.
        std::atexit([] { QDir(started().folder.path()).removeRecursively(); });
    }

    static bool offscreen()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_LOGGING_RULES", "*=false");
        return true;
    }

    // Before the application is made.
    bool environment = offscreen();
    QTemporaryDir folder;
    // The application lives as long as the process: libFuzzer ends with exit().
    int argc = 1;
    char name[8] = "fuzzer";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    Program* program = nullptr;
};

Started& started()
{
    static Started* instance = new Started();
    return *instance;
}

} // namespace

namespace FuzzProgram {

ctlR570_2* Editor()
{
    return started().program->Editor();
}

QString File(const QString& name)
{
    return started().folder.filePath(name);
}

QString WriteFile(const QString& name, const char* data, size_t size)
{
    QString path = File(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(data, qint64(size)) != qint64(size))
        std::abort();
    return path;
}

} // namespace FuzzProgram
