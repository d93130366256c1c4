/*
 * Keeps the language of the library's own texts in a thread-local variable and turns it into those
 * texts and a locale for dates. InitDLL's accessors read and write that variable, and
 * TestoLibreria and LocaleLingua read it directly, so neither needs an InitDLL object.
 * Constructing an InitDLL resets the calling thread to Italiano, but Default builds its shared
 * instance through the private KeepLanguage constructor, so fetching it leaves the language alone.
 */
#include "utility/InitDLL.h"

#include "utility/KsLibrary.h"

#include <iterator>

namespace {
// Each thread starts at Italiano; setLingua in one thread changes no other thread.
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
    // Columns in the order of EnumLingue.
    static const char* const texts[][LibraryLanguageCount] = {
        {" Informazioni su ", " About ", " Info über ", " À propos de "},
        {"Errore!", "Error!", "Fehler!", "Erreur\u00a0!"},
        {"Versione", "Version", "Version", "Version"},
        {"Data", "Date", "Datum", "Date"},
        {"Log", "Log", "Protokoll", "Journal"},
        {"Svuota il log", "Clear the log", "Protokoll leeren", "Vider le journal"},
        {"Chiudi la finestra", "Close the window", "Fenster schließen", "Fermer la fenêtre"},
        {"Attenzione!", "Warning!", "Achtung!", "Attention\u00a0!"},
        {"Il valore digitato non è corretto!", "The value entered is not valid!",
         "Der eingegebene Wert ist ungültig!", "La valeur saisie n'est pas valable\u00a0!"},
        {"Esempi corretti:", "Valid examples:", "Gültige Beispiele:", "Exemples valables\u00a0:"},
    };
    const int language = libraryLanguage;
    // A row number or language outside the table gives an empty string instead of reading past it.
    if (numero < 0 || numero >= int(std::size(texts)) || language < 0 ||
        language >= LibraryLanguageCount)
        return QString();
    return QString::fromUtf8(texts[numero][language]);
}

QLocale LocaleLingua()
{
    // Columns in the order of EnumLingue.
    static constexpr QLocale::Language languages[] = {QLocale::Italian, QLocale::English,
                                                      QLocale::German, QLocale::French};
    const int language = libraryLanguage;
    if (language < 0 || language >= LibraryLanguageCount)
        return QLocale();
    const QLocale standing;
    // A default locale that already speaks the language is returned as is, so a Swiss-French
    // system with French selected keeps its own date formats.
    return standing.language() == languages[language] ? standing : QLocale(languages[language]);
}
