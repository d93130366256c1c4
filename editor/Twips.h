#pragma once

#include <QRect>

// Layout positions and sizes are kept in twips (1/1440 inch): 15 twips are one
// pixel at 96 dpi, and the layout scales with the screen's logical dpi.
namespace Twips {

int ToPixels(int twips, qreal logicalDpi);
QRect ToPixels(int x, int y, int width, int height, qreal logicalDpi);

} // namespace Twips
