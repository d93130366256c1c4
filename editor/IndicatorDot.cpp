/*
 * Paints an antialiased, black-outlined circle filling the widget in its stored colour, repainting
 * only when SetColour changes that colour.
 */
#include "editor/IndicatorDot.h"

#include <QPainter>

IndicatorDot::IndicatorDot(const QColor& colour, QWidget* parent)
    : QWidget(parent), m_colour(colour)
{
}

void IndicatorDot::SetColour(const QColor& colour)
{
    if (colour == m_colour)
        return;
    m_colour = colour;
    update();
}

void IndicatorDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(m_colour);
    // The half-pixel inset keeps the one-pixel outline wholly inside the widget.
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
