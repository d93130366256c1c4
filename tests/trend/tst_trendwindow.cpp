#include "support/ModuleBench.h"

#include "app/frmMain.h"
#include "exchange/ReadingCsv.h"
#include "model/RegisterMap.h"
#include "program/StringTable.h"
#include "trend/TrendRun.h"
#include "trend/TrendWindow.h"

#include <QAction>
#include <QAreaSeries>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QValueAxis>
#include <QtTest>

namespace {

const QDateTime Start(QDate(2026, 12, 16), QTime(18, 0), Qt::OffsetFromUTC, 3600);

QChart* chartOf(const TrendWindow* trend)
{
    return trend->findChild<QChartView*>(QStringLiteral("chart"))->chart();
}

QAbstractSeries* seriesNamed(const TrendWindow* trend, const QString& name)
{
    for (QAbstractSeries* series : chartOf(trend)->series())
        if (series->objectName() == name)
            return series;
    return nullptr;
}

// A curve of the chart by name; a band by the line that bounds it.
QXYSeries* curve(const TrendWindow* trend, const QString& name)
{
    QAbstractSeries* series = seriesNamed(trend, name);
    if (auto* area = qobject_cast<QAreaSeries*>(series))
        return area->upperSeries();
    return qobject_cast<QXYSeries*>(series);
}

// The curve's values, when they are those expected to the last few digits.
bool hasLevels(const QXYSeries* series, const QList<double>& expected)
{
    const QList<QPointF> points = series->points();
    bool same = points.size() == expected.size();
    for (qsizetype i = 0; same && i < points.size(); ++i)
        same = std::abs(points.at(i).y() - expected.at(i)) < 1e-9;
    if (!same)
        qWarning() << series->objectName() << points;
    return same;
}

// A band's level at a time: the last point at or before it.
double levelAt(const QXYSeries* band, qint64 time)
{
    double level = -1;
    for (const QPointF& point : band->points())
        if (point.x() <= qreal(time))
            level = point.y();
    return level;
}

QPair<qint64, qint64> timeInView(const TrendWindow* trend)
{
    const auto* axis = qobject_cast<QDateTimeAxis*>(chartOf(trend)->axes(Qt::Horizontal).first());
    return {axis->min().toMSecsSinceEpoch(), axis->max().toMSecsSinceEpoch()};
}

QString axisTitle(const TrendWindow* trend, const char* series)
{
    return chartOf(trend)
        ->axes(Qt::Vertical, curve(trend, QLatin1String(series)))
        .first()
        ->titleText();
}

// Readings every `step` seconds from Start, the measured raw value rising by 10 each.
void addReadings(TrendRun* run, int from, int count, int step)
{
    for (int i = from; i < from + count; ++i)
        run->Add(Start.addSecs(qint64(i) * step), TestReading{int16_t(5000 + 10 * i), 4000, 0});
}

QString text(int id, int language)
{
    QString text;
    StringTable::Lookup(id + StringTable::BlockSize * language, &text);
    return text;
}

} // namespace

// The trend of test mode: readings into the curves, the view over the run, the
// saved files, against typed readings and the virtual module.
class tst_TrendWindow : public QObject {
    Q_OBJECT
private slots:
    void readingsReachTheCurves();
    void viewFollowsAndGoesBack();
    void keepsTheLastHour();
    void savesTheRun();
    void againstTheVirtualModule();
    void languages_data();
    void languages();
};

