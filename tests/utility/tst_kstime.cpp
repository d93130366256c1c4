/*
 * Tests the two-way conversion between QDateTime and a double day serial in DateSerial, and the
 * calendar helpers of KsTime built on that serial. Three local helpers build a serial from date
 * parts, turn a serial back into a QDateTime, and build the expected QDateTime, so every case
 * compares dates instead of raw doubles. Most slots come in pairs: a _data method fills named
 * columns and rows, and the test method fetches them by name. Other slots check for
 * std::out_of_range at the ends of the accepted range, years 100 and 9999. localTime injects a
 * clock so its result is fixed.
 */
#include "utility/DateSerial.h"
#include "utility/KsTime.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Builds a serial through DateSerial::Make. Unset parts default to midnight.
double at(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateSerial::Make(QDate(y, m, d), QTime(h, mi, s));
}

// Splits a serial into date and time again, so a value and its expected QDateTime can be compared
// with one QCOMPARE.
QDateTime when(double value)
{
    return QDateTime(DateSerial::DatePart(value), DateSerial::TimePart(value));
}

// Built the same way as when, with the default time spec, so the two compare equal.
QDateTime dt(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s));
}

} // namespace

class tst_KsTime : public QObject {
    Q_OBJECT
private slots:
    void dateValues_data();
    void dateValues();
    void dateValuesOutOfRange();
    void dayAndMonthSteps_data();
    void dayAndMonthSteps();
    void secondsOfMonth_data();
    void secondsOfMonth();
    void serialToDate_data();
    void serialToDate();
    void systemTimeToDate();
    void localTime();
    void stepsOutsideTheRangeFail();
};

// Values worked out by hand from the day count since 30 December 1899.
void tst_KsTime::dateValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QDateTime>("dateTime");
    QTest::newRow("base") << 0.0 << dt(1899, 12, 30);
    QTest::newRow("next day") << 1.0 << dt(1899, 12, 31);
    QTest::newRow("1900 noon") << 2.5 << dt(1900, 1, 1, 12);
    QTest::newRow("2000") << 36526.0 << dt(2000, 1, 1);
    QTest::newRow("2025 six o'clock") << 45658.25 << dt(2025, 1, 1, 6);
    // Below zero, the integer part picks the day and the size of the fraction gives the time.
    // -1.25 is day -1 (29 December) at 0.25 of a day, 06:00. -1.75 is also 29 December, at 18:00,
    // not 28 December.
    QTest::newRow("before the base") << -1.25 << dt(1899, 12, 29, 6);
    QTest::newRow("day before, evening") << -1.75 << dt(1899, 12, 29, 18);
    // One second is 1/86400 of a day. This row checks that a single second survives both
    // directions.
    QTest::newRow("one second") << 1.0 / 86400 << dt(1899, 12, 30, 0, 0, 1);
}

void tst_KsTime::dateValues()
{
    QFETCH(double, value);
    QFETCH(QDateTime, dateTime);
    QCOMPARE(when(value), dateTime);
    // The reverse direction must give back the row's serial, so each row is a round trip.
    QCOMPARE(DateSerial::FromDateTime(dateTime), value);
}

void tst_KsTime::dateValuesOutOfRange()
{
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, DateSerial::Make(QDate(99, 12, 31)));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, DateSerial::DatePart(std::nan("")));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                             DateSerial::AddSeconds(at(9999, 12, 31, 23, 59, 59), 1));
    QCOMPARE(when(at(100, 1, 1)), dt(100, 1, 1));
    QCOMPARE(when(at(9999, 12, 31, 23, 59, 59)), dt(9999, 12, 31, 23, 59, 59));
}

void tst_KsTime::dayAndMonthSteps_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QDateTime>("input");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("first of month") << "PrimoDelMese" << dt(2024, 3, 17, 10, 30) << dt(2024, 3, 1);
    QTest::newRow("same day") << "Giorno" << dt(2024, 3, 17, 23, 59, 59) << dt(2024, 3, 17);
    QTest::newRow("day before, leap") << "GiornoPrec" << dt(2024, 3, 1, 8) << dt(2024, 2, 29);
    QTest::newRow("day after, new year") << "GiornoSucc" << dt(2024, 12, 31, 23) << dt(2025, 1, 1);
    // MeseSucc and MesePrec land on the 15th of the neighbouring month whatever the input day. So
    // 31 January gives 15 February, and the month step also crosses the year.
    QTest::newRow("next month of 31 Jan") << "MeseSucc" << dt(2024, 1, 31, 12) << dt(2024, 2, 15);
    QTest::newRow("next month of December") << "MeseSucc" << dt(2024, 12, 5) << dt(2025, 1, 15);
    QTest::newRow("previous month of January") << "MesePrec" << dt(2024, 1, 31) << dt(2023, 12, 15);
    QTest::newRow("previous month of 31 March") << "MesePrec" << dt(2023, 3, 31) << dt(2023, 2, 15);
    // FineDelMese gives 23:59:59 of the month's last day. An input already at that instant stays
    // put.
    QTest::newRow("end of leap February")
        << "FineDelMese" << dt(2024, 2, 10) << dt(2024, 2, 29, 23, 59, 59);
    QTest::newRow("end of February")
        << "FineDelMese" << dt(2023, 2, 28, 23, 59, 59) << dt(2023, 2, 28, 23, 59, 59);
    QTest::newRow("end of April") << "FineDelMese" << dt(2023, 4, 1) << dt(2023, 4, 30, 23, 59, 59);
}

