#pragma once

#include "utility/KsExport.h"
#include "utility/KsTypes.h"

#include <QLocale>
#include <QObject>
#include <QString>

// The library-wide language of the library's own texts, one value per thread.
// Creating an InitDLL object sets it back to Italiano.
class KSUTILITY_EXPORT InitDLL : public QObject {
    Q_OBJECT
public:
    InitDLL();

    EnumLingue Lingua() const;
    void setLingua(const EnumLingue& lingua);

    static InitDLL& Default();

private:
    struct KeepLanguage {};
    explicit InitDLL(KeepLanguage) {}
};

// The library's own texts in the current thread's library language; "" for any
// other number or language.
enum TestoLibreriaNumero {
    TestoInformazioniSu = 0, // start of the About box caption
    TestoErrore = 1,         // title of the library's warning boxes
    TestoVersione = 2,       // word before a version number
    TestoColonnaData = 3,    // log window: date column header
    TestoColonnaLog = 4,     // log window: text column header
    TestoSvuotaLog = 5,      // log window: tooltip of the button that clears the list
    TestoChiudiLog = 6,      // log window: tooltip of the button that hides the window
    TestoAttenzione = 7,     // title of the rejected-number box
    TestoValoreErrato = 8,   // first line of the rejected-number box
    TestoEsempi = 9,         // the rejected-number box's examples heading
};
KSUTILITY_EXPORT QString TestoLibreria(int numero);

// Where dates and times are written in the current thread's library language:
// the default locale (the system's) when it speaks that language, so its own
// formats stay, otherwise the language's usual locale. Numbers keep the
// default locale.
KSUTILITY_EXPORT QLocale LocaleLingua();
