/*
 * Shows a TrendRun as a chart window. The measured value and the trip and release lines sit on the
 * left input axis, the output on the right axis, and four on/off bands lie behind them over a time
 * axis one Span wide. The window either follows the newest reading or holds a start chosen by
 * Pause or the scroll bar, and View turns that into the shown time range. Rebuild remakes every
 * series from the samples in view; Added extends them through AppendNewest until too much lies
 * left of the view. The extents m_inputs and m_outputs track the shown values so an axis refits
 * only when a value leaves them.
 */
#include "trend/TrendWindow.h"

#include "trend/TrendHost.h"
#include "trend/TrendRun.h"
#include "model/AxisStep.h"
#include "model/ChoiceTables.h"
#include "utility/DialogSeam.h"
#include "utility/FileSave.h"

#include <QAreaSeries>
#include <QBoxLayout>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Texts of the string table.
constexpr int TitleText = 3001;
constexpr int PauseText = 3002;
constexpr int ResumeText = 3003;
constexpr int SaveCsvText = 3004;
constexpr int SavePngText = 3005;
constexpr int CsvFilterText = 3006;
constexpr int PngFilterText = 3007;
constexpr int TimeText = 3008;
constexpr int HintText = 3009;
constexpr int StartTestText = 1157;
constexpr int MeasuredText = 1134;
constexpr int OutputText = 1138;
constexpr int TripText = 1125;
constexpr int ReleaseText = 1126;
constexpr int CannotSaveText = 60;
constexpr int OverwriteText = 81;

// The curves are made anew once this much of them lies left of the view.
constexpr qint64 PiledUp = TrendWindow::Span / 4;

// One entry per band, in the order of m_bands: an object name, a string id for the legend, and the
// TestReading accessor that says whether the band is on.
struct BandLook {
    const char* name;
    int label;
    QColor colour;
    Qt::BrushStyle style;
    bool (TestReading::*bit)() const;
};

// Behind the curves, see-through so that they overlap readably: FAULT hatched,
// as it mostly comes with underflow or overflow.
const BandLook bandLooks[] = {
    {"alarm", 1139, QColor(255, 0, 0, 60), Qt::SolidPattern, &TestReading::alarm},
    {"fault", 1137, QColor(80, 80, 80, 170), Qt::BDiagPattern, &TestReading::fault},
    {"underflow", 1135, QColor(0, 90, 255, 50), Qt::SolidPattern, &TestReading::underflow},
    {"overflow", 1136, QColor(170, 0, 200, 50), Qt::SolidPattern, &TestReading::overflow},
};

// A band's level (1 on, 0 off) as steps: a flat stretch is one segment whose end
// moves along, and a change adds the corner and the new level at its time.
template <typename Points> void appendStep(Points& points, qreal time, qreal level)
{
    const auto count = points.count();
    // The last two points share the level: moving the end is enough. For example, (0,0),(5,0) and
    // level 0 at 8 give (0,0),(8,0).
    if (count >= 2 && points.at(count - 1).y() == level && points.at(count - 2).y() == level) {
        points.replace(count - 1, QPointF(time, level));
        return;
    }
    // A change adds a corner at the old level first, so the edge is vertical. For example,
    // (0,0),(8,0) and level 1 at 10 give (0,0),(8,0),(10,0),(10,1).
    if (count >= 1 && points.at(count - 1).y() != level)
        points.append(QPointF(time, points.at(count - 1).y()));
    points.append(QPointF(time, level));
}

// The axis over the extent in round steps: 1, 2 or 5 times a power of ten, about
// five of them, labelled with the decimals the step needs.
void fit(QValueAxis* axis, const TrendWindow::Extent& extent)
{
    // An empty extent shows 0 to 1.
    double low = extent.IsEmpty() ? 0 : extent.low;
    double high = extent.IsEmpty() ? 1 : extent.high;
    // A flat extent, such as every reading 20, is padded by the larger of 1 and 5% of |high|,
    // giving 19 to 21, so the step is never zero.
    if (high - low < 1e-9) {
        const double pad = std::max(1.0, std::abs(high) * 0.05);
        low -= pad;
        high += pad;
    }
    const AxisStep ticks = AxisStep::Of(high - low);
    // The bounds are rounded outward to whole steps so both ends carry a tick: with a step of 1,
    // 0.3 to 4.7 becomes 0 to 5.
    low = std::floor(low / ticks.step) * ticks.step;
    high = std::ceil(high / ticks.step) * ticks.step;
    axis->setRange(low, high);
    axis->setTickType(QValueAxis::TicksDynamic);
    // The anchor at 0 puts the ticks on multiples of the step.
    axis->setTickAnchor(0);
    axis->setTickInterval(ticks.step);
    // With 2 decimals, for example, the format is "%.2f".
    axis->setLabelFormat(QStringLiteral("%.") + QString::number(ticks.decimals) + QLatin1Char('f'));
}