void tst_TrendWindow::readingsReachTheCurves()
{
    ProgramFixture program;
    frmMain* window = program.start();
    ctlR570_2* editor = window->ModuleEditor();
    editor->findChild<QLineEdit*>("txtSoglia")->setText(QStringLiteral("10.000"));
    editor->findChild<QLineEdit*>("txtIsteresi")->setText(QStringLiteral("5.000"));
    window->MenuItem(QStringLiteral("mnuTrend"))->trigger();
    auto* trend = window->findChild<TrendWindow*>();
    QVERIFY(trend && trend->isVisible());
    QVERIFY(!trend->findChild<QPushButton*>(QStringLiteral("btnSaveCsv"))->isEnabled());

    // Volt on -20..20 V: raw 5000 is 0 V; output 800 counts a volt.
    const uint16_t alarm = RegisterMap::AlarmBit;
    const uint16_t fault = RegisterMap::FaultBit | RegisterMap::UnderflowBit;
    const TestReading readings[] = {{5000, 4000, 0},     {7500, 6000, 0},  {8750, 7000, alarm},
                                    {7500, 6000, alarm}, {-125, 0, fault}, {5000, 4000, 0}};
    TrendRun* run = window->Trend();
    for (int i = 0; i < 6; ++i)
        run->Add(Start.addMSecs(250 * i), readings[i]);

    QXYSeries* measured = curve(trend, "measured");
    QVERIFY(hasLevels(measured, {0, 10, 15, 10, -20.5, 0}));
    QVERIFY(hasLevels(curve(trend, "output"), {5, 7.5, 8.75, 7.5, 0, 5}));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(measured->at(i).x(), qreal(Start.addMSecs(250 * i).toMSecsSinceEpoch()));
    QVERIFY(axisTitle(trend, "measured").endsWith(QStringLiteral(" (V)")));
    QVERIFY(axisTitle(trend, "output").endsWith(QStringLiteral(" (V)")));
    QVERIFY(hasLevels(curve(trend, "trip"), {10, 10}));
    QVERIFY(hasLevels(curve(trend, "release"), {5, 5}));

    // The bands are up from the reading that sets their bit to the one that clears it.
    const qint64 t0 = Start.toMSecsSinceEpoch();
    const QList<QPair<const char*, QList<double>>> bands{{"alarm", {0, 0, 1, 1, 0, 0}},
                                                         {"fault", {0, 0, 0, 0, 1, 0}},
                                                         {"underflow", {0, 0, 0, 0, 1, 0}},
                                                         {"overflow", {0, 0, 0, 0, 0, 0}}};
    for (const auto& [name, expected] : bands) {
        QList<double> shown;
        for (int i = 0; i < 6; ++i)
            shown << levelAt(curve(trend, QLatin1String(name)), t0 + 250 * i);
        QCOMPARE(shown, expected);
    }
    // The view fills from the left while the run is shorter than it.
    QCOMPARE(timeInView(trend), qMakePair(t0, t0 + TrendWindow::Span));
    const auto* inputAxis =
        qobject_cast<QValueAxis*>(chartOf(trend)->axes(Qt::Vertical, measured).first());
    QVERIFY(inputAxis->min() <= -20.5 && inputAxis->max() >= 15);

    // Added one at a time, the curves are what the run makes of them at once.
    QHash<QString, QList<QPointF>> appended;
    for (const char* name : {"measured", "output", "alarm", "fault", "underflow", "overflow"})
        appended.insert(QLatin1String(name), curve(trend, QLatin1String(name))->points());
    trend->hide();
    trend->show();
    for (auto it = appended.cbegin(); it != appended.cend(); ++it)
        QCOMPARE(curve(trend, it.key())->points(), it.value());
    QVERIFY(trend->findChild<QPushButton*>(QStringLiteral("btnSaveCsv"))->isEnabled());
}

