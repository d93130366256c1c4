#include "editor/ctlR570_2.h"
#include "support/RulesEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

enum Type { Volt = 0, Ohm = 1, Pt100 = 4, TcB = 12, Potentiometer = 15, Ntc = 18 };

const QString Rejected = QStringLiteral("Il valore digitato non è corretto!");

QStringList texts(std::initializer_list<const QLineEdit*> boxes)
{
    QStringList list;
    for (const QLineEdit* box : boxes)
        list << box->text();
    return list;
}

} // namespace

class tst_InputRules : public QObject {
    Q_OBJECT
private slots:
    void scale_data();
    void scale();
    void alarmValuesAndDelays_data();
    void alarmValuesAndDelays();
    void thermistorFields();
    void thermistorClamps_data();
    void thermistorClamps();
    void extrasFollowTheType_data();
    void extrasFollowTheType();
    void rejectionCheckBox();
    void keyFilter_data();
    void keyFilter();
    void notANumberKeepsTheFocus_data();
    void notANumberKeepsTheFocus();
    void nonNumberScaleAfterFailedLoad();
    void nonNumberAlarmBoxesAfterFailedLoad();
    void modifiedMark_data();
    void modifiedMark();
    void closingWithARejectedTextShowsNothing();
};

void tst_InputRules::scale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    const struct {
        const char* name;
        int type;
        QStringList steps;
        const char* start;
        const char* end;
    } rows[] = {
        {"volt end above the limit", Volt, {"txtMaxINModulo=25"}, "-20.000", "20.000"},
        {"volt start below the limit", Volt, {"txtMinINModulo=-99"}, "-20.000", "20.000"},
        {"volt start over the end",
         Volt,
         {"txtMaxINModulo=10", "txtMinINModulo=15"},
         "15.000",
         "15.000"},
        {"volt end under the start",
         Volt,
         {"txtMinINModulo=-5", "txtMaxINModulo=-10"},
         "-10.000",
         "-10.000"},
        {"volt rounds to the pattern", Volt, {"txtMaxINModulo=1.23456"}, "-20.000", "1.235"},
        {"volt exponent", Volt, {"txtMaxINModulo=1e1"}, "-20.000", "10.000"},
        {"ohm rounds up", Ohm, {"txtMaxINModulo=150.6"}, "0", "151"},
        {"ohm half to even", Ohm, {"txtMaxINModulo=150.5"}, "0", "150"},
        {"ohm half to even up", Ohm, {"txtMaxINModulo=151.5"}, "0", "152"},
        {"potentiometer", Potentiometer, {"txtMaxINModulo=55.555"}, "0.00", "55.56"},
        {"pt100 keeps the volt numbers", Pt100, {}, "-20.0", "20.0"},
        {"tc b clamps the start", TcB, {}, "0.0", "20.0"},
    };
    for (const QLocale& locale : {ItalianLocale, EnglishLocale})
        for (const auto& row : rows)
            QTest::addRow("%s %s", LocaleTag(locale), row.name)
                << locale << row.type << row.steps << QString::fromLatin1(row.start)
                << QString::fromLatin1(row.end);
}

void tst_InputRules::scale()
{
    QFETCH(QLocale, locale);
    QFETCH(int, type);
    QFETCH(QStringList, steps);
    QFETCH(QString, start);
    QFETCH(QString, end);
    RulesEditor e(locale);
    e->cmbTipo->setCurrentIndex(type);
    e.enterAll(steps);

    QCOMPARE(e->txtMinINModulo->text(), Localised(qPrintable(start)));
    QCOMPARE(e->txtMaxINModulo->text(), Localised(qPrintable(end)));
    // The copies follow the rounded texts shown.
    QCOMPARE(e->MinimoIN, locale.toDouble(e->txtMinINModulo->text()));
    QCOMPARE(e->MassimoIN, locale.toDouble(e->txtMaxINModulo->text()));
}

void tst_InputRules::alarmValuesAndDelays_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const struct {
        const char* name;
        int type;
        const char* box;
        const char* typed;
        const char* shown;
    } rows[] = {
        {"potentiometer trip", Potentiometer, "txtSoglia", "500", "300.00"},
        {"pt100 trip", Pt100, "txtSoglia", "5000", "3000.0"},
        {"volt release below", Volt, "txtIsteresi", "-40", "-30.000"},
        {"volt trip in range", Volt, "txtSoglia", "1.5", "1.500"},
        {"ohm release", Ohm, "txtIsteresi", "40000", "30000"},
        {"trip delay above", Volt, "txtScatto", "300", "255"},
        {"trip delay below", Volt, "txtScatto", "-1", "0"},
        {"release delay above", Volt, "txtRientro", "300", "255"},
        // A delay shows the whole number it stands for, which is what is sent.
        {"delay in range as a whole number", Volt, "txtRientro", "012", "12"},
        {"delay just below a half", Volt, "txtRientro", "255.4", "255"},
        {"delay half rounds up to even", Volt, "txtRientro", "255.5", "255"},
    };
    for (const QLocale& locale : {ItalianLocale, EnglishLocale})
        for (const auto& row : rows)
            QTest::addRow("%s %s", LocaleTag(locale), row.name)
                << locale << row.type << row.box << row.typed << row.shown;
}

