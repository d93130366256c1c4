/*
 * Parses a comma-separated list into loop-check points, each read either as a value or as a
 * percentage of the output scale. Each point is rounded to the output notation and coded through
 * TestScale::ManualOutputOf, as test mode would send it. The first item that is no finite number,
 * or whose coded value has no register value, empties the points and sets the error. An empty list
 * splits into one empty item and so fails the same way.
 */
#include "model/LoopPoints.h"

#include "model/ChoiceTables.h"
#include "model/NumberFormat.h"
#include "model/TestScale.h"

#include <QLocale>

#include <cmath>

namespace LoopPoints {

Parsed Of(const QString& list, const ModuleConfiguration& configuration)
{
    const TestScale scale = TestScale::Of(configuration);
    Parsed parsed;
    // Numbers are read in the C locale, so a comma always splits items: "12,5" gives two points,
    // 12 and 5.
    const QStringList items = list.split(QLatin1Char(','));
    for (const QString& item : items) {
        QString text = item.trimmed();
        // The percent sign is dropped before the number is read, and trimming again lets "25 %"
        // read.
        const bool percent = text.endsWith(QLatin1Char('%'));
        if (percent)
            text.chop(1);
        bool ok = false;
        const double number = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok || !std::isfinite(number)) {
            parsed.points.clear();
            parsed.error = QStringLiteral("'%1' is neither a value in %2 nor a percentage of the "
                                          "output scale (25%)")
                               .arg(item.trimmed(), scale.outputUnit);
            return parsed;
        }
        Point point;
        point.given = item.trimmed();
        // For example, 25% of a 4..20 scale gives 4 + 0.25 × 16 = 8.
        point.requested = percent ? configuration.outputScaleStart +
                                        number / 100.0 * (configuration.outputScaleEnd -
                                                          configuration.outputScaleStart)
                                  : number;
        // What the test frame's box would show, and send.
        const double shown = NumberFormat::Rounded(point.requested, ChoiceTables::OutputFormat);
        const TestScale::ManualOutput coded =
            TestScale::ManualOutputOf(shown, configuration.outputMode, scale.offset);
        // When the coding reports a clamp, limited is set and value holds the clamped value
        // instead of the shown one.
        point.limited = coded.clampedTo.has_value();
        point.value = coded.clampedTo.value_or(shown);
        if (!coded.raw) {
            parsed.points.clear();
            parsed.error = QStringLiteral("'%1' does not fit the output register").arg(point.given);
            return parsed;
        }
        point.raw = *coded.raw;
        parsed.points.append(point);
    }
    return parsed;
}

} // namespace LoopPoints
