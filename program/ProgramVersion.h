#pragma once

#include <QString>

// The program's version, "major.minor.patch", as the build sets it.
inline QString ProgramVersionText()
{
    return QStringLiteral("%1.%2.%3")
        .arg(TARNIX2_VERSION_MAJOR)
        .arg(TARNIX2_VERSION_MINOR)
        .arg(TARNIX2_VERSION_PATCH);
}