void tst_InputRules::alarmValuesAndDelays()
{
    QFETCH(QLocale, locale);
    QFETCH(int, type);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    RulesEditor e(locale);
    e->cmbTipo->setCurrentIndex(type);
    QLineEdit* edit = e.box(box);
    e.type(edit, Localised(qPrintable(typed)));
    QVERIFY(e.leave(edit));
    QCOMPARE(edit->text(), Localised(qPrintable(shown)));
}

void tst_InputRules::thermistorFields()
{
    RulesEditor e(EnglishLocale);
    const auto enabled = [&] {
        return QList<bool>{e->lblR25->isEnabled(), e->txtR25->isEnabled(), e->lblOhm->isEnabled(),
                           e->lblParB->isEnabled(), e->txtParB->isEnabled()};
    };
    QCOMPARE(texts({e->txtR25, e->txtParB}), QStringList({"n/a", "n/a"}));
    QCOMPARE(enabled(), QList<bool>(5, false));

    e->cmbTipo->setCurrentIndex(Ntc);
    QCOMPARE(texts({e->txtR25, e->txtParB}), QStringList({"1000", "1000"}));
    QCOMPARE(enabled(), QList<bool>(5, true));
    e.enter(e->txtR25, "2200");
    // A type refresh keeps a value that is not "n/a".
    e->RefreshInputSection(false);
    QCOMPARE(texts({e->txtR25, e->txtParB}), QStringList({"2200", "1000"}));

    e->cmbTipo->setCurrentIndex(Pt100);
    QCOMPARE(texts({e->txtR25, e->txtParB}), QStringList({"n/a", "n/a"}));
    QCOMPARE(enabled(), QList<bool>(5, false));

    e->cmbTipo->setCurrentIndex(Ntc);
    QCOMPARE(texts({e->txtR25, e->txtParB}), QStringList({"1000", "1000"}));
}

void tst_InputRules::thermistorClamps_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("R25 below") << "txtR25"
                               << "500"
                               << "1000";
    QTest::newRow("R25 above") << "txtR25"
                               << "30000"
                               << "25000";
    QTest::newRow("R25 in range as a whole number") << "txtR25"
                                                    << "04700"
                                                    << "4700";
    QTest::newRow("B above") << "txtParB"
                             << "7000"
                             << "6000";
    QTest::newRow("B below") << "txtParB"
                             << "-5"
                             << "1000";
    QTest::newRow("B in range") << "txtParB"
                                << "3950"
                                << "3950";
}

void tst_InputRules::thermistorClamps()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    RulesEditor e(EnglishLocale);
    e->cmbTipo->setCurrentIndex(Ntc);
    e.enter(e.box(box), qPrintable(typed));
    QCOMPARE(e.box(box)->text(), shown);
}

void tst_InputRules::extrasFollowTheType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("wires");
    QTest::addColumn<bool>("root");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("lowest");
    QTest::addColumn<QString>("highest");
    QTest::newRow("Volt") << int(Volt) << false << true << "V"
                          << "-20.000"
                          << "20.000";
    QTest::newRow("ohm") << int(Ohm) << false << false << "ohm"
                         << "0"
                         << "20000";
    QTest::newRow("mA") << 2 << false << true << "mA"
                        << "-20.000"
                        << "20.000";
    QTest::newRow("Ni100") << 3 << true << false << "°C"
                           << "-60.0"
                           << "250.0";
    QTest::newRow("Pt1000") << 6 << true << false << "°C"
                            << "-200.0"
                            << "650.0";
    QTest::newRow("Tc J") << 7 << false << false << "°C"
                          << "-210.0"
                          << "1200.0";
    QTest::newRow("potentiometer") << int(Potentiometer) << false << false << "%"
                                   << "0.00"
                                   << "100.00";
    QTest::newRow("NTC") << int(Ntc) << false << false << "°C"
                         << "-50.0"
                         << "300.0";
}