// Parents the series to the chart and adds it there; the caller attaches the axes.
QLineSeries* addLine(QChart* chart, const char* name, const QPen& pen)
{
    auto* series = new QLineSeries(chart);
    series->setObjectName(QString::fromLatin1(name));
    series->setPen(pen);
    chart->addSeries(series);
    return series;
}

} // namespace

TrendWindow::TrendWindow(TrendRun& run, TrendHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), m_run(run), m_host(host)
{
    setObjectName(QStringLiteral("frmTrend"));
    BuildChart();
    BuildControls();
    Relabel();
    resize(960, 600);

    connect(&run, &TrendRun::added, this, &TrendWindow::Added);
    // A new run is followed from its first reading, which comes right after.
    connect(&run, &TrendRun::restarted, this, [this] { m_following = true; });
    // Shows the samples the run already holds.
    Rebuild();
}

TrendWindow::~TrendWindow() = default;

void TrendWindow::BuildChart()
{
    // Created without a parent; the QChartView made below takes ownership of it.
    m_chart = new QChart;
    m_chart->legend()->setAlignment(Qt::AlignBottom);

    m_timeAxis = new QDateTimeAxis(m_chart);
    m_timeAxis->setFormat(QStringLiteral("HH:mm:ss"));
    m_timeAxis->setTickCount(7);
    m_inputAxis = new QValueAxis(m_chart);
    m_outputAxis = new QValueAxis(m_chart);
    // The bands reach from the bottom (0, off) to the top (1, on) of the plot.
    m_bandAxis = new QValueAxis(m_chart);
    // Bands are 1 when on, so an on band fills the plot's whole height on this hidden axis.
    m_bandAxis->setRange(0, 1);
    m_bandAxis->setVisible(false);
    m_chart->addAxis(m_timeAxis, Qt::AlignBottom);
    m_chart->addAxis(m_inputAxis, Qt::AlignLeft);
    m_chart->addAxis(m_outputAxis, Qt::AlignRight);
    m_chart->addAxis(m_bandAxis, Qt::AlignLeft);

    // Added first, so they lie behind the curves.
    for (size_t i = 0; i < m_bands.size(); ++i) {
        // bandLooks and m_bands are indexed alike, so their lengths and orders must match.
        const BandLook& look = bandLooks[i];
        Band& band = m_bands[i];
        band.line = new QLineSeries(m_chart);
        // The area has no lower series, so it fills from its line down to 0 on the band axis.
        band.area = new QAreaSeries(band.line);
        band.area->setObjectName(QString::fromLatin1(look.name));
        band.area->setBrush(QBrush(look.colour, look.style));
        band.area->setPen(Qt::NoPen);
        band.bit = look.bit;
        m_chart->addSeries(band.area);
        band.area->attachAxis(m_timeAxis);
        band.area->attachAxis(m_bandAxis);
    }

    // Trip and release are drawn dashed on the input axis, next to the measured value.
    m_trip = addLine(m_chart, "trip", QPen(QColor(200, 0, 0), 1, Qt::DashLine));
    m_release = addLine(m_chart, "release", QPen(QColor(230, 130, 0), 1, Qt::DashLine));
    m_measured = addLine(m_chart, "measured", QPen(QColor(0, 70, 200), 2));
    for (QLineSeries* series : {m_trip, m_release, m_measured}) {
        series->attachAxis(m_timeAxis);
        series->attachAxis(m_inputAxis);
    }
    // The output alone uses the right axis.
    m_output = addLine(m_chart, "output", QPen(QColor(0, 150, 60), 2));
    m_output->attachAxis(m_timeAxis);
    m_output->attachAxis(m_outputAxis);

    m_view = new QChartView(m_chart, this);
    m_view->setObjectName(QStringLiteral("chart"));
    m_view->setRenderHint(QPainter::Antialiasing);
}

