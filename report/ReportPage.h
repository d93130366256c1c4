#pragma once

#include "report/WmfPicture.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPaintDevice;
class QPainter;

// One page of the report while it is composed: texts and pictures placed in
// millimetres from the top-left corner of the printable area, with text widths
// measured in the fonts of the device the page is meant for. Nothing reaches a
// device until Render, so a page that fails half-way is simply dropped.
class ReportPage {
public:
    // device: where the page will be printed (its resolution decides the widths).
    explicit ReportPage(const QPaintDevice* device);

    // The font of the next texts: family, size and weight.
    QFont Font() const { return m_font; }
    void SetFont(const QFont& font) { m_font = font; }
    void SetFontSize(double points) { m_font.setPointSizeF(points); }
    void SetBold(bool bold) { m_font.setBold(bold); }

    // Printed width of text in the current font, in millimetres.
    double TextWidth(const QString& text) const;
    // text with the top-left corner of its line at (x, y) mm, in the current font.
    void Text(double x, double y, const QString& text);
    // A picture at its natural size (from its resolution) with its top-left corner at (x, y) mm.
    void Picture(double x, double y, const QImage& image);
    // A metafile at its natural size with its top-left corner at (x, y) mm.
    void Metafile(double x, double y, const WmfPicture& picture);

    // Draws everything on the painter's device; false when a metafile fails.
    bool Render(QPainter& painter) const;

    // The family to print a font in: its own when installed, else a close sans-serif.
    static QFont InstalledFont(const QFont& font);
    // Natural size of a picture in millimetres.
    static QSizeF NaturalSizeMm(const QImage& image);

private:
    struct Item {
        enum class Kind { Text, Picture, Metafile } kind;
        QPointF position; // mm
        QString text;
        QFont font;
        QImage image;
        WmfPicture metafile;
    };

    const QPaintDevice* m_device;
    QFont m_font;
    QList<Item> m_items;
};