void tst_InputRules::extrasFollowTheType()
{
    QFETCH(int, type);
    QFETCH(bool, wires);
    QFETCH(bool, root);
    QFETCH(QString, unit);
    QFETCH(QString, lowest);
    QFETCH(QString, highest);
    RulesEditor e(EnglishLocale);
    e->cmbFili->setCurrentIndex(1);
    e->chkLinearizzazione->setChecked(true);
    e->cmbTipo->setCurrentIndex(type);

    QCOMPARE(e->cmbFili->isEnabled(), wires);
    QCOMPARE(e->lblFili->isEnabled(), wires);
    QCOMPARE(e->chkLinearizzazione->isEnabled(), root);
    // Disabled controls keep their choice.
    QCOMPARE(e->cmbFili->currentIndex(), 1);
    QVERIFY(e->chkLinearizzazione->isChecked());
    QCOMPARE(e->WiresCode(), wires ? 2 : 0);
    for (const QLabel* label : {e->lblUnita1, e->lblUnita2, e->lblUnita3, e->lblUnita4,
                                e->lblUnita10, e->lblUnita11, e->lblUnita12})
        QCOMPARE(label->text(), unit);
    QCOMPARE(e->lblMinRangeModulo->text(), lowest);
    QCOMPARE(e->lblMaxRangeModulo->text(), highest);
}

void tst_InputRules::rejectionCheckBox()
{
    RulesEditor e(EnglishLocale);
    e->cmbReiezione->setCurrentIndex(1);
    QTest::mouseClick(e->chkReiezione, Qt::LeftButton);
    QVERIFY(!e->chkReiezione->isChecked());
    QVERIFY(!e->cmbReiezione->isEnabled());
    QVERIFY(!e->lblReiezione->isEnabled());
    QTest::mouseClick(e->chkReiezione, Qt::LeftButton);
    QVERIFY(e->cmbReiezione->isEnabled());
    QVERIFY(e->lblReiezione->isEnabled());
    QCOMPARE(e->cmbReiezione->currentIndex(), 1);
}

void tst_InputRules::keyFilter_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    for (const QLocale& locale : {ItalianLocale, EnglishLocale}) {
        const QString own = locale.decimalPoint();
        const QString other = own == "," ? "." : ",";
        const char* tag = LocaleTag(locale);
        QTest::addRow("%s scale keeps the separator", tag) << locale << "txtMaxINModulo"
                                                           << "1" + own + "5"
                                                           << "1" + own + "5";
        // Either mark is the decimal separator: none is dropped.
        QTest::addRow("%s scale keeps the other mark", tag) << locale << "txtMaxINModulo"
                                                            << "1" + other + "5"
                                                            << "1" + other + "5";
        QTest::addRow("%s scale keeps signs and exponent", tag) << locale << "txtMinINModulo"
                                                                << "-1e+2"
                                                                << "-1e+2";
        QTest::addRow("%s scale drops letters and blanks", tag) << locale << "txtMinINModulo"
                                                                << "a1 x2"
                                                                << "12";
        QTest::addRow("%s R25 keeps the separator", tag) << locale << "txtR25"
                                                         << "12" + own + "5"
                                                         << "12" + own + "5";
        QTest::addRow("%s B drops letters", tag) << locale << "txtParB"
                                                 << "39z50"
                                                 << "3950";
    }
}

void tst_InputRules::keyFilter()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    RulesEditor e(locale);
    e->cmbTipo->setCurrentIndex(Ntc);
    e.type(e.box(box), typed);
    QCOMPARE(e.box(box)->text(), kept);
    // Keys that type no character reach the box.
    QTest::keyClick(e.box(box), Qt::Key_Backspace);
    QCOMPARE(e.box(box)->text(), kept.chopped(1));
}

void tst_InputRules::notANumberKeepsTheFocus_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("selectsText");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("scale start") << "txtMinINModulo" << true << "abc";
    QTest::newRow("scale end") << "txtMaxINModulo" << true << "abc";
    QTest::newRow("R25") << "txtR25" << false << "abc";
    QTest::newRow("B") << "txtParB" << false << "abc";
    // Saved to 15 digits, these would be "inf".
    QTest::newRow("scale end near the largest double")
        << "txtMaxINModulo" << true << "1.7976931348623157e308";
    QTest::newRow("R25 near the largest double") << "txtR25" << false << "1,7976931348623157e308";
}

