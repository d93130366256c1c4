/*
 * Qt Test cases for KsByte's word, byte and bit conversions, its rounding up and its packing of
 * doubles into byte arrays. Most single-value checks are table rows: each row holds a lambda that
 * takes a KsByte and wraps its result in a QVariant, and conversions() runs it on
 * KsByte::Default() and compares it with the row's expected value. Separate functions cover
 * failing input. Bit indexes past the top and rounding that leaves double range throw
 * std::overflow_error. An out-of-range read of a byte array returns 0.0 and asks ScriptedDialogs
 * for one warning.
 */
#include "support/ScriptedDialogs.h"
#include "utility/InitDLL.h"
#include "utility/KsByte.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <stdexcept>

using Conversion = std::function<QVariant(const KsByte&)>;
// Registers the std::function type with Qt's meta-type system, which QTest::addColumn and QFETCH
// need to store a lambda in a data row.
Q_DECLARE_METATYPE(Conversion)

class tst_KsByte : public QObject {
    Q_OBJECT
private slots:
    void conversions_data();
    void conversions();
    void bitsAboveTheTopOverflow_data();
    void bitsAboveTheTopOverflow();
    void roundingOverflow();
    void byteArrayToDoubleOutOfBounds_data();
    void byteArrayToDoubleOutOfBounds();
    void doubleBytesRoundTrip();
};

