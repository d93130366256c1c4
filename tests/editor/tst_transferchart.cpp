// The transfer curve beside the editor: drawn from the editing model's value as
// the technician types, with its marks, and laid out beside the design's
// controls in every language.
#include "app/frmMain.h"
#include "editor/TransferChart.h"
#include "support/ModuleBench.h"
#include "support/ProgramFixture.h"
#include "support/RulesEditor.h"
#include "utility/TwipsScale.h"

#include <QAreaSeries>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QValueAxis>

namespace {

QList<QPointF> pointsOf(const TransferChart* chart, const char* name)
{
    for (QAbstractSeries* series : chart->chart()->series()) {
        if (series->objectName() != QLatin1String(name))
            continue;
        if (auto* area = qobject_cast<QAreaSeries*>(series))
            return area->upperSeries()->points();
        return static_cast<QXYSeries*>(series)->points();
    }
    return {};
}

bool seriesShown(const TransferChart* chart)
{
    const QList<QAbstractSeries*> all = chart->chart()->series();
    return std::all_of(all.begin(), all.end(), [](const QAbstractSeries* s) { return s->isVisible(); });
}

// The output the curve draws at an input it passes through.
double curveAt(const TransferChart* chart, double input)
{
    for (const QPointF& point : pointsOf(chart, "curve"))
        if (std::abs(point.x() - input) < 1e-9)
            return point.y();
    return std::nan("");
}

} // namespace

class tst_TransferChart : public QObject {
    Q_OBJECT
private slots:
    void followsTheTypedValues();
    void draftDrawsNothing();
    void alarmSideAndBand_data();
    void alarmSideAndBand();
    void besideTheDesignInEveryLanguage_data();
    void besideTheDesignInEveryLanguage();
    void testReadingOnTheCurve();
};

void tst_TransferChart::followsTheTypedValues()
{
    QLocale::setDefault(EnglishLocale);
    RulesEditor editor(EnglishLocale);
    auto* chart = editor->findChild<TransferChart*>(QStringLiteral("transferChart"));
    QVERIFY(chart);
    // A new configuration: Volt -20..20 onto 0..10.5 V over the module's limits.
    QCOMPARE(curveAt(chart, -20), 0.0);
    QCOMPARE(curveAt(chart, 20), 10.5);

    editor->findChild<QComboBox*>(QStringLiteral("cmbModo"))->setCurrentIndex(1);
    editor.enterAll({"txtMinINModulo=4", "txtMaxINModulo=12", "txtMaxRangeOUTModulo=20",
                     "txtMinRangeOUTModulo=4", "txtMinOUTModulo=3", "txtMaxOUTModulo=20.5",
                     "txtFault=21"});
    // 4..12 V onto 4..20 mA: the scale's ends, the clip limits, FAULT.
    QCOMPARE(curveAt(chart, 4), 4.0);
    QCOMPARE(curveAt(chart, 12), 20.0);
    QCOMPARE(curveAt(chart, -20), 3.0);
    QCOMPARE(curveAt(chart, 20), 20.5);
    QCOMPARE(pointsOf(chart, "scaleStart"), (QList<QPointF>{{4, 0}, {4, 21}}));
    QCOMPARE(pointsOf(chart, "scaleEnd"), (QList<QPointF>{{12, 0}, {12, 21}}));
    QCOMPARE(pointsOf(chart, "clipMin"), (QList<QPointF>{{-20, 3}, {20, 3}}));
    QCOMPARE(pointsOf(chart, "clipMax"), (QList<QPointF>{{-20, 20.5}, {20, 20.5}}));
    QCOMPARE(pointsOf(chart, "fault"), (QList<QPointF>{{-20, 21}, {20, 21}}));
    const auto* outputAxis = qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Vertical).first());
    QCOMPARE(outputAxis->max(), 21.0);
    QCOMPARE(outputAxis->titleText(), QStringLiteral("Output (mA)"));

    // Extraction: a quarter of the scale is half the output span.
    editor->findChild<QCheckBox*>(QStringLiteral("chkLinearizzazione"))->setChecked(true);
    QCOMPARE(curveAt(chart, 6), 12.0);

    // A thermocouple: the input axis spans its limits, in °C.
    editor->findChild<QComboBox*>(QStringLiteral("cmbTipo"))->setCurrentIndex(8);
    const auto* inputAxis =
        qobject_cast<QValueAxis*>(chart->chart()->axes(Qt::Horizontal).first());
    QCOMPARE(inputAxis->min(), -200.0);
    QCOMPARE(inputAxis->max(), 1372.0);
    QCOMPARE(inputAxis->titleText(), QStringLiteral("Input (°C)"));
}

