#include "editor/EditorColours.h"

#include <QWidget>

#include <cmath>

namespace EditorColours {

namespace {

constexpr double ReadableContrast = 4.5;

// Relative luminance as the web's contrast rules define it.
double luminance(const QColor& colour)
{
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

QColor Readable(const QColor& design, const QColor& background)
{
    if (luminance(background) >= 0.18)
        return design;
    // The design's black is ordinary text: on a dark theme, the theme's own text
    // colour, not a grey that reads as disabled.
    if (design == Black) {
        const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
        if (contrast(text, background) >= ReadableContrast)
            return text;
    }
    // Mixed with white a tenth at a time: white itself always reads on a dark background.
    QColor shown = design;
    for (int step = 1; step <= 10 && contrast(shown, background) < ReadableContrast; ++step) {
        const double white = step / 10.0;
        shown = QColor::fromRgbF(float(design.redF() + (1 - design.redF()) * white),
                                 float(design.greenF() + (1 - design.greenF()) * white),
                                 float(design.blueF() + (1 - design.blueF()) * white));
    }
    return shown;
}

void SetCaption(QWidget* caption, const QColor& design)
{
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, Readable(design));
    caption->setPalette(palette);
}

} // namespace EditorColours