void tst_KsByte::conversions_data()
{
    QTest::addColumn<Conversion>("conversion");
    QTest::addColumn<QVariant>("expected");

    // Shortens each row to name, lambda and expected value; the lambda returns a QVariant so rows
    // of int, bool and double share one column.
    auto row = [](const char* name, Conversion c, QVariant expected) {
        QTest::newRow(name) << c << expected;
    };
    // -1 is 0xFFFF as a 16-bit value, so both bytes are 255; int() makes the QVariant hold an int
    // like the expected literal.
    row(
        "LoByte(-1)", [](const KsByte& b) { return QVariant(int(b.LoByte(-1))); }, 255);
    row(
        "HiByte(-1)", [](const KsByte& b) { return QVariant(int(b.HiByte(-1))); }, 255);
    row(
        "LoByte(0x1234)", [](const KsByte& b) { return QVariant(int(b.LoByte(0x1234))); }, 0x34);
    row(
        "HiByte(0x1234)", [](const KsByte& b) { return QVariant(int(b.HiByte(0x1234))); }, 0x12);
    // -32768 is 0x8000, whose high byte is 0x80 = 128.
    row(
        "HiByte(-32768)", [](const KsByte& b) { return QVariant(int(b.HiByte(-32768))); }, 128);
    // Arguments are low byte then high byte: 0xFFFF read as signed 16-bit is -1, and 0x80 as the
    // high byte gives 0x8000 = -32768.
    row(
        "MakeInteger(255,255)",
        [](const KsByte& b) { return QVariant(int(b.MakeInteger(255, 255))); }, -1);
    row(
        "MakeInteger(0,128)", [](const KsByte& b) { return QVariant(int(b.MakeInteger(0, 128))); },
        -32768);
    row(
        "MakeInteger(0x34,0x12)",
        [](const KsByte& b) { return QVariant(int(b.MakeInteger(0x34, 0x12))); }, 0x1234);
    // The unsigned variant reads the same 0xFFFF as 65535.
    row(
        "MakeUInteger(255,255)", [](const KsByte& b) { return QVariant(b.MakeUInteger(255, 255)); },
        65535);
    // 65535 keeps 0xFFFF in its low word, which the signed 16-bit result reads as -1; HiWordLong
    // of 65536 = 0x10000 is 1.
    row(
        "LoWordLong(65535)", [](const KsByte& b) { return QVariant(int(b.LoWordLong(65535))); },
        -1);
    row(
        "HiWordLong(-1)", [](const KsByte& b) { return QVariant(int(b.HiWordLong(-1))); }, -1);
    row(
        "HiWordLong(65536)", [](const KsByte& b) { return QVariant(int(b.HiWordLong(65536))); }, 1);
    // MakeLong takes low word then high word; the low word -1 enters as 0xFFFF without sign
    // extension, giving 65535, and a high word of 0x8000 gives 0x80000000 = INT32_MIN.
    row(
        "MakeLong(-1,0)", [](const KsByte& b) { return QVariant(b.MakeLong(-1, 0)); }, 65535);
    row(
        "MakeLong(0,-32768)", [](const KsByte& b) { return QVariant(b.MakeLong(0, -32768)); },
        int(0x80000000u));
    // 16256 is 0x3F80, the upper half of the IEEE 754 single 1.0 (0x3F800000), so its lower word
    // is 0; -2.0f is 0xC0000000, whose upper half read as signed 16-bit is int16_t(0xC000).
    row(
        "MakeSingle(0,16256)",
        [](const KsByte& b) { return QVariant(double(b.MakeSingle(0, 16256))); }, 1.0);
    row(
        "LoWordSingle(1.0)", [](const KsByte& b) { return QVariant(int(b.LoWordSingle(1.0f))); },
        0);
    row(
        "HiWordSingle(1.0)", [](const KsByte& b) { return QVariant(int(b.HiWordSingle(1.0f))); },
        16256);
    row(
        "HiWordSingle(-2.0)", [](const KsByte& b) { return QVariant(int(b.HiWordSingle(-2.0f))); },
        int(int16_t(0xC000)));
    // 1072693248 is 0x3FF00000, the upper 32 bits of the double 1.0.
    row(
        "MakeDouble(0,1072693248)",
        [](const KsByte& b) { return QVariant(b.MakeDouble(0, 1072693248)); }, 1.0);
    // All 64 bits set make a NaN with the sign bit on; a NaN never equals itself, so only
    // std::signbit is compared.
    row(
        "MakeDouble(-1,-1) sign bit",
        [](const KsByte& b) { return QVariant(std::signbit(b.MakeDouble(-1, -1))); }, true);
    // Bytes go least significant first: 240 and 63 are 0xF0 and 0x3F, the top two bytes of 1.0,
    // and 0xC0 alone in the top byte gives -2.0.
    row(
        "ByteToDouble 1.0",
        [](const KsByte& b) { return QVariant(b.ByteToDouble(0, 0, 0, 0, 0, 0, 240, 63)); }, 1.0);
    row(
        "ByteToDouble -2.0",
        [](const KsByte& b) { return QVariant(b.ByteToDouble(0, 0, 0, 0, 0, 0, 0, 0xC0)); }, -2.0);
    row(
        "ByteArrayToDouble at 2",
        [](const KsByte& b) {
        // The index is a byte offset: the two 0xAA bytes are skipped and the eight bytes from
        // offset 2 hold 1.0, least significant first.
        return QVariant(b.ByteArrayToDouble(QByteArray::fromHex("AAAA000000000000F03F"), 2));
        },
        1.0);
    // Bit 15 is the sign bit of a 16-bit value, set in -32768 (0x8000) and clear in 32767
    // (0x7FFF); 5 is binary 101, so bit 2 is set and bit 1 clear.
    row(
        "GetBit(-32768,15)", [](const KsByte& b) { return QVariant(b.GetBit(-32768, 15)); }, true);
    row(
        "GetBit(32767,15)", [](const KsByte& b) { return QVariant(b.GetBit(32767, 15)); }, false);
    row(
        "GetBit(5,2)", [](const KsByte& b) { return QVariant(b.GetBit(5, 2)); }, true);
    row(
        "GetBit(5,1)", [](const KsByte& b) { return QVariant(b.GetBit(5, 1)); }, false);
    // A negative index returns false instead of throwing, unlike an index above 15 in
    // bitsAboveTheTopOverflow.
    row(
        "GetBit(-1,-1) names no bit", [](const KsByte& b) { return QVariant(b.GetBit(-1, -1)); },
        false);
    row(
        "GetBitLong(min,31)", [](const KsByte& b) { return QVariant(b.GetBitLong(INT32_MIN, 31)); },
        true);
    row(
        "GetBitLong(65536,16)", [](const KsByte& b) { return QVariant(b.GetBitLong(65536, 16)); },
        true);
    // SetBit changes its int16_t argument in place: bit 15 on 0 gives 0x8000 = -32768, clearing it
    // in -1 gives 0x7FFF = 32767, and bit 3 on 1 gives 1 + 8 = 9.
    row(
        "SetBit 15 on 0",
        [](const KsByte& b) {
        int16_t i = 0;
        b.SetBit(i, 15, true);
        return QVariant(int(i));
        },
        -32768);
    row(
        "clear bit 15 of -1",
        [](const KsByte& b) {
        int16_t i = -1;
        b.SetBit(i, 15, false);
        return QVariant(int(i));
        },
        32767);
    row(
        "SetBit 3 on 1",
        [](const KsByte& b) {
        int16_t i = 1;
        b.SetBit(i, 3, true);
        return QVariant(int(i));
        },
        9);
    // A negative index leaves the value as it was, without an exception.
    row(
        "SetBit -1 changes nothing",
        [](const KsByte& b) {
        int16_t i = 6;
        b.SetBit(i, -1, false);
        return QVariant(int(i));
        },
        6);
    // The 32-bit pair works the same on bit 31, the sign bit: 0 becomes INT32_MIN and -1 becomes
    // INT32_MAX.
    row(
        "SetBitLong 31 on 0",
        [](const KsByte& b) {
        int32_t i = 0;
        b.SetBitLong(i, 31, true);
        return QVariant(i);
        },
        INT32_MIN);
    row(
        "clear bit 31 of -1",
        [](const KsByte& b) {
        int32_t i = -1;
        b.SetBitLong(i, 31, false);
        return QVariant(i);
        },
        INT32_MAX);
    // ArrotondaEccesso rounds toward positive infinity at the given number of decimals: 1.231
    // becomes 1.24, 1.23 stays, and -1.239 goes up to -1.23.
    row(
        "Arrotonda(1.231,2)",
        [](const KsByte& b) { return QVariant(b.ArrotondaEccesso(1.231, 2)); }, 1.24);
    row(
        "Arrotonda(1.23,2)", [](const KsByte& b) { return QVariant(b.ArrotondaEccesso(1.23, 2)); },
        1.23);
    row(
        "Arrotonda(-1.239,2)",
        [](const KsByte& b) { return QVariant(b.ArrotondaEccesso(-1.239, 2)); }, -1.23);
    row(
        "Arrotonda(0,2)", [](const KsByte& b) { return QVariant(b.ArrotondaEccesso(0, 2)); }, 0.0);
    // A negative digit count rounds to the left of the point: 1234 to hundreds goes up to 1300.
    row(
        "Arrotonda(1234,-2)",
        [](const KsByte& b) { return QVariant(b.ArrotondaEccesso(1234, -2)); }, 1300.0);
    // 0.1 + 0.2 is stored slightly above 0.3, yet the result at one decimal is 0.3, not 0.4.
    row(
        "Arrotonda(0.1+0.2,1) noise stays",
        [](const KsByte& b) { return QVariant(b.ArrotondaEccesso(0.1 + 0.2, 1)); }, 0.3);
    // Pins the exact bits of the public addend, so any change to the constant is caught even where
    // a double comparison would be fuzzy.
    row(
        "RoundUpAddend bit pattern",
        [](const KsByte&) { return QVariant(std::bit_cast<quint64>(KsByte::RoundUpAddend)); },
        Q_UINT64_C(0x3FEFFFFFFFFFFC7B));
}

