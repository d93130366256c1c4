/*
 * Checks how ReadingCsv turns one test reading into a CSV line, and how it writes those lines to a
 * file. Each row formats under its own default locale and expects the ISO time with its offset,
 * then the input value and unit, the output value and unit, and four status flags, with underflow
 * first and overflow second. The file test expects the header on construction and each Write to be
 * readable from a second handle at once. A device that is not usable makes Ok false and every
 * Write refuse.
 */
#include "exchange/ReadingCsv.h"

#include "model/RegisterMap.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(TestScale)

namespace {

// This scale maps the input to -20…20 V with three decimals; most rows start from it.
TestScale voltScale()
{
    TestScale scale;
    scale.minimumIN = -20;
    scale.maximumIN = 20;
    scale.inputFormat = QStringLiteral("##0.000");
    scale.inputUnit = QStringLiteral("V");
    scale.outputUnit = QStringLiteral("V");
    return scale;
}

} // namespace

// The columns the command line's monitor and the trend window write.
class tst_ReadingCsv : public QObject {
    Q_OBJECT
private slots:
    void lines_data();
    void lines();
    void fileGetsEachLineAtOnce();
};

void tst_ReadingCsv::lines_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<TestScale>("scale");
    QTest::addColumn<TestReading>("reading");
    QTest::addColumn<QString>("line"); // after the time

    const TestScale volt = voltScale();
    // In the rows on this scale the input equals -20 + 40 × measured / 10000, so 750 gives -17.000
    // and -10000 gives -60.000; the output equals output / 800, so 4000 gives 5.000.
    QTest::newRow("Volt") << "en_US" << volt << TestReading{750, 4000, 0}
                          << "-17.000,V,5.000,V,0,0,0,0";
    // The user's language writes a decimal comma; the file keeps the point.
    TestScale pt100 = volt;
    pt100.inputType = 4;
    pt100.inputFormat = QStringLiteral("##0.0");
    pt100.inputUnit = QStringLiteral("°C");
    pt100.offset = 40;
    // The Italian locale would write a decimal comma, but the line still uses a point; here the 40
    // offset makes the output (4000 - 40) / 800 = 4.950.
    QTest::newRow("Pt100 in Italian")
        << "it_IT" << pt100 << TestReading{1234, 4000, 0} << "123.4,°C,4.950,V,0,0,0,0";
    QTest::newRow("each status bit")
        << "de_DE" << volt
        << TestReading{-10000, -40,
                       uint16_t(RegisterMap::UnderflowBit | RegisterMap::FaultBit |
                                RegisterMap::AlarmBit)}
        << "-60.000,V,-0.050,V,1,0,1,1";
    QTest::newRow("overflow") << "fr_FR" << volt
                              << TestReading{12000, 8400, uint16_t(RegisterMap::OverflowBit)}
                              << "28.000,V,10.500,V,0,1,0,0";
    TestScale noScale = volt;
    noScale.maximumIN.reset();
    // With no maximum the input cannot be scaled and reads #ERROR, while the output is still
    // formatted.
    QTest::newRow("input scale not a number")
        << "en_US" << noScale << TestReading{750, 0, 0} << "#ERROR,V,0.000,V,0,0,0,0";
    TestScale oddUnit = volt;
    oddUnit.inputUnit = QStringLiteral("a,\"b\"");
    // A field holding a comma is quoted, and its inner quotes are doubled.
    QTest::newRow("unit with a comma and quotes")
        << "en_US" << oddUnit << TestReading{0, 0, 0} << "-20.000,\"a,\"\"b\"\"\",0.000,V,0,0,0,0";
}

void tst_ReadingCsv::lines()
{
    QFETCH(QString, locale);
    QFETCH(TestScale, scale);
    QFETCH(TestReading, reading);
    QFETCH(QString, line);
    // The default locale is set for this row and put back to C after the compare.
    QLocale::setDefault(QLocale(locale));
    // The fixed time has milliseconds and a +1 h offset, and the line must show both.
    const QDateTime time(QDate(2026, 12, 16), QTime(18, 40, 1, 250), Qt::OffsetFromUTC, 3600);

    QCOMPARE(ReadingCsv::Line(time, reading, scale),
             QStringLiteral("2026-12-16T18:40:01.250+01:00,") + line);
    QLocale::setDefault(QLocale::c());
}

void tst_ReadingCsv::fileGetsEachLineAtOnce()
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("run.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    ReadingCsv csv(file);
    const QByteArray header = ReadingCsv::Header().toUtf8() + '\n';
    // A second handle on the same file; each readAll returns only the bytes added since its last
    // read.
    QFile reader(file.fileName());
    QVERIFY(reader.open(QIODevice::ReadOnly));
    QCOMPARE(reader.readAll(), header);

    const QDateTime time = QDateTime::currentDateTime();
    QVERIFY(csv.Write(time, TestReading{750, 4000, 0}, voltScale()));
    QCOMPARE(reader.readAll(),
             ReadingCsv::Line(time, TestReading{750, 4000, 0}, voltScale()).toUtf8() + '\n');

    // A device that fails stays failed: no line after a lost one.
    QBuffer closed;
    // The QBuffer is never opened, so the csv is not Ok from the start and Write returns false.
    ReadingCsv broken(closed);
    QVERIFY(!broken.Ok());
    QVERIFY(!broken.Write(time, TestReading{}, voltScale()));
}

QTEST_GUILESS_MAIN(tst_ReadingCsv)
#include "tst_readingcsv.moc"
