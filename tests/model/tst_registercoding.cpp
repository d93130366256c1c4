/*
 * Tests RegisterCoding's conversions between configuration values and 16-bit module registers.
 * Values are scaled by a factor, with halves going to the even integer, and are refused outside
 * int16. Alarm thresholds are coded either as a fraction of the input scale or in fixed tenths or
 * hundredths, depending on the input type. Option bits, type and filter, and delays are packed
 * into words and read back, and Word and Bytes move registers out of and into frames. Input types
 * are passed as their list index, with -1 for none.
 */
#include "model/ChoiceTables.h"
#include "model/RegisterCoding.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace RegisterCoding;

namespace {
// Input types as the coding takes them: their place in the input-type list.
constexpr int type(ChoiceTables::InputTypeId id)
{
    return int(id);
}
constexpr int Volt = type(ChoiceTables::InputTypeId::Volt);
constexpr int Ohm = type(ChoiceTables::InputTypeId::Ohm);
constexpr int MilliAmp = type(ChoiceTables::InputTypeId::MilliAmp);
constexpr int Pt100 = type(ChoiceTables::InputTypeId::Pt100);
constexpr int TcK = type(ChoiceTables::InputTypeId::TcK);
constexpr int Potentiometer = type(ChoiceTables::InputTypeId::Potentiometer);
constexpr int Ntc = type(ChoiceTables::InputTypeId::NTC);
// -1 stands for no input type. The rows below treat it as tenths when coding alarms and as Volt
// for measured values.
constexpr int NoType = -1;
} // namespace

// Register coding by table: every expected value worked out by hand.
class tst_RegisterCoding : public QObject {
    Q_OBJECT
private slots:
    void scaled_data();
    void scaled();
    void alarmEncoding_data();
    void alarmEncoding();
    void alarmDecoding_data();
    void alarmDecoding();
    void optionBits_data();
    void optionBits();
    void wordsOfAReply();
    void identityAndSwitches();
    void typeAndFilter();
    void delays();
    void testModeValues_data();
    void testModeValues();
    void outputValues();
};

void tst_RegisterCoding::scaled_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("raw"); // -99999: refused

    // raw is value times factor: 20 V at 1000 counts per unit gives 20000, and 10.5 at 800 gives
    // 8400.
    QTest::newRow("Volt scale end 20 V") << 20.0 << 1000.0 << 20000;
    QTest::newRow("Volt scale start -20 V") << -20.0 << 1000.0 << -20000;
    QTest::newRow("mA clip 20.000") << 20.0 << 400.0 << 8000;
    QTest::newRow("Volt 10.5 V") << 10.5 << 800.0 << 8400;
    // Halves go to the even integer: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    QTest::newRow("a half goes down to even") << 2.5 << 1.0 << 2;
    QTest::newRow("a half goes up to even") << 3.5 << 1.0 << 4;
    QTest::newRow("negative half to even") << -2.5 << 1.0 << -2;
    QTest::newRow("Pt100 650.0") << 650.0 << 10.0 << 6500;
    // 32.767 × 1000 is 32767, the top of int16. 32.768 gives 32768 and -32.769 gives -32769, one
    // past each end, so both are refused.
    QTest::newRow("largest register") << 32.767 << 1000.0 << 32767;
    QTest::newRow("above 16 bits") << 32.768 << 1000.0 << -99999;
    QTest::newRow("below 16 bits") << -32.769 << 1000.0 << -99999;
    QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << 1.0 << -99999;
}

void tst_RegisterCoding::scaled()
{
    QFETCH(double, value);
    QFETCH(double, factor);
    QFETCH(int, raw);
    const std::optional<int16_t> coded = Scaled(value, factor);
    // -99999 lies outside int16, so it can only mark a refused row and never a raw value.
    if (raw == -99999)
        QVERIFY(!coded);
    else
        QCOMPARE(coded, std::optional<int16_t>(int16_t(raw)));
}