void tst_TrendWindow::viewFollowsAndGoesBack()
{
    ProgramFixture program;
    frmMain* window = program.start();
    TrendWindow* trend = window->ShowTrend();
    TrendRun* run = window->Trend();
    auto* scrollBar = trend->findChild<QScrollBar*>(QStringLiteral("sbTime"));
    auto* pause = trend->findChild<QPushButton*>(QStringLiteral("btnPause"));
    const qint64 t0 = Start.toMSecsSinceEpoch();

    // 300 s of readings: the last two minutes in view, following.
    addReadings(run, 0, 301, 1);
    QCOMPARE(timeInView(trend), qMakePair(t0 + 180000, t0 + 300000));
    QCOMPARE(scrollBar->maximum(), 180000);
    QCOMPARE(scrollBar->value(), 180000);
    // The curves hold little more than the view: older points were let go.
    const QXYSeries* measured = curve(trend, "measured");
    QVERIFY(measured->count() < 200);
    QVERIFY(measured->at(0).x() >= qreal(t0 + 180000 - 1000 - TrendWindow::Span / 4));
    QCOMPARE(measured->points().last().y(), (5000 + 10 * 300) * 0.004 - 20);

    // Paused, the view stays while the run goes on.
    QCOMPARE(pause->text(), text(3002, 1));
    pause->click();
    QVERIFY(!trend->IsFollowing());
    QCOMPARE(pause->text(), text(3003, 1));
    addReadings(run, 301, 20, 1);
    QCOMPARE(timeInView(trend), qMakePair(t0 + 180000, t0 + 300000));
    QCOMPARE(scrollBar->maximum(), 200000);

    // Back to the start of the run, then to its end, which follows again.
    scrollBar->setValue(0);
    QCOMPARE(timeInView(trend), qMakePair(t0, t0 + TrendWindow::Span));
    QCOMPARE(measured->at(0).x(), qreal(t0));
    QCOMPARE(measured->at(0).y(), 0.0);
    scrollBar->setValue(scrollBar->maximum());
    QVERIFY(trend->IsFollowing());
    QCOMPARE(pause->text(), text(3002, 1));
    addReadings(run, 321, 1, 1);
    QCOMPARE(timeInView(trend), qMakePair(t0 + 201000, t0 + 321000));

    // Resume after a pause goes to the newest reading.
    pause->click();
    scrollBar->setValue(1000);
    pause->click();
    QVERIFY(trend->IsFollowing());
    QCOMPARE(timeInView(trend), qMakePair(t0 + 201000, t0 + 321000));
}

void tst_TrendWindow::keepsTheLastHour()
{
    ProgramFixture program;
    frmMain* window = program.start();
    TrendWindow* trend = window->ShowTrend();
    TrendRun* run = window->Trend();
    const qint64 t0 = Start.toMSecsSinceEpoch();

    // 70 minutes, a reading every 10 s: the first ten minutes are let go.
    addReadings(run, 0, 421, 10);
    QCOMPARE(run->Samples().front().time, t0 + 600000);
    QCOMPARE(run->Samples().size(), size_t(361));
    auto* scrollBar = trend->findChild<QScrollBar*>(QStringLiteral("sbTime"));
    QCOMPARE(scrollBar->maximum(), int(TrendRun::Kept - TrendWindow::Span));
    scrollBar->setValue(0);
    QCOMPARE(timeInView(trend), qMakePair(t0 + 600000, t0 + 600000 + TrendWindow::Span));
    const QStringList lines = QString::fromUtf8(run->Csv()).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 1 + 361 + 1);
}

void tst_TrendWindow::savesTheRun()
{
    ProgramFixture program;
    ScriptedDialogs dialogs;
    frmMain* window = program.start();
    TrendWindow* trend = window->ShowTrend();
    TrendRun* run = window->Trend();
    for (int i = 0; i < 40; ++i)
        run->Add(Start.addMSecs(250 * i),
                 TestReading{int16_t(i * 250), 4000,
                             i >= 20 ? uint16_t(RegisterMap::AlarmBit) : uint16_t(0)});
    QTemporaryDir folder;

    // CSV: the command line's columns, a line a reading.
    dialogs.answerPath(folder.filePath(QStringLiteral("run")));
    trend->findChild<QPushButton*>(QStringLiteral("btnSaveCsv"))->click();
    QCOMPARE(dialogs.requests().last().kind, DialogSeam::Kind::SaveFile);
    QFile csv(folder.filePath(QStringLiteral("run.csv")));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 42);
    QCOMPARE(lines.first(), ReadingCsv::Header());
    QCOMPARE(QDateTime::fromString(lines.at(1).section(QLatin1Char(','), 0, 0), Qt::ISODateWithMs),
             Start);
    QCOMPARE(lines.at(1).section(QLatin1Char(','), 1), QStringLiteral("-20.000,V,5.000,V,0,0,0,0"));
    QCOMPARE(lines.at(40).section(QLatin1Char(','), 1), QStringLiteral("19.000,V,5.000,V,0,0,0,1"));

    // PNG: the chart as shown, its curve drawn.
    dialogs.answerPath(folder.filePath(QStringLiteral("run.png")));
    trend->findChild<QPushButton*>(QStringLiteral("btnSavePng"))->click();
    const QImage picture(folder.filePath(QStringLiteral("run.png")));
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.size(), trend->findChild<QChartView*>()->size());
    const QColor curveColour = curve(trend, "measured")->pen().color();
    const auto near = [](int a, int b) { return std::abs(a - b) < 60; };
    int curvePixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            curvePixels += near(pixel.red(), curveColour.red()) &&
                           near(pixel.green(), curveColour.green()) &&
                           near(pixel.blue(), curveColour.blue());
        }
    QVERIFY2(curvePixels > 100, qPrintable(QString::number(curvePixels)));

    // An existing file is replaced only when the user agrees.
    const QByteArray saved = run->Csv();
    run->Add(Start.addSecs(60), TestReading{});
    dialogs.answerPath(csv.fileName());
    dialogs.answer(QMessageBox::Cancel);
    trend->SaveCsv();
    QCOMPARE(dialogs.messages().last(), program.texts().LocalText(81));
    csv.seek(0);
    QCOMPARE(csv.readAll(), saved);

    // A file that cannot be written is said so.
    dialogs.answerPath(folder.filePath(QStringLiteral("missing/run.csv")));
    trend->SaveCsv();
    QCOMPARE(dialogs.messages().last(), program.texts().LocalText(60));
    QCOMPARE(dialogs.requests().last().icon, QMessageBox::Critical);
}

