/*
 * Tests VerificaTesto's number and character checks under several default locales. A fresh
 * instance reads the decimal separator from QLocale's default. VerificaCarattere returns a key, or
 * 0 to drop it, per character set. A keypad decimal reported through VerificaKeyCode turns later
 * keys into that separator. TextIsDouble and TextBoxIsDouble return true when they reject text and
 * then show one message through ScriptedDialogs, which records dialogs instead of opening them.
 * Each test sets the default locale itself, and cleanup puts it back to C so no row inherits
 * another's locale.
 */
#include "utility/KsLibrary.h"
#include "utility/VerificaTesto.h"

#include "support/ScriptedDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

// The message of a rejected number in the library's default language: its examples
// carry both decimal marks, the current locale's first.
QString rejectedText()
{
    // Read from the default locale at call time, so it must run after the test has set its locale.
    // For it_IT the mark is "," and the other is ".", giving " -123,56", " -123.56" and "
    // 0,03E-2" as the examples.
    const QString mark = QLocale().decimalPoint();
    const QString other = mark == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    return QStringLiteral(
               "Il valore digitato non è corretto!\r\n\r\nEsempi corretti:\r\n  123\r\n -123") +
           mark + QStringLiteral("56\r\n -123") + other + QStringLiteral("56\r\n  0") + mark +
           QStringLiteral("03E-2\r\n");
}

// Keys travel as int16_t, so code points above 0x7FFF become negative: U+FF10 becomes -240, and
// the data rows store that negative value as an int.
int16_t code(char16_t c)
{
    return static_cast<int16_t>(c);
}

} // namespace

class tst_VerificaTesto : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test and restores the C locale that every test function overrides with
    // QLocale::setDefault.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void separatorFollowsLocale_data();
    void separatorFollowsLocale();
    void characterSets_data();
    void characterSets();
    void keypadDecimalTurnsEveryKeyIntoSeparator();
    void textIsDouble_data();
    void textIsDouble();
    void textBoxIsDouble_data();
    void textBoxIsDouble();
    void otherObjectsAreLeftAlone();
    void soloNumeri_data();
    void soloNumeri();
    void defaultInstanceAndFactory();
};

void tst_VerificaTesto::separatorFollowsLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("separator");
    QTest::newRow("Italian") << "it_IT"
                             << ",";
    QTest::newRow("English") << "en_US"
                             << ".";
    QTest::newRow("German") << "de_DE"
                            << ",";
}

void tst_VerificaTesto::separatorFollowsLocale()
{
    QFETCH(QString, locale);
    QFETCH(QString, separator);
    QLocale::setDefault(QLocale(locale));
    // A fresh instance is made after setDefault, so the separator compared is the one from this
    // row's locale.
    QCOMPARE(VerificaTesto().SeparatoreDecimale(), separator);
}