void tst_KsByte::conversions()
{
    QFETCH(Conversion, conversion);
    QFETCH(QVariant, expected);
    const QVariant actual = conversion(KsByte::Default());
    // Double rows compare as doubles so QCOMPARE's fuzzy floating-point comparison applies; the
    // other rows compare whole QVariants.
    if (expected.typeId() == QMetaType::Double)
        QCOMPARE(actual.toDouble(), expected.toDouble());
    else
        QCOMPARE(actual, expected);
}

// Bit indexes just past the top of each width, and one far past it, for the 16-bit and 32-bit
// pairs.
void tst_KsByte::bitsAboveTheTopOverflow_data()
{
    QTest::addColumn<bool>("isLong");
    QTest::addColumn<int>("bit");
    QTest::newRow("SetBit 16") << false << 16;
    QTest::newRow("SetBit 40") << false << 40;
    QTest::newRow("SetBitLong 32") << true << 32;
}

void tst_KsByte::bitsAboveTheTopOverflow()
{
    QFETCH(bool, isLong);
    QFETCH(int, bit);
    const KsByte& b = KsByte::Default();
    if (isLong) {
        int32_t i = 12345;
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, b.SetBitLong(i, bit, true));
        // The value keeps 12345 after the throw, and GetBitLong throws for the same index.
        QCOMPARE(i, 12345);
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, b.GetBitLong(i, bit));
    } else {
        int16_t i = 123;
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, b.SetBit(i, bit, true));
        QCOMPARE(i, int16_t(123));
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, b.GetBit(i, bit));
    }
}

