#include "editor/IndicatorDot.h"
#include "editor/ctlR570_2.h"
#include "support/RulesEditor.h"
#include "utility/Ini.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

enum Mode { Volt = 0, MilliAmpere = 1 };

QStringList outputTexts(const ctlR570_2* e)
{
    return {e->txtMinRangeOUTModulo->text(), e->txtMaxRangeOUTModulo->text(),
            e->txtMinOUTModulo->text(), e->txtMaxOUTModulo->text(), e->txtFault->text()};
}

QStringList localised(const QStringList& texts)
{
    QStringList list;
    for (const QString& text : texts)
        list << Localised(qPrintable(text));
    return list;
}

// Which of the scale dot, the clip dot and the foot warning (dot and text) show.
QList<bool> warnings(const ctlR570_2* e)
{
    return {e->shWarnMaxMinRange->isVisible(), e->shWarnMaxMin->isVisible(),
            e->shWarning->isVisible(), e->lblWarning->isVisible()};
}

} // namespace

class tst_OutputRules : public QObject {
    Q_OBJECT
private slots:
    void descriptionTakesWhatReopens();
    void outputValues_data();
    void outputValues();
    void loadedClipLimitsInOrder();
    void spanWarnings_data();
    void spanWarnings();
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

void tst_OutputRules::outputValues_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("steps");
    // Scale start and end, lower and upper clip limit, FAULT value.
    QTest::addColumn<QStringList>("shown");
    const struct {
        const char* name;
        int mode;
        QStringList steps;
        QStringList shown;
    } rows[] = {
        {"volt start-up", Volt, {}, {"0.000", "10.500", "0.000", "10.500", "0.000"}},
        {"volt end above the limit",
         Volt,
         {"txtMaxRangeOUTModulo=12"},
         {"0.000", "10.500", "0.000", "10.500", "0.000"}},
        {"volt start below zero",
         Volt,
         {"txtMinRangeOUTModulo=-1"},
         {"0.000", "10.500", "0.000", "10.500", "0.000"}},
        {"start above the end is kept",
         Volt,
         {"txtMinOUTModulo=3", "txtMaxRangeOUTModulo=2", "txtMinRangeOUTModulo=5"},
         {"5.000", "2.000", "2.000", "10.500", "0.000"}},
        {"ma upper clip above the limit",
         MilliAmpere,
         {"txtMinRangeOUTModulo=4", "txtMaxRangeOUTModulo=20", "txtMaxOUTModulo=25"},
         {"4.000", "20.000", "0.000", "21.000", "0.000"}},
        {"ma upper clip below the start",
         MilliAmpere,
         {"txtMinRangeOUTModulo=4", "txtMaxOUTModulo=3"},
         {"4.000", "10.500", "0.000", "4.000", "0.000"}},
        {"ma fault above",
         MilliAmpere,
         {"txtFault=22"},
         {"0.000", "10.500", "0.000", "10.500", "21.000"}},
        {"ma fault below",
         MilliAmpere,
         {"txtFault=-3.5"},
         {"0.000", "10.500", "0.000", "10.500", "0.000"}},
        {"volt lower clip over the upper wins",
         Volt,
         {"txtMaxOUTModulo=5", "txtMinOUTModulo=9"},
         {"0.000", "10.500", "9.000", "9.000", "0.000"}},
        {"volt upper clip under the lower wins",
         Volt,
         {"txtMinOUTModulo=5", "txtMaxOUTModulo=4"},
         {"0.000", "10.500", "4.000", "4.000", "0.000"}},
        {"rounds to three decimals",
         Volt,
         {"txtFault=1.2345"},
         {"0.000", "10.500", "0.000", "10.500", "1.235"}},
    };
    for (const QLocale& locale : {ItalianLocale, EnglishLocale})
        for (const auto& row : rows)
            QTest::addRow("%s %s", LocaleTag(locale), row.name)
                << locale << row.mode << row.steps << row.shown;
}

void tst_OutputRules::outputValues()
{
    QFETCH(QLocale, locale);
    QFETCH(int, mode);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    RulesEditor e(locale);
    e->cmbModo->setCurrentIndex(mode);
    e.enterAll(steps);
    QCOMPARE(outputTexts(e.get()), localised(shown));
    // The copies follow the texts shown.
    QCOMPARE(e->MinimoOUT, locale.toDouble(e->txtMinOUTModulo->text()));
    QCOMPARE(e->MassimoOUT, locale.toDouble(e->txtMaxOUTModulo->text()));
    QCOMPARE(e->ValoreFAULT, locale.toDouble(e->txtFault->text()));
}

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
    file.close();
    Ini ini;
    ini.setFile(path);
    ini.setSezione("GENERALE");

    QVERIFY(e->Carica(ini));

    QCOMPARE(outputTexts(e.get()), QStringList({"2.000", "8.000", "8.000", "8.000", "0.000"}));
    QCOMPARE(e->txtSoglia->text(), QStringLiteral("0.000"));
}

