#pragma once

#include "utility/KsExport.h"

#include <QRect>

class QWidget;

// Twips (1440 to the logical inch) against pixels of the screen a widget is on, or
// of the primary screen: 15 twips to the pixel at 96 dpi.
class KSUTILITY_EXPORT TwipsScale {
public:
    static constexpr double TwipsPerInch = 1440.0;

    static double PerPixelX(const QWidget* widget = nullptr);
    static double PerPixelY(const QWidget* widget = nullptr);
    static int ToPixelsX(double twips, const QWidget* widget = nullptr);
    static int ToPixelsY(double twips, const QWidget* widget = nullptr);
    // A place and size given in twips.
    static QRect ToPixels(double left, double top, double width, double height,
                          const QWidget* widget = nullptr);
};
