/*
 * Checks the ChoiceTables lookups: the number pattern chosen for a divisor, the wires code taken
 * from a list's state, which input types carry wires, root or thermistor extras, the limits shown
 * for each type, and the list entries in each language. Each data-driven slot pairs a _data table
 * with a slot that fetches its columns and compares the result of one ChoiceTables call. Several
 * slots read InputTypes() by position, so together they also fix the order of the input-type
 * table. Reordering that table breaks extrasFollowTheTypes, shownLimitsOfEveryType,
 * entriesByLanguage and inputTypeIdentity at once.
 */
#include "model/ChoiceTables.h"
#include "program/StringTable.h"

#include <QTest>

using namespace ChoiceTables;

class tst_ChoiceTables : public QObject {
    Q_OBJECT
private slots:
    void inputFormat_data();
    void inputFormat();
    void wiresCode_data();
    void wiresCode();
    void extrasFollowTheTypes();
    void inputTypeIdentity();
    void shownLimitsOfEveryType();
    void entriesByLanguage_data();
    void entriesByLanguage();
};

void tst_ChoiceTables::inputFormat_data()
{
    QTest::addColumn<int>("divisor");
    QTest::addColumn<QString>("pattern");
    // The count of digits after the point follows the divisor's zeros: 1000 gives three, 100 two,
    // 10 one, and a divisor of 1 gives an empty pattern.
    QTest::newRow("Volt, mA") << 1000 << "##0.000";
    QTest::newRow("potentiometer") << 100 << "##0.00";
    QTest::newRow("temperatures") << 10 << "##0.0";
    QTest::newRow("ohm: plain number") << 1 << "";
}

void tst_ChoiceTables::inputFormat()
{
    QFETCH(int, divisor);
    QFETCH(QString, pattern);
    QCOMPARE(InputFormat(divisor), pattern);
}

void tst_ChoiceTables::wiresCode_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    // An enabled list maps index 0 to code 1 and index 1 to code 2. A disabled list gives 0
    // whatever its index, and so does an enabled list with no selection (-1).
    QTest::newRow("3 wires") << true << 0 << 1;
    QTest::newRow("4 wires") << true << 1 << 2;
    QTest::newRow("disabled on 3") << false << 0 << 0;
    QTest::newRow("disabled on 4") << false << 1 << 0;
    QTest::newRow("no selection") << true << -1 << 0;
}

void tst_ChoiceTables::wiresCode()
{
    QFETCH(bool, enabled);
    QFETCH(int, index);
    QFETCH(int, code);
    QCOMPARE(WiresCode(enabled, index), code);
}

// Wires only for the resistance thermometers, root only for Volt and mA, R25/B
// only for NTC.
void tst_ChoiceTables::extrasFollowTheTypes()
{
    QList<int> wires, root, thermistor;
    for (int i = 0; i < InputTypeCount; ++i) {
        if (InputTypes()[i].wires)
            wires << i;
        if (InputTypes()[i].root)
            root << i;
        if (InputTypes()[i].thermistor)
            thermistor << i;
    }
    // The expected values are positions in InputTypes(). Wires are on types 3 to 6, root on 0 and
    // 2, and the thermistor extras only on 18, the last entry.
    QCOMPARE(wires, QList<int>({3, 4, 5, 6}));
    QCOMPARE(root, QList<int>({0, 2}));
    QCOMPARE(thermistor, QList<int>({18}));
}

// The module limits as the technician reads them: stored limits divided out and
// written with the type's pattern.
void tst_ChoiceTables::shownLimitsOfEveryType()
{
    const QStringList expected = {
        "-20.000 20.000", "0 20000",      "-20.000 20.000", "-60.0 250.0",   "-200.0 650.0",
        "-200.0 650.0",   "-200.0 650.0", "-210.0 1200.0",  "-200.0 1372.0", "-50.0 1768.0",
        "-50.0 1768.0",   "-200.0 400.0", "0.0 1800.0",     "-200.0 1000.0", "-200.0 1300.0",
        "0.00 100.00",    "-55.0 150.0",  "-40.0 300.0",    "-50.0 300.0"};
    for (int i = 0; i < InputTypeCount; ++i) {
        const InputType& type = InputTypes()[i];
        // The decimals come from the pattern's length less 4. For example, "##0.000" has 7
        // characters and gives 3, and "##0.0" gives 1. The empty pattern of divisor 1 gives -4,
        // which qMax raises to 0.
        const int decimals = qMax(0, int(InputFormat(type.divisor).size()) - 4);
        // The stored limits are integers scaled by the divisor. For Volt, with divisor 1000,
        // "-20.000" needs a stored minimum of -20000. For ohm, with divisor 1, the stored maximum
        // 20000 is shown as it is.
        const QString shown =
            QString::number(double(type.storedMin) / type.divisor, 'f', decimals) + ' ' +
            QString::number(double(type.storedMax) / type.divisor, 'f', decimals);
        QCOMPARE(shown, expected[i]);
    }
}