void tst_VerificaTesto::characterSets_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("kept");

    // For real numbers both comma and point are kept whatever the locale, even in C. Letters other
    // than e and E, space and Enter (13) are dropped.
    QTest::newRow("it reals: comma kept") << "it_IT" << int(NumeriReali) << int(u',') << true;
    QTest::newRow("it reals: point kept") << "it_IT" << int(NumeriReali) << int(u'.') << true;
    QTest::newRow("en reals: point kept") << "en_US" << int(NumeriReali) << int(u'.') << true;
    QTest::newRow("en reals: comma kept") << "en_US" << int(NumeriReali) << int(u',') << true;
    QTest::newRow("C reals: comma kept") << "C" << int(NumeriReali) << int(u',') << true;
    QTest::newRow("reals: digit") << "en_US" << int(NumeriReali) << int(u'7') << true;
    QTest::newRow("reals: e") << "en_US" << int(NumeriReali) << int(u'e') << true;
    QTest::newRow("reals: E") << "it_IT" << int(NumeriReali) << int(u'E') << true;
    QTest::newRow("reals: plus") << "en_US" << int(NumeriReali) << int(u'+') << true;
    QTest::newRow("reals: minus") << "it_IT" << int(NumeriReali) << int(u'-') << true;
    QTest::newRow("reals: backspace") << "en_US" << int(NumeriReali) << 8 << true;
    QTest::newRow("reals: letter") << "en_US" << int(NumeriReali) << int(u'x') << false;
    QTest::newRow("reals: space") << "en_US" << int(NumeriReali) << int(u' ') << false;
    QTest::newRow("reals: Enter") << "en_US" << int(NumeriReali) << 13 << false;
    // The fullwidth digit is a digit to Unicode but is still dropped: only ASCII digits pass for
    // reals.
    QTest::newRow("reals: fullwidth digit")
        << "en_US" << int(NumeriReali) << int(code(u'\uFF10')) << false;

    QTest::newRow("alnum: lower") << "en_US" << int(AlfanumericiSenzaSpazio) << int(u'q') << true;
    QTest::newRow("alnum: upper") << "en_US" << int(AlfanumericiSenzaSpazio) << int(u'Z') << true;
    QTest::newRow("alnum: underscore")
        << "en_US" << int(AlfanumericiSenzaSpazio) << int(u'_') << true;
    QTest::newRow("alnum: digit") << "en_US" << int(AlfanumericiSenzaSpazio) << int(u'0') << true;
    QTest::newRow("alnum: backspace") << "en_US" << int(AlfanumericiSenzaSpazio) << 8 << true;
    QTest::newRow("alnum: space") << "en_US" << int(AlfanumericiSenzaSpazio) << int(u' ') << false;
    QTest::newRow("alnum: accented")
        << "it_IT" << int(AlfanumericiSenzaSpazio) << int(u'è') << false;
    // The Kelvin sign folds to k in case-insensitive matching, yet only plain ASCII letters,
    // digits and underscore pass.
    QTest::newRow("alnum: Kelvin sign, not k")
        << "en_US" << int(AlfanumericiSenzaSpazio) << int(code(u'\u212A')) << false;
    QTest::newRow("alnum: separator")
        << "it_IT" << int(AlfanumericiSenzaSpazio) << int(u',') << false;
    QTest::newRow("alnum+space: space")
        << "en_US" << int(AlfanumericiConSpazio) << int(u' ') << true;
    QTest::newRow("alnum+space: letter")
        << "en_US" << int(AlfanumericiConSpazio) << int(u'k') << true;
    QTest::newRow("alnum+space: minus")
        << "en_US" << int(AlfanumericiConSpazio) << int(u'-') << false;

    QTest::newRow("all: symbol") << "en_US" << int(TuttiCaratteri) << int(u'§') << true;
    QTest::newRow("all: euro") << "en_US" << int(TuttiCaratteri) << int(u'€') << true;
    QTest::newRow("all: above 0x7FFF")
        << "en_US" << int(TuttiCaratteri) << int(code(u'\uFF10')) << true;

    // A set value outside the enum drops every key but backspace (8), which passes in every set
    // shown.
    QTest::newRow("unknown set: letter") << "en_US" << 7 << int(u'a') << false;
    QTest::newRow("unknown set: digit") << "en_US" << -1 << int(u'1') << false;
    QTest::newRow("unknown set: backspace") << "en_US" << 4 << 8 << true;
}

void tst_VerificaTesto::characterSets()
{
    QFETCH(QString, locale);
    QFETCH(int, set);
    QFETCH(int, key);
    QFETCH(bool, kept);
    QLocale::setDefault(QLocale(locale));

    VerificaTesto check;
    int16_t keyAscii = static_cast<int16_t>(key);
    QCOMPARE(check.VerificaCarattere(static_cast<SetCaratteri>(set), keyAscii),
             kept ? static_cast<int16_t>(key) : int16_t{0});
    QCOMPARE(keyAscii, static_cast<int16_t>(key));
}

void tst_VerificaTesto::keypadDecimalTurnsEveryKeyIntoSeparator()
{
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    VerificaTesto check;

    // After the keypad decimal key, any key becomes the current separator, both in the return
    // value and in the argument.
    check.VerificaKeyCode(VerificaTesto::KeypadDecimalKey, 0);
    int16_t key = code(u'.');
    QCOMPARE(check.VerificaCarattere(NumeriReali, key), code(u','));
    QCOMPARE(key, code(u','));
    // The flag stays until another key is reported, for every set.
    key = code(u'a');
    QCOMPARE(check.VerificaCarattere(TuttiCaratteri, key), code(u','));
    QCOMPARE(key, code(u','));
    key = code(u'7');
    // The separator is written into the key first, then AlfanumericiSenzaSpazio rejects it, so 0
    // is returned while key still holds ','.
    QCOMPARE(check.VerificaCarattere(AlfanumericiSenzaSpazio, key), int16_t{0});
    QCOMPARE(key, code(u','));

    // The same instance now yields '.', so while the flag is set the separator follows the locale
    // at call time.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    key = code(u',');
    QCOMPARE(check.VerificaCarattere(NumeriReali, key), code(u'.'));

    // Reporting any other key code (190 here) clears the flag, and both marks again pass unchanged
    // for reals.
    check.VerificaKeyCode(190, 1);
    key = code(u'.');
    QCOMPARE(check.VerificaCarattere(NumeriReali, key), code(u'.'));
    key = code(u',');
    QCOMPARE(check.VerificaCarattere(NumeriReali, key), code(u','));
    QCOMPARE(key, code(u','));
}

