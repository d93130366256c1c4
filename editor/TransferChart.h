#pragma once

#include "model/ChoiceTables.h"
#include "model/ModuleConfiguration.h"

#include <QChartView>

#include <optional>

class QAreaSeries;
class QChart;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

// The module's transfer curve beside the editor: the output for every input the
// module can measure, with the input scale, the clip limits, the FAULT value and
// the alarm's trip and release values (the hysteresis band between them, the side
// on which the alarm is on shaded). It draws a configuration value; it never
// reads the editor's boxes.
class TransferChart : public QChartView {
    Q_OBJECT
public:
    explicit TransferChart(ChoiceTables::TextLookup text, QWidget* parent = nullptr);

    // Draws the configuration. With a draft (a box whose text is no number) the
    // value is not what the boxes show: nothing is drawn, and a note says why.
    void Draw(const ModuleConfiguration& configuration, bool draft);
    // Axis titles, legend and note in the program's language.
    void Relabel();
    // Test mode's reading as a point: the measured value (none: it cannot be
    // read on the scale) and the module's output; with the output forced, also
    // a line at the forced value, which the curve's point need not be on.
    void ShowReading(std::optional<double> measured, double output, bool forced);
    // No reading shown: test mode has ended.
    void ClearReading();

private:
    QLineSeries* AddLine(const char* name, const QPen& pen);
    QAreaSeries* AddBand(const char* name, const QBrush& brush);
    // A label without the caption's colon and blanks ("Alarm ON value").
    QString Label(int id) const;
    // Shows or hides every series, keeping each legend entry with its series.
    void ShowSeries(bool visible);
    void HideEmptyEntries();

    ChoiceTables::TextLookup m_text;
    QChart* m_chart;
    QValueAxis* m_inputAxis;
    QValueAxis* m_outputAxis;
    QAreaSeries* m_alarmSide;
    QAreaSeries* m_hysteresis;
    QLineSeries* m_scaleStart;
    QLineSeries* m_scaleEnd;
    QLineSeries* m_clipMin;
    QLineSeries* m_clipMax;
    QLineSeries* m_fault;
    QLineSeries* m_trip;
    QLineSeries* m_release;
    QLineSeries* m_curve;
    QLineSeries* m_forced;
    QScatterSeries* m_reading;
    QString m_inputUnit;
    QString m_outputUnit;
    bool m_draft = false;
};
