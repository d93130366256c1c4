/*
 * Tests the locale-aware number text in NumberFormat. Format writes a double to a pattern, Read
 * and ReadWhole turn text into optional numbers, and Localized rewrites a number's text in the
 * default locale's notation. Every function works from QLocale's default locale, so each test sets
 * that locale from the row. Rows run under both Italian and English so that the comma and the
 * point are each checked as separators.
 */
#include "model/NumberFormat.h"

#include <QLocale>
#include <QTest>

#include <optional>

using NumberFormat::Format;
using NumberFormat::Read;
using NumberFormat::ReadWhole;

namespace {

const QLocale Italian(QLocale::Italian, QLocale::Italy);
const QLocale English(QLocale::English, QLocale::UnitedStates);

// Each expected text is written with a point; the Italian rows expect a comma.
QString inLocale(const char* text, const QLocale& locale)
{
    // Only the point is swapped. The expected texts carry no grouping, so each holds at most one
    // point.
    return QString::fromLatin1(text).replace(QLatin1Char('.'), locale.decimalPoint());
}

} // namespace

class tst_NumberFormat : public QObject {
    Q_OBJECT
private slots:
    // The default locale is global, so resetting it after each row stops one row's locale leaking
    // into the next.
    void cleanup() { QLocale::setDefault(English); }
    void format_data();
    void format();
    void read_data();
    void read();
    void readWhole_data();
    void readWhole();
    void projectFileNumbers_data();
    void projectFileNumbers();
};

void tst_NumberFormat::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected"); // with a point for the separator

    // The double nearest 2.675 lies just below it, yet 2.68 is expected, so Format rounds the
    // value as written rather than its binary form. With an empty pattern the rows fit rounding to
    // 15 significant digits: 0.7000000000000001 has its 1 in the sixteenth digit and shows as 0.7.
    // A value that rounds to zero loses its minus sign.
    const struct {
        const char* name;
        double value;
        const char* pattern;
        const char* expected;
    } rows[] = {
        {"pads the decimals", 10.5, "##0.000", "10.500"},
        {"leading zero", 0.25, "##0.000", "0.250"},
        {"negative", -20, "##0.000", "-20.000"},
        {"no grouping", 123456.7, "##0.0", "123456.7"},
        {"two decimals", 300, "##0.00", "300.00"},
        {"half up as written", 2.675, "##0.00", "2.68"},
        {"half of a negative", -2.675, "##0.00", "-2.68"},
        {"half at three decimals", 1.0005, "##0.000", "1.001"},
        {"below a half", 0.0004999, "##0.000", "0.000"},
        {"carry into the integer", 9.9996, "##0.000", "10.000"},
        {"carry into a new digit", 999.95, "##0.0", "1000.0"},
        {"tiny negative shows no sign", -0.0001, "##0.000", "0.000"},
        {"negative zero", -0.0, "##0.000", "0.000"},
        {"binary noise", 0.1 + 0.2, "##0.000", "0.300"},
        {"plain whole", 20000, "", "20000"},
        {"plain fraction", 150.5, "", "150.5"},
        {"plain negative", -30000, "", "-30000"},
        {"plain negative zero", -0.0, "", "0"},
        {"plain, binary noise", 0.1 + 0.2, "", "0.3"},
        {"plain, noise above", 0.7000000000000001, "", "0.7"},
        {"plain, noise below", 2.9999999999999996, "", "3"},
        {"plain, many digits kept", 1234.56789012, "", "1234.56789012"},
    };
    // Each row is added once per locale, with its tag prefixed by the language name.
    for (const QLocale& locale : {Italian, English})
        for (const auto& row : rows)
            QTest::addRow("%s %s", qPrintable(QLocale::languageToString(locale.language())),
                          row.name)
                << row.value << QString::fromLatin1(row.pattern) << inLocale(row.expected, locale);
}

void tst_NumberFormat::format()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    // The locale is recovered from the tag prefix, because the rows carry no locale column.
    QLocale::setDefault(QString(QTest::currentDataTag()).startsWith("Italian") ? Italian : English);
    QCOMPARE(Format(value, pattern), expected);
}