void tst_RegisterCoding::alarmEncoding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("inputType");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<int>("raw");

    // Volt, ohm and mA are coded as raw = (value - min) / (max - min) × 10000. On -20..20, 0 V is
    // 20/40 × 10000 = 5000 and 1 V is 21/40 × 10000 = 5250.
    QTest::newRow("Volt trip 0 V on ±20 V") << 0.0 << Volt << -20.0 << 20.0 << 5000;
    QTest::newRow("Volt trip 20 V") << 20.0 << Volt << -20.0 << 20.0 << 10000;
    QTest::newRow("Volt release 1 V") << 1.0 << Volt << -20.0 << 20.0 << 5250;
    // 0.002 V gives 5000.5 and 0.006 V gives 5001.5, and both halves go to the even count, 5000
    // and 5002.
    QTest::newRow("Volt 0.002 V: 5000.5 to even") << 0.002 << Volt << -20.0 << 20.0 << 5000;
    QTest::newRow("Volt 0.006 V: 5001.5 to even") << 0.006 << Volt << -20.0 << 20.0 << 5002;
    QTest::newRow("ohm on 0..200") << 50.0 << Ohm << 0.0 << 200.0 << 2500;
    // 100 V on 0..10 would be 100000, but the count is limited to ±30000 instead of being refused.
    QTest::newRow("Volt beyond the scale, limited") << 100.0 << Volt << 0.0 << 10.0 << 30000;
    QTest::newRow("Volt below, limited") << -100.0 << Volt << 0.0 << 10.0 << -30000;
    // Pt100 and thermocouples are coded in tenths whatever the scale, so 150.0 is 1500 even on
    // 0..100. The potentiometer uses hundredths.
    QTest::newRow("Pt100 150.0") << 150.0 << Pt100 << 0.0 << 100.0 << 1500;
    QTest::newRow("Pt100 4000.0 limited") << 4000.0 << Pt100 << 0.0 << 650.0 << 30000;
    QTest::newRow("Pt100 -4000.0 limited") << -4000.0 << Pt100 << 0.0 << 650.0 << -30000;
    QTest::newRow("potentiometer 50.00") << 50.0 << Potentiometer << 0.0 << 100.0 << 5000;
    QTest::newRow("thermocouple in tenths") << -12.3 << TcK << 0.0 << 100.0 << -123;
    QTest::newRow("no input type in tenths") << 1.5 << NoType << 0.0 << 10.0 << 15;
    // With equal scale ends there is no span, and both types code 0. Even Pt100, otherwise in
    // tenths, gives 0 rather than 800.
    QTest::newRow("Pt100 equal scale ends: 0") << 80.0 << Pt100 << 20.0 << 20.0 << 0;
    QTest::newRow("Volt equal scale ends: 0") << 3.0 << Volt << 5.0 << 5.0 << 0;
}

void tst_RegisterCoding::alarmEncoding()
{
    QFETCH(double, value);
    QFETCH(int, inputType);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(int, raw);
    QCOMPARE(EncodeAlarm(value, inputType, minimum, maximum), std::optional<int16_t>(int16_t(raw)));
}

void tst_RegisterCoding::alarmDecoding_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("inputType");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<double>("value");

    // Decoding reverses the fraction as min + raw / 10000 × (max - min), so 5250 on -20..20 is -20
    // + 0.525 × 40 = 1.0.
    QTest::newRow("Volt 5250 on ±20 V") << 5250 << Volt << -20.0 << 20.0 << 1.0;
    QTest::newRow("Volt 0 is the scale start") << 0 << Volt << -20.0 << 20.0 << -20.0;
    QTest::newRow("mA 10000 is the scale end") << 10000 << MilliAmp << 4.0 << 20.0 << 20.0;
    QTest::newRow("Pt100 in tenths") << 1500 << Pt100 << 0.0 << 100.0 << 150.0;
    QTest::newRow("potentiometer in hundredths") << 2550 << Potentiometer << 0.0 << 100.0 << 25.5;
    // NTC decodes in tenths too, so -100 is -10.0.
    QTest::newRow("NTC negative") << -100 << Ntc << -50.0 << 300.0 << -10.0;
}