void TrendWindow::BuildControls()
{
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setObjectName(QStringLiteral("sbTime"));
    // UpdateScrollBar sets m_settingScrollBar around its own changes, so only the user's scrolling
    // moves the view.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &TrendWindow::Scrolled);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("lblHint"));
    m_pause = new QPushButton(this);
    m_pause->setObjectName(QStringLiteral("btnPause"));
    // Pause and Resume are one button; SetFollowing keeps the current start when pausing.
    connect(m_pause, &QPushButton::clicked, this, [this] { SetFollowing(!m_following); });
    m_saveCsv = new QPushButton(this);
    m_saveCsv->setObjectName(QStringLiteral("btnSaveCsv"));
    connect(m_saveCsv, &QPushButton::clicked, this, &TrendWindow::SaveCsv);
    m_savePng = new QPushButton(this);
    m_savePng->setObjectName(QStringLiteral("btnSavePng"));
    connect(m_savePng, &QPushButton::clicked, this, &TrendWindow::SavePng);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_hint);
    buttons->addStretch(1);
    buttons->addWidget(m_pause);
    buttons->addWidget(m_saveCsv);
    buttons->addWidget(m_savePng);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_scrollBar);
    layout->addLayout(buttons);
}

void TrendWindow::Relabel()
{
    setWindowTitle(m_host.Text(TitleText) + QStringLiteral(" - ") + m_host.Caption());
    m_timeAxis->setTitleText(m_host.Text(TimeText));
    for (size_t i = 0; i < m_bands.size(); ++i)
        m_bands[i].area->setName(Label(bandLooks[i].label));
    m_trip->setName(Label(TripText));
    m_release->setName(Label(ReleaseText));
    m_measured->setName(Label(MeasuredText));
    m_output->setName(Label(OutputText));
    m_hint->setText(m_host.Text(HintText).arg(m_host.Text(StartTestText)));
    // A full button margin either side of the text, and Pause wide enough for
    // Resume too, so the buttons stay put.
    const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin);
    // Pause is measured with both of its texts, so its minimum width fits the longer one.
    const std::pair<QPushButton*, QList<int>> texts[] = {
        {m_pause, {ResumeText, PauseText}}, {m_saveCsv, {SaveCsvText}}, {m_savePng, {SavePngText}}};
    for (const auto& [button, ids] : texts) {
        // Reset first, so the width left from an earlier, longer text does not stay.
        button->setMinimumWidth(0);
        for (int id : ids) {
            button->setText(m_host.Text(id));
            button->setMinimumWidth(
                std::max(button->minimumWidth(), button->sizeHint().width() + margin));
        }
    }
    // The measuring loop leaves Pause showing its last text; UpdateControls sets the one that
    // matches m_following.
    UpdateControls();
    // The axis titles need the units of a scale, which exists only once Rebuild has shown one.
    if (m_shownScale) {
        m_inputAxis->setTitleText(
            QStringLiteral("%1 (%2)").arg(Label(MeasuredText), m_shownScale->inputUnit));
        m_outputAxis->setTitleText(
            QStringLiteral("%1 (%2)").arg(Label(OutputText), m_shownScale->outputUnit));
    }
}

QString TrendWindow::Label(int id) const
{
    return ChoiceTables::WithoutColon(m_host.Text(id));
}

void TrendWindow::SetFollowing(bool following)
{
    // On pausing, the start now in view is kept, so the view stays where it is; while following,
    // View ignores m_viewStart.
    if (!following)
        m_viewStart = View().first;
    m_following = following;
    Rebuild();
}

QImage TrendWindow::Picture() const
{
    // The chart lays itself out anew on a posted request: the picture waits for
    // the axes of the newest readings.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Grabs the chart view as it is drawn on screen.
    return m_view->grab().toImage();
}

void TrendWindow::SaveCsv()
{
    Save(QStringLiteral(".csv"), CsvFilterText, m_run.Csv());
}

void TrendWindow::SavePng()
{
    // Encodes the PNG into memory so it is saved by the same path as the CSV.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Picture().save(&buffer, "PNG");
    Save(QStringLiteral(".png"), PngFilterText, png);
}

void TrendWindow::showEvent(QShowEvent* event)
{
    // Added does nothing while the window is hidden.
    QWidget::showEvent(event);
    // Readings that came while hidden were only kept.
    Rebuild();
}

std::pair<qint64, qint64> TrendWindow::View() const
{
    const std::deque<TrendRun::Sample>& samples = m_run.Samples();
    // Without samples, the view begins now.
    if (samples.empty()) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        return {now, now + Span};
    }
    // A run shorter than the view fills it from the left.
    const qint64 first = samples.front().time;
    // The start that puts the newest sample at the right edge, but never before the first: a run
    // reaching Span/2 starts at its first sample, and one reaching 3·Span starts at 2·Span.
    const qint64 newest = std::max(first, samples.back().time - Span);
    // A held start is clamped, so trimmed old samples or a short run cannot leave the view outside
    // the data.
    const qint64 start = m_following ? newest : std::clamp(m_viewStart, first, newest);
    return {start, start + Span};
}

