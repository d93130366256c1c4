/*
 * Tests both directions of ConfigurationCodec. Encode turns an edited ModuleConfiguration into the
 * fourteen registers 14..27, or reports the first step and field key it cannot encode. TakeBlock
 * and TakeRegisters read Modbus read replies back into a configuration or into a register array.
 * The helpers build raw reply frames and patch the Pt100 register set by register number. The
 * round-trip test encodes, decodes the same registers and expects the configuration back. The
 * failure tests check that Encode, EncodeStep and KeyOfStep agree on the failing step and key.
 */
#include "model/ConfigurationCodec.h"

#include "support/ConfigurationEdits.h"

#include <QLocale>
#include <QtTest>

namespace {

// Registers 14..27 of a Pt100 module from 0.0 to 100.0 °C, output 0..10 V,
// limits 0..10.5 V, filter 2 s, 3 wires, rejection on at 50 Hz, 12 bit, low
// alarm 80.0/70.0 after 5 s/2 s.
const ConfigurationRegisters Pt100Registers = {1000, 0,      8000, 0,   8400, 0, 0,
                                               0x0305, 0x2000, 800, 700, 0x0502, 0, 0};
// Fields that Edited applies to an empty configuration; the Pt100 row expects them to encode to
// exactly Pt100Registers.
const QStringList Pt100Fields{
    "TipoIngresso=4", "MinimoIN=0",       "MassimoIN=100",     "Risoluzione=0",
    "FS_OUT=10",      "FiltroUscita=3",   "SogliaAllarme=80",  "IsteresiAllarme=70",
    "ScattoAllarme=5", "RientroAllarme=2"};

// A reply as the line brings it, the CRC already checked.
QByteArray reply(const QList<uint16_t>& words)
{
    // Slave address 1 and function 3 (read holding registers), then the byte count: two bytes per
    // word.
    QByteArray frame("\x01\x03", 2);
    frame.append(char(2 * words.size()));
    // Each word is sent high byte first, as Modbus does.
    for (uint16_t word : words)
        frame.append(char(word >> 8)).append(char(word & 0xFF));
    // Two zero bytes take the CRC's place, so the frame has its full length.
    return frame.append("\0\0", 2);
}

// Register numbers map to array indices by subtracting FirstConfiguration: registers 14..27 fill
// indices 0..13, so register 22 lands at index 8.
ConfigurationRegisters with(ConfigurationRegisters registers, const QMap<int, int>& changes)
{
    // The uint16_t cast stores a negative value in two's complement, for example -10 as 0xFFF6.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        registers[size_t(it.key() - RegisterMap::FirstConfiguration)] = uint16_t(it.value());
    return registers;
}

} // namespace

// A configuration value to and from the module's registers.
class tst_ConfigurationCodec : public QObject {
    Q_OBJECT
private slots:
    // Pins the default QLocale to C, so locale-dependent number text used by the codec or the
    // edits does not vary with the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void registers_data();
    void registers();
    void valueThatDoesNotCode_data();
    void valueThatDoesNotCode();
    void blocksOfADownload();
    void moduleValuesOfADownload();
};