void tst_KsByte::roundingOverflow()
{
    const KsByte& b = KsByte::Default();
    // 1e300 raised by 20 decimals leaves double range, and so does a power of ten of 400 in either
    // direction; each case throws.
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, b.ArrotondaEccesso(1e300, 20));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, b.ArrotondaEccesso(1.0, 400));
    QVERIFY_THROWS_EXCEPTION(std::overflow_error, b.ArrotondaEccesso(1.0, -400));
}

void tst_KsByte::byteArrayToDoubleOutOfBounds_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    // Eight bytes are indexes 0..7, so reading from 1 needs byte 8, one past the end; a negative
    // index and an empty array fail the same way.
    QTest::newRow("bounds 0..7, index 1") << 8 << 1 << int(Italiano) << "Errore!";
    QTest::newRow("negative index") << 16 << -1 << int(English) << "Error!";
    QTest::newRow("empty array") << 0 << 0 << int(Italiano) << "Errore!";
}

void tst_KsByte::byteArrayToDoubleOutOfBounds()
{
    QFETCH(int, size);
    QFETCH(int, index);
    QFETCH(int, language);
    QFETCH(QString, title);
    // The dialog title follows the library language, while the text is the same English string in
    // every row.
    InitDLL::Default().setLingua(EnumLingue(language));
    // ScriptedDialogs records dialog requests instead of showing them, so the warning can be
    // checked without a user.
    ScriptedDialogs dialogs;
    // A failed read returns 0.0 instead of throwing.
    QCOMPARE(KsByte::Default().ByteArrayToDouble(QByteArray(size, '\x3F'), index), 0.0);
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.requests()[0].text, QStringLiteral("Wrong Array size"));
    QCOMPARE(dialogs.requests()[0].title, title);
    QCOMPARE(dialogs.requests()[0].icon, QMessageBox::Warning);
    // Puts the default language back for the tests that follow.
    InitDLL::Default().setLingua(Italiano);
}

void tst_KsByte::doubleBytesRoundTrip()
{
    const KsByte& b = KsByte::Default();
    // The 0x55 filler shows which bytes the write touched.
    QByteArray buffer(12, '\x55');
    // Writes bytes 3..10, least significant first; bytes 0..2 and 11 keep 0x55.
    b.DoubleToByteArray(buffer, 3, 1.0);
    QCOMPARE(buffer.toHex(), QByteArray("555555000000000000f03f55"));
    QCOMPARE(b.ByteArrayToDouble(buffer, 3), 1.0);
    // Offset 5 needs bytes 5..12 of a 12-byte buffer: unlike the read, the write throws
    // std::out_of_range, and the buffer stays unchanged.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, b.DoubleToByteArray(buffer, 5, 2.0));
    QCOMPARE(buffer.toHex(), QByteArray("555555000000000000f03f55"));
}

QTEST_MAIN(tst_KsByte)
#include "tst_ksbyte.moc"
