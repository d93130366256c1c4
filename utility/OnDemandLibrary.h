#pragma once

#include "utility/KsExport.h"

#include <QString>

// A library that ships in this library's own folder and is loaded only when a
// caller first needs it: a program that never does loads neither it nor what it
// links (the SMB client, the print system, Qt GUI), and starts that much sooner.
// A library once loaded stays loaded, as the code it holds may still run.
class KSUTILITY_EXPORT OnDemandLibrary {
public:
    // The folder this library was loaded from: beside the programs in the build
    // folder, the program's own library folder when installed.
    static QString Folder();
    // The function symbol of the library fileName of Folder(), loaded on first
    // use; null when either cannot be found, with the loader's reason in error.
    static QFunctionPointer Resolve(const QString& fileName, const char* symbol,
                                    QString* error = nullptr);
    // Loads the library fileName of Folder() for what it does as it loads (a
    // library that registers its classes); false with the loader's reason in error.
    static bool Load(const QString& fileName, QString* error = nullptr);
};