void tst_OutputRules::spanWarnings_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("shown");
    const struct {
        const char* name;
        int mode;
        QStringList steps;
        QList<bool> shown;
    } rows[] = {
        {"volt scale 0.400", Volt, {"txtMaxRangeOUTModulo=0.4"}, {true, false, true, true}},
        {"volt scale 0.499", Volt, {"txtMaxRangeOUTModulo=0.499"}, {true, false, true, true}},
        {"volt scale 0.500", Volt, {"txtMaxRangeOUTModulo=0.5"}, {false, false, false, false}},
        {"volt scale 0.500 between decimals",
         Volt,
         {"txtMaxRangeOUTModulo=4.1", "txtMinRangeOUTModulo=3.6"},
         {false, false, false, false}},
        {"volt start above the end",
         Volt,
         {"txtMaxRangeOUTModulo=2", "txtMinRangeOUTModulo=2.3"},
         {true, false, true, true}},
        {"ma clip 0.900",
         MilliAmpere,
         {"txtMinOUTModulo=4", "txtMaxOUTModulo=4.9"},
         {false, true, true, true}},
        {"ma clip 1.000",
         MilliAmpere,
         {"txtMinOUTModulo=4", "txtMaxOUTModulo=5"},
         {false, false, false, false}},
        {"ma both",
         MilliAmpere,
         {"txtMaxRangeOUTModulo=4.5", "txtMinRangeOUTModulo=4", "txtMaxOUTModulo=4.2",
          "txtMinOUTModulo=4"},
         {true, true, true, true}},
    };
    for (const QLocale& locale : {ItalianLocale, EnglishLocale})
        for (const auto& row : rows)
            QTest::addRow("%s %s", LocaleTag(locale), row.name)
                << locale << row.mode << row.steps << row.shown;
}

void tst_OutputRules::spanWarnings()
{
    QFETCH(QLocale, locale);
    QFETCH(int, mode);
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, shown);
    RulesEditor e(locale);
    e->cmbModo->setCurrentIndex(mode);
    QCOMPARE(warnings(e.get()), QList<bool>(4, false));
    e.enterAll(steps);
    QCOMPARE(warnings(e.get()), shown);
}

void tst_OutputRules::warningText_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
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
    RulesEditor e(EnglishLocale, language);
    e.enter(e->txtMaxOUTModulo, "0.1");
    QVERIFY(e->lblWarning->isVisible());
    QCOMPARE(e->lblWarning->text(), text);
    // Widening the span again hides the warning.
    e.enter(e->txtMaxOUTModulo, "1");
    QCOMPARE(warnings(e.get()), QList<bool>(4, false));
}

void tst_OutputRules::nonNumberScaleLeavesTheSection()
{
    RulesEditor e(EnglishLocale);
    e.enter(e->txtMaxOUTModulo, "0.2");
    const QList<bool> shownBefore = warnings(e.get());
    // What a failed load leaves behind.
    e->txtMaxRangeOUTModulo->setText("x");
    e->txtMinOUTModulo->setText("30");
    e->txtMinRangeOUTModulo->setText("-4");

    e->cmbModo->setCurrentIndex(MilliAmpere);

    QCOMPARE(outputTexts(e.get()), QStringList({"-4", "x", "30", "0.200", "0.000"}));
    QCOMPARE(e->lblUnita5->text(), QStringLiteral("V"));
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
    e->txtMaxRangeOUTModulo->setText("12");
    const QStringList before = outputTexts(e.get());

    e->cmbModo->setCurrentIndex(MilliAmpere);

    // The scale and units follow the mode; the clip limits and FAULT stay.
    QCOMPARE(e->txtMaxRangeOUTModulo->text(), QStringLiteral("12.000"));
    QCOMPARE(e->lblUnita7->text(), QStringLiteral("mA"));
    QCOMPARE(outputTexts(e.get()).mid(2), before.mid(2));
    QCOMPARE(CaptionColour(e->findChild<QLabel*>(caption)), QColor(Qt::red));
    QVERIFY(e.dialogs.requests().isEmpty());

    e.box(box)->setText("1");
    e->RefreshOutputSection(false);
    QCOMPARE(CaptionColour(e->findChild<QLabel*>(caption)), QColor(Qt::black));
    QCOMPARE(e.box(box)->text(), QStringLiteral("1.000"));
}

void tst_OutputRules::numberBoxesRefuseText_data()
{
    QTest::addColumn<QString>("box");
    for (const char* box :
         {"txtMinRangeOUTModulo", "txtMaxRangeOUTModulo", "txtMinOUTModulo", "txtMaxOUTModulo",
          "txtFault", "txtSoglia", "txtIsteresi", "txtScatto", "txtRientro", "txtOUT"})
        QTest::newRow(box) << box;
}