void tst_TransferChart::draftDrawsNothing()
{
    QLocale::setDefault(EnglishLocale);
    RulesEditor editor(EnglishLocale);
    auto* chart = editor->findChild<TransferChart*>(QStringLiteral("transferChart"));
    QVERIFY(seriesShown(chart));
    QCOMPARE(chart->chart()->title(), QString());

    // "-" is no number: the field keeps 20, which the box no longer shows.
    editor.type(editor.box(QStringLiteral("txtMaxINModulo")), QStringLiteral("-"));
    QVERIFY(!seriesShown(chart));
    QCOMPARE(chart->chart()->title(),
             QStringLiteral("A box does not hold a number: the curve returns once it does."));
    // Typed on to a number, it is drawn at once, before the box is left.
    editor.type(editor.box(QStringLiteral("txtMaxINModulo")), QStringLiteral("15"));
    QVERIFY(seriesShown(chart));
    QCOMPARE(chart->chart()->title(), QString());
    QCOMPARE(curveAt(chart, 15), 10.5);

    // A draft in a box the curve does not draw from leaves it drawn.
    editor.type(editor.box(QStringLiteral("txtScatto")), QStringLiteral("-"));
    QVERIFY(seriesShown(chart));
}

void tst_TransferChart::alarmSideAndBand_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QList<QPointF>>("side");
    // Volt over -20..20 V, tripping at 5 V and releasing at 3 V (output top 10.5 V).
    QTest::newRow("low alarm: on from the trip value down")
        << 0 << QList<QPointF>{{-20, 10.5}, {5, 10.5}};
    QTest::newRow("high alarm: on from the trip value up")
        << 1 << QList<QPointF>{{5, 10.5}, {20, 10.5}};
}

void tst_TransferChart::alarmSideAndBand()
{
    QFETCH(int, level);
    QFETCH(QList<QPointF>, side);
    QLocale::setDefault(EnglishLocale);
    RulesEditor editor(EnglishLocale);
    editor->findChild<QComboBox*>(QStringLiteral("cmbTipoAll1"))->setCurrentIndex(level);
    editor.enterAll({"txtSoglia=5", "txtIsteresi=3"});
    auto* chart = editor->findChild<TransferChart*>(QStringLiteral("transferChart"));
    QCOMPARE(pointsOf(chart, "trip"), (QList<QPointF>{{5, 0}, {5, 10.5}}));
    QCOMPARE(pointsOf(chart, "release"), (QList<QPointF>{{3, 0}, {3, 10.5}}));
    QCOMPARE(pointsOf(chart, "hysteresis"), (QList<QPointF>{{3, 10.5}, {5, 10.5}}));
    QCOMPARE(pointsOf(chart, "alarmSide"), side);
}

void tst_TransferChart::besideTheDesignInEveryLanguage_data()
{
    QTest::addColumn<QByteArray>("language");
    QTest::addColumn<QString>("inputTitle");
    QTest::newRow("Italian") << QByteArray("0") << QStringLiteral("Ingresso (V)");
    QTest::newRow("English") << QByteArray("1") << QStringLiteral("Input (V)");
    QTest::newRow("German") << QByteArray("2") << QStringLiteral("Eingang (V)");
    QTest::newRow("French") << QByteArray("3") << QStringLiteral("Entrée (V)");
}