void tst_KsTime::dayAndMonthSteps()
{
    QFETCH(QString, member);
    QFETCH(QDateTime, input);
    QFETCH(QDateTime, expected);
    // Maps row names to const members that take and return a serial, so one body covers every
    // step. An unknown name makes value() return a null member pointer, so the names in the rows
    // must match these keys exactly.
    const QHash<QString, double (KsTime::*)(double) const> members{
        {"PrimoDelMese", &KsTime::PrimoDelMese}, {"Giorno", &KsTime::Giorno},
        {"GiornoPrec", &KsTime::GiornoPrec},     {"GiornoSucc", &KsTime::GiornoSucc},
        {"MesePrec", &KsTime::MesePrec},         {"MeseSucc", &KsTime::MeseSucc},
        {"FineDelMese", &KsTime::FineDelMese}};
    const KsTime time;
    QCOMPARE(when((time.*members.value(member))(DateSerial::FromDateTime(input))), expected);
}

void tst_KsTime::secondsOfMonth_data()
{
    QTest::addColumn<QDateTime>("input");
    QTest::addColumn<int>("fromFirst");
    QTest::addColumn<int>("ofMonth");
    // SecondiDaPrimoDelMese counts seconds from midnight on the first. For example, 2 March
    // 00:00:10 is 86400 + 10 = 86410. SecondiDelMese is the month length in days times 86400.
    QTest::newRow("first at midnight") << dt(2024, 3, 1) << 0 << 31 * 86400;
    QTest::newRow("second day plus 10 s") << dt(2024, 3, 2, 0, 0, 10) << 86410 << 31 * 86400;
    QTest::newRow("leap February, last second")
        << dt(2024, 2, 29, 23, 59, 59) << 29 * 86400 - 1 << 29 * 86400;
    QTest::newRow("February") << dt(2023, 2, 14, 12) << 13 * 86400 + 43200 << 28 * 86400;
}

void tst_KsTime::secondsOfMonth()
{
    QFETCH(QDateTime, input);
    QFETCH(int, fromFirst);
    QFETCH(int, ofMonth);
    const double value = DateSerial::FromDateTime(input);
    QCOMPARE(KsTime::Default().SecondiDaPrimoDelMese(value), fromFirst);
    QCOMPARE(KsTime::Default().SecondiDelMese(value), ofMonth);
}