void tst_VerificaTesto::textIsDouble_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rejected");

    // A single mark of either kind is taken as the decimal point, so "1.000" and "1,000" pass as
    // one. Text mixing both marks, as in grouped numbers, is rejected. So are out-of-range
    // exponents, inf and nan, while surrounding blanks are allowed.
    QTest::newRow("it: point as separator") << "it_IT"
                                            << "1.000" << false;
    QTest::newRow("it: comma decimal") << "it_IT"
                                       << "1,5" << false;
    QTest::newRow("it: grouping is no number") << "it_IT"
                                               << "1.000,25" << true;
    QTest::newRow("it: point as decimal") << "it_IT"
                                          << "1.5" << false;
    QTest::newRow("C: comma as decimal") << "C"
                                         << "2,5" << false;
    QTest::newRow("de: point as decimal") << "de_DE"
                                          << "2.5" << false;
    QTest::newRow("it: exponent") << "it_IT"
                                  << "1e3" << false;
    QTest::newRow("it: negative") << "it_IT"
                                  << "-0,5" << false;
    QTest::newRow("en: point decimal") << "en_US"
                                       << "-123.56" << false;
    QTest::newRow("en: exponent with sign") << "en_US"
                                            << "0.03E-2" << false;
    QTest::newRow("en: blanks around") << "en_US"
                                       << "  123 " << false;
    QTest::newRow("en: comma as separator") << "en_US"
                                            << "1,000" << false;
    QTest::newRow("en: comma decimal") << "en_US"
                                       << "1,5" << false;
    QTest::newRow("en: grouping is no number") << "en_US"
                                               << "1,000.5" << true;
    QTest::newRow("empty") << "en_US"
                           << "" << true;
    QTest::newRow("blank") << "it_IT"
                           << " " << true;
    QTest::newRow("letters") << "en_US"
                             << "abc" << true;
    QTest::newRow("trailing letter") << "en_US"
                                     << "12a" << true;
    QTest::newRow("sign at the end") << "en_US"
                                     << "5-" << true;
    QTest::newRow("two signs") << "en_US"
                               << "--1" << true;
    QTest::newRow("bare exponent") << "en_US"
                                   << "1e" << true;
    QTest::newRow("too large") << "en_US"
                               << "1e400" << true;
    QTest::newRow("too small") << "en_US"
                               << "1e-400" << true;
    QTest::newRow("infinity") << "en_US"
                              << "inf" << true;
    QTest::newRow("negative infinity") << "it_IT"
                                       << "-inf" << true;
    QTest::newRow("not a number") << "en_US"
                                  << "nan" << true;
}

void tst_VerificaTesto::textIsDouble()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, rejected);
    QLocale::setDefault(QLocale(locale));
    ScriptedDialogs dialogs;

    // The result is true on rejection. Accepted text shows no dialog; rejected text shows exactly
    // one information box titled "Attenzione!" with only Ok.
    QCOMPARE(VerificaTesto().TextIsDouble(text), rejected);

    if (!rejected) {
        QVERIFY(dialogs.requests().isEmpty());
        return;
    }
    QCOMPARE(dialogs.requests().size(), 1);
    const DialogSeam::Request& box = dialogs.requests().first();
    QCOMPARE(box.kind, DialogSeam::Kind::Message);
    QCOMPARE(box.title, QStringLiteral("Attenzione!"));
    QCOMPARE(box.text, rejectedText());
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void tst_VerificaTesto::textBoxIsDouble_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rejected");
    QTest::newRow("number") << "12" << false;
    QTest::newRow("not a number") << "12x" << true;
    QTest::newRow("empty") << "" << true;
}