void tst_RegisterCoding::alarmDecoding()
{
    QFETCH(int, raw);
    QFETCH(int, inputType);
    QFETCH(double, minimum);
    QFETCH(double, maximum);
    QFETCH(double, value);
    QVERIFY(std::abs(DecodeAlarm(int16_t(raw), inputType, minimum, maximum) - value) < 1e-9);
}

void tst_RegisterCoding::optionBits_data()
{
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("wires");
    QTest::addColumn<bool>("rejectionOn");
    QTest::addColumn<int>("rejection");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<bool>("squareRoot");
    QTest::addColumn<int>("alarmLevel");
    QTest::addColumn<int>("alarmMemory");
    QTest::addColumn<int>("faultAction");

    QTest::newRow("every bit") << 0xBDD0 << 1 << true << 1 << 3 << true << 1 << 1 << 1;
    QTest::newRow("none") << 0x0000 << 0 << false << 0 << 0 << false << 0 << 0 << 0;
    QTest::newRow("15 bit, rejection on at 50 Hz")
        << 0x2800 << 0 << true << 0 << 2 << false << 0 << 0 << 0;
    QTest::newRow("14 bit, high alarm") << 0x0480 << 0 << false << 0 << 1 << false << 1 << 0 << 0;
    QTest::newRow("4 wires, latched, relay on")
        << 0x8050 << 1 << false << 0 << 0 << false << 0 << 1 << 1;
}

void tst_RegisterCoding::optionBits()
{
    QFETCH(int, word);
    // Options is assigned by braces below, so the listed columns must follow the order of Options'
    // members.
    Options options;
    QFETCH(int, wires);
    QFETCH(bool, rejectionOn);
    QFETCH(int, rejection);
    QFETCH(int, resolution);
    QFETCH(bool, squareRoot);
    QFETCH(int, alarmLevel);
    QFETCH(int, alarmMemory);
    QFETCH(int, faultAction);
    options = {wires,      rejectionOn, rejection,   resolution,
               squareRoot, alarmLevel,  alarmMemory, faultAction};
    QCOMPARE(EncodeOptions(options), uint16_t(word));
    // Encoding then decoding must give back the same Options. Also, 0xBDD0 | 0x422F is 0xFFFF, so
    // every one of the 16 bits is either listed or ignored.
    QVERIFY(DecodeOptions(uint16_t(word)) == options);
    // Unlisted bits (14, 9, 5, 3..0) are ignored when read.
    QVERIFY(DecodeOptions(uint16_t(word | 0x422F)) == options);
}

void tst_RegisterCoding::wordsOfAReply()
{
    // 01 03 04 | 04 D2 | FB 2E | crc: registers 1234 and -1234.
    const QByteArray reply = QByteArray::fromHex("01030404d2fb2e0000");
    // Registers are read big-endian from the data after the three header bytes, so 0x04 0xD2 is
    // 1234.
    QCOMPARE(Word(reply, 0), std::optional<uint16_t>(0x04D2));
    QCOMPARE(Word(reply, 1), std::optional<uint16_t>(0xFB2E));
    // 0xFB2E is 64302, and as a signed int16 it is 64302 - 65536 = -1234.
    QCOMPARE(int16_t(*Word(reply, 1)), int16_t(-1234));
    // Beyond the frame (the CRC bytes and past them) is no register of this reply.
    QCOMPARE(Word(QByteArray::fromHex("01030404d2"), 1), std::nullopt);
    QCOMPARE(Word(QByteArray::fromHex("010302"), 0), std::nullopt);
    // Bytes writes a register high byte first.
    QCOMPARE(Bytes(0xB1E0), QByteArray::fromHex("b1e0"));
    QCOMPARE(Bytes(0x0001), QByteArray::fromHex("0001"));
}

void tst_RegisterCoding::identityAndSwitches()
{
    // Only the low byte appears in these texts: 0x12 is 18 and 0x0C is 12, each followed by .00.
    QCOMPARE(FirmwareText(0x0312), QStringLiteral("18.00"));
    QCOMPARE(FirmwareText(0x000C), QStringLiteral("12.00"));
    // DipMask keeps the low 12 bits: 0xF1A5 & 0xFFF is 0x1A5.
    QCOMPARE(DipMask(0xF1A5), 0x1A5);
    QCOMPARE(DipMask(0x0FFF), 0xFFF);
}