void tst_TrendWindow::againstTheVirtualModule()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    ModuleBench bench;
    QVERIFY(bench.start({"--measured", "750"}));
    TrendWindow* trend = bench.program.window()->ShowTrend();
    QSignalSpy testMode(bench.editor, &ctlR570_2::TestModeChanged);

    bench.editor->findChild<QPushButton*>("btnTestON")->click();
    const QXYSeries* measured = curve(trend, "measured");
    QTRY_VERIFY_WITH_TIMEOUT(measured->count() >= 3, 10000);
    // Read by the module's own configuration (Pt100, 0..100.0 °C), not the
    // editor's Volt: 75.0 °C, which the module maps to 7.5 V of its 0..10 V output.
    QCOMPARE(measured->at(0).y(), 75.0);
    QCOMPARE(curve(trend, "output")->at(0).y(), 7.5);
    QVERIFY(axisTitle(trend, "measured").endsWith(QStringLiteral(" (°C)")));
    for (int i = 1; i < measured->count(); ++i)
        QVERIFY(measured->at(i).x() > measured->at(i - 1).x());
    bench.editor->findChild<QPushButton*>("btnTestOFF")->click();
    QVERIFY(testMode.wait(5000));

    // The run stays after the stop; the next start begins a new one.
    const int stopped = measured->count();
    const qreal lastTime = measured->at(stopped - 1).x();
    QVERIFY(stopped >= 3);
    bench.editor->findChild<QPushButton*>("btnTestON")->click();
    QTRY_VERIFY_WITH_TIMEOUT(measured->count() >= 1 && measured->at(0).x() > lastTime, 10000);
    bench.editor->findChild<QPushButton*>("btnTestOFF")->click();
    QVERIFY(testMode.wait(5000));
}

void tst_TrendWindow::languages_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("Italian") << 0;
    QTest::newRow("English") << 1;
    QTest::newRow("German") << 2;
    QTest::newRow("French") << 3;
}

void tst_TrendWindow::languages()
{
    QFETCH(int, language);
    ProgramFixture program;
    program.writeSettings("[SETTINGS]\r\nLanguage=" + QByteArray::number(language) + "\r\n");
    frmMain* window = program.start();
    QCOMPARE(window->MenuItem(QStringLiteral("mnuTrend"))->text(), text(304, language));
    TrendWindow* trend = window->ShowTrend();
    QVERIFY(trend->windowTitle().startsWith(text(3001, language)));
    QCOMPARE(trend->findChild<QPushButton*>(QStringLiteral("btnSavePng"))->text(),
             text(3005, language));
    QVERIFY(trend->findChild<QLabel*>(QStringLiteral("lblHint"))
                ->text()
                .contains(text(1157, language)));
    QVERIFY(text(1134, language).startsWith(curve(trend, "measured")->name()));
    QVERIFY(text(1139, language).startsWith(seriesNamed(trend, "alarm")->name()));
    QCOMPARE(chartOf(trend)->axes(Qt::Horizontal).first()->titleText(), text(3008, language));
}

QTEST_MAIN(tst_TrendWindow)
#include "tst_trendwindow.moc"
