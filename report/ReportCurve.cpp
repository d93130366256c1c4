/*
 * Renders the transfer curve into a greyscale image whose pixel size comes from millimetres and
 * dots per inch. Draw takes the axis ranges from a TransferCurve built from the configuration. The
 * at lambda maps each (input, output) pair into a plot rectangle framed by margins measured in the
 * label font. Ticks, titles, reference lines and a sampled polyline are then drawn with pens whose
 * widths are given in millimetres.
 */
#include "report/ReportCurve.h"

#include "model/AxisStep.h"
#include "model/TransferCurve.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double MillimetresPerInch = 25.4;
// Number of segments in the polyline. The curve is evaluated at Samples + 1 evenly spaced inputs.
constexpr int Samples = 400;
// Text ids passed to the lookup for the two axis titles.
constexpr int CurveInputText = 3101;
constexpr int CurveOutputText = 3102;

} // namespace

namespace ReportCurve {

QImage Draw(const ModuleConfiguration& configuration, const ChoiceTables::TextLookup& text,
            const QSizeF& size, int dotsPerInch)
{
    // At 300 dpi this is about 11.81 dots per mm, so an 80 by 50 mm picture becomes 945 by 591
    // pixels.
    const double dotsPerMm = dotsPerInch / MillimetresPerInch;
    QImage image(int(std::lround(size.width() * dotsPerMm)),
                 int(std::lround(size.height() * dotsPerMm)), QImage::Format_Grayscale8);
    // Storing the resolution, 11811 dots per metre at 300 dpi, lets ReportPage::NaturalSizeMm
    // recover the millimetre size.
    image.setDotsPerMeterX(int(std::lround(dotsPerMm * 1000)));
    image.setDotsPerMeterY(int(std::lround(dotsPerMm * 1000)));
    image.fill(Qt::white);

    const TransferCurve curve(configuration);
    const double xMin = curve.LimitMin();
    const double xMax = curve.LimitMax();
    // The output range takes in zero, both clip limits and the fault value, so each horizontal
    // reference line can fall inside it.
    const double yMin = std::min({0.0, curve.ClipMin(), curve.FaultValue()});
    const double yMax = std::max({curve.OutputLimit(), curve.ClipMax(), curve.FaultValue()});
    // A flat or inverted range, or a NaN, would break the division in the mapping below, so the
    // picture is left plain white.
    if (!(xMax > xMin) || !(yMax > yMin))
        return image;

    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("DejaVu Sans"));
    // Labels are 2.4 mm high at any resolution, which is 28 pixels at 300 dpi.
    font.setPixelSize(int(std::lround(2.4 * dotsPerMm)));
    painter.setFont(font);
    const QFontMetricsF metrics(font, &image);

    // The plot leaves room for the output's numbers on the left and the input's
    // numbers and title below; the output's title stands above the plot.
    const double line = metrics.height();
    // Left margin: the width of "-00.00" plus half a line. Top margin: 1.2 lines for the output
    // title. Bottom margin: 2.4 lines for the numbers and input title. Right margin: 0.8 line so
    // the last number fits.
    const QRectF plot(QPointF(metrics.horizontalAdvance(QStringLiteral("-00.00")) + line * 0.5,
                              line * 1.2),
                      QPointF(image.width() - line * 0.8, image.height() - line * 2.4));
    // Linear map with the output growing upward. For xMin 0 and xMax 20, input 5 lands a quarter
    // of the plot width from the left edge.
    const auto at = [&](double input, double output) {
        return QPointF(plot.left() + (input - xMin) / (xMax - xMin) * plot.width(),
                       plot.bottom() - (output - yMin) / (yMax - yMin) * plot.height());
    };
    const auto pen = [&](double widthMm, Qt::PenStyle style) {
        // Widths given in millimetres become pixels, and flat caps keep dashes and line ends at
        // their drawn length.
        QPen p(Qt::black, widthMm * dotsPerMm, style);
        p.setCapStyle(Qt::FlatCap);
        return p;
    };
    // Reference lines outside the ranges are skipped rather than drawn on the frame.
    const auto vertical = [&](double input) {
        if (input >= xMin && input <= xMax)
            painter.drawLine(at(input, yMin), at(input, yMax));
    };
    const auto horizontal = [&](double output) {
        if (output >= yMin && output <= yMax)
            painter.drawLine(at(xMin, output), at(xMax, output));
    };

    painter.setPen(pen(0.25, Qt::SolidLine));
    painter.drawRect(plot);
    // Ticks and numbers at the axis step of each span.
    const AxisStep xStep = AxisStep::Of(xMax - xMin);
    // The 1e-9 slack keeps a limit that is a multiple of the step, but carries rounding error,
    // from losing its tick. With step 2 and inputs from 4 to 20, k runs from 2 to 10.
    for (int k = int(std::ceil(xMin / xStep.step - 1e-9));
         k <= int(std::floor(xMax / xStep.step + 1e-9)); ++k) {
        const double x = k * xStep.step;
        const QPointF tick = at(x, yMin);
        // Ticks point into the plot, and each number is centred under its tick in a box six lines
        // wide.
        painter.drawLine(tick, tick - QPointF(0, line * 0.3));
        const QString number = QString::number(x, 'f', xStep.decimals);
        painter.drawText(QRectF(tick.x() - line * 3, tick.y(), line * 6, line),
                         Qt::AlignHCenter | Qt::AlignTop, number);
    }
    const AxisStep yStep = AxisStep::Of(yMax - yMin);
    for (int k = int(std::ceil(yMin / yStep.step - 1e-9));
         k <= int(std::floor(yMax / yStep.step + 1e-9)); ++k) {
        const double y = k * yStep.step;
        const QPointF tick = at(xMin, y);
        painter.drawLine(tick, tick + QPointF(line * 0.3, 0));
        const QString number = QString::number(y, 'f', yStep.decimals);
        // Output numbers are right-aligned just left of the frame and centred on their tick.
        painter.drawText(QRectF(0, tick.y() - line / 2, tick.x() - line * 0.2, line),
                         Qt::AlignRight | Qt::AlignVCenter, number);
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + line * 1.1, plot.width(), line),
                     Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("%1 (%2)").arg(ChoiceTables::WithoutColon(text(CurveInputText)), curve.InputUnit()));
    painter.drawText(QRectF(plot.left(), 0, plot.width(), line), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("%1 (%2)").arg(ChoiceTables::WithoutColon(text(CurveOutputText)), curve.OutputUnit()));

    // From here on, nothing is drawn outside the frame.
    painter.setClipRect(plot);
    painter.setPen(pen(0.15, Qt::DotLine));
    vertical(curve.ScaleStart());
    vertical(curve.ScaleEnd());
    painter.setPen(pen(0.15, Qt::DashLine));
    horizontal(curve.ClipMin());
    horizontal(curve.ClipMax());
    painter.setPen(pen(0.15, Qt::DashDotLine));
    horizontal(curve.FaultValue());
    painter.setPen(pen(0.1, Qt::SolidLine));
    vertical(configuration.alarmTrip);
    vertical(configuration.alarmRelease);

    // The path starts at xMin and adds Samples segments, ending exactly at xMax.
    QPainterPath path(at(xMin, curve.Output(xMin)));
    for (int i = 1; i <= Samples; ++i) {
        const double input = xMin + (xMax - xMin) * i / Samples;
        path.lineTo(at(input, curve.Output(input)));
    }
    painter.setPen(pen(0.45, Qt::SolidLine));
    painter.drawPath(path);
    return image;
}

} // namespace ReportCurve
