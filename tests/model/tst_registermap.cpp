/*
 * Checks that every register, command and bit number in RegisterMap has the same value in the
 * virtual module's C source, one data row per name, by parsing that source with a regular
 * expression. A second test checks four things: the configuration and thermistor download blocks
 * are contiguous, they start at the first configuration register, they end at the last one, and an
 * upload writes as many registers as the two blocks read.
 */
#include "model/RegisterMap.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// The virtual module keeps a C copy of the register map: the same numbers as the
// program's, name by name.
class tst_RegisterMap : public QObject {
    Q_OBJECT
private slots:
    void virtualModuleHasTheSameMap_data();
    void virtualModuleHasTheSameMap();
    void downloadBlocksCoverTheConfiguration();

private:
    static QHash<QString, int> virtualModuleMap();
};

// Reads the C source from the path fixed at build time and maps each matching name to its number.
// If the file cannot be opened the hash is empty, so every row then fails on the contains check
// rather than on a value.
QHash<QString, int> tst_RegisterMap::virtualModuleMap()
{
    QFile source(QStringLiteral(TARNIX2_SOURCE_DIR "/tools/virtual_module.c"));
    if (!source.open(QIODevice::ReadOnly))
        return {};
    // Only whole lines of the form NAME = value, with an optional trailing comma, match.
    // MultilineOption makes ^ and $ anchor at each line, and after the prefix a name may hold only
    // upper case letters and underscores.
    static const QRegularExpression entry(
        QStringLiteral("^\\s*((?:REG|CMD|BIT)_[A-Z_]+) = (0x[0-9A-Fa-f]+|\\d+),?$"),
        QRegularExpression::MultilineOption);
    QHash<QString, int> map;
    for (auto it = entry.globalMatch(QString::fromUtf8(source.readAll())); it.hasNext();) {
        const auto match = it.next();
        // Base 0 follows the C prefixes, so "0x1F" reads as 31 and "12" as 12. A name that matches
        // twice keeps its later value, since insert replaces.
        map.insert(match.captured(1), match.captured(2).toInt(nullptr, 0));
    }
    return map;
}

void tst_RegisterMap::virtualModuleHasTheSameMap_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    using namespace RegisterMap;
    const std::pair<const char*, int> names[] = {
        {"REG_FIRMWARE", Firmware},
        {"REG_COMMAND", Command},
        {"REG_MEASURED", Measured},
        {"REG_OUTPUT", Output},
        {"REG_OFFSET", Offset},
        {"REG_DIP_SWITCHES", DipSwitches},
        {"REG_FIRST_CONFIGURATION", FirstConfiguration},
        {"REG_ALARM_TRIP", AlarmTrip},
        {"REG_ALARM_RELEASE", AlarmRelease},
        {"REG_LAST_CONFIGURATION", LastConfiguration},
        {"REG_WRITTEN_OFFSET", WrittenOffset},
        {"CMD_APPLY_CONFIGURATION", ApplyConfiguration},
        {"CMD_MANUAL_CONTROL", ManualControl},
        {"CMD_ALARM_TOGGLE", AlarmToggle},
        {"BIT_ALARM", AlarmBit},
        {"BIT_OVERFLOW", OverflowBit},
        {"BIT_UNDERFLOW", UnderflowBit},
        {"BIT_FAULT", FaultBit},
    };
    for (const auto& [name, value] : names)
        QTest::newRow(name) << QString::fromLatin1(name) << value;
}

void tst_RegisterMap::virtualModuleHasTheSameMap()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    // The source is read and parsed again for each data row.
    const QHash<QString, int> map = virtualModuleMap();
    QVERIFY2(map.contains(name), qPrintable(name + " is not in the virtual module"));
    QCOMPARE(map.value(name), value);
}

// The download's blocks read every configuration register once, in order.
void tst_RegisterMap::downloadBlocksCoverTheConfiguration()
{
    using namespace RegisterMap;
    const Block& configuration = DownloadBlocks[ConfigurationStep];
    const Block& thermistor = DownloadBlocks[ThermistorStep];
    QCOMPARE(configuration.first, FirstConfiguration);
    QCOMPARE(thermistor.first, int16_t(configuration.first + configuration.count));
    QCOMPARE(int(thermistor.first + thermistor.count - 1), int(LastConfiguration));
    QCOMPARE(UploadWrites, configuration.count + thermistor.count);
    QCOMPARE(Written(FirstConfiguration), int16_t(78));
}

QTEST_MAIN(tst_RegisterMap)
#include "tst_registermap.moc"
