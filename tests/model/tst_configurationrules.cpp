/*
 * Drives ConfigurationRules through table rows. Each row builds a ModuleConfiguration by applying
 * key=value edits to a new configuration with Edited, runs one rule function, and compares the
 * texts FieldTexts gives for the keys the row expects. ApplyInputRules and ApplyOutputRules take a
 * flag saying whether the upper end was the one edited; the flag picks which end gives way when
 * the two cross. PresentationOf only reads a configuration, while LeaveThermistor both changes a
 * field and returns the text for its box. The input test also sends the alarm values through
 * RegisterCoding to check that what the rules leave survives the module's coding.
 */
#include "model/ConfigurationRules.h"
#include "model/RegisterCoding.h"

#include "support/ConfigurationEdits.h"

#include <QLocale>

#include <cmath>
#include <QtTest>

// The editing rules over a configuration value: what the editor leaves of the
// input, output and alarm sections after an edit, and what it shows beside them.
class tst_ConfigurationRules : public QObject {
    Q_OBJECT
private slots:
    // Every expected text is written with a point, so the default locale is set to C before any
    // row runs.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void inputRules_data();
    void inputRules();
    void outputRules_data();
    void outputRules();
    void presentation_data();
    void presentation();
    void leaveThermistor_data();
    void leaveThermistor();
};

void tst_ConfigurationRules::inputRules_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("editedUpper");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("new configuration unchanged")
        << QStringList{} << false << QStringList{"MinimoIN=-20.000", "MassimoIN=20.000"};
    // 25 is brought down to 20, the Volt upper limit the presentation rows show, and is written in
    // the Volt notation of three decimals.
    QTest::newRow("scale end beyond the Volt limit")
        << QStringList{"MassimoIN=25"} << true << QStringList{"MassimoIN=20.000"};
    // Type 4 is written with one decimal and has a lower limit of -200, so -300 becomes -200.0 and
    // 100 is written as 100.0.
    QTest::newRow("scale start below the Pt100 limit")
        << QStringList{"TipoIngresso=4", "MinimoIN=-300", "MassimoIN=100"} << false
        << QStringList{"MinimoIN=-200.0", "MassimoIN=100.0"};
    // With editedUpper true, MassimoIN=3 stands and MinimoIN is lowered from 5 to meet it. The
    // next row runs the same edits with false, so MassimoIN is raised to 5 instead.
    QTest::newRow("start above end, end edited: start gives way")
        << QStringList{"MinimoIN=5", "MassimoIN=3"} << true
        << QStringList{"MinimoIN=3.000", "MassimoIN=3.000"};
    QTest::newRow("start above end, start edited: end gives way")
        << QStringList{"MinimoIN=5", "MassimoIN=3"} << false
        << QStringList{"MinimoIN=5.000", "MassimoIN=5.000"};
    // Type 1 stores whole numbers, and each half goes to the even neighbour: 2.5 becomes 2 and 3.5
    // becomes 4. This differs from the display rounding in the next row.
    QTest::newRow("ohm: whole numbers, a half to the even one")
        << QStringList{"TipoIngresso=1", "MinimoIN=2.5", "MassimoIN=3.5"} << false
        << QStringList{"MinimoIN=2", "MassimoIN=4"};
    // 1.0005 shows as 1.001, so the half is rounded up rather than to the even 1.000.
    QTest::newRow("notation rounds a half away from zero")
        << QStringList{"MassimoIN=1.0005"} << false << QStringList{"MassimoIN=1.001"};
    // For type 8 both alarm values are held within ±3000.0: 5000 drops to 3000.0 and -3001 rises
    // to -3000.0.
    QTest::newRow("alarm values within the stored limit")
        << QStringList{"TipoIngresso=8", "SogliaAllarme=5000", "IsteresiAllarme=-3001"} << false
        << QStringList{"SogliaAllarme=3000.0", "IsteresiAllarme=-3000.0"};
    // When MinimoIN equals MassimoIN there is no span to code into. For type 7 the rules then put
    // both alarm values at 0.0, the value a raw 0 stands for.
    QTest::newRow("alarm, equal scale ends: what 0 codes")
        << QStringList{"TipoIngresso=7", "MinimoIN=100", "MassimoIN=100", "SogliaAllarme=50"}
        << false << QStringList{"SogliaAllarme=0.0", "IsteresiAllarme=0.0"};
    // On a 0..1 Volt scale the coding reaches ±30000 counts, which is three spans of 10000 either
    // side of the start. So 5 becomes 3.000 and -3.5 becomes -3.000.
    QTest::newRow("alarm on Volt: three spans either side of the start")
        << QStringList{"TipoIngresso=0", "MinimoIN=0", "MassimoIN=1", "SogliaAllarme=5",
                       "IsteresiAllarme=-3.5"}
        << false << QStringList{"SogliaAllarme=3.000", "IsteresiAllarme=-3.000"};
    // On mA with both ends at 4, no span separates the ends, so both alarm values go to the start,
    // 4.000.
    QTest::newRow("alarm on mA, equal scale ends: the start")
        << QStringList{"TipoIngresso=2", "MinimoIN=4", "MassimoIN=4", "SogliaAllarme=12"}
        << false << QStringList{"SogliaAllarme=4.000", "IsteresiAllarme=4.000"};
    // On -20..20, three spans from the start would reach -20 + 3 × 40 = 100, which is above the
    // stored limit. So 45 stops at 30.000 instead.
    QTest::newRow("alarm on Volt, wide scale: the stored limit")
        << QStringList{"MinimoIN=-20", "MassimoIN=20", "SogliaAllarme=45"} << false
        << QStringList{"SogliaAllarme=30.000"};
    QTest::newRow("delays within 0..255")
        << QStringList{"ScattoAllarme=300", "RientroAllarme=-4"} << false
        << QStringList{"ScattoAllarme=255", "RientroAllarme=0"};
    // With R25 and ParB not given, NTC takes both up at 1000, the lower bound the LeaveThermistor
    // rows show for R25.
    QTest::newRow("NTC takes R25 and B up at 1000")
        << QStringList{"TipoIngresso=18"} << false << QStringList{"R25=1000", "ParB=1000"};
    QTest::newRow("NTC keeps its values")
        << QStringList{"TipoIngresso=18", "R25=2200", "ParB=3977"} << false
        << QStringList{"R25=2200", "ParB=3977"};
    // The module reads them for the KTY sensors too: kept, though not shown.
    QTest::newRow("KTY keeps the module's values")
        << QStringList{"TipoIngresso=16", "R25=2200", "ParB=3977"} << false
        << QStringList{"R25=2200", "ParB=3977"};
    // Type 17 gets no values taken up, so n/a stays n/a, unlike type 18.
    QTest::newRow("KTY takes none up")
        << QStringList{"TipoIngresso=17", "R25=n/a", "ParB=n/a"} << false
        << QStringList{"R25=n/a", "ParB=n/a"};
    // A type without thermistor values drops whatever R25 and ParB held, back to n/a.
    QTest::newRow("other types have none")
        << QStringList{"TipoIngresso=5", "R25=2200", "ParB=3977"} << false
        << QStringList{"R25=n/a", "ParB=n/a"};
}