void tst_OutputRules::numberBoxesRefuseText()
{
    QFETCH(QString, box);
    RulesEditor e(ItalianLocale, 0);
    QLineEdit* edit = e.box(box);
    e.type(edit, "1");
    edit->setText("abc");
    QVERIFY(!e.leave(edit));
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(e.dialogs.messages().size(), 1);
    QVERIFY(e.dialogs.messages().first().startsWith("Il valore digitato non è corretto!"));
    // The examples use the separator the boxes accept.
    QVERIFY(e.dialogs.messages().first().contains("\r\n -123,56\r\n  0,03E-2\r\n"));
    QCOMPARE(edit->selectedText(), QStringLiteral("abc"));
    // Nothing was refreshed: the upper scale keeps its unformatted text.
    e->txtMaxRangeOUTModulo->setText("7");
    QCOMPARE(e->txtMaxRangeOUTModulo->text(), QStringLiteral("7"));

    e.type(edit, "2");
    QVERIFY(e.leave(edit));
}

void tst_OutputRules::testOutputKeysOutsideTestMode()
{
    RulesEditor e(EnglishLocale);
    e.type(e->txtOUT, "ab 1");
    QCOMPARE(e->txtOUT->text(), QStringLiteral("ab 1"));
    QTest::keyClick(e->txtOUT, Qt::Key_Return);
    QVERIFY(!e->Exchange()->OutputValueRequested());
    e.type(e->txtOUT, "1");
    // The alarm delays take whole seconds: a typed fraction is kept as typed and
    // rounded when the box is left, a half to the even second.
    e.type(e->txtScatto, "1.5x");
    QCOMPARE(e->txtScatto->text(), QStringLiteral("1.5"));
    QVERIFY(e.leave(e->txtScatto));
    QCOMPARE(e->txtScatto->text(), QStringLiteral("2"));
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
    const QString shown = locale.toString(2.5, 'f', 3);

    for (const QString& typed : {QStringLiteral("2,5"), QStringLiteral("2.5")}) {
        e->txtFault->setText(QStringLiteral("0"));
        e.type(e->txtFault, typed);
        QCOMPARE(e->txtFault->text(), typed);
        QVERIFY(e.leave(e->txtFault));
        QCOMPARE(e->txtFault->text(), shown);
        QCOMPARE(e->ValoreFAULT, 2.5);

        e.type(e->txtOUT, typed);
        QCOMPARE(e->txtOUT->text(), typed);

        // A whole-number box rounds what it was given, a half to the even one.
        e.type(e->txtRientro, typed);
        QCOMPARE(e->txtRientro->text(), typed);
        QVERIFY(e.leave(e->txtRientro));
        QCOMPARE(e->txtRientro->text(), QStringLiteral("2"));
    }
    QVERIFY(e.dialogs.messages().isEmpty());

    e.type(e->txtFault, QStringLiteral("1.000,5"));
    QVERIFY(!e.leave(e->txtFault));
    QCOMPARE(e.dialogs.messages().size(), 1);
    QVERIFY(e.dialogs.messages().first().contains(QStringLiteral("0") + locale.decimalPoint() +
                                                  QStringLiteral("03E-2")));
}

void tst_OutputRules::modifiedMark_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("marks");
    for (const char* box :
         {"txtMinRangeOUTModulo", "txtMaxRangeOUTModulo", "txtMinOUTModulo", "txtMaxOUTModulo",
          "txtFault", "txtSoglia", "txtIsteresi", "txtScatto", "txtRientro", "txtDescrizione"})
        QTest::newRow(box) << box << true;
    QTest::newRow("cmbModo") << "cmbModo" << true;
    QTest::newRow("cmbFiltro") << "cmbFiltro" << true;
    QTest::newRow("cmbTipoAll1") << "cmbTipoAll1" << false;
    QTest::newRow("cmbTipoAll2") << "cmbTipoAll2" << false;
    QTest::newRow("cmbRele") << "cmbRele" << false;
    QTest::newRow("txtOUT") << "txtOUT" << false;
}

void tst_OutputRules::modifiedMark()
{
    QFETCH(QString, control);
    QFETCH(bool, marks);
    RulesEditor e(EnglishLocale);
    e.document().SetProjectModified(false);
    if (auto* list = e->findChild<QComboBox*>(control))
        list->setCurrentIndex(1);
    else
        e.box(control)->setText("-");
    QCOMPARE(e.document().IsProjectModified(), marks);
}

// The description box holds what a project file gives back: no more than it
// keeps, and once left, no blanks at either end or enclosing quotation marks.
void tst_OutputRules::descriptionTakesWhatReopens()
{
    RulesEditor e(EnglishLocale);
    e.type(e->txtDescrizione, "\"Forno 3\" ");
    QVERIFY(e.leave(e->txtDescrizione));
    QCOMPARE(e->txtDescrizione->text(), QStringLiteral("Forno 3"));
    e->txtDescrizione->setText(QString(300, 'x'));
    QCOMPARE(e->txtDescrizione->text(), QString(254, 'x'));
    QVERIFY(e.dialogs.requests().isEmpty());
}

QTEST_MAIN(tst_OutputRules)
#include "tst_outputrules.moc"
