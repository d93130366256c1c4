/*
 * Tests that drive the ctlR570_2 editor through a RulesEditor harness and check the rules of its
 * output, alarm and description boxes: how a loaded file's clip limits settle, when the span
 * warning shows, how boxes holding a non-number affect a mode change, how typed numbers are
 * refused, rounded or read with either decimal separator, and which edits mark the project
 * modified. Each test builds its own RulesEditor from a locale and, where it matters, a program
 * language. Boxes are changed either through the harness's type, enter and leave calls or directly
 * with setText, which bypasses leaving the box. Results are read back by widget object name
 * through the two helpers below.
 */
#include "editor/IndicatorDot.h"
#include "editor/ctlR570_2.h"
#include "model/ProjectFile.h"
#include "support/RulesEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Values are the row indexes passed to setCurrentIndex on the cmbModo list.
enum Mode { Volt = 0, MilliAmpere = 1 };

// Order is lower scale, upper scale, lower clip, upper clip, FAULT, so mid(2) keeps the clip
// limits and FAULT apart from the scale; a missing object name makes findChild return null and the
// call crash.
QStringList outputTexts(const ctlR570_2* e)
{
    return {e->findChild<QLineEdit*>("txtMinRangeOUTModulo")->text(),
            e->findChild<QLineEdit*>("txtMaxRangeOUTModulo")->text(),
            e->findChild<QLineEdit*>("txtMinOUTModulo")->text(),
            e->findChild<QLineEdit*>("txtMaxOUTModulo")->text(),
            e->findChild<QLineEdit*>("txtFault")->text()};
}

// Which of the scale dot, the clip dot and the foot warning (dot and text) show.
QList<bool> warnings(const ctlR570_2* e)
{
    return {e->findChild<IndicatorDot*>("shWarnMaxMinRange")->isVisible(),
            e->findChild<IndicatorDot*>("shWarnMaxMin")->isVisible(),
            e->findChild<IndicatorDot*>("shWarning")->isVisible(),
            e->findChild<QLabel*>("lblWarning")->isVisible()};
}

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class tst_OutputRules : public QObject {
    Q_OBJECT
private slots:
    void descriptionTakesWhatReopens();
    void loadedClipLimitsInOrder();
    void warningText_data();
    void warningText();
    void nonNumberScaleLeavesTheSection();
    void nonNumberClipOrFault_data();
    void nonNumberClipOrFault();
    void numberBoxesRefuseText_data();
    void numberBoxesRefuseText();
    void testOutputKeysOutsideTestMode();
    void eitherDecimalSeparator_data();
    void eitherDecimalSeparator();
    void modifiedMark_data();
    void modifiedMark();
};

// A loaded file clamps the upper clip limit to the scale start, the lower one to
// the scale end, and only then settles the tie, in favour of the lower limit.
void tst_OutputRules::loadedClipLimitsInOrder()
{
    RulesEditor e(EnglishLocale);
    QTemporaryDir folder;
    const QString path = folder.filePath("clip.tnx");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[GENERALE]\r\nNomeModulo=R570UNI2\r\nDescrizione=\r\n"
               "[INGRESSO]\r\nTipoIngresso=0\r\nMinimoIN=-20.000\r\nMassimoIN=20.000\r\n"
               "3o4_fili=0\r\nReiezione=0\r\nReiezioneAbilitata=1\r\nRisoluzione=3\r\n"
               "R25=n/a\r\nParB=n/a\r\n"
               "[USCITA]\r\nModoUscita=0\r\nFS_OUT=8\r\nIS_OUT=2\r\nMinimoOUT=9\r\n"
               "MassimoOUT=1\r\nValoreFAULT=0\r\nFiltroUscita=0\r\nLinearizzazione=0\r\n"
               "[ALLARME]\r\nSogliaAllarme=0\r\nIsteresiAllarme=0\r\nScattoAllarme=0\r\n"
               "RientroAllarme=0\r\nTipoAllarme1=0\r\nTipoAllarme2=0\r\n");
    // Closing flushes the written bytes before ProjectFile::Read opens the same path.
    file.close();
    // The reading's configuration is checked before it is dereferenced, so a file that fails to
    // parse ends the test at the QVERIFY.
    const ProjectFile::Reading reading = ProjectFile::Read(path, e->Configuration());
    QVERIFY(reading.configuration);
    e->Open(*reading.configuration);

    // Traced from the file: the scale is IS_OUT 2 to FS_OUT 8; the upper clip 1 rises to the start
    // 2, the lower clip 9 falls to the end 8, then the tie 8 over 2 goes to the lower limit, so
    // both become 8.000.
    QCOMPARE(outputTexts(e.get()), QStringList({"2.000", "8.000", "8.000", "8.000", "0.000"}));
    // The alarm threshold is also shown with three decimals once the configuration is opened.
    QCOMPARE(e->findChild<QLineEdit*>("txtSoglia")->text(), QStringLiteral("0.000"));
}