void tst_InputRules::notANumberKeepsTheFocus()
{
    QFETCH(QString, box);
    QFETCH(bool, selectsText);
    QFETCH(QString, pasted);
    RulesEditor e(EnglishLocale);
    e->cmbTipo->setCurrentIndex(Ntc);
    QLineEdit* edit = e.box(box);
    e.type(edit, "1");
    // A pasted text is not filtered by key.
    edit->setText(pasted);
    edit->setCursorPosition(1);
    QVERIFY(!e.leave(edit));

    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(e.dialogs.messages().size(), 1);
    QVERIFY(e.dialogs.messages().first().startsWith(Rejected));
    QCOMPARE(e.dialogs.requests().first().title, QStringLiteral("Attenzione!"));
    QCOMPARE(edit->text(), pasted);
    QCOMPARE(edit->selectedText(), selectsText ? pasted : QString());
    // The control that had the focus for that moment ran no rule of its own:
    // neither scale box was checked, so no caption turned red.
    QCOMPARE(CaptionColour(e->lblMinIN), QColor(Qt::black));
    QCOMPARE(CaptionColour(e->lblMaxIN), QColor(Qt::black));

    // Once the text is a number the focus moves on.
    e.type(edit, "2");
    QVERIFY(e.leave(edit));
    QCOMPARE(e.dialogs.messages().size(), 1);
}

void tst_InputRules::nonNumberScaleAfterFailedLoad()
{
    RulesEditor e(ItalianLocale, 0);
    // What a failed load leaves behind.
    e->txtMinINModulo->setText("x");
    e->txtSoglia->setText("99");
    e->txtScatto->setText("300");

    e->cmbTipo->setCurrentIndex(Pt100);

    QCOMPARE(e->lblMinIN->text(), QStringLiteral("Minimo Ingresso:"));
    QCOMPARE(CaptionColour(e->lblMinIN), QColor(Qt::red));
    QCOMPARE(CaptionColour(e->lblMaxIN), QColor(Qt::black));
    QCOMPARE(texts({e->txtMinINModulo, e->txtMaxINModulo, e->txtSoglia, e->txtScatto}),
             QStringList({"x", "20,000", "99", "300"}));
    QCOMPARE(e->lblUnita3->text(), QStringLiteral("°C"));
    QCOMPARE(e->lblMinRangeModulo->text(), QStringLiteral("-200,0"));
    QVERIFY(e->cmbFili->isEnabled());
    QVERIFY(!e->chkLinearizzazione->isEnabled());
    QVERIFY(e.dialogs.requests().isEmpty());

    // Once the box holds a number again the caption is black.
    e->txtMinINModulo->setText("-5");
    e->RefreshInputSection(false);
    QCOMPARE(CaptionColour(e->lblMinIN), QColor(Qt::black));
    QCOMPARE(e->txtMinINModulo->text(), QStringLiteral("-5,0"));
}

void tst_InputRules::nonNumberAlarmBoxesAfterFailedLoad()
{
    RulesEditor e(EnglishLocale);
    e->txtSoglia->setText("x");
    e->txtRientro->setText("y");
    e->txtIsteresi->setText("99");
    e->txtScatto->setText("300");

    e->RefreshInputSection(false);

    QCOMPARE(texts({e->txtSoglia, e->txtRientro, e->txtIsteresi, e->txtScatto}),
             QStringList({"x", "y", "30.000", "255"}));
}

void tst_InputRules::modifiedMark_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("marks");
    QTest::newRow("input type") << "cmbTipo" << true;
    QTest::newRow("wires") << "cmbFili" << true;
    QTest::newRow("rejection box") << "chkReiezione" << true;
    QTest::newRow("square root") << "chkLinearizzazione" << true;
    QTest::newRow("scale start, not a number") << "txtMinINModulo" << true;
    QTest::newRow("R25") << "txtR25" << true;
    QTest::newRow("B") << "txtParB" << true;
    QTest::newRow("rejection frequency") << "cmbReiezione" << false;
    QTest::newRow("resolution") << "cmbRisoluzione" << false;
}

void tst_InputRules::modifiedMark()
{
    QFETCH(QString, action);
    QFETCH(bool, marks);
    RulesEditor e(EnglishLocale);
    e.document().SetProjectModified(false);
    if (auto* list = e->findChild<QComboBox*>(action))
        list->setCurrentIndex(1);
    else if (auto* check = e->findChild<QCheckBox*>(action))
        check->toggle();
    else
        e.box(action)->setText("-");
    QCOMPARE(e.document().IsProjectModified(), marks);
}

void tst_InputRules::closingWithARejectedTextShowsNothing()
{
    RulesEditor e(EnglishLocale);
    e.type(e->txtMaxINModulo, "1");
    e->txtMaxINModulo->setText("abc");
    e.destroyEditor();
    QCOMPARE(e.dialogs.messages(), QStringList());
}

QTEST_MAIN(tst_InputRules)
#include "tst_inputrules.moc"
