#pragma once

#include <QColor>

// The editor's colours: captions, warnings, indicator dots and the manual
// output lamp.
namespace EditorColours {

inline const QColor Black(0, 0, 0);
inline const QColor Red(255, 0, 0);
inline const QColor DarkRed(192, 0, 0);
inline const QColor Grey(128, 128, 128);
inline const QColor Green(0, 255, 0);
inline const QColor White(255, 255, 255);

} // namespace EditorColours
