#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// A placeable Windows Metafile, played through libwmf onto a QPainter. Only the
// record kinds a page template needs are drawn: lines, rectangles, polygons,
// ellipses, arcs and text; a metafile that asks for bitmaps, raster operations
// or flood fills is refused when it is loaded.
class WmfPicture {
public:
    // Reads the file and plays it once to check it: false when it is missing,
    // unreadable, not a placeable metafile or uses a refused record kind.
    bool Load(const QString& path);
    bool IsLoaded() const { return !m_data.isEmpty(); }
    // The natural size in millimetres: the header's frame over its units per inch.
    QSizeF SizeMm() const { return m_sizeMm; }
    // Plays the picture so that the header's frame fills target (painter units).
    // False when the player fails.
    bool Draw(QPainter& painter, const QRectF& target) const;

private:
    QByteArray m_data;
    QSizeF m_sizeMm;
};
