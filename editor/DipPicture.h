#pragma once

#include <QImage>

// The picture of one DIP switch, 16 × 32 pixels, black and white: a 2-pixel
// black margin around a white switch outline of 12 × 28 pixels whose lever is a
// black block, in the upper part (image rows 3 to 13) when the switch is ON, in
// the lower part (rows 19 to 28) when it is OFF. The program's folder holds the
// same pictures as dipon.bmp and dipoff.bmp for the printed report.
namespace DipPicture {

constexpr int Width = 16;
constexpr int Height = 32;

QImage Make(bool on);

} // namespace DipPicture
