/*
 * Draws one DIP switch, pixel by pixel, in a two-colour image.
 */
#include "editor/DipPicture.h"

QImage DipPicture::Make(bool on)
{
    constexpr uint black = 0;
    constexpr uint white = 1;
    QImage image(Width, Height, QImage::Format_Mono);
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // Index 0 is black in the colour table, so filling with 0 paints the 2-pixel margin black
    // before the outline is drawn.
    image.fill(black);
    const int leverTop = on ? 3 : 19;
    const int leverBottom = on ? 13 : 28;
    // The outline fills x 2..13, y 2..29; the lever lies inside its 1-pixel edge.
    for (int y = 2; y <= 29; ++y) {
        for (int x = 2; x <= 13; ++x) {
            const bool lever = x >= 3 && x <= 12 && y >= leverTop && y <= leverBottom;
            image.setPixel(x, y, lever ? black : white);
        }
    }
    return image;
}