void tst_ConfigurationCodec::registers_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<ConfigurationRegisters>("expected");

    // The defaults: register 15's 0xB1E0 is -20000 read as signed 16 bits.
    QTest::newRow("new configuration")
        << QStringList{}
        << ConfigurationRegisters{20000, 0xB1E0, 8400, 0, 8400, 0, 0, 0x0001, 0x2C00, 5000, 5000,
                                  0, 0, 0};
    QTest::newRow("Pt100") << Pt100Fields << Pt100Registers;
    // Four options add bits to register 22's 0x2000. 0x8000 is 4 wires, 0x80 the high alarm, 0x40
    // latching and 0x10 the relay on in FAULT, giving 0xA0D0.
    QTest::newRow("Pt100 4 wires, high latched alarm, relay ON in FAULT")
        << Pt100Fields + QStringList{"3o4_fili=2", "TipoAllarme1=1", "TipoAllarme2=1",
                                     "AzioneFAULT=1"}
        << with(Pt100Registers, {{22, 0xA0D0}});
    // FS_OUT=20 gives 8000 counts, so 400 counts a mA, and MassimoOUT=21 gives 21 × 400 = 8400.
    QTest::newRow("mA output: 400 counts a mA")
        << Pt100Fields + QStringList{"ModoUscita=1", "FS_OUT=20", "MassimoOUT=21"}
        << with(Pt100Registers, {{16, 8000}, {18, 8400}});
    // Negative values are stored as signed 16 bits: -50.0 as 0xFE0C (-500 tenths) and -10.0 as
    // 0xFF9C (-100). Input type 18 becomes 0x13 in register 21's low byte, one above the field, as
    // type 4 gives 0x05. R25 and B go unchanged into registers 26 and 27.
    QTest::newRow("NTC with R25 and B")
        << QStringList{"TipoIngresso=18", "MinimoIN=-50", "MassimoIN=150", "R25=10000",
                       "ParB=3977", "SogliaAllarme=20", "IsteresiAllarme=-10"}
        << ConfigurationRegisters{1500, 0xFE0C, 8400, 0, 8400, 0, 0, 0x0013, 0x2C00, 200,
                                  0xFF9C, 0, 10000, 3977};
}

void tst_ConfigurationCodec::registers()
{
    QFETCH(QStringList, fields);
    QFETCH(ConfigurationRegisters, expected);
    const ModuleConfiguration configuration = Edited({}, fields);
    const ConfigurationCodec::Coding coding = ConfigurationCodec::Encode(configuration);
    QVERIFY(coding.Complete());
    QCOMPARE(coding.registers, expected);

    // Read back, the registers give the same configuration.
    ModuleConfiguration read;
    // Output mode and description are copied from the original, so the final comparison judges
    // only what the two register blocks restore.
    read.outputMode = configuration.outputMode;
    read.description = configuration.description;
    // Registers 14..25 arrive as the configuration block, and 26 and 27 as a separate thermistor
    // block, one reply each.
    QByteArray block = reply(QList<uint16_t>(expected.begin(), expected.begin() + 12));
    ConfigurationCodec::TakeBlock(read, RegisterMap::ConfigurationStep, block);
    ConfigurationCodec::TakeBlock(read, RegisterMap::ThermistorStep,
                                  reply({expected[12], expected[13]}));
    // Wires are decoded only for input types that use them, so for other types the original value
    // is copied for the comparison to hold.
    if (!ChoiceTables::UsesWires(configuration.inputType))
        read.wires = configuration.wires;
    QCOMPARE(read, configuration);
}

void tst_ConfigurationCodec::valueThatDoesNotCode_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("unread"); // a field whose edited text is no number
    // The index of the step Encode reports as failing.
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("key");

    QTest::newRow("R25 beyond 16 bits")
        << QStringList{"TipoIngresso=18", "R25=40000"} << QString() << 12 << "R25";
    QTest::newRow("FAULT value beyond 16 bits")
        << QStringList{"ValoreFAULT=50"} << QString() << 6 << "ValoreFAULT";
    QTest::newRow("trip delay beyond a byte")
        << QStringList{"ScattoAllarme=256"} << QString() << 11 << "ScattoAllarme";
    QTest::newRow("release delay below 0")
        << QStringList{"RientroAllarme=-1"} << QString() << 11 << "RientroAllarme";
    QTest::newRow("scale end beyond 16 bits")
        << QStringList{"MassimoIN=40"} << QString() << 0 << "MassimoIN";
    // The second argument of Encode names a field whose text did not parse; that field fails at
    // its own step even though its value would encode.
    QTest::newRow("unread FAULT value") << QStringList{} << "ValoreFAULT" << 6 << "ValoreFAULT";
    // Trip and release delays share step 11 (register 25); when the trip delay is the unread
    // field, it is the one named.
    QTest::newRow("unread trip delay, named over the release delay")
        << QStringList{} << "ScattoAllarme" << 11 << "ScattoAllarme";
    // Alarm values the registers would hold as another value.
    QTest::newRow("trip on a thermocouple scale with equal ends")
        << QStringList{"TipoIngresso=7", "MinimoIN=100", "MassimoIN=100", "SogliaAllarme=50"}
        << QString() << 9 << "SogliaAllarme";
    // Volt alarm values are stored as counts, with 10000 for the scale's width. On a 0..1 V scale,
    // 5 V needs 50000 counts and -4 V needs -40000, both outside the signed 16-bit range the alarm
    // registers hold.
    QTest::newRow("trip beyond the counts of a narrow Volt scale")
        << QStringList{"TipoIngresso=0", "MinimoIN=0", "MassimoIN=1", "SogliaAllarme=5"}
        << QString() << 9 << "SogliaAllarme";
    QTest::newRow("release below the counts of a narrow Volt scale")
        << QStringList{"TipoIngresso=0", "MinimoIN=0", "MassimoIN=1", "IsteresiAllarme=-4"}
        << QString() << 10 << "IsteresiAllarme";
    // Step 0 fails on its range and step 6 on the unread field; the earlier step is the one
    // reported.
    QTest::newRow("an earlier register first")
        << QStringList{"MassimoIN=40"} << "ValoreFAULT" << 0 << "MassimoIN";
}

