/*
 * Records a page as a list of items placed in millimetres and draws them all in one pass. Text,
 * Picture and Metafile only append items, and each text keeps a copy of the font current when it
 * was added. TextWidth measures against the device given at construction. Render converts
 * millimetres to dots of the painter's own device.
 */
#include "report/ReportPage.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

namespace {

constexpr double MmPerInch = 25.4;

// Dots per millimetre from the logical resolution: 600 dpi gives about 23.6.
double DotsPerMmX(const QPaintDevice* device)
{
    return device->logicalDpiX() / MmPerInch;
}

double DotsPerMmY(const QPaintDevice* device)
{
    return device->logicalDpiY() / MmPerInch;
}

} // namespace

ReportPage::ReportPage(const QPaintDevice* device) : m_device(device) {}

double ReportPage::TextWidth(const QString& text) const
{
    // The advance in device pixels divided by dots per mm gives millimetres.
    return QFontMetricsF(m_font, m_device).horizontalAdvance(text) / DotsPerMmX(m_device);
}

void ReportPage::Text(double x, double y, const QString& text)
{
    // The font is copied into the item, so later font changes leave texts already placed as they
    // are.
    m_items.append({Item::Kind::Text, QPointF(x, y), text, m_font, {}, {}});
}

void ReportPage::Picture(double x, double y, const QImage& image)
{
    m_items.append({Item::Kind::Picture, QPointF(x, y), {}, {}, image, {}});
}

void ReportPage::Metafile(double x, double y, const WmfPicture& picture)
{
    m_items.append({Item::Kind::Metafile, QPointF(x, y), {}, {}, {}, picture});
}

bool ReportPage::Render(QPainter& painter) const
{
    const QPaintDevice* device = painter.device();
    const double sx = DotsPerMmX(device);
    const double sy = DotsPerMmY(device);
    // Items are drawn in the order they were added, so later ones paint over earlier ones.
    for (const Item& item : m_items) {
        const QPointF at(item.position.x() * sx, item.position.y() * sy);
        switch (item.kind) {
        case Item::Kind::Text: {
            painter.setFont(item.font);
            painter.setPen(Qt::black);
            // drawText puts the baseline at the point, so the ascent is added to bring the top of
            // the line to the stored y.
            const double ascent = QFontMetricsF(item.font, device).ascent();
            painter.drawText(at + QPointF(0, ascent), item.text);
            break;
        }
        case Item::Kind::Picture: {
            const QSizeF size = NaturalSizeMm(item.image);
            painter.drawImage(QRectF(at, QSizeF(size.width() * sx, size.height() * sy)),
                              item.image);
            break;
        }
        case Item::Kind::Metafile: {
            const QSizeF size = item.metafile.SizeMm();
            // A failing metafile stops the render with false. Items drawn before it stay on the
            // device.
            if (!item.metafile.Draw(painter,
                                    QRectF(at, QSizeF(size.width() * sx, size.height() * sy))))
                return false;
            break;
        }
        }
    }
    return true;
}

QFont ReportPage::InstalledFont(const QFont& font)
{
    QFont installed = font;
    // The sans-serif hint guides font matching when the family is replaced.
    installed.setStyleHint(QFont::SansSerif);
    if (QFontDatabase::hasFamily(font.family()))
        return installed;
    // Tahoma's nearest kin first: a narrow humanist sans-serif.
    for (const char* family :
         {"DejaVu Sans Condensed", "Verdana", "Liberation Sans", "DejaVu Sans"}) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(family))) {
            installed.setFamily(QString::fromLatin1(family));
            return installed;
        }
    }
    // With no candidate installed, an empty family leaves the choice to font matching, guided by
    // the hint.
    installed.setFamily(QString());
    return installed;
}

QSizeF ReportPage::NaturalSizeMm(const QImage& image)
{
    // A picture without a resolution is taken at the screen's 96 dpi.
    constexpr double defaultDotsPerMetre = 96 / MmPerInch * 1000;
    const double dpmX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() : defaultDotsPerMetre;
    const double dpmY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() : defaultDotsPerMetre;
    // A 945-pixel-wide image at 11811 dots per metre comes out 80 mm wide.
    return QSizeF(image.width() / dpmX * 1000, image.height() / dpmY * 1000);
}