void tst_KsTime::serialToDate_data()
{
    QTest::addColumn<QList<int>>("parts"); // year, month, day, hour, minute, second
    QTest::addColumn<bool>("checkLimiti");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QDateTime>("expected"); // invalid: d stays as it was
    // A default QDateTime is invalid. It is used only in rows where ok is false, and those rows
    // check instead that d kept its old value.
    const QDateTime unchanged;
    QTest::newRow("plain") << QList<int>{2024, 2, 29, 13, 45, 10} << true << true
                           << dt(2024, 2, 29, 13, 45, 10);
    QTest::newRow("month 13 checked")
        << QList<int>{2024, 13, 1, 0, 0, 0} << true << false << unchanged;
    // With checkLimiti false, parts past their range carry into the next unit. Month 13 of 2024 is
    // January 2025, month 25 adds 24 months to reach January 2026, and month 0 is December 2023.
    QTest::newRow("month 13 rolls over")
        << QList<int>{2024, 13, 1, 0, 0, 0} << false << true << dt(2025, 1, 1);
    QTest::newRow("month 0 rolls back")
        << QList<int>{2024, 0, 10, 0, 0, 0} << false << true << dt(2023, 12, 10);
    QTest::newRow("month 25") << QList<int>{2024, 25, 1, 0, 0, 0} << false << true
                              << dt(2026, 1, 1);
    // The limit check accepts day 30 of February, while day 32 in the next row fails. The excess
    // days roll on: 2023 has 28, so day 30 becomes 2 March.
    QTest::newRow("30 February within limits")
        << QList<int>{2023, 2, 30, 0, 0, 0} << true << true << dt(2023, 3, 2);
    // Day 0 is the last day of the month before, which in 2024 is 29 February.
    QTest::newRow("day 0") << QList<int>{2024, 3, 0, 0, 0, 0} << false << true << dt(2024, 2, 29);
    QTest::newRow("day 32 checked")
        << QList<int>{2024, 1, 32, 0, 0, 0} << true << false << unchanged;
    QTest::newRow("hour 24 checked")
        << QList<int>{2024, 1, 1, 24, 0, 0} << true << false << unchanged;
    QTest::newRow("hour 24 rolls over")
        << QList<int>{2024, 1, 1, 24, 0, 0} << false << true << dt(2024, 1, 2);
    QTest::newRow("second -1") << QList<int>{2024, 1, 1, 0, 0, -1} << false << true
                               << dt(2023, 12, 31, 23, 59, 59);
    QTest::newRow("minute 60 checked")
        << QList<int>{2024, 1, 1, 0, 60, 0} << true << false << unchanged;
    QTest::newRow("second 60 checked")
        << QList<int>{2024, 1, 1, 0, 0, 60} << true << false << unchanged;
    QTest::newRow("year 10000 checked")
        << QList<int>{10000, 1, 1, 0, 0, 0} << true << false << unchanged;
    // Even without the limit check, a result past 9999-12-31 23:59:59 or in year 0 fails and
    // leaves d untouched.
    QTest::newRow("past 9999") << QList<int>{9999, 12, 31, 23, 59, 60} << false << false
                               << unchanged;
    QTest::newRow("year 0") << QList<int>{0, 6, 1, 0, 0, 0} << false << false << unchanged;
}

void tst_KsTime::serialToDate()
{
    QFETCH(QList<int>, parts);
    QFETCH(bool, checkLimiti);
    QFETCH(bool, ok);
    QFETCH(QDateTime, expected);
    // A non-zero start value makes any write to d on failure visible.
    const double before = 12345.5;
    double d = before;
    QCOMPARE(KsTime::Default().SerialToDate(d, int16_t(parts[0]), int16_t(parts[1]),
                                            int16_t(parts[2]), int16_t(parts[3]), int16_t(parts[4]),
                                            int16_t(parts[5]), checkLimiti),
             ok);
    if (ok)
        QCOMPARE(when(d), expected);
    else
        QCOMPARE(d, before);
}

void tst_KsTime::systemTimeToDate()
{
    // Every field is set. Only the date and time parts may reach the serial.
    SYSTEMTIME st;
    st.anno = 2024;
    st.mese = 7;
    st.Giorno = 4;
    st.Ore = 18;
    st.Minuti = 30;
    st.Secondi = 15;
    st.Millisecondi = 999; // ignored, as is the weekday
    st.GiornoSettimana = 6;
    QCOMPARE(when(KsTime::Default().SystemTimeToDate(st)), dt(2024, 7, 4, 18, 30, 15));
}

void tst_KsTime::localTime()
{
    KsTime time;
    QDateTime now(QDate(2026, 12, 13), QTime(9, 5, 7, 250)); // a Sunday
    // The lambda captures now by reference, so reassigning now changes what the clock returns
    // without calling setClock again.
    time.setClock([&] { return now; });
    SYSTEMTIME st = time.LocalTime();
    QCOMPARE(st.anno, int16_t(2026));
    QCOMPARE(st.mese, int16_t(12));
    QCOMPARE(st.Giorno, int16_t(13));
    // The weekday counts from Sunday as 0, so three days later, a Wednesday, gives 3. Milliseconds
    // come through as read, 250.
    QCOMPARE(st.GiornoSettimana, int16_t(0));
    QCOMPARE(st.Ore, int16_t(9));
    QCOMPARE(st.Minuti, int16_t(5));
    QCOMPARE(st.Secondi, int16_t(7));
    QCOMPARE(st.Millisecondi, int16_t(250));
    now = now.addDays(3);
    QCOMPARE(time.LocalTime().GiornoSettimana, int16_t(3));

    // Without a clock of its own it reads the system's.
    const int yearBefore = QDate::currentDate().year();
    const int year = KsTime().LocalTime().anno;
    QVERIFY(year == yearBefore || year == QDate::currentDate().year());
}

void tst_KsTime::stepsOutsideTheRangeFail()
{
    const KsTime time;
    // The month after December 9999 and the day before 1 January 100 fall outside the range.
    // Infinity has no date.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, time.MeseSucc(at(9999, 12, 1)));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, time.GiornoPrec(at(100, 1, 1)));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range,
                             time.PrimoDelMese(std::numeric_limits<double>::infinity()));
}

// Runs every private slot under a QCoreApplication. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(tst_KsTime)
#include "tst_kstime.moc"
