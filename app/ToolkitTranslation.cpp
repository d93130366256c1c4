#include "app/ToolkitTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

// Language codes in the order of the program's language index.
const char* const Codes[] = {"it", "en", "de", "fr"};

// One translation at a time, for the life of the application.
std::unique_ptr<QTranslator> installed;

} // namespace

namespace ToolkitTranslation {

void Apply(int16_t languageIndex)
{
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (languageIndex < 0 || languageIndex >= int16_t(std::size(Codes)) || languageIndex == 1)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + QLatin1String(Codes[languageIndex]),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
}

} // namespace ToolkitTranslation
