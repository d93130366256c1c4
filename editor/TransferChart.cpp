#include "editor/TransferChart.h"

#include "model/AxisStep.h"
#include "model/TransferCurve.h"

#include <QAreaSeries>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace {

// Texts of the string table.
constexpr int TripText = 1125;
constexpr int ReleaseText = 1126;
constexpr int InputText = 3101;
constexpr int OutputText = 3102;
constexpr int CurveText = 3103;
constexpr int ScaleText = 3104;
constexpr int ClipText = 3105;
constexpr int AlarmOnText = 3106;
constexpr int HysteresisText = 3107;
constexpr int DraftText = 3108;
constexpr int ReadingText = 3109;
constexpr int ForcedText = 3110;

// Inputs the curve is drawn through, over the module's limits; the scale's ends
// are added, so its corners are sharp.
constexpr int CurveSteps = 400;

// The alarm frame's colour, for everything of the alarm.
const QColor AlarmColour(0, 160, 160);

// Ticks at round steps over exactly the range given.
void roundTicks(QValueAxis* axis, double low, double high)
{
    const AxisStep ticks = AxisStep::Of(high - low);
    axis->setRange(low, high);
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(ticks.step);
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(ticks.decimals) + QLatin1Char('f'));
}

// A vertical line over the whole output range; none outside the input range.
QList<QPointF> vertical(double x, double low, double high, double top)
{
    if (x < low || x > high)
        return {};
    return {QPointF(x, 0), QPointF(x, top)};
}

QList<QPointF> horizontal(double y, double low, double high)
{
    return {QPointF(low, y), QPointF(high, y)};
}

// The top edge of a band from one input to another, within the input range.
QList<QPointF> band(double from, double to, double low, double high, double top)
{
    from = std::clamp(from, low, high);
    to = std::clamp(to, low, high);
    if (from > to)
        std::swap(from, to);
    if (from == to)
        return {};
    return {QPointF(from, top), QPointF(to, top)};
}

} // namespace

TransferChart::TransferChart(ChoiceTables::TextLookup text, QWidget* parent)
    // The view is made with its chart: a chart set later leaves the view's first
    // one to whoever set it.
    : QChartView(new QChart, parent), m_text(std::move(text)), m_chart(chart())
{
    // Beside the plot, one entry a line: below it the entries would be cut short.
    m_chart->legend()->setAlignment(Qt::AlignRight);
    QFont legendFont = m_chart->legend()->font();
    legendFont.setPointSizeF(8);
    m_chart->legend()->setFont(legendFont);
    m_chart->legend()->setShowToolTips(true);
    m_chart->setMargins(QMargins(2, 2, 2, 2));
    m_inputAxis = new QValueAxis(m_chart);
    m_outputAxis = new QValueAxis(m_chart);
    m_chart->addAxis(m_inputAxis, Qt::AlignBottom);
    m_chart->addAxis(m_outputAxis, Qt::AlignLeft);

    // Bands first, so that the lines lie over them.
    QColor hysteresis = AlarmColour;
    hysteresis.setAlpha(70);
    m_alarmSide = AddBand("alarmSide", QBrush(AlarmColour, Qt::BDiagPattern));
    m_hysteresis = AddBand("hysteresis", QBrush(hysteresis));
    const QColor scale(110, 110, 110);
    m_scaleStart = AddLine("scaleStart", QPen(scale, 1, Qt::DotLine));
    m_scaleEnd = AddLine("scaleEnd", QPen(scale, 1, Qt::DotLine));
    m_clipMin = AddLine("clipMin", QPen(QColor(0, 150, 0), 1.5, Qt::DashLine));
    m_clipMax = AddLine("clipMax", QPen(QColor(0, 150, 0), 1.5, Qt::DashLine));
    m_fault = AddLine("fault", QPen(QColor(220, 0, 0), 2, Qt::DashDotLine));
    m_trip = AddLine("trip", QPen(AlarmColour, 2));
    m_release = AddLine("release", QPen(AlarmColour, 1.5, Qt::DashLine));
    m_curve = AddLine("curve", QPen(QColor(0, 0, 220), 2.5));
    m_forced = AddLine("forced", QPen(QColor(230, 120, 0), 2, Qt::DashDotDotLine));
    m_reading = new QScatterSeries(m_chart);
    m_reading->setObjectName(QStringLiteral("reading"));
    m_reading->setMarkerSize(11);
    m_reading->setColor(QColor(230, 120, 0));
    m_reading->setBorderColor(Qt::black);
    m_chart->addSeries(m_reading);
    m_reading->attachAxis(m_inputAxis);
    m_reading->attachAxis(m_outputAxis);
    ShowSeries(true);

    setRenderHint(QPainter::Antialiasing);
    Relabel();
}

QLineSeries* TransferChart::AddLine(const char* name, const QPen& pen)
{
    auto* series = new QLineSeries(m_chart);
    series->setObjectName(QLatin1String(name));
    series->setPen(pen);
    m_chart->addSeries(series);
    series->attachAxis(m_inputAxis);
    series->attachAxis(m_outputAxis);
    return series;
}

