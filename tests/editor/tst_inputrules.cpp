/*
 * Tests the input-section rules of the configuration editor. They cover which controls each input
 * type enables, the units and module range it shows, how the thermistor boxes R25 and B switch
 * between "n/a" and their defaults, which keys the numeric boxes let through, and how a text that
 * is not a number keeps the focus with a warning. They also check that every field change sets the
 * project's modified mark and that undoing it clears the mark. Each test builds a fresh
 * RulesEditor in a chosen locale, finds widgets by object name, and checks the widgets, the
 * messages the editor's dialogs record, and the edited document.
 */
#include "editor/ctlR570_2.h"
#include "model/ConfigurationFields.h"
#include "support/RulesEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

namespace {

// Indices in cmbTipo's list that the tests refer to by name; the data rows use bare indices for
// the others, such as 2 for mA, 3 for Ni100, 6 for Pt1000 and 7 for Tc J.
enum Type { Volt = 0, Ohm = 1, Pt100 = 4, TcB = 12, Potentiometer = 15, Ntc = 18 };

// The start of the warning shown for a text that is not a number; the test compares only this
// prefix, so the message may carry more text after it.
const QString Rejected = QStringLiteral("Il valore digitato non è corretto!");

// Gathers the texts in the order given, so that one QCOMPARE checks several boxes at once and a
// failure shows all of them side by side.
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
    void thermistorFields();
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

// R25 and B apply only to NTC: any other type shows "n/a" in both boxes and disables the five
// controls, while choosing NTC fills both with 1000 and enables them.
void tst_InputRules::thermistorFields()
{
    RulesEditor e(EnglishLocale);
    const auto enabled = [&] {
        return QList<bool>{e->findChild<QLabel*>("lblR25")->isEnabled(),
                           e->findChild<QLineEdit*>("txtR25")->isEnabled(),
                           e->findChild<QLabel*>("lblOhm")->isEnabled(),
                           e->findChild<QLabel*>("lblParB")->isEnabled(),
                           e->findChild<QLineEdit*>("txtParB")->isEnabled()};
    };
    QCOMPARE(texts({e->findChild<QLineEdit*>("txtR25"), e->findChild<QLineEdit*>("txtParB")}),
             QStringList({"n/a", "n/a"}));
    QCOMPARE(enabled(), QList<bool>(5, false));

    e->findChild<QComboBox*>("cmbTipo")->setCurrentIndex(Ntc);
    QCOMPARE(texts({e->findChild<QLineEdit*>("txtR25"), e->findChild<QLineEdit*>("txtParB")}),
             QStringList({"1000", "1000"}));
    QCOMPARE(enabled(), QList<bool>(5, true));
    e.enter(e->findChild<QLineEdit*>("txtR25"), "2200");
    // The input section's refresh keeps a value that is not "n/a".
    e.enter(e->findChild<QLineEdit*>("txtSoglia"), "0");
    QCOMPARE(texts({e->findChild<QLineEdit*>("txtR25"), e->findChild<QLineEdit*>("txtParB")}),
             QStringList({"2200", "1000"}));

    e->findChild<QComboBox*>("cmbTipo")->setCurrentIndex(Pt100);
    QCOMPARE(texts({e->findChild<QLineEdit*>("txtR25"), e->findChild<QLineEdit*>("txtParB")}),
             QStringList({"n/a", "n/a"}));
    QCOMPARE(enabled(), QList<bool>(5, false));

    // Coming back to NTC after Pt100 gives 1000 again, not the 2200 typed earlier, because Pt100
    // replaced it with "n/a".
    e->findChild<QComboBox*>("cmbTipo")->setCurrentIndex(Ntc);
    QCOMPARE(texts({e->findChild<QLineEdit*>("txtR25"), e->findChild<QLineEdit*>("txtParB")}),
             QStringList({"1000", "1000"}));
}

// wires says whether the 3-or-4-wire choice applies (here only Ni100 and Pt1000), and root says
// whether square-root linearisation applies (volt and mA). The range captions carry decimals by
// unit: three for V and mA, one for °C, two for %, none for ohm.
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
    // Wires and root are set before the type changes, so the test sees what a type does to choices
    // that were already made.
    e->findChild<QComboBox*>("cmbFili")->setCurrentIndex(1);
    e->findChild<QCheckBox*>("chkLinearizzazione")->setChecked(true);
    e->findChild<QComboBox*>("cmbTipo")->setCurrentIndex(type);

