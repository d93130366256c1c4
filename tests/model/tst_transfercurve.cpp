// The transfer from input to output, by a table worked out by hand, and the
// virtual module's output register in test mode against it.

#include "exchange/ModuleExchange.h"
#include "link/SerialPortControl.h"
#include "model/ChoiceTables.h"
#include "model/ConfigurationCodec.h"
#include "model/RegisterCoding.h"
#include "model/TransferCurve.h"
#include "support/VirtualModule.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

// Declared as metatypes so the data-driven tests can carry these types in QTest columns.
Q_DECLARE_METATYPE(ModuleConfiguration)
Q_DECLARE_METATYPE(TransferCurve::Region)

namespace {

using Region = TransferCurve::Region;
using Type = ChoiceTables::InputTypeId;

// One row's settings, filled by brace lists in field order: input type, input scale start and end,
// output mode, output scale start and end, lower and upper clip limit, and square-root extraction,
// which is off unless given.
struct Scales {
    Type type;
    double inStart, inEnd;
    int outputMode; // 0 V, 1 mA
    double outStart, outEnd, clipMin, clipMax;
    bool root = false;
};

// Fields not taken from Scales keep their defaults, except the FAULT value. It is fixed at 3.5,
// which limitsUnitsAndScaleInputs reads back and the FAULT row of virtualModuleAgrees expects.
ModuleConfiguration configuration(const Scales& s)
{
    ModuleConfiguration c;
    c.inputType = int(s.type);
    c.inputScaleStart = s.inStart;
    c.inputScaleEnd = s.inEnd;
    c.outputMode = s.outputMode;
    c.outputScaleStart = s.outStart;
    c.outputScaleEnd = s.outEnd;
    c.outputMinimum = s.clipMin;
    c.outputMaximum = s.clipMax;
    c.squareRoot = s.root ? 1 : 0;
    c.faultValue = 3.5;
    return c;
}

// 4..20 mA in, 4..20 mA out, clip limits wide open (0..21).
const Scales Loop{Type::MilliAmp, 4, 20, 1, 4, 20, 0, 21};
const Scales LoopRoot{Type::MilliAmp, 4, 20, 1, 4, 20, 0, 21, true};
// Pt100 0.0..100.0 °C onto 0..10 V, clip 0..10.5.
const Scales Pt100{Type::Pt100, 0, 100, 0, 0, 10, 0, 10.5};

} // namespace

class tst_TransferCurve : public QObject {
    Q_OBJECT
private slots:
    void output_data();
    void output();
    void limitsUnitsAndScaleInputs();
    void virtualModuleAgrees_data();
    void virtualModuleAgrees();
};

