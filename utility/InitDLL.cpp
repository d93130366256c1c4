#include "utility/InitDLL.h"

#include "utility/KsLibrary.h"

namespace {
thread_local EnumLingue libraryLanguage = Italiano;
}

KS_REGISTER_CLASS(InitDLL)

InitDLL::InitDLL()
{
    libraryLanguage = Italiano;
}

EnumLingue InitDLL::Lingua() const
{
    return libraryLanguage;
}

void InitDLL::setLingua(const EnumLingue& lingua)
{
    libraryLanguage = lingua;
}

InitDLL& InitDLL::Default()
{
    static InitDLL instance{KeepLanguage{}};
    return instance;
}

QString TestoLibreria(int numero)
{
    static const char* const texts[][2] = {
        {" Informazioni su ", " About "},
        {"Errore!", "Error!"},
        {"Versione", "Version"},
    };
    const int language = libraryLanguage;
    if (numero < 0 || numero > 2 || language < 0 || language > 1)
        return QString();
    return QString::fromUtf8(texts[numero][language]);
}
