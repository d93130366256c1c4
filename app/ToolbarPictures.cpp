/*
 * Draws the toolbar icons in code, each on a 16 x 16 transparent pixmap. picture() sets up an
 * antialiased painter with a dark 1-pixel pen and hands it to a drawing callback. arrow() draws
 * the shape shared by the upload and download icons. ToolbarPictures gathers every icon into a
 * hash under the key the main window asks for.
 */
#include "app/ToolbarPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace {

QIcon picture(const std::function<void(QPainter&)>& draw)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap holds undefined pixels; the transparent fill lets the toolbar background show
    // wherever nothing is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Most coordinates end in .5, which puts a 1-pixel stroke on pixel centres so antialiasing
    // keeps it sharp. For example, a rectangle edge at 1.5 covers exactly pixel column 1.
    p.setPen(QPen(QColor(40, 40, 40), 1));
    draw(p);
    return QIcon(pixmap);
}

// With down true the arrow is green and points down; with down false it is blue and points up.
// Both sit above the same grey bar at y 13 to 15.
void arrow(QPainter& p, bool down)
{
    QPainterPath path;
    if (down) {
        // The shaft runs from x 6 to 10; the head widens to x 3 to 13 and ends in a tip at (8,
        // 12). The up branch mirrors this, with its tip at (8, 1.5).
        path.moveTo(6, 1.5);
        path.lineTo(10, 1.5);
        path.lineTo(10, 7);
        path.lineTo(13, 7);
        path.lineTo(8, 12);
        path.lineTo(3, 7);
        path.lineTo(6, 7);
    } else {
        path.moveTo(6, 12);
        path.lineTo(10, 12);
        path.lineTo(10, 6.5);
        path.lineTo(13, 6.5);
        path.lineTo(8, 1.5);
        path.lineTo(3, 6.5);
        path.lineTo(6, 6.5);
    }
    // Closing the path joins the last point back to the first, so the brush fills the whole
    // outline.
    path.closeSubpath();
    p.setBrush(down ? QColor(40, 150, 60) : QColor(40, 90, 190));
    p.drawPath(path);
    // The brush changes before the bar so the bar is grey whichever way the arrow points.
    p.setBrush(QColor(120, 120, 120));
    p.drawRect(QRectF(2.5, 13, 11, 2));
}

} // namespace

QHash<QString, QIcon> ToolbarPictures()
{
    QHash<QString, QIcon> pictures;
    // A page outline with its top right corner cut from (10, 1.5) to (13.5, 5); the two lines
    // below draw the fold.
    pictures.insert("New", picture([](QPainter& p) {
                        p.setBrush(Qt::white);
                        QPainterPath page;
                        page.moveTo(3.5, 1.5);
                        page.lineTo(10, 1.5);
                        page.lineTo(13.5, 5);
                        page.lineTo(13.5, 14.5);
                        page.lineTo(3.5, 14.5);
                        page.closeSubpath();
                        p.drawPath(page);
                        p.drawLine(QPointF(10, 1.5), QPointF(10, 5));
                        p.drawLine(QPointF(10, 5), QPointF(13.5, 5));
                    }));
    // The lighter flap is drawn after the back, because later shapes paint over earlier ones.
    pictures.insert("Open", picture([](QPainter& p) {
                        p.setBrush(QColor(230, 190, 80));
                        p.drawRect(QRectF(1.5, 4.5, 12, 9));
                        p.setBrush(QColor(250, 220, 120));
                        QPainterPath flap;
                        flap.moveTo(1.5, 13.5);
                        flap.lineTo(4.5, 7.5);
                        flap.lineTo(15, 7.5);
                        flap.lineTo(13.5, 13.5);
                        flap.closeSubpath();
                        p.drawPath(flap);
                    }));
    // A dark square with a white rectangle at the top and a grey one at the bottom.
    pictures.insert("Save", picture([](QPainter& p) {
                        p.setBrush(QColor(60, 80, 150));
                        p.drawRect(QRectF(1.5, 1.5, 13, 13));
                        p.setBrush(Qt::white);
                        p.drawRect(QRectF(4, 1.5, 8, 5));
                        p.setBrush(QColor(200, 200, 200));
                        p.drawRect(QRectF(4, 9.5, 8, 5));
                    }));
    pictures.insert("Print", picture([](QPainter& p) {
                        p.setBrush(Qt::white);
                        p.drawRect(QRectF(4.5, 1.5, 7, 5));
                        p.setBrush(QColor(170, 170, 170));
                        p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
                        p.setBrush(Qt::white);
                        p.drawRect(QRectF(4.5, 10.5, 7, 4));
                    }));
    // The key is "Dowload" exactly as the header lists it; a lookup must use that same string.
    pictures.insert("Dowload", picture([](QPainter& p) { arrow(p, true); }));
    pictures.insert("Upload", picture([](QPainter& p) { arrow(p, false); }));
    // Four white rectangles sit at x 3, 6, 9 and 12; even i puts one at y 8, odd i at y 5. For
    // example, i = 0 gives (3, 8) and i = 1 gives (6, 5).
    pictures.insert("DipCheck", picture([](QPainter& p) {
                        p.setBrush(QColor(200, 40, 40));
                        p.drawRect(QRectF(1.5, 3.5, 13, 9));
                        p.setBrush(Qt::white);
                        for (int i = 0; i < 4; ++i)
                            p.drawRect(QRectF(3 + i * 3, i % 2 ? 5 : 8, 2, 3));
                    }));
    pictures.insert("Exit", picture([](QPainter& p) {
                        p.setBrush(QColor(150, 110, 70));
                        p.drawRect(QRectF(2.5, 1.5, 8, 13));
                        // The pen changes to 2 pixels for the arrow only; each icon gets a new
                        // painter, so this pen does not carry over to other icons.
                        p.setPen(QPen(QColor(190, 30, 30), 2));
                        p.drawLine(QPointF(8, 8), QPointF(15, 8));
                        p.drawLine(QPointF(12, 5), QPointF(15, 8));
                        p.drawLine(QPointF(12, 11), QPointF(15, 8));
                    }));
    // Each call draws every icon again and returns a new hash.
    return pictures;
}