void tst_OutputRules::warningText_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    // Language indexes follow the order of eitherDecimalSeparator_data: 0 is Italian, 1 is
    // English.
    QTest::newRow("it") << 0
                        << "ATTENZIONE! Differenza tra Valore Massimo e Valore Minimo troppo "
                           "piccola! Il modulo potrebbe non funzionare correttamente!";
    QTest::newRow("en") << 1
                        << "WARNING! Difference between Max and Min Value too small! Module "
                           "may not work properly!";
}

void tst_OutputRules::warningText()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    // The locale stays English while the language changes, so the warning text depends on the
    // language alone.
    RulesEditor e(EnglishLocale, language);
    // An upper clip of 0.1 leaves too small a span above the editor's starting lower clip.
    e.enter(e->findChild<QLineEdit*>("txtMaxOUTModulo"), "0.1");
    QVERIFY(e->findChild<QLabel*>("lblWarning")->isVisible());
    QCOMPARE(e->findChild<QLabel*>("lblWarning")->text(), text);
    // Widening the span again hides the warning.
    e.enter(e->findChild<QLineEdit*>("txtMaxOUTModulo"), "1");
    QCOMPARE(warnings(e.get()), QList<bool>(4, false));
}

void tst_OutputRules::nonNumberScaleLeavesTheSection()
{
    RulesEditor e(EnglishLocale);
    // Sets up a known warning state, which the mode change below must leave as it is.
    e.enter(e->findChild<QLineEdit*>("txtMaxOUTModulo"), "0.2");
    const QList<bool> shownBefore = warnings(e.get());
    // What a failed load leaves behind.
    e->findChild<QLineEdit*>("txtMaxRangeOUTModulo")->setText("x");
    e->findChild<QLineEdit*>("txtMinOUTModulo")->setText("30");
    e->findChild<QLineEdit*>("txtMinRangeOUTModulo")->setText("-4");

    // With the upper scale not a number, switching to mA changes no box in the section, leaves the
    // unit label at V and opens no dialog.
    e->findChild<QComboBox*>("cmbModo")->setCurrentIndex(MilliAmpere);

    // The values set by setText come back unformatted, which shows that no refresh rewrote them.
    QCOMPARE(outputTexts(e.get()), QStringList({"-4", "x", "30", "0.200", "0.000"}));
    QCOMPARE(e->findChild<QLabel*>("lblUnita5")->text(), QStringLiteral("V"));
    QCOMPARE(warnings(e.get()), shownBefore);
    QVERIFY(e.dialogs.requests().isEmpty());
}

void tst_OutputRules::nonNumberClipOrFault_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::newRow("upper clip") << "txtMaxOUTModulo"
                                << "lblMaxOUT";
    QTest::newRow("lower clip") << "txtMinOUTModulo"
                                << "lblMinOUT";
    QTest::newRow("FAULT") << "txtFault"
                           << "lblFault";
}

void tst_OutputRules::nonNumberClipOrFault()
{
    QFETCH(QString, box);
    QFETCH(QString, caption);
    RulesEditor e(EnglishLocale);
    e.box(box)->setText("x");
    // The unformatted "12" shows below whether the mode change reformats the scale.
    e->findChild<QLineEdit*>("txtMaxRangeOUTModulo")->setText("12");
    const QStringList before = outputTexts(e.get());

    e->findChild<QComboBox*>("cmbModo")->setCurrentIndex(MilliAmpere);

    // The scale and units follow the mode; the clip limits and FAULT stay.
    QCOMPARE(e->findChild<QLineEdit*>("txtMaxRangeOUTModulo")->text(), QStringLiteral("12.000"));
    QCOMPARE(e->findChild<QLabel*>("lblUnita7")->text(), QStringLiteral("mA"));
    QCOMPARE(outputTexts(e.get()).mid(2), before.mid(2));
    // A red caption marks the box that holds a non-number; no dialog is opened for it.
    QCOMPARE(CaptionColour(e->findChild<QLabel*>(caption)), QColor(Qt::red));
    QVERIFY(e.dialogs.requests().isEmpty());

    // Entering a number clears the mark and formats the value with three decimals.
    e.enter(e.box(box), "1");
    QCOMPARE(CaptionColour(e->findChild<QLabel*>(caption)), QColor(Qt::black));
    QCOMPARE(e.box(box)->text(), QStringLiteral("1.000"));
}

