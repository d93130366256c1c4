#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

class QWidget;

// The editor's colours: captions, warnings, indicator dots and the manual
// output lamp.
namespace EditorColours {

inline const QColor Black(0, 0, 0);
inline const QColor Red(255, 0, 0);
inline const QColor DarkRed(192, 0, 0);
inline const QColor Grey(128, 128, 128);
inline const QColor Green(0, 255, 0);
inline const QColor White(255, 255, 255);

// A text colour of the design as shown on the background: itself on a light
// background; on a dark one (a dark desktop theme) black is the theme's text
// colour, and any other colour is lightened, its hue kept, until it reads as
// well as body text should (a contrast of 4.5 to 1).
QColor Readable(const QColor& design,
                const QColor& background = QGuiApplication::palette().color(QPalette::Window));

// Draws a caption's (or a frame's title's) text in a colour of the design, as
// Readable shows it.
void SetCaption(QWidget* caption, const QColor& design);

} // namespace EditorColours