    QCOMPARE(e->findChild<QComboBox*>("cmbFili")->isEnabled(), wires);
    QCOMPARE(e->findChild<QLabel*>("lblFili")->isEnabled(), wires);
    QCOMPARE(e->findChild<QCheckBox*>("chkLinearizzazione")->isEnabled(), root);
    // Disabled controls keep their choice.
    QCOMPARE(e->findChild<QComboBox*>("cmbFili")->currentIndex(), 1);
    QVERIFY(e->findChild<QCheckBox*>("chkLinearizzazione")->isChecked());
    // The stored wire field follows whether wires apply, not what the list shows: with index 1
    // chosen it is 2 for a type that takes wires and 0 for any other type.
    QCOMPARE(ConfigurationFields::Find("3o4_fili")->text(e.document().Edited()),
             QString::number(wires ? 2 : 0));
    for (const QLabel* label :
         {e->findChild<QLabel*>("lblUnita1"), e->findChild<QLabel*>("lblUnita2"),
          e->findChild<QLabel*>("lblUnita3"), e->findChild<QLabel*>("lblUnita4"),
          e->findChild<QLabel*>("lblUnita10"), e->findChild<QLabel*>("lblUnita11"),
          e->findChild<QLabel*>("lblUnita12")})
        QCOMPARE(label->text(), unit);
    QCOMPARE(e->findChild<QLabel*>("lblMinRangeModulo")->text(), lowest);
    QCOMPARE(e->findChild<QLabel*>("lblMaxRangeModulo")->text(), highest);
}

// The box starts checked, since one click clears it. Clearing it disables the frequency list and
// its caption, and checking it again enables both with the earlier index 1 kept.
void tst_InputRules::rejectionCheckBox()
{
    RulesEditor e(EnglishLocale);
    e->findChild<QComboBox*>("cmbReiezione")->setCurrentIndex(1);
    QTest::mouseClick(e->findChild<QCheckBox*>("chkReiezione"), Qt::LeftButton);
    QVERIFY(!e->findChild<QCheckBox*>("chkReiezione")->isChecked());
    QVERIFY(!e->findChild<QComboBox*>("cmbReiezione")->isEnabled());
    QVERIFY(!e->findChild<QLabel*>("lblReiezione")->isEnabled());
    QTest::mouseClick(e->findChild<QCheckBox*>("chkReiezione"), Qt::LeftButton);
    QVERIFY(e->findChild<QComboBox*>("cmbReiezione")->isEnabled());
    QVERIFY(e->findChild<QLabel*>("lblReiezione")->isEnabled());
    QCOMPARE(e->findChild<QComboBox*>("cmbReiezione")->currentIndex(), 1);
}

void tst_InputRules::keyFilter_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Each row is made for both locales; own is the locale's decimal point and other the remaining
    // one of "," and ".", so Italian gives own "," and other ".".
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
        // Letters and blanks are dropped one key at a time, so "a1 x2" leaves only "12".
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
    // NTC enables R25 and B, so those boxes take keys at all.
    e->findChild<QComboBox*>("cmbTipo")->setCurrentIndex(Ntc);
    e.type(e.box(box), typed);
    QCOMPARE(e.box(box)->text(), kept);
    // Keys that type no character reach the box.
    QTest::keyClick(e.box(box), Qt::Key_Backspace);
    // Backspace must still reach the box: "3950" becomes "395" and "-1e+2" becomes "-1e+".
    QCOMPARE(e.box(box)->text(), kept.chopped(1));
}