void tst_OutputRules::numberBoxesRefuseText_data()
{
    QTest::addColumn<QString>("box");
    // Covers the scale, clip and FAULT boxes, the four alarm boxes and the test output box.
    for (const char* box :
         {"txtMinRangeOUTModulo", "txtMaxRangeOUTModulo", "txtMinOUTModulo", "txtMaxOUTModulo",
          "txtFault", "txtSoglia", "txtIsteresi", "txtScatto", "txtRientro", "txtOUT"})
        QTest::newRow(box) << box;
}

void tst_OutputRules::numberBoxesRefuseText()
{
    QFETCH(QString, box);
    // The Italian locale makes the comma the locale's separator.
    RulesEditor e(ItalianLocale, 0);
    QLineEdit* edit = e.box(box);
    e.type(edit, "1");
    edit->setText("abc");
    // Leaving fails, the focus stays in the box and its text is selected, so the next typing
    // replaces it.
    QVERIFY(!e.leave(edit));
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(e.dialogs.messages().size(), 1);
    QVERIFY(e.dialogs.messages().first().startsWith("Il valore digitato non è corretto!"));
    // The examples use the separator the boxes accept.
    QVERIFY(e.dialogs.messages().first().contains("\r\n -123,56\r\n -123.56\r\n  0,03E-2\r\n"));
    QCOMPARE(edit->selectedText(), QStringLiteral("abc"));
    // Nothing was refreshed: the upper scale keeps its unformatted text.
    e->findChild<QLineEdit*>("txtMaxRangeOUTModulo")->setText("7");
    QCOMPARE(e->findChild<QLineEdit*>("txtMaxRangeOUTModulo")->text(), QStringLiteral("7"));

    // Once the box holds a number, it can be left.
    e.type(edit, "2");
    QVERIFY(e.leave(edit));
}

void tst_OutputRules::testOutputKeysOutsideTestMode()
{
    RulesEditor e(EnglishLocale);
    // Outside test mode the test output box takes letters as typed.
    e.type(e->findChild<QLineEdit*>("txtOUT"), "ab 1");
    QCOMPARE(e->findChild<QLineEdit*>("txtOUT")->text(), QStringLiteral("ab 1"));
    // Return outside test mode sends no output request.
    QTest::keyClick(e->findChild<QLineEdit*>("txtOUT"), Qt::Key_Return);
    QVERIFY(!e->Exchange()->OutputValueRequested());
    e.type(e->findChild<QLineEdit*>("txtOUT"), "1");
    // The alarm delays take whole seconds: a typed fraction is kept as typed and
    // rounded when the box is left, a half to the even second.
    e.type(e->findChild<QLineEdit*>("txtScatto"), "1.5x");
    // The letter is dropped while typing, unlike in the test output box, and the fraction stays
    // until the box is left.
    QCOMPARE(e->findChild<QLineEdit*>("txtScatto")->text(), QStringLiteral("1.5"));
    QVERIFY(e.leave(e->findChild<QLineEdit*>("txtScatto")));
    QCOMPARE(e->findChild<QLineEdit*>("txtScatto")->text(), QStringLiteral("2"));
}

void tst_OutputRules::eitherDecimalSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("language");
    const struct {
        const char* name;
        QLocale locale;
    } locales[] = {{"C.UTF-8", QLocale::c()},
                   {"it_IT", QLocale(QLocale::Italian, QLocale::Italy)},
                   {"de_DE", QLocale(QLocale::German, QLocale::Germany)}};
    const char* languages[] = {"Italian", "English", "German", "French"};
    // Three locales times four languages give twelve rows, named like "it_IT, German".
    for (const auto& locale : locales)
        for (int language = 0; language < 4; ++language)
            QTest::addRow("%s, %s", locale.name, languages[language]) << locale.locale << language;
}