void tst_ConfigurationCodec::valueThatDoesNotCode()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, unread);
    const ModuleConfiguration configuration = Edited({}, fields);
    const ConfigurationCodec::Coding coding = ConfigurationCodec::Encode(configuration, unread);
    QVERIFY(!coding.Complete());
    QTEST(coding.failedStep, "step");
    QTEST(coding.key, "key");
    // Encoding the failed step alone fails too, and KeyOfStep names the same key, so the whole
    // encode and the step-wise calls agree.
    QVERIFY(!ConfigurationCodec::EncodeStep(configuration, coding.failedStep, unread));
    QTEST(ConfigurationCodec::KeyOfStep(configuration, coding.failedStep, unread), "key");
}

// The download's replies put each configuration register in its place; the
// firmware, offset and switch blocks hold none.
void tst_ConfigurationCodec::blocksOfADownload()
{
    // The array starts at zero, so any register the blocks do not set stays 0.
    ConfigurationRegisters registers{};
    // Firmware and switch replies hold no configuration register and must leave the array
    // unchanged.
    ConfigurationCodec::TakeRegisters(registers, RegisterMap::FirmwareStep, reply({12}));
    ConfigurationCodec::TakeRegisters(registers, RegisterMap::SwitchStep, reply({0x00FC}));
    ConfigurationCodec::TakeRegisters(registers, RegisterMap::ConfigurationStep,
                                      reply(QList<uint16_t>(Pt100Registers.begin(),
                                                            Pt100Registers.begin() + 12)));
    // The thermistor reply's two words land in registers 26 and 27.
    ConfigurationCodec::TakeRegisters(registers, RegisterMap::ThermistorStep, reply({7, 9}));
    QCOMPARE(registers, with(Pt100Registers, {{26, 7}, {27, 9}}));
}

// The firmware, offset and switches of a download; a short reply changes nothing.
void tst_ConfigurationCodec::moduleValuesOfADownload()
{
    ModuleConfiguration configuration;
    ConfigurationCodec::TakeBlock(configuration, RegisterMap::FirmwareStep, reply({0x0112}));
    // 0xFFF6 is read as signed 16 bits: offset -10.
    ConfigurationCodec::TakeBlock(configuration, RegisterMap::OffsetStep, reply({0xFFF6}));
    ConfigurationCodec::TakeBlock(configuration, RegisterMap::SwitchStep, reply({0x0304}));
    QCOMPARE(configuration.firmware, QStringLiteral("18.00"));
    QCOMPARE(configuration.offset, std::optional<int16_t>(-10));
    QCOMPARE(configuration.dipSwitches, 0x304);

    const ModuleConfiguration before = configuration;
    // The byte count promises 0x18 = 24 bytes, but no data follows, so the reply is ignored and
    // the configuration stays as it was.
    ConfigurationCodec::TakeBlock(configuration, RegisterMap::ConfigurationStep,
                                  QByteArray("\x01\x03\x18", 3));
    QCOMPARE(configuration, before);
}

QTEST_GUILESS_MAIN(tst_ConfigurationCodec)
#include "tst_configurationcodec.moc"
