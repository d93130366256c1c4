#include "editor/Twips.h"

#include <QtMath>

int Twips::ToPixels(int twips, qreal logicalDpi)
{
    return qRound(twips * logicalDpi / 1440.0);
}

QRect Twips::ToPixels(int x, int y, int width, int height, qreal logicalDpi)
{
    const int left = ToPixels(x, logicalDpi);
    const int top = ToPixels(y, logicalDpi);
    // Both edges are rounded, so neighbouring controls keep their common edge.
    return QRect(QPoint(left, top),
                 QPoint(ToPixels(x + width, logicalDpi) - 1, ToPixels(y + height, logicalDpi) - 1));
}
