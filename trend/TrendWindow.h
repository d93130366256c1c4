#pragma once

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <utility>

class QAreaSeries;
class QChart;
class QChartView;
class QDateTimeAxis;
class QLabel;
class QLineSeries;
class QPushButton;
class QScrollBar;
class QValueAxis;
class TrendHost;
class TrendRun;
struct TestReading;
struct TestScale;

// Test mode's readings against time, in a window of its own: the measured value
// on the input unit's axis, the output value on the output unit's axis, the alarm,
// FAULT, underflow and overflow as bands behind them, and the alarm's trip and
// release values as lines. The last two minutes are in view and follow the
// readings; the scroll bar goes back over the whole run, which stops the view
// where it is, as Pause does, until Resume (or the scroll bar at its end).
//
// Each reading adds its points to the curves; the curves hold little more than
// the view and are made anew only when the view moves by other means, or once
// points left of the view have piled up.
class TrendWindow : public QWidget {
    Q_OBJECT
public:
    // How much of the run is in view, in milliseconds.
    static constexpr qint64 Span = qint64(120) * 1000;

    TrendWindow(TrendRun& run, TrendHost& host, QWidget* parent = nullptr);
    ~TrendWindow() override;

    // The view follows the newest reading (false: paused or scrolled back).
    bool IsFollowing() const { return m_following; }
    void SetFollowing(bool following);
    // Every text of the window in the program's language, after a change of it.
    void Relabel();
    // The chart as shown.
    QImage Picture() const;
    // Ask for a file and save the run's readings as CSV, or the chart as a PNG picture.
    void SaveCsv();
    void SavePng();

    // The values an axis spans.
    struct Extent {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();

        void Add(double value)
        {
            low = std::min(low, value);
            high = std::max(high, value);
        }
        bool IsEmpty() const { return low > high; }
    };

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Band {
        QLineSeries* line = nullptr;
        QAreaSeries* area = nullptr;
        bool (TestReading::*bit)() const = nullptr;
    };

    void BuildChart();
    void BuildControls();
    // A text of the test panel without its colon, as a curve's name.
    QString Label(int id) const;
    // The run's time in view, in milliseconds since the epoch.
    std::pair<qint64, qint64> View() const;
    void Added();
    void Rebuild();
    void AppendNewest();
    // The axis widened when the value lies beyond what it spans.
    void Widen(QValueAxis* axis, Extent& extent, double value);
    void ShowView(qint64 start, qint64 end);
    // The units' titles and the alarm's lines of a new scale.
    void ShowScale(const std::shared_ptr<const TestScale>& scale, qint64 start, qint64 end);
    void UpdateScrollBar();
    void Scrolled(int value);
    void UpdateControls();
    // The content saved under a file name the user chooses.
    void Save(const QString& suffix, int filter, const QByteArray& content);

    TrendRun& m_run;
    TrendHost& m_host;
    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    QLineSeries* m_measured = nullptr;
    QLineSeries* m_output = nullptr;
    QLineSeries* m_trip = nullptr;
    QLineSeries* m_release = nullptr;
    std::array<Band, 4> m_bands;
    QDateTimeAxis* m_timeAxis = nullptr;
    QValueAxis* m_inputAxis = nullptr;
    QValueAxis* m_outputAxis = nullptr;
    QValueAxis* m_bandAxis = nullptr;
    QScrollBar* m_scrollBar = nullptr;
    QLabel* m_hint = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_saveCsv = nullptr;
    QPushButton* m_savePng = nullptr;

    bool m_following = true;
    // Where the view starts while it does not follow.
    qint64 m_viewStart = 0;
    // The time of the oldest sample in the curves.
    qint64 m_curvesFrom = 0;
    // What the value axes span: the curves in the view and the alarm's lines.
    Extent m_inputs;
    Extent m_outputs;
    // The scale the titles and the alarm's lines show.
    std::shared_ptr<const TestScale> m_shownScale;
    bool m_settingScrollBar = false;
};