void tst_ConfigurationRules::inputRules()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, editedUpper);
    QFETCH(QStringList, expected);
    // Each row starts from a default configuration, and the rules run once on the fully edited
    // result. The rows therefore test what the rules leave, not each edit on its own.
    ModuleConfiguration configuration = Edited({}, edits);
    ConfigurationRules::ApplyInputRules(configuration, editedUpper);
    // KeysOf takes the keys from the expected texts, so only the fields a row names are compared.
    QCOMPARE(FieldTexts(configuration, KeysOf(expected)), expected);
    // Whatever the rules leave, the module holds within one count of its coding.
    const auto decode = [&](double raw) {
        // Decodes a raw count on the configuration's own type and scale, as the module's value
        // would be read back.
        return RegisterCoding::DecodeAlarm(int16_t(raw), configuration.inputType,
                                           configuration.inputScaleStart,
                                           configuration.inputScaleEnd);
    };
    // One raw count expressed in units. On the default Volt scale -20..20, decode(0) is -20 and
    // decode(1) is -19.996, so count is 0.004. With equal scale ends on Volt, count is 0, so
    // values must then come back exactly.
    const double count = std::abs(decode(1) - decode(0));
    for (double value : {configuration.alarmTrip, configuration.alarmRelease}) {
        // The dereference relies on EncodeAlarm giving a count for each value the rules leave.
        // Because the count is limited to ±30000, a value beyond the coding would come back moved
        // and fail the check.
        const double held = decode(*RegisterCoding::EncodeAlarm(
            value, configuration.inputType, configuration.inputScaleStart,
            configuration.inputScaleEnd));
        // The 1e-9 absorbs floating error in the subtraction, so a value exactly one count from
        // its coding still passes.
        QVERIFY2(std::abs(held - value) <= count + 1e-9,
                 qPrintable(QStringLiteral("%1 held as %2").arg(value).arg(held)));
    }
}