QAreaSeries* TransferChart::AddBand(const char* name, const QBrush& brush)
{
    auto* area = new QAreaSeries(new QLineSeries(m_chart));
    area->setObjectName(QLatin1String(name));
    area->setBrush(brush);
    area->setPen(Qt::NoPen);
    m_chart->addSeries(area);
    area->attachAxis(m_inputAxis);
    area->attachAxis(m_outputAxis);
    return area;
}

QString TransferChart::Label(int id) const
{
    return ChoiceTables::WithoutColon(m_text(id));
}

void TransferChart::Relabel()
{
    m_inputAxis->setTitleText(QStringLiteral("%1 (%2)").arg(Label(InputText), m_inputUnit));
    m_outputAxis->setTitleText(QStringLiteral("%1 (%2)").arg(Label(OutputText), m_outputUnit));
    m_curve->setName(Label(CurveText));
    m_scaleStart->setName(Label(ScaleText));
    m_clipMin->setName(Label(ClipText));
    m_fault->setName(QStringLiteral("FAULT"));
    m_trip->setName(Label(TripText));
    m_release->setName(Label(ReleaseText));
    m_hysteresis->setName(Label(HysteresisText));
    m_alarmSide->setName(Label(AlarmOnText));
    m_reading->setName(Label(ReadingText));
    m_forced->setName(Label(ForcedText));
    m_chart->setTitle(m_draft ? m_text(DraftText) : QString());
}

void TransferChart::Draw(const ModuleConfiguration& configuration, bool draft)
{
    const TransferCurve curve(configuration);
    m_inputUnit = curve.InputUnit();
    m_outputUnit = curve.OutputUnit();
    m_draft = draft;
    Relabel();
    ShowSeries(!draft);
    if (draft)
        return;

    const double low = curve.LimitMin();
    const double high = curve.LimitMax();
    const double top = curve.OutputLimit();
    roundTicks(m_inputAxis, low, high);
    roundTicks(m_outputAxis, 0, top);

    QList<double> inputs;
    inputs.reserve(CurveSteps + 3);
    for (int k = 0; k <= CurveSteps; ++k)
        inputs << low + (high - low) * k / CurveSteps;
    for (const double end : {curve.ScaleStart(), curve.ScaleEnd()})
        if (end > low && end < high)
            inputs << end;
    std::sort(inputs.begin(), inputs.end());
    inputs.erase(std::unique(inputs.begin(), inputs.end()), inputs.end());
    QList<QPointF> points;
    points.reserve(inputs.size());
    for (const double input : inputs)
        points << QPointF(input, curve.Output(input));
    m_curve->replace(points);

    m_scaleStart->replace(vertical(curve.ScaleStart(), low, high, top));
    m_scaleEnd->replace(vertical(curve.ScaleEnd(), low, high, top));
    m_clipMin->replace(horizontal(curve.ClipMin(), low, high));
    m_clipMax->replace(horizontal(curve.ClipMax(), low, high));
    m_fault->replace(horizontal(curve.FaultValue(), low, high));

    const double trip = configuration.alarmTrip;
    const double release = configuration.alarmRelease;
    m_trip->replace(vertical(trip, low, high, top));
    m_release->replace(vertical(release, low, high, top));
    m_hysteresis->upperSeries()->replace(band(trip, release, low, high, top));
    // A high alarm is on from the trip value up, a low alarm from it down.
    const bool highAlarm = configuration.alarmLevel == 1;
    m_alarmSide->upperSeries()->replace(
        highAlarm ? band(trip, high, low, high, top) : band(low, trip, low, high, top));
}

void TransferChart::ShowSeries(bool visible)
{
    for (QAbstractSeries* series : m_chart->series())
        series->setVisible(visible);
    HideEmptyEntries();
}

void TransferChart::HideEmptyEntries()
{
    // Showing a series shows its legend entry again: the pairs keep one entry,
    // and the reading and the forced output have one only while shown.
    const std::pair<QAbstractSeries*, bool> entries[] = {
        {m_scaleEnd, false},
        {m_clipMax, false},
        {m_reading, m_reading->count() > 0},
        {m_forced, m_forced->count() > 0}};
    for (const auto& [series, shown] : entries)
        for (QLegendMarker* marker : m_chart->legend()->markers(series))
            marker->setVisible(shown && series->isVisible());
}

void TransferChart::ShowReading(std::optional<double> measured, double output, bool forced)
{
    const double low = m_inputAxis->min();
    const double high = m_inputAxis->max();
    // A reading beyond the module's limits sits on the chart's edge.
    if (measured)
        m_reading->replace({QPointF(std::clamp(*measured, low, high), output)});
    else
        m_reading->clear();
    if (forced)
        m_forced->replace(horizontal(output, low, high));
    else
        m_forced->clear();
    HideEmptyEntries();
}

void TransferChart::ClearReading()
{
    m_reading->clear();
    m_forced->clear();
    HideEmptyEntries();
}