void TrendWindow::Added()
{
    // showEvent rebuilds from the kept samples.
    if (!isVisible())
        return;
    UpdateControls();
    // While paused, only the scroll bar grows; the curves in view stay.
    if (!m_following) {
        UpdateScrollBar();
        return;
    }
    // A run's first sample rebuilds so the previous run's curves are replaced.
    if (m_run.Samples().size() == 1 || m_curvesFrom < View().first - PiledUp)
        Rebuild();
    else
        AppendNewest();
}

void TrendWindow::Rebuild()
{
    using Sample = TrendRun::Sample;
    const std::deque<Sample>& samples = m_run.Samples();
    // The range is taken from the run as it is now, following or held.
    const auto [start, end] = View();
    // One sample either side of the view too, so the curves reach its edges.
    auto from =
        std::lower_bound(samples.begin(), samples.end(), start,
                         [](const Sample& sample, qint64 time) { return sample.time < time; });
    // Stepping out by one sample on each side lets the curves cross both edges. With samples at
    // start−2 s and start+1 s, lower_bound finds the latter and the step back adds the former.
    if (from != samples.begin())
        --from;
    auto to = std::upper_bound(from, samples.end(), end, [](qint64 time, const Sample& sample) {
        return time < sample.time;
    });
    if (to != samples.end())
        ++to;

    QList<QPointF> measured;
    QList<QPointF> output;
    std::array<QList<QPointF>, 4> bands;
    // Both extents start empty, so the axes narrow to what is in view.
    m_inputs = Extent();
    m_outputs = Extent();
    for (auto it = from; it != to; ++it) {
        const qreal time = qreal(it->time);
        // A sample without a measured value is skipped, and the measured line joins its neighbours
        // across it.
        if (it->measured) {
            measured.append(QPointF(time, *it->measured));
            m_inputs.Add(*it->measured);
        }
        output.append(QPointF(time, it->output));
        m_outputs.Add(it->output);
        for (size_t i = 0; i < bands.size(); ++i)
            appendStep(bands[i], time, (it->reading.*m_bands[i].bit)() ? 1 : 0);
    }
    m_measured->replace(measured);
    m_output->replace(output);
    for (size_t i = 0; i < bands.size(); ++i)
        m_bands[i].line->replace(bands[i]);
    // AppendNewest only adds at the end, so this stays the oldest time in the curves until the
    // next rebuild. With no samples in range, it is the view's start.
    m_curvesFrom = from == to ? start : from->time;

    ShowView(start, end);
    m_shownScale.reset();
    // The newest sample's scale gives the titles and the trip and release lines for the whole
    // view.
    if (!samples.empty())
        ShowScale(samples.back().scale, start, end);
    // Fitted after ShowScale has widened m_inputs with trip and release, so those lines stay in
    // range.
    fit(m_inputAxis, m_inputs);
    fit(m_outputAxis, m_outputs);
    UpdateScrollBar();
    UpdateControls();
}

void TrendWindow::AppendNewest()
{
    // Added calls this only after a sample was added, so the run is not empty.
    const TrendRun::Sample& sample = m_run.Samples().back();
    const qreal time = qreal(sample.time);
    if (sample.measured) {
        m_measured->append(time, *sample.measured);
        Widen(m_inputAxis, m_inputs, *sample.measured);
    }
    m_output->append(time, sample.output);
    Widen(m_outputAxis, m_outputs, sample.output);
    // Each band gets a point through appendStep, so a flat stretch only moves its end.
    for (const Band& band : m_bands)
        appendStep(*band.line, time, (sample.reading.*band.bit)() ? 1 : 0);

    const auto [start, end] = View();
    ShowView(start, end);
    // TrendRun shares one pointer while the scale is unchanged, so a different pointer means a
    // changed scale.
    if (sample.scale != m_shownScale)
        ShowScale(sample.scale, start, end);
    UpdateScrollBar();
}

void TrendWindow::Widen(QValueAxis* axis, Extent& extent, double value)
{
    // It narrows again when the curves are made anew.
    if (extent.IsEmpty() || value < extent.low || value > extent.high) {
        extent.Add(value);
        fit(axis, extent);
    }
}

void TrendWindow::ShowView(qint64 start, qint64 end)
{
    m_timeAxis->setRange(QDateTime::fromMSecsSinceEpoch(start),
                         QDateTime::fromMSecsSinceEpoch(end));
}

