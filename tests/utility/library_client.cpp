// A program that links the library alone, not its forms part, as an outside
// client would. It asks the factory for each form class and for one class of the
// library itself, and prints a line for each: the name asked and the class made
// ("none" for nothing), between two lines that say whether the forms part was
// loaded. With --core it runs on a QCoreApplication, which has no widgets.
#include "utility/KsLibrary.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <memory>

namespace {

bool formsLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libKestraUtility20Forms");
}

} // namespace

int main(int argc, char* argv[])
{
    const bool core = argc > 1 && qstrcmp(argv[1], "--core") == 0;
    const std::unique_ptr<QCoreApplication> application =
        core ? std::make_unique<QCoreApplication>(argc, argv)
             : std::make_unique<QApplication>(argc, argv);
    std::printf("forms loaded: %s\n", formsLoaded() ? "yes" : "no");
    for (const char* name : {"clsSysTray", "KsLV", "Resize", "BrowseFolder", "KsForm", "KsByte"}) {
        const std::unique_ptr<QObject> object(KsLibrary::CreateObject(QString::fromLatin1(name)));
        std::printf("%s %s\n", name, object ? object->metaObject()->className() : "none");
    }
    std::printf("forms loaded: %s\n", formsLoaded() ? "yes" : "no");
    return 0;
}