void tst_RegisterCoding::typeAndFilter()
{
    // The high byte is the filter and the low byte the type code, which is the list index plus
    // one. 0x05 is Pt100 at index 4, 0x13 (19) is NTC at index 18, and no type, -1, codes as 0.
    const TypeAndFilter pt100 = DecodeTypeAndFilter(0x0305);
    QCOMPARE(pt100.filter, 3);
    QCOMPARE(pt100.inputType, Pt100);
    QCOMPARE(DecodeTypeAndFilter(0x0700).inputType, NoType);
    QCOMPARE(EncodeTypeAndFilter(3, Pt100), std::optional<uint16_t>(0x0305));
    QCOMPARE(EncodeTypeAndFilter(7, Ntc), std::optional<uint16_t>(0x0713));
    QCOMPARE(EncodeTypeAndFilter(0, NoType), std::optional<uint16_t>(0x0000));
    // A negative filter does not fit a byte and is refused.
    QCOMPARE(EncodeTypeAndFilter(-1, Volt), std::nullopt);
}

void tst_RegisterCoding::delays()
{
    // The first delay goes in the high byte and the second in the low, so 5 and 2 give 0x0502.
    // Values of 256 or -1 fall outside a byte and are refused.
    QCOMPARE(EncodeDelays(5, 2), std::optional<uint16_t>(0x0502));
    QCOMPARE(EncodeDelays(255, 0), std::optional<uint16_t>(0xFF00));
    QCOMPARE(EncodeDelays(256, 0), std::nullopt);
    QCOMPARE(EncodeDelays(0, -1), std::nullopt);
}

void tst_RegisterCoding::testModeValues_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("inputType");
    QTest::addColumn<double>("value");

    // Input scale -20..20.
    QTest::newRow("Volt 0 is the scale start") << 0 << Volt << -20.0;
    // The value is raw / 10000 × 40 + min, so 750 gives 3 - 20 = -17. -10000 gives -60, because a
    // measured value is not limited to the scale.
    QTest::newRow("Volt 750") << 750 << Volt << -17.0;
    QTest::newRow("Volt -10000, no limit") << -10000 << Volt << -60.0;
    QTest::newRow("no input type as Volt") << 10000 << NoType << 20.0;
    // Pt100 reads in tenths, and here the potentiometer does too, with 5000 giving 500.0, whereas
    // its alarm decoding uses hundredths.
    QTest::newRow("Pt100 1234") << 1234 << Pt100 << 123.4;
    QTest::newRow("potentiometer 5000 in tenths") << 5000 << Potentiometer << 500.0;
}

void tst_RegisterCoding::testModeValues()
{
    QFETCH(int, raw);
    QFETCH(int, inputType);
    QFETCH(double, value);
    QVERIFY(std::abs(MeasuredValue(int16_t(raw), inputType, -20.0, 20.0) - value) < 1e-9);
}

void tst_RegisterCoding::outputValues()
{
    // OutputValue subtracts the offset and divides by the counts per unit: (4000 - 40) / 800 =
    // 4.95 and 8400 / 400 = 21.
    QCOMPARE(OutputValue(4000, 0, 800), 5.0);
    QCOMPARE(OutputValue(4000, 40, 800), 4.95);
    QCOMPARE(OutputValue(8400, 0, 400), 21.0);
    // Volt full scale 10 and mA 20 both span 8000 counts, plus the module offset.
    QCOMPARE(ManualOutputRaw(10, 10, 40), std::optional<int16_t>(8040));
    QCOMPARE(ManualOutputRaw(20, 20, 0), std::optional<int16_t>(8000));
    QCOMPARE(ManualOutputRaw(0.0003125, 10, 0), std::optional<int16_t>(0)); // 0.25 counts
    // 8000 + 32000 = 40000 exceeds int16, so nothing is returned.
    QCOMPARE(ManualOutputRaw(10, 10, 32000), std::nullopt);
}

QTEST_APPLESS_MAIN(tst_RegisterCoding)
#include "tst_registercoding.moc"