void tst_ConfigurationRules::outputRules_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("editedUpper");
    QTest::addColumn<QStringList>("expected");

    // The defaults: Volt output with a 0..10.5 scale, clip limits on the same ends, and
    // ValoreFAULT at 0.
    QTest::newRow("new configuration unchanged")
        << QStringList{} << false
        << QStringList{"IS_OUT=0.000", "FS_OUT=10.500", "MinimoOUT=0.000", "MassimoOUT=10.500",
                       "ValoreFAULT=0.000"};
    // On Volt the scale is held within 0..10.5: FS_OUT 12 drops to 10.500 and IS_OUT -1 rises to
    // 0.000.
    QTest::newRow("scale within 0..the Volt limit")
        << QStringList{"FS_OUT=12", "IS_OUT=-1"} << false
        << QStringList{"IS_OUT=0.000", "FS_OUT=10.500"};
    // ModoUscita=1 raises the limit to 21, and FS_OUT, MassimoOUT and ValoreFAULT above it all
    // come down to 21.000.
    QTest::newRow("mA limit 21")
        << QStringList{"ModoUscita=1", "FS_OUT=25", "MassimoOUT=30", "ValoreFAULT=22"} << false
        << QStringList{"FS_OUT=21.000", "MassimoOUT=21.000", "ValoreFAULT=21.000"};
    // With a 2..8 scale, MinimoOUT 9 comes down to 8. MassimoOUT is then below it, and since
    // editedUpper is false it is raised to 8 as well.
    QTest::newRow("clip limits within the scale")
        << QStringList{"IS_OUT=2", "FS_OUT=8", "MinimoOUT=9", "MassimoOUT=1"} << false
        << QStringList{"MinimoOUT=8.000", "MassimoOUT=8.000"};
    QTest::newRow("clip limits crossed, upper edited: lower gives way")
        << QStringList{"MinimoOUT=6", "MassimoOUT=4"} << true
        << QStringList{"MinimoOUT=4.000", "MassimoOUT=4.000"};
    QTest::newRow("FAULT value below 0") << QStringList{"ValoreFAULT=-1"} << false
                                         << QStringList{"ValoreFAULT=0.000"};
    QTest::newRow("output notation") << QStringList{"ValoreFAULT=1.23456"} << false
                                     << QStringList{"ValoreFAULT=1.235"};
}

void tst_ConfigurationRules::outputRules()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, editedUpper);
    QFETCH(QStringList, expected);
    ModuleConfiguration configuration = Edited({}, edits);
    ConfigurationRules::ApplyOutputRules(configuration, editedUpper);
    QCOMPARE(FieldTexts(configuration, KeysOf(expected)), expected);
}

void tst_ConfigurationRules::presentation_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("limits");
    QTest::addColumn<QString>("enabled"); // wires, thermistor, square root, rejection list
    QTest::addColumn<QString>("warnings"); // narrow scale, narrow clip limits

    // A new configuration has Volt in and out and input limits -20..20, with only square root and
    // rejection enabled.
    QTest::newRow("new") << QStringList{} << "V V" << "-20 20" << "0011" << "00";
    // Type 6 reads in °C with limits -200..650. Its wires choice is enabled, and with
    // ReiezioneAbilitata 0 the rejection list is not.
    QTest::newRow("Pt1000, rejection off")
        << QStringList{"TipoIngresso=6", "ReiezioneAbilitata=0"} << QString::fromUtf8("°C V")
        << "-200 650" << "1000" << "00";
    // NTC enables the thermistor fields and keeps the rejection list, with limits -50..300.
    // ModoUscita=1 turns the output unit to mA.
    QTest::newRow("NTC, mA") << QStringList{"TipoIngresso=18", "ModoUscita=1"}
                             << QString::fromUtf8("°C mA") << "-50 300" << "0101" << "00";
    // These two rows put the minimum span at 0.5. The span 3.6..4.1 is exactly 0.5 and is not
    // narrow, while 3.6..4.099 is 0.499 and is. The clip limits 1..1.2 span 0.2.
    QTest::newRow("spans at the minimum are not narrow")
        << QStringList{"IS_OUT=3.6", "FS_OUT=4.1", "MinimoOUT=3.6", "MassimoOUT=4.1"} << "V V"
        << "-20 20" << "0011" << "00";
    QTest::newRow("spans narrower than the minimum")
        << QStringList{"IS_OUT=3.6", "FS_OUT=4.099", "MinimoOUT=1", "MassimoOUT=1.2"} << "V V"
        << "-20 20" << "0011" << "11";
}