void tst_NumberFormat::read_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("expected");

    // Read takes either comma or point as the decimal separator in any locale, so "1.000" in
    // Italian is one, not a thousand.
    QTest::newRow("it comma") << Italian << "1,5" << std::optional(1.5);
    QTest::newRow("it point is a separator too") << Italian << "1.000" << std::optional(1.0);
    QTest::newRow("it minus") << Italian << "-20,000" << std::optional(-20.0);
    QTest::newRow("it exponent") << Italian << "1e3" << std::optional(1000.0);
    QTest::newRow("en point") << English << "1.5" << std::optional(1.5);
    QTest::newRow("en comma is a separator too") << English << "2,500" << std::optional(2.5);
    // Text holding both separators is refused rather than read as grouped.
    QTest::newRow("it grouping is no number") << Italian << "1.000,5" << std::optional<double>();
    QTest::newRow("en plus") << English << "+7" << std::optional(7.0);
    QTest::newRow("en empty") << English << "" << std::optional<double>();
    QTest::newRow("en letters") << English << "abc" << std::optional<double>();
    QTest::newRow("en n/a") << English << "n/a" << std::optional<double>();
    // Infinity, NaN and overflowing text are refused instead of being returned as non-finite
    // doubles.
    QTest::newRow("en infinity") << English << "inf" << std::optional<double>();
    QTest::newRow("en not a number") << English << "nan" << std::optional<double>();
    QTest::newRow("en overflow") << English << "1e999" << std::optional<double>();
    // Written to 15 digits these would be beyond the largest double.
    QTest::newRow("en largest double") << English << "1.7976931348623157e308"
                                       << std::optional<double>();
    QTest::newRow("it near the largest double") << Italian << "1,7976931348623155e308"
                                                << std::optional<double>();
    QTest::newRow("en largest written to 15 digits")
        << English << "1.79769313486231e308" << std::optional(1.79769313486231e308);
}

void tst_NumberFormat::read()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(std::optional<double>, expected);
    QLocale::setDefault(locale);
    QCOMPARE(Read(text), expected);
}

void tst_NumberFormat::readWhole_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int64_t>>("expected");

    // ReadWhole reads as Read does, then rounds a half to the even whole number: 2.5 goes to 2,
    // 3.5 to 4, -0.5 to 0 and -1.5 to -2.
    QTest::newRow("whole") << English << "255" << std::optional<int64_t>(255);
    QTest::newRow("half to even down") << English << "2.5" << std::optional<int64_t>(2);
    QTest::newRow("half to even up") << English << "3.5" << std::optional<int64_t>(4);
    QTest::newRow("negative half") << English << "-0.5" << std::optional<int64_t>(0);
    QTest::newRow("negative half up") << English << "-1.5" << std::optional<int64_t>(-2);
    QTest::newRow("above a half") << English << "12.51" << std::optional<int64_t>(13);
    QTest::newRow("italian half") << Italian << "12,5" << std::optional<int64_t>(12);
    QTest::newRow("italian point") << Italian << "2.5" << std::optional<int64_t>(2);
    QTest::newRow("big") << English << "40000" << std::optional<int64_t>(40000);
    // 1e19 exceeds the largest int64, 9223372036854775807, so no whole number is returned.
    QTest::newRow("beyond 64 bits") << English << "1e19" << std::optional<int64_t>();
    QTest::newRow("not a number") << English << "n/a" << std::optional<int64_t>();
}

void tst_NumberFormat::readWhole()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(std::optional<int64_t>, expected);
    QLocale::setDefault(locale);
    QCOMPARE(ReadWhole(text), expected);
}

void tst_NumberFormat::projectFileNumbers_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("value");
    QTest::addColumn<QString>("shown");
    const std::optional<double> none;
    // Localized rewrites only the separator of a readable number and keeps its digits, so under
    // Italian "5.000" becomes "5,000" with three decimals. Text that Read refuses comes back
    // unchanged.
    QTest::newRow("point file, Italian") << Italian << "5.000" << std::optional(5.0) << "5,000";
    QTest::newRow("comma file, English") << English << "-20,5" << std::optional(-20.5) << "-20.5";
    QTest::newRow("own separator") << Italian << "250,0" << std::optional(250.0) << "250,0";
    QTest::newRow("whole number") << English << "300" << std::optional(300.0) << "300";
    QTest::newRow("grouping is no number") << Italian << "1.000,5" << none << "1.000,5";
    QTest::newRow("two points") << English << "1.000.5" << none << "1.000.5";
    QTest::newRow("not a number") << Italian << "n/a" << none << "n/a";
    QTest::newRow("empty") << English << "" << none << "";
}

void tst_NumberFormat::projectFileNumbers()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(std::optional<double>, value);
    QFETCH(QString, shown);
    QLocale::setDefault(locale);
    QCOMPARE(NumberFormat::Read(text), value);
    QCOMPARE(NumberFormat::Localized(text), shown);
}

QTEST_GUILESS_MAIN(tst_NumberFormat)
#include "tst_numberformat.moc"