void tst_VerificaTesto::textBoxIsDouble()
{
    QFETCH(QString, text);
    QFETCH(bool, rejected);
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    ScriptedDialogs dialogs;
    QWidget window;
    auto* box = new QLineEdit(text, &window);
    // The cursor starts at 1, so the later checks prove the whole text gets selected from position
    // 0, whether or not it was rejected.
    box->setCursorPosition(1);

    QCOMPARE(VerificaTesto().TextBoxIsDouble(box), rejected);

    QCOMPARE(box->text(), text);
    QCOMPARE(box->selectedText(), text);
    // An empty box has no selection, so its start, which QLineEdit gives as -1, is not compared.
    if (!text.isEmpty())
        QCOMPARE(box->selectionStart(), 0);
    QCOMPARE(dialogs.messages(), rejected ? QStringList{rejectedText()} : QStringList{});
    if (rejected)
        QCOMPARE(dialogs.requests().first().parent, &window);
}

void tst_VerificaTesto::otherObjectsAreLeftAlone()
{
    ScriptedDialogs dialogs;
    QLabel label(QStringLiteral("abc"));
    label.setTextInteractionFlags(Qt::TextSelectableByMouse);
    VerificaTesto check;

    // An object that is not a line edit, or null, counts as not rejected: no message appears, and
    // the label's text and selection stay untouched.
    QCOMPARE(check.TextBoxIsDouble(&label), false);
    QCOMPARE(check.TextBoxIsDouble(nullptr), false);
    check.SelezioneTesto(&label);
    check.SelezioneTesto(nullptr);

    QVERIFY(dialogs.requests().isEmpty());
    QVERIFY(!label.hasSelectedText());
    QCOMPARE(label.text(), QStringLiteral("abc"));
}

void tst_VerificaTesto::soloNumeri_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("kept");
    QTest::newRow("digit 0") << int(u'0') << true;
    QTest::newRow("digit 9") << int(u'9') << true;
    QTest::newRow("point") << int(u'.') << true;
    // SoloNumeri keeps only the digits 0 to 9, the point, Enter (13) and backspace (8). Comma,
    // sign, exponent, line feed and non-ASCII digits become 0.
    QTest::newRow("Enter") << 13 << true;
    QTest::newRow("backspace") << 8 << true;
    QTest::newRow("letter") << int(u'a') << false;
    QTest::newRow("e") << int(u'e') << false;
    QTest::newRow("comma") << int(u',') << false;
    QTest::newRow("minus") << int(u'-') << false;
    QTest::newRow("plus") << int(u'+') << false;
    QTest::newRow("space") << int(u' ') << false;
    QTest::newRow("line feed") << 10 << false;
    QTest::newRow("superscript two") << int(u'²') << false;
    QTest::newRow("fullwidth digit") << int(code(u'\uFF15')) << false;
}

void tst_VerificaTesto::soloNumeri()
{
    QFETCH(int, key);
    QFETCH(bool, kept);
    // The point is kept whatever the separator of the locale.
    QLocale::setDefault(QLocale(QStringLiteral("it_IT")));
    QCOMPARE(VerificaTesto().SoloNumeri(static_cast<int16_t>(key)),
             kept ? static_cast<int16_t>(key) : int16_t{0});
}

void tst_VerificaTesto::defaultInstanceAndFactory()
{
    // Default always returns the same object, so state set through it is seen by every caller.
    QCOMPARE(&VerificaTesto::Default(), &VerificaTesto::Default());

    // One keypad flag serves every user of the default instance.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    // Reporting the keypad decimal key makes even 'x' come back as en_US's '.'.
    VerificaTesto::Default().VerificaKeyCode(VerificaTesto::KeypadDecimalKey, 0);
    int16_t key = code(u'x');
    QCOMPARE(VerificaTesto::Default().VerificaCarattere(NumeriReali, key), code(u'.'));
    // Reporting key 0 clears the shared flag, so nothing later that uses Default inherits it.
    VerificaTesto::Default().VerificaKeyCode(0, 0);

    // The factory builds the object from its class name, and the unique_ptr owns and deletes it.
    std::unique_ptr<QObject> created(KsLibrary::CreateObject(QStringLiteral("VerificaTesto")));
    QVERIFY(qobject_cast<VerificaTesto*>(created.get()));
}

QTEST_MAIN(tst_VerificaTesto)
#include "tst_verificatesto.moc"
