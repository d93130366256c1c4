#pragma once

#include "utility/KsExport.h"
#include "utility/KsTypes.h"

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

// The library's own texts (0 About caption start, 1 error title, 2 "Version")
// in the current thread's library language; "" for any other number or language.
KSUTILITY_EXPORT QString TestoLibreria(int numero);
