/*
 * Tests ConfigurationComparison::Of, which sets a project's configuration registers against a
 * module's. It returns the differing register numbers in ascending order and one line per
 * differing field, in the form "key: project X, module Y". Each row patches a copy of the Pt100
 * registers on either side by register number. Option names come through lookup, so they appear as
 * "#" and their text id. Fields the input type does not use, and option bits no field covers, are
 * left out of both the registers and the lines.
 */
#include "model/ConfigurationComparison.h"

#include <QLocale>
#include <QtTest>

namespace {

// Register number to value.
using Changes = QMap<int, int>;

// Registers 14..27 of a Pt100 module from 0.0 to 100.0 °C, output 0..10 V,
// limits 0..10.5 V, filter 2 s, 3 wires, rejection on at 50 Hz, low alarm
// 80.0/70.0 after 5 s/2 s.
ConfigurationRegisters pt100()
{
    return {1000, 0, 8000, 0, 8400, 0, 0, 0x0305, 0x2000, 800, 700, 0x0502, 0, 0};
}

// Maps registers 14..27 to indices 0..13 by subtracting FirstConfiguration.
ConfigurationRegisters with(ConfigurationRegisters registers, const Changes& changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        registers[size_t(it.key() - RegisterMap::FirstConfiguration)] = uint16_t(it.value());
    return registers;
}

// Turns a text id into "#1141"-style text, so option values in the expected lines show as their
// ids.
QString lookup(int id)
{
    return QStringLiteral("#%1").arg(id);
}

} // namespace

// A module's configuration registers set against a project's: which registers
// differ and how each differing field reads in the editor's notation.
class tst_ConfigurationComparison : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void compare_data();
    void compare();
};

void tst_ConfigurationComparison::compare_data()
{
    QTest::addColumn<Changes>("project"); // changes to the Pt100 registers
    QTest::addColumn<Changes>("module");
    QTest::addColumn<QList<int>>("registers");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("agree") << Changes{} << Changes{} << QList<int>{} << QStringList{};
    QTest::newRow("scaled input value") << Changes{} << Changes{{14, 1100}} << QList<int>{14}
                                        << QStringList{"MassimoIN: project 100.0, module 110.0"};
    // 0xFE70 is -400 as signed 16 bits. Output counts run at 800 a volt (8000 for 10 V), so -400
    // reads as -0.500.
    QTest::newRow("scaled output value, negative counts")
        << Changes{} << Changes{{20, 0xFE70}} << QList<int>{20}
        << QStringList{"ValoreFAULT: project 0.000, module -0.500"};
    // Only the high byte changes from 0x0305, so only the filter differs; the input type in the
    // low byte agrees.
    QTest::newRow("list: filter, input type alike")
        << Changes{} << Changes{{21, 0x0205}} << QList<int>{21}
        << QStringList{"FiltroUscita: project 2, module 1"};
    QTest::newRow("list: input type") << Changes{} << Changes{{21, 0x0303}} << QList<int>{21}
                                      << QStringList{"TipoIngresso: project Pt100, module mA"};
    QTest::newRow("option bit: alarm level")
        << Changes{} << Changes{{22, 0x2080}} << QList<int>{22}
        << QStringList{"TipoAllarme1: project #1141, module #1140"};
    // 0x0C00 changes the resolution and 0x10 the FAULT relay action, so one register gives two
    // lines.
    QTest::newRow("option bits: relay action and resolution")
        << Changes{} << Changes{{22, 0x2C10}} << QList<int>{22}
        << QStringList{"Risoluzione: project 12, module 16",
                       "AzioneFAULT: project #1144, module #1145"};
    // Register 25 holds the trip delay in its high byte and the release delay in its low byte:
    // 0x0503 changes only the release delay, from 2 to 3.
    QTest::newRow("delay byte: release") << Changes{} << Changes{{25, 0x0503}} << QList<int>{25}
                                         << QStringList{"RientroAllarme: project 2, module 3"};
    QTest::newRow("alarm value in tenths")
        << Changes{} << Changes{{23, 850}} << QList<int>{23}
        << QStringList{"SogliaAllarme: project 80.0, module 85.0"};
    // On a 0..2 V scale (register 14 = 2000), 5000 and 5001 counts both print as 1.000, so the
    // counts are added in parentheses to show the difference.
    QTest::newRow("alarm values closer than the notation shows: the counts")
        << Changes{{21, 0x0001}, {14, 2000}, {23, 5000}}
        << Changes{{21, 0x0001}, {14, 2000}, {23, 5001}} << QList<int>{23}
        << QStringList{"SogliaAllarme: project 1.000 (5000), module 1.000 (5001)"};
    QTest::newRow("several registers, in order")
        << Changes{} << Changes{{25, 0x0602}, {15, 100}} << QList<int>{15, 25}
        << QStringList{"MinimoIN: project 0.0, module 10.0", "ScattoAllarme: project 5, module 6"};

    // What a download does not show for the input type is not compared.
    QTest::newRow("wires of a Pt100") << Changes{} << Changes{{22, 0xA000}} << QList<int>{22}
                                      << QStringList{"3o4_fili: project 3, module 4"};
    // Bit 0x8000 (4 wires) differs, but a thermocouple uses no wires, so nothing is reported.
    QTest::newRow("wires of a thermocouple: ignored")
        << Changes{{21, 0x0308}} << Changes{{21, 0x0308}, {22, 0xA000}} << QList<int>{}
        << QStringList{};
    // The low bits 0x000F of register 22 belong to no listed field.
    QTest::newRow("unlisted option bits: ignored")
        << Changes{} << Changes{{22, 0x200F}} << QList<int>{} << QStringList{};
    QTest::newRow("R25 and B of a Pt100: ignored")
        << Changes{} << Changes{{26, 1234}, {27, 3000}} << QList<int>{} << QStringList{};
    QTest::newRow("R25 of an NTC")
        << Changes{{21, 0x0313}, {26, 10000}, {27, 3435}}
        << Changes{{21, 0x0313}, {26, 4700}, {27, 3435}} << QList<int>{26}
        << QStringList{"R25: project 10000, module 4700"};
}

void tst_ConfigurationComparison::compare()
{
    QFETCH(Changes, project);
    QFETCH(Changes, module);
    QFETCH(QList<int>, registers);
    QFETCH(QStringList, lines);
    const ConfigurationComparison comparison =
        ConfigurationComparison::Of(with(pt100(), project), with(pt100(), module), 0, &lookup);
    QCOMPARE(comparison.registers, registers);
    QCOMPARE(comparison.Lines(), lines);
    // Agrees holds exactly when no register differs.
    QCOMPARE(comparison.Agrees(), registers.isEmpty());
}

QTEST_GUILESS_MAIN(tst_ConfigurationComparison)
#include "tst_configurationcomparison.moc"