// The point and the comma are both the decimal separator in every box, whatever
// the locale and the program's language: no character is dropped, and the value
// kept is the one shown. A grouped number is refused with the number message.
void tst_OutputRules::eitherDecimalSeparator()
{
    QFETCH(QLocale, locale);
    QFETCH(int, language);
    RulesEditor e(locale, language);
    // For example "2.500" under the C locale and "2,500" under it_IT and de_DE.
    const QString shown = locale.toString(2.5, 'f', 3);

    for (const QString& typed : {QStringLiteral("2,5"), QStringLiteral("2.5")}) {
        // Resetting to 0 makes both passes start from the same value, so the second pass is not
        // compared with what the first one left.
        e->findChild<QLineEdit*>("txtFault")->setText(QStringLiteral("0"));
        e.type(e->findChild<QLineEdit*>("txtFault"), typed);
        QCOMPARE(e->findChild<QLineEdit*>("txtFault")->text(), typed);
        QVERIFY(e.leave(e->findChild<QLineEdit*>("txtFault")));
        QCOMPARE(e->findChild<QLineEdit*>("txtFault")->text(), shown);
        // The stored value matches the shown text, so neither separator lost a digit (25 or 5
        // would fail here).
        QCOMPARE(e->Configuration().faultValue, 2.5);

        e.type(e->findChild<QLineEdit*>("txtOUT"), typed);
        QCOMPARE(e->findChild<QLineEdit*>("txtOUT")->text(), typed);

        // A whole-number box rounds what it was given, a half to the even one.
        e.type(e->findChild<QLineEdit*>("txtRientro"), typed);
        QCOMPARE(e->findChild<QLineEdit*>("txtRientro")->text(), typed);
        QVERIFY(e.leave(e->findChild<QLineEdit*>("txtRientro")));
        QCOMPARE(e->findChild<QLineEdit*>("txtRientro")->text(), QStringLiteral("2"));
    }
    // Neither separator in any box raised a message over both passes.
    QVERIFY(e.dialogs.messages().isEmpty());

    // Two separators read as a grouped number, which is refused rather than read as 1000.5.
    e.type(e->findChild<QLineEdit*>("txtFault"), QStringLiteral("1.000,5"));
    QVERIFY(!e.leave(e->findChild<QLineEdit*>("txtFault")));
    QCOMPARE(e.dialogs.messages().size(), 1);
    // The message's example is written with the locale's own separator, such as "0,03E-2" under
    // it_IT.
    QVERIFY(e.dialogs.messages().first().contains(QStringLiteral("0") + locale.decimalPoint() +
                                                  QStringLiteral("03E-2")));
}

void tst_OutputRules::modifiedMark_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("marks");
    // Every rule box and the description mark the project modified; the test output box alone does
    // not.
    for (const char* box :
         {"txtMinRangeOUTModulo", "txtMaxRangeOUTModulo", "txtMinOUTModulo", "txtMaxOUTModulo",
          "txtFault", "txtSoglia", "txtIsteresi", "txtScatto", "txtRientro", "txtDescrizione"})
        QTest::newRow(box) << box << true;
    QTest::newRow("cmbModo") << "cmbModo" << true;
    QTest::newRow("cmbFiltro") << "cmbFiltro" << true;
    QTest::newRow("cmbTipoAll1") << "cmbTipoAll1" << true;
    QTest::newRow("cmbTipoAll2") << "cmbTipoAll2" << true;
    QTest::newRow("cmbRele") << "cmbRele" << true;
    QTest::newRow("txtOUT") << "txtOUT" << false;
}

void tst_OutputRules::modifiedMark()
{
    QFETCH(QString, control);
    QFETCH(bool, marks);
    RulesEditor e(EnglishLocale);
    QVERIFY(!e.document().IsProjectModified());
    // The change, then its undoing, which clears the mark again.
    if (auto* list = e->findChild<QComboBox*>(control)) {
        // Index 1 differs from the starting index 0 that is restored below.
        list->setCurrentIndex(1);
        QCOMPARE(e.document().IsProjectModified(), marks);
        list->setCurrentIndex(0);
    } else {
        QLineEdit* box = e.box(control);
        const QString before = box->text();
        // "-" differs from each box's starting text, so the change is real.
        box->setText("-");
        QCOMPARE(e.document().IsProjectModified(), marks);
        box->setText(before);
    }
    // Restoring the value clears the mark, so the mark follows a comparison with the saved state,
    // not a count of edits.
    QVERIFY(!e.document().IsProjectModified());
}

// The description box holds what a project file gives back: no more than it
// keeps, and once left, no blanks at either end or enclosing quotation marks.
void tst_OutputRules::descriptionTakesWhatReopens()
{
    RulesEditor e(EnglishLocale);
    auto* box = e->findChild<QLineEdit*>("txtDescrizione");
    // Quotation marks and a trailing blank around the text.
    e.type(box, "\"Forno 3\" ");
    // The value holds what the file gives back even before the box is left.
    QCOMPARE(e->Configuration().description, QStringLiteral("Forno 3"));
    QVERIFY(e.leave(box));
    QCOMPARE(box->text(), QStringLiteral("Forno 3"));
    box->setText(QString(300, 'x'));
    // 300 characters are cut to 254, the length the box accepts.
    QCOMPARE(box->text(), QString(254, 'x'));
    // The cut is silent: no dialog is requested.
    QVERIFY(e.dialogs.requests().isEmpty());
}

// Creates the application and runs every test slot of tst_OutputRules.
QTEST_MAIN(tst_OutputRules)
#include "tst_outputrules.moc"