void TrendWindow::ShowScale(const std::shared_ptr<const TestScale>& scale, qint64 start, qint64 end)
{
    m_shownScale = scale;
    m_inputAxis->setTitleText(QStringLiteral("%1 (%2)").arg(Label(MeasuredText), scale->inputUnit));
    m_outputAxis->setTitleText(QStringLiteral("%1 (%2)").arg(Label(OutputText), scale->outputUnit));
    // The lines reach further than the view can move before the curves are made
    // anew, so a new reading leaves them as they are.
    const auto showLine = [&](QLineSeries* series, const std::optional<double>& value) {
        if (!value) {
            series->clear();
            return;
        }
        // The line spans from Kept before the view to Kept after it, further than the view moves
        // before a rebuild.
        series->replace({QPointF(qreal(start - TrendRun::Kept), *value),
                         QPointF(qreal(end + TrendRun::Kept), *value)});
        // Widens the input axis so the line is never outside it.
        Widen(m_inputAxis, m_inputs, *value);
    };
    showLine(m_trip, scale->trip);
    showLine(m_release, scale->release);
}

void TrendWindow::UpdateScrollBar()
{
    const std::deque<TrendRun::Sample>& samples = m_run.Samples();
    const qint64 first = samples.empty() ? 0 : samples.front().time;
    const qint64 length = samples.empty() ? 0 : samples.back().time - first;
    // Makes Scrolled ignore the valueChanged signals that these setters emit.
    m_settingScrollBar = true;
    // The units are milliseconds from the first sample; a run of 3·Span gives a range of 0 to
    // 2·Span, and a run shorter than Span gives 0.
    m_scrollBar->setRange(0, int(std::max<qint64>(0, length - Span)));
    m_scrollBar->setPageStep(int(Span));
    m_scrollBar->setSingleStep(int(Span / 12));
    // The position is the view's start as an offset from the first sample.
    m_scrollBar->setValue(samples.empty() ? 0 : int(View().first - first));
    m_settingScrollBar = false;
}

void TrendWindow::Scrolled(int value)
{
    if (m_settingScrollBar || m_run.IsEmpty())
        return;
    // Scrolled to the newest reading, the view follows again.
    m_following = value == m_scrollBar->maximum();
    // Turns the offset back into a time, which View clamps.
    m_viewStart = m_run.Samples().front().time + value;
    Rebuild();
}

void TrendWindow::UpdateControls()
{
    // With no readings, the hint shows and the buttons are disabled.
    const bool readings = !m_run.IsEmpty();
    m_hint->setVisible(!readings);
    m_pause->setEnabled(readings);
    m_saveCsv->setEnabled(readings);
    m_savePng->setEnabled(readings);
    // The button offers the opposite of the current state.
    m_pause->setText(m_host.Text(m_following ? PauseText : ResumeText));
}

void TrendWindow::Save(const QString& suffix, int filter, const QByteArray& content)
{
    // Offered beside the project, named after it and the run's start.
    const QFileInfo project(m_host.ProjectPath());
    // The time of the run's first sample, or now when the run is empty.
    const QDateTime started = m_run.IsEmpty()
                                  ? QDateTime::currentDateTime()
                                  : QDateTime::fromMSecsSinceEpoch(m_run.Samples().front().time);
    // For a project named plant.prj, this offers plant-yyyyMMdd-HHmmss.csv, with the start filled
    // in, in the project's folder.
    const QString suggestion =
        QDir(project.absolutePath())
            .filePath(project.completeBaseName() + QLatin1Char('-') +
                      started.toString(QStringLiteral("yyyyMMdd-HHmmss")) + suffix);
    QString path = DialogSeam::saveFileName(this, windowTitle(), suggestion, m_host.Text(filter));
    if (path.isEmpty())
        return;
    // A name without a suffix gets the format's own: data becomes data.csv, while data.txt is
    // kept.
    if (QFileInfo(path).suffix().isEmpty())
        path += suffix;
    // An existing file is replaced only if the user answers OK.
    if (QFileInfo::exists(path) &&
        DialogSeam::message(this, QMessageBox::NoIcon, m_host.Caption(), m_host.Text(OverwriteText),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    // On failure, the user sees the message and the log gets it with the path.
    if (!FileSave::Replace(path, content)) {
        DialogSeam::message(this, QMessageBox::Critical, m_host.Caption(),
                            m_host.Text(CannotSaveText));
        m_host.Log(m_host.Text(CannotSaveText) + QStringLiteral(": ") + path);
    }
}
