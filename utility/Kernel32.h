#pragma once

#include "utility/KsExport.h"

#include <QObject>

#include <cstdint>

// Blocking pauses of the calling thread.
class KSUTILITY_EXPORT Kernel32 : public QObject {
    Q_OBJECT
public:
    Kernel32() = default;

    // Suspends the calling thread for that many milliseconds; no event is processed
    // meanwhile. 0 or less returns at once.
    void Sleep(int32_t milliseconds) const;

    static Kernel32& Default();
};