void tst_TransferCurve::output_data()
{
    QTest::addColumn<ModuleConfiguration>("configuration");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("output");
    QTest::addColumn<Region>("region");

    const auto row = [](const char* name, const Scales& s, double in, double out, Region r) {
        QTest::newRow(name) << configuration(s) << in << out << r;
    };
    row("mA loop: mid scale", Loop, 12, 12, Region::InScale);
    row("mA loop: scale start", Loop, 4, 4, Region::InScale);
    row("mA loop: below the scale goes below 4 mA", Loop, 2, 2, Region::BelowScale);
    // Past the module's limits the region turns Overflow or Underflow, while the output is still
    // cut by the clip limits: 22 mA ends at the upper clip 21, and -25 mA at the lower clip 0.
    row("mA loop: 22 mA overflows, the output held by the clip", Loop, 22, 21, Region::Overflow);
    row("mA loop: beyond -20 mA is underflow, held by the clip", Loop, -25, 0, Region::Underflow);
    // Overflow begins just past the scale end of 20, with the output not yet clipped: 20.001 mA
    // gives 20.001 mA under the clip of 21.
    row("mA loop: 20.001 mA is overflow", Loop, 20.001, 20.001, Region::Overflow);
    // sqrt((8 - 4) / 16) = 0.5: 4 + 0.5 × 16 = 12; sqrt(9 / 16) = 0.75: 16.
    row("extraction: a quarter of the scale", LoopRoot, 8, 12, Region::InScale);
    row("extraction: 13 mA", LoopRoot, 13, 16, Region::InScale);
    // The share (2 − 4) / 16 is negative and counts as 0, so the output is the scale start 4.
    row("extraction: a share below 0 counts as 0", LoopRoot, 2, 4, Region::BelowScale);
    row("extraction: the scale end", LoopRoot, 20, 20, Region::InScale);
    row("Pt100 to volt: 25.0 °C", Pt100, 25, 2.5, Region::InScale);
    // 650.0 °C, the Pt100 upper limit, is still AboveScale: 650 / 100 × 10 = 65 V, cut to the clip
    // 10.5.
    row("Pt100: 650.0 °C is the limit, not beyond", Pt100, 650, 10.5, Region::AboveScale);
    row("Pt100: 650.1 °C overflows", Pt100, 650.1, 10.5, Region::Overflow);
    row("Pt100: -200.1 °C underflows", Pt100, -200.1, 0, Region::Underflow);
    row("Pt100: -10.0 °C below the scale, clipped at 0", Pt100, -10, 0, Region::BelowScale);
    row("output scale reversed: 10 V down to 0", {Type::Pt100, 0, 100, 0, 10, 0, 0, 10.5}, 25,
        7.5, Region::InScale);
    // 25 on a scale from 100 down to 0 is a share of (25 − 100) / (0 − 100) = 0.75, which gives
    // 7.5 V, as with the output scale reversed.
    row("input scale reversed: 100.0 down to 0.0", {Type::Pt100, 100, 0, 0, 0, 10, 0, 10.5}, 25,
        7.5, Region::InScale);
    // 120 lies beyond the start 100 of the reversed scale. The share (120 − 100) / (0 − 100) =
    // −0.2 gives −2 V, cut to the clip 0.
    row("input scale reversed: 120.0 is above it", {Type::Pt100, 100, 0, 0, 0, 10, 0, 10.5}, 120,
        0, Region::AboveScale);
    // With equal input ends the share has no divisor; the output is the output scale start 2, both
    // on the ends and above them.
    row("equal ends: the output scale's start", {Type::Pt100, 50, 50, 0, 2, 10, 0, 10.5}, 50, 2,
        Region::InScale);
    row("equal ends: above them, the same", {Type::Pt100, 50, 50, 0, 2, 10, 0, 10.5}, 80, 2,
        Region::AboveScale);
    row("clip limits inside the scale: upper", {Type::Volt, 0, 10, 0, 0, 10, 2, 8}, 9, 8,
        Region::InScale);
    row("clip limits inside the scale: lower", {Type::Volt, 0, 10, 0, 0, 10, 2, 8}, 1, 2,
        Region::InScale);
    // Input 5 gives 5 V; with the lower limit 6 above the upper limit 4 the result is 6.
    row("a lower clip limit above the upper one holds", {Type::Volt, 0, 10, 0, 0, 10, 6, 4}, 5,
        6, Region::InScale);
    row("potentiometer 33.30 % onto 0..10 V", {Type::Potentiometer, 0, 100, 0, 0, 10, 0, 10.5},
        33.3, 3.33, Region::InScale);
    // 100 / 400 = 0.25 of the scale: 4 + 0.25 × 16 = 8 mA.
    row("ohm 0..400 onto 4..20 mA: 100 ohm", {Type::Ohm, 0, 400, 1, 4, 20, 4, 20}, 100, 8,
        Region::InScale);
    // -10 on -20..20 is a share of 0.25, whose root 0.5 gives 5 V.
    row("Volt -20..20 onto 0..10 V, extraction: -10 V", {Type::Volt, -20, 20, 0, 0, 10, 0, 10.5,
        true}, -10, 5, Region::InScale);
}

void tst_TransferCurve::output()
{
    QFETCH(ModuleConfiguration, configuration);
    QFETCH(double, input);
    QFETCH(double, output);
    QFETCH(Region, region);
    const TransferCurve curve(configuration);
    const TransferCurve::Point point = curve.At(input);
    // The output is compared within 1e-9 to allow for floating-point rounding. The region must
    // match exactly, and the point must carry back the input it was asked for.
    QVERIFY2(std::abs(point.output - output) < 1e-9, qPrintable(QString::number(point.output)));
    QCOMPARE(point.region, region);
    QCOMPARE(point.input, input);
}

void tst_TransferCurve::limitsUnitsAndScaleInputs()
{
    const TransferCurve pt100(configuration(Pt100));
    QCOMPARE(pt100.LimitMin(), -200.0);
    QCOMPARE(pt100.LimitMax(), 650.0);
    QCOMPARE(pt100.InputUnit(), QStringLiteral("°C"));
    QCOMPARE(pt100.OutputUnit(), QStringLiteral("V"));
    QCOMPARE(pt100.OutputLimit(), 10.5);
    QCOMPARE(pt100.FaultValue(), 3.5);
    // ScaleInputs(n) gives the two scale ends and n evenly spaced points between them, n + 2
    // values in all. With n = 3 on 0..100 the step is 25.
    QCOMPARE(pt100.ScaleInputs(3), (QList<double>{0, 25, 50, 75, 100}));

    const TransferCurve loop(configuration(Loop));
    QCOMPARE(loop.OutputUnit(), QStringLiteral("mA"));
    QCOMPARE(loop.OutputLimit(), 21.0);
    // 16 / 10 = 1.6 per step on 4..20, so the second input is 4 + 1.6 = 5.6.
    QCOMPARE(loop.ScaleInputs(9).at(1), 5.6);

    // No type and no mode chosen read as Volt, as the register coding takes them.
    ModuleConfiguration none;
    // -1 stands for no choice; the curve then takes the Volt input limit of 20, and V for both
    // units.
    none.inputType = -1;
    none.outputMode = -1;
    const TransferCurve unchosen(none);
    QCOMPARE(unchosen.LimitMax(), 20.0);
    QCOMPARE(unchosen.InputUnit(), QStringLiteral("V"));
    QCOMPARE(unchosen.OutputUnit(), QStringLiteral("V"));

    // Reversed, from the start; equal ends, one input.
    ModuleConfiguration reversed = configuration(Pt100);
    reversed.inputScaleStart = 100;
    reversed.inputScaleEnd = 0;
    // A reversed scale is listed from its start down. With equal ends, 0 to 0, there is a single
    // input whatever n is.
    QCOMPARE(TransferCurve(reversed).ScaleInputs(1), (QList<double>{100, 50, 0}));
    reversed.inputScaleStart = 0;
    QCOMPARE(TransferCurve(reversed).ScaleInputs(9), QList<double>{0});
}