void tst_ConfigurationRules::presentation()
{
    QFETCH(QStringList, edits);
    const ConfigurationRules::Presentation shown =
        ConfigurationRules::PresentationOf(Edited({}, edits));
    // Spells each flag as '1' or '0', so a whole column compares as one string of flags in a fixed
    // order.
    const auto bit = [](bool on) { return on ? QLatin1Char('1') : QLatin1Char('0'); };
    QTEST(shown.inputUnit + ' ' + shown.outputUnit, "units");
    // QString::arg writes a double in 'g' form, which drops trailing zeros, so -20.0 and 20.0
    // compare as "-20 20".
    QTEST(QStringLiteral("%1 %2").arg(shown.lowestInput).arg(shown.highestInput), "limits");
    QTEST(QString() + bit(shown.wiresEnabled) + bit(shown.thermistorEnabled) +
              bit(shown.squareRootEnabled) + bit(shown.rejectionEnabled),
          "enabled");
    QTEST(QString() + bit(shown.narrowScale) + bit(shown.narrowClip), "warnings");
}

void tst_ConfigurationRules::leaveThermistor_data()
{
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<bool>("r25");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("expected");

    // r25 picks the field being left, and shown is the text returned for its box. R25 is held
    // within 1000..25000, so 500 becomes 1000.
    QTest::newRow("R25 below 1000")
        << QStringList{"R25=500"} << true << "1000" << QStringList{"R25=1000"};
    QTest::newRow("R25 above 25000")
        << QStringList{"R25=30000"} << true << "25000" << QStringList{"R25=25000"};
    QTest::newRow("B above 6000") << QStringList{"ParB=7000"} << false << "6000"
                                  << QStringList{"ParB=6000"};
    // 25000 would fit R25's range, but ParB has its own limit of 6000.
    QTest::newRow("B of 25000 is beyond B's limit")
        << QStringList{"ParB=25000"} << false << "6000" << QStringList{"ParB=6000"};
    QTest::newRow("within the limits, as typed")
        << QStringList{"R25=2200"} << true << "2200" << QStringList{"R25=2200"};
    // Leaving ParB rounds 3977.5 to the even 3978 and writes it back. R25's 2200.5 is untouched
    // because only ParB was left.
    QTest::newRow("a fraction rounds, a half to the even one")
        << QStringList{"R25=2200.5", "ParB=3977.5"} << false << "3978"
        << QStringList{"R25=2200.5", "ParB=3978"};
    // Leaving R25 raises 500 to 1000. ParB keeps 7000, beyond its limit, until ParB itself is
    // left.
    QTest::newRow("only the box left") << QStringList{"R25=500", "ParB=7000"} << true << "1000"
                                       << QStringList{"R25=1000", "ParB=7000"};
    QTest::newRow("none stays none")
        << QStringList{"R25=n/a"} << true << QString() << QStringList{"R25=n/a"};
    // 1e20 is above the largest int64, about 9.22e18, so no whole number is made. Nothing is
    // returned, and the field keeps its value, written as a plain number.
    QTest::newRow("beyond a 64-bit whole number stays as it is")
        << QStringList{"ParB=1e20"} << false << QString()
        << QStringList{"ParB=100000000000000000000"};
}

void tst_ConfigurationRules::leaveThermistor()
{
    QFETCH(QStringList, edits);
    QFETCH(bool, r25);
    QFETCH(QString, shown);
    QFETCH(QStringList, expected);
    ModuleConfiguration configuration = Edited({}, edits);
    // Changes configuration in place and returns the box text, or nothing when the field holds no
    // usable whole number.
    const std::optional<QString> text =
        ConfigurationRules::LeaveThermistor(configuration, r25 ? ConfigurationRules::Thermistor::R25
                                                               : ConfigurationRules::Thermistor::B);
    // value_or turns an empty result into an empty string, which matches the empty shown column of
    // the n/a and 1e20 rows.
    QCOMPARE(text.value_or(QString()), shown);
    QCOMPARE(FieldTexts(configuration, KeysOf(expected)), expected);
}

QTEST_GUILESS_MAIN(tst_ConfigurationRules)
#include "tst_configurationrules.moc"