void tst_InputRules::notANumberKeepsTheFocus_data()
{
    QTest::addColumn<QString>("box");
    // The scale boxes select their whole rejected text, while R25 and B leave it unselected.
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
    e->findChild<QComboBox*>("cmbTipo")->setCurrentIndex(Ntc);
    QLineEdit* edit = e.box(box);
    // Typing a key first makes the box an edited one with the focus, so leaving it runs its rule.
    e.type(edit, "1");
    // A pasted text is not filtered by key.
    edit->setText(pasted);
    // setText leaves the cursor at the end with nothing selected; putting it at 1 means any
    // selection seen later can only come from the rejection.
    edit->setCursorPosition(1);
    // leave returns false here because the focus stayed in the box.
    QVERIFY(!e.leave(edit));

    QCOMPARE(QApplication::focusWidget(), edit);
    // Exactly one message, titled "Attenzione!", for one rejected leave.
    QCOMPARE(e.dialogs.messages().size(), 1);
    QVERIFY(e.dialogs.messages().first().startsWith(Rejected));
    QCOMPARE(e.dialogs.requests().first().title, QStringLiteral("Attenzione!"));
    QCOMPARE(edit->text(), pasted);
    QCOMPARE(edit->selectedText(), selectsText ? pasted : QString());
    // The control that had the focus for that moment ran no rule of its own:
    // neither scale box was checked, so no caption turned red.
    QCOMPARE(CaptionColour(e->findChild<QLabel*>("lblMinIN")), QColor(Qt::black));
    QCOMPARE(CaptionColour(e->findChild<QLabel*>("lblMaxIN")), QColor(Qt::black));

    // Once the text is a number the focus moves on.
    e.type(edit, "2");
    // The message count is still 1, so the accepted text raises no second warning.
    QVERIFY(e.leave(edit));
    QCOMPARE(e.dialogs.messages().size(), 1);
}

void tst_InputRules::nonNumberScaleAfterFailedLoad()
{
    // A load that failed leaves a non-number scale start and alarm values out of range.
    RulesEditor e(ItalianLocale, 0);
    // What a failed load leaves behind.
    e->findChild<QLineEdit*>("txtMinINModulo")->setText("x");
    e->findChild<QLineEdit*>("txtSoglia")->setText("99");
    e->findChild<QLineEdit*>("txtScatto")->setText("300");

    e->findChild<QComboBox*>("cmbTipo")->setCurrentIndex(Pt100);

    QCOMPARE(e->findChild<QLabel*>("lblMinIN")->text(), QStringLiteral("Minimo Ingresso:"));
    // The rule shows a non-number scale start by turning its caption red, opens no dialog, and
    // keeps "x" as typed.
    QCOMPARE(CaptionColour(e->findChild<QLabel*>("lblMinIN")), QColor(Qt::red));
    QCOMPARE(CaptionColour(e->findChild<QLabel*>("lblMaxIN")), QColor(Qt::black));
    QCOMPARE(texts({e->findChild<QLineEdit*>("txtMinINModulo"),
                    e->findChild<QLineEdit*>("txtMaxINModulo"),
                    e->findChild<QLineEdit*>("txtSoglia"), e->findChild<QLineEdit*>("txtScatto")}),
             QStringList({"x", "20,000", "99", "300"}));
    QCOMPARE(e->findChild<QLabel*>("lblUnita3")->text(), QStringLiteral("°C"));
    QCOMPARE(e->findChild<QLabel*>("lblMinRangeModulo")->text(), QStringLiteral("-200,0"));
    QVERIFY(e->findChild<QComboBox*>("cmbFili")->isEnabled());
    QVERIFY(!e->findChild<QCheckBox*>("chkLinearizzazione")->isEnabled());
    // No dialog request at all: the type change runs its rules without warning.
    QVERIFY(e.dialogs.requests().isEmpty());

    // Once the box holds a number again the caption is black.
    e.enter(e->findChild<QLineEdit*>("txtMinINModulo"), "-5");
    QCOMPARE(CaptionColour(e->findChild<QLabel*>("lblMinIN")), QColor(Qt::black));
    // The entered -5 is written back as "-5,0", with the comma and one decimal shown for the °C
    // unit that Pt100 brings.
    QCOMPARE(e->findChild<QLineEdit*>("txtMinINModulo")->text(), QStringLiteral("-5,0"));
}