void tst_ChoiceTables::entriesByLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("potentiometer");
    QTest::addColumn<QString>("excluded");
    QTest::addColumn<QStringList>("alarmLevels");
    QTest::addColumn<QStringList>("alarmMemory");
    QTest::addColumn<QStringList>("relay");
    QTest::newRow("Italian") << 0 << "Potenziometro"
                             << "ESCLUSO" << QStringList{"di minima", "di massima"}
                             << QStringList{"non ritentivo", "ritentivo"}
                             << QStringList{"Relè OFF", "Relè ON"};
    QTest::newRow("English") << 1 << "Potentiometer"
                             << "EXCLUDED" << QStringList{"low", "high"}
                             << QStringList{"not retain", "retain"}
                             << QStringList{"Relay OFF", "Relay ON"};
}

void tst_ChoiceTables::entriesByLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, potentiometer);
    QFETCH(QString, excluded);
    // The lookup is bound to one language, so only entries built through it can differ between the
    // two rows.
    const TextLookup text = [&](int id) { return StringTable::Text(id, language); };

    const QStringList types = InputTypeEntries(text);
    QCOMPARE(types.size(), InputTypeCount);
    // Entry 15 is the only input type whose name changes with the language.
    QCOMPARE(types[15], potentiometer);
    // Every other input type reads the same in every language.
    QCOMPARE(types.first(), QStringLiteral("Volt"));
    QCOMPARE(types[8], QStringLiteral("Tc K"));
    QCOMPARE(types.last(), QStringLiteral("NTC"));

    // Only the first filter entry goes through the lookup. The time values are the same in both
    // languages.
    QCOMPARE(FilterEntries(text), QStringList({excluded, "0.5", "1", "2", "5", "10", "30", "60"}));
    QTEST(AlarmLevelEntries(text), "alarmLevels");
    QTEST(AlarmMemoryEntries(text), "alarmMemory");
    QTEST(RelayActionEntries(text), "relay");
    // These lists take no lookup, so they must match in every language.
    QCOMPARE(WiresEntries(), QStringList({"3", "4"}));
    QCOMPARE(RejectionEntries(), QStringList({"50 Hz", "60 Hz"}));
    QCOMPARE(ResolutionEntries(), QStringList({"12", "14", "15", "16"}));
    QCOMPARE(OutputModeEntries(), QStringList({"Volt", "mA"}));
}

// The enumeration names the list's entries, and only Volt, ohm and mA are coded
// on the input scale.
void tst_ChoiceTables::inputTypeIdentity()
{
    QCOMPARE(QString::fromUtf8(InputTypeOf(InputTypeId::Ohm).text), QStringLiteral("ohm"));
    QCOMPARE(QString::fromUtf8(InputTypeOf(InputTypeId::TcK).text), QStringLiteral("Tc K"));
    // The potentiometer is checked by its text id rather than by fixed text, since its name is the
    // one that varies by language.
    QCOMPARE(InputTypeOf(InputTypeId::Potentiometer).textId, 1118);
    QCOMPARE(QString::fromUtf8(InputTypeOf(InputTypeId::NTC).text), QStringLiteral("NTC"));
    QStringList scaled;
    for (const InputType& type : InputTypes())
        if (type.scaled)
            scaled << QString::fromUtf8(type.text);
    QCOMPARE(scaled, (QStringList{"Volt", "ohm", "mA"}));
    // InputTypeAt returns null below 0 and at InputTypeCount. For a valid index it returns the
    // same address as InputTypeOf, so both read the one table.
    QVERIFY(!InputTypeAt(-1));
    QVERIFY(!InputTypeAt(InputTypeCount));
    QCOMPARE(InputTypeAt(int(InputTypeId::KTY84)), &InputTypeOf(InputTypeId::KTY84));
}

// The class is declared in this .cpp with Q_OBJECT, so its moc output is included here.
QTEST_MAIN(tst_ChoiceTables)
#include "tst_choicetables.moc"