void tst_TransferCurve::virtualModuleAgrees_data()
{
    QTest::addColumn<ModuleConfiguration>("configuration");
    QTest::addColumn<QString>("measured");
    QTest::addColumn<QStringList>("options");

    const auto row = [](const char* name, const Scales& s, const char* measured,
                        const QStringList& options = {}) {
        QTest::newRow(name) << configuration(s) << QString::fromLatin1(measured) << options;
    };
    row("Pt100 25.0 °C", Pt100, "25.0");
    row("Pt100 above the scale", Pt100, "120.0");
    row("Pt100 with an offset", Pt100, "62.5", {"--offset", "40"});
    row("output scale reversed", {Type::Pt100, 0, 100, 0, 10, 0, 0, 10.5}, "30.0");
    row("mA loop below the scale", Loop, "2.0");
    row("mA loop beyond the module's limit", Loop, "-25.0");
    row("extraction, 13 mA", LoopRoot, "13.0");
    row("extraction, -15 V onto mA",
        {Type::Volt, -20, 20, 1, 4, 20, 4, 20, true}, "-15.0");
    row("extraction below the scale", LoopRoot, "3.0");
    row("clip limits inside the scale", {Type::Volt, 0, 10, 0, 0, 10, 2, 8}, "9.0");
    row("equal ends", {Type::Pt100, 50, 50, 0, 2, 10, 0, 10.5}, "80.0");
    row("potentiometer", {Type::Potentiometer, 0, 100, 0, 0, 10, 0, 10.5}, "33.3");
    row("input in FAULT: the FAULT value", Pt100, "25.0", {"--input-fault"});
}

void tst_TransferCurve::virtualModuleAgrees()
{
    QFETCH(ModuleConfiguration, configuration);
    QFETCH(QString, measured);
    QFETCH(QStringList, options);
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");

    // The module holds the configuration as an upload would write it.
    const ConfigurationCodec::Coding coding = ConfigurationCodec::Encode(configuration);
    // The module is started with every configuration register, so the coding must hold them all.
    QVERIFY(coding.Complete());
    QStringList arguments = options + QStringList{"--measured", measured};
    // Each register goes in as --register address=value, the address counting up from
    // FirstConfiguration in the coding's order.
    for (int k = 0; k < int(coding.registers.size()); ++k)
        arguments << QStringLiteral("--register")
                  << QStringLiteral("%1=%2").arg(RegisterMap::FirstConfiguration + k).arg(
                         coding.registers[size_t(k)]);
    VirtualModule module(arguments);
    QVERIFY2(module.start(), qPrintable(module.errorString()));

    // The port lookup ignores the number asked for and returns the virtual module's path, so the
    // port 1 set below reaches it.
    SerialPortControl control(nullptr, [&module](int16_t) { return module.path(); });
    ModuleExchange exchange(&control);
    exchange.SetFastReplies(true);
    exchange.SetPort(1);
    QSignalSpy readings(&exchange, &ModuleExchange::testReading);
    QSignalSpy ended(&exchange, &ModuleExchange::ended);
    QVERIFY(exchange.StartTest([] { return std::optional<int16_t>(); }));
    // Only the first reading is used. The test is then stopped and its end awaited, each for up to
    // 10 s, before the exchange and the module go out of scope.
    QVERIFY(readings.wait(10000));
    const TestReading reading = readings.first().at(0).value<TestReading>();
    exchange.StopTest();
    QVERIFY(ended.wait(10000));

    const TransferCurve curve(configuration);
    // 40 is the value the --offset row passes to the module.
    const double offset = options.contains("--offset") ? 40 : 0;
    // 400 counts per mA or 800 per V, so one count is 0.0025 mA or 0.00125 V, the tolerance used
    // below.
    const int countsPerUnit = configuration.outputMode == 1 ? 400 : 800;
    const double output = RegisterCoding::OutputValue(reading.output, offset, countsPerUnit);
    const double expected =
        reading.fault() ? curve.FaultValue() : curve.Output(measured.toDouble());
    // The reading must be in fault exactly when the row starts the module with --input-fault. The
    // expected output is then the FAULT value 3.5 instead of the curve's.
    QVERIFY(reading.fault() == options.contains("--input-fault"));
    // The module works in whole counts of its registers: one count apart at most.
    QVERIFY2(std::abs(output - expected) <= 1.0 / countsPerUnit,
             qPrintable(QStringLiteral("module %1, curve %2").arg(output).arg(expected)));
}

QTEST_GUILESS_MAIN(tst_TransferCurve)
#include "tst_transfercurve.moc"
