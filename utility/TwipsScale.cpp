/*
 * Converts twips to pixels with the logical dpi of a widget's screen. It falls back to the primary
 * screen, and to 96 dpi when there is no screen at all. The per-pixel factors divide 1440 by the
 * dpi, and the conversions divide by those factors and round.
 */
#include "utility/TwipsScale.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

constexpr double DefaultDpi = 96.0;

// A null widget, or a widget without a screen, falls back to the primary screen, which can itself
// be null.
const QScreen* screenOf(const QWidget* widget)
{
    if (widget && widget->screen())
        return widget->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

double TwipsScale::PerPixelX(const QWidget* widget)
{
    const QScreen* screen = screenOf(widget);
    return TwipsPerInch / (screen ? screen->logicalDotsPerInchX() : DefaultDpi);
}

double TwipsScale::PerPixelY(const QWidget* widget)
{
    const QScreen* screen = screenOf(widget);
    return TwipsPerInch / (screen ? screen->logicalDotsPerInchY() : DefaultDpi);
}

int TwipsScale::ToPixelsX(double twips, const QWidget* widget)
{
    // Example at 96 dpi: 1000 twips / 15 = 66.67, which rounds to 67 pixels.
    return int(std::lround(twips / PerPixelX(widget)));
}

int TwipsScale::ToPixelsY(double twips, const QWidget* widget)
{
    return int(std::lround(twips / PerPixelY(widget)));
}

QRect TwipsScale::ToPixels(double left, double top, double width, double height,
                           const QWidget* widget)
{
    // Both edges are rounded, so neighbouring controls keep their common edge.
    const int x = ToPixelsX(left, widget);
    const int y = ToPixelsY(top, widget);
    // Example at 15 twips to the pixel: left 30 and width 1000 give x 2, and a right edge of
    // lround(1030 / 15) − 1 = 68. The QRect corners are inclusive, so the width is 67.
    return QRect(QPoint(x, y),
                 QPoint(ToPixelsX(left + width, widget) - 1, ToPixelsY(top + height, widget) - 1));
}
