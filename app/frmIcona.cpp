/*
 * Builds the product's icon and logo by painting one picture in code, and keeps a single frmIcona
 * that Instance() creates on first call and Destroy() drops. drawModule paints on a 32-unit grid
 * scaled to the requested size, so one drawing serves 16, 32 and 48 pixels; the icon holds all
 * three sizes and the logo the 48-pixel one.
 */
#include "app/frmIcona.h"

#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace {
// A function-local static holder: after Destroy() resets it, the next Instance() builds a fresh
// frmIcona.
std::unique_ptr<frmIcona>& instance()
{
    static std::unique_ptr<frmIcona> current;
    return current;
}

// The product picture: a DIN-rail module with its terminal rows and a signal trace.
QPixmap drawModule(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Example: size 48 gives s = 1.5, so the 18×28 body at (7, 2) covers 27×42 pixels.
    const qreal s = size / 32.0;
    p.scale(s, s);
    p.setPen(QPen(QColor(30, 40, 60), 1.2));
    p.setBrush(QColor(70, 110, 170));
    p.drawRoundedRect(QRectF(7, 2, 18, 28), 2, 2);
    p.setBrush(QColor(230, 230, 230));
    // Three terminals along the top and three along the bottom, at x = 9, 14 and 19, each 4 units
    // wide.
    for (int i = 0; i < 3; ++i) {
        p.drawRect(QRectF(9 + i * 5, 3.5, 4, 3));
        p.drawRect(QRectF(9 + i * 5, 25.5, 4, 3));
    }
    p.setBrush(QColor(250, 250, 240));
    p.drawRect(QRectF(9.5, 9, 13, 13));
    QPainterPath trace;
    trace.moveTo(10.5, 18);
    trace.cubicTo(13, 10, 15, 10, 16, 15.5);
    trace.cubicTo(17, 21, 19, 21, 21.5, 12);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 40, 40), 1.4));
    p.drawPath(trace);
    return pixmap;
}
} // namespace

frmIcona::frmIcona()
{
    for (int size : {16, 32, 48})
        m_icon.addPixmap(drawModule(size));
    m_logo = drawModule(48);
}

frmIcona& frmIcona::Instance()
{
    if (!instance())
        instance().reset(new frmIcona);
    return *instance();
}

void frmIcona::Destroy()
{
    instance().reset();
}