void tst_TransferChart::besideTheDesignInEveryLanguage()
{
    QFETCH(QByteArray, language);
    QFETCH(QString, inputTitle);
    ProgramFixture program;
    program.writeSettings("[SETTINGS]\r\nLanguage=" + language + "\r\n");
    frmMain* window = program.start();
    auto* chart = window->findChild<TransferChart*>(QStringLiteral("transferChart"));
    QVERIFY(chart && chart->isVisible());
    QCOMPARE(chart->chart()->axes(Qt::Horizontal).first()->titleText(), inputTitle);

    // The design's frames keep their places and sizes.
    const auto* outer = window->findChild<QGroupBox*>(QStringLiteral("gbR570UNI2"));
    const auto* inputFrame = window->findChild<QGroupBox*>(QStringLiteral("gbIN"));
    QCOMPARE(outer->geometry(), TwipsScale::ToPixels(0, 0, 10575, 9135, outer));
    QCOMPARE(inputFrame->geometry(), TwipsScale::ToPixels(60, 1080, 5415, 4815, inputFrame));
    // The chart beside them, whole, in a window that fits a 1366 × 768 screen.
    const QRect chartArea(chart->mapTo(window, QPoint(0, 0)), chart->size());
    const QRect outerArea(outer->mapTo(window, QPoint(0, 0)), outer->size());
    QVERIFY(!chartArea.intersects(outerArea));
    QVERIFY(window->rect().contains(chartArea));
    QVERIFY2(window->frameGeometry().width() <= 1366 && window->frameGeometry().height() <= 768,
             qPrintable(QStringLiteral("%1 x %2").arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())));

    // Folded, the window gives its room back; unfolded again, the chart is there.
    const int unfolded = window->width();
    auto* fold = window->findChild<QToolButton*>(QStringLiteral("btnTransferPanel"));
    fold->click();
    QVERIFY(!chart->isVisible());
    QVERIFY2(window->width() < unfolded - chart->width() + 1,
             qPrintable(QStringLiteral("%1 of %2, chart %3, min %4, hint %5")
                            .arg(window->width()).arg(unfolded).arg(chart->width())
                            .arg(window->minimumSizeHint().width()).arg(window->sizeHint().width())));
    QCOMPARE(outer->geometry(), TwipsScale::ToPixels(0, 0, 10575, 9135, outer));
    fold->click();
    QVERIFY(chart->isVisible());
    QCOMPARE(window->width(), unfolded);
}

void tst_TransferChart::testReadingOnTheCurve()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    ModuleBench bench;
    // Volt on -20..20 V onto 0..10 V: 7500 counts measured are 10 V, which the
    // module outputs as 7.5 V.
    QVERIFY(bench.start({"--register", "21=0x0001", "--register", "14=20000", "--register",
                         "15=0xB1E0", "--measured", "7500"}));
    ctlR570_2* editor = bench.editor;
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);
    editor->Download();
    QVERIFY(finished.wait(5000));
    auto* chart = editor->findChild<TransferChart*>(QStringLiteral("transferChart"));
    QCOMPARE(pointsOf(chart, "reading"), QList<QPointF>{});

    editor->findChild<QPushButton*>("btnTestON")->click();
    QTRY_COMPARE(pointsOf(chart, "reading"), (QList<QPointF>{{10, 7.5}}));
    QCOMPARE(curveAt(chart, 10), 7.5);
    QCOMPARE(pointsOf(chart, "forced"), QList<QPointF>{});

    // Forced to 2 V: the point leaves the curve, on the forced output's line.
    editor->findChild<QPushButton*>("btnManOut")->click();
    editor->findChild<QLineEdit*>("txtOUT")->setText(QStringLiteral("2"));
    editor->findChild<QPushButton*>("btnSetOut")->click();
    QTRY_COMPARE(pointsOf(chart, "reading"), (QList<QPointF>{{10, 2}}));
    QCOMPARE(pointsOf(chart, "forced"), (QList<QPointF>{{-20, 2}, {20, 2}}));

    QSignalSpy testMode(editor, &ctlR570_2::TestModeChanged);
    editor->findChild<QPushButton*>("btnTestOFF")->click();
    QVERIFY(testMode.wait(5000));
    QCOMPARE(pointsOf(chart, "reading"), QList<QPointF>{});
    QCOMPARE(pointsOf(chart, "forced"), QList<QPointF>{});
}

QTEST_MAIN(tst_TransferChart)
#include "tst_transferchart.moc"