// Non-number threshold and return texts do not stop the other alarm boxes from being corrected.
void tst_InputRules::nonNumberAlarmBoxesAfterFailedLoad()
{
    RulesEditor e(EnglishLocale);
    e->findChild<QLineEdit*>("txtSoglia")->setText("x");
    e->findChild<QLineEdit*>("txtRientro")->setText("y");
    e->findChild<QLineEdit*>("txtScatto")->setText("300");

    e.enter(e->findChild<QLineEdit*>("txtIsteresi"), "99");

    // When 99 is entered as hysteresis it becomes "30.000", and the loaded 300 becomes 255, while
    // "x" and "y" stay as they are.
    QCOMPARE(
        texts({e->findChild<QLineEdit*>("txtSoglia"), e->findChild<QLineEdit*>("txtRientro"),
               e->findChild<QLineEdit*>("txtIsteresi"), e->findChild<QLineEdit*>("txtScatto")}),
        QStringList({"x", "y", "30.000", "255"}));
}

void tst_InputRules::modifiedMark_data()
{
    QTest::addColumn<QString>("action");
    // Every row expects the mark; the column lets a row state otherwise.
    QTest::addColumn<bool>("marks");
    QTest::newRow("input type") << "cmbTipo" << true;
    QTest::newRow("wires") << "cmbFili" << true;
    QTest::newRow("rejection box") << "chkReiezione" << true;
    QTest::newRow("square root") << "chkLinearizzazione" << true;
    QTest::newRow("scale start, not a number") << "txtMinINModulo" << true;
    QTest::newRow("R25") << "txtR25" << true;
    QTest::newRow("B") << "txtParB" << true;
    // Every field marks, the lists the rules leave alone included.
    QTest::newRow("rejection frequency") << "cmbReiezione" << true;
    QTest::newRow("resolution") << "cmbRisoluzione" << true;
}

void tst_InputRules::modifiedMark()
{
    QFETCH(QString, action);
    QFETCH(bool, marks);
    RulesEditor e(EnglishLocale);
    // The mark starts cleared, so the first change alone must set it.
    QVERIFY(!e.document().IsProjectModified());
    if (action == "txtR25" || action == "txtParB") {
        // A type that takes them up, as saved.
        e->findChild<QComboBox*>("cmbTipo")->setCurrentIndex(18);
        e.document().MarkSaved();
    }
    // The change, then its undoing, which clears the mark again.
    std::function<void()> undo;
    if (auto* list = e->findChild<QComboBox*>(action)) {
        const int before = list->currentIndex();
        // The input type: mA, whose rules leave the volt scale as it is.
        list->setCurrentIndex(action == "cmbTipo" ? 2 : before == 1 ? 2 : 1);
        undo = [list, before] { list->setCurrentIndex(before); };
    } else if (auto* check = e->findChild<QCheckBox*>(action)) {
        check->toggle();
        undo = [check] { check->toggle(); };
    } else {
        QLineEdit* box = e.box(action);
        const QString before = box->text();
        // "-" is not a number, so this also covers the scale start row, where a rejected text must
        // still set the mark.
        box->setText("-");
        undo = [box, before] { box->setText(before); };
    }
    QCOMPARE(e.document().IsProjectModified(), marks);
    undo();
    // Putting back the exact previous value clears the mark again, so the mark compares against
    // the saved state and does not simply stay set once raised.
    QVERIFY(!e.document().IsProjectModified());
}

void tst_InputRules::closingWithARejectedTextShowsNothing()
{
    RulesEditor e(EnglishLocale);
    // Typing first gives the box the focus as an edited box, as in the focus test, before its text
    // becomes "abc".
    e.type(e->findChild<QLineEdit*>("txtMaxINModulo"), "1");
    e->findChild<QLineEdit*>("txtMaxINModulo")->setText("abc");
    e.destroyEditor();
    // Destroying the editor with a rejected text in the focused box must record no message, while
    // leaving that box normally would warn.
    QCOMPARE(e.dialogs.messages(), QStringList());
}

QTEST_MAIN(tst_InputRules)
#include "tst_inputrules.moc"
