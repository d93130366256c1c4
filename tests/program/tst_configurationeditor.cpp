/*
 * Drives ConfigurationEditor as a user would and checks what follows: choosing list entries,
 * typing into boxes and leaving them, opening projects and taking downloaded blocks. The checks
 * cover the texts and flags of its view, the configuration the ProjectDocument holds, and the
 * document's modified mark. Each test builds an Editing, which sets the process-wide default
 * QLocale before starting the editor. Expected texts are written with "." and passed through
 * localised, so most rows run unchanged in Italian and English. The data functions only gather
 * plain strings; localising happens inside the test functions, after Editing has set the locale.
 */
#include "model/ConfigurationFields.h"
#include "model/RegisterMap.h"
#include "program/ConfigurationEditor.h"
#include "program/ProjectDocument.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

namespace {

// Input type and output mode numbers as the editor's lists take them. Only the types the rows name
// are listed here; other types appear as bare numbers such as 2, 3 and 6.
enum Type { Volt = 0, Ohm = 1, Pt100 = 4, TcJ = 7, TcB = 12, Potentiometer = 15, Ntc = 18 };
enum Mode { VoltOut = 0, MilliAmpere = 1 };

const QLocale Italian{QLocale::Italian, QLocale::Italy};
const QLocale English{QLocale::English, QLocale::UnitedStates};

// The text with each "." as the decimal separator of QLocale().
QString localised(QString text)
{
    // Changes the copy taken by value. QLocale() is the default that Editing sets, so under
    // Italian "1.235" becomes "1,235".
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QStringList localised(const QStringList& texts)
{
    QStringList list;
    for (const QString& text : texts)
        list << localised(text);
    return list;
}

// A project's editing as a program starts it, in a locale of its own.
struct Editing {
    // QLocale::setDefault is process-wide and stays set after the test, so each test sets it again
    // through its own Editing. The locale is English unless one is given.
    explicit Editing(const QLocale& locale = English)
    {
        QLocale::setDefault(locale);
        // The editor is started only once the locale is set.
        editor.Start();
    }

    // A box typed into and left, its text with the locale's separator.
    void enter(const QString& key, const QString& text)
    {
        // The text is localised first, then typed and the box left, as a user moving on.
        editor.Type(key, localised(text));
        editor.Leave(key);
    }
    // Each step "key=text" entered in turn.
    void enterAll(const QStringList& steps)
    {
        // Each step splits at its first "=": "MassimoIN=25" enters "25" into MassimoIN, and
        // anything after a second "=" stays in the text.
        for (const QString& step : steps)
            enter(step.section(QLatin1Char('='), 0, 0), step.section(QLatin1Char('='), 1));
    }
    QStringList texts(const QStringList& keys) const
    {
        QStringList list;
        for (const QString& key : keys)
            list << editor.View().texts.value(key);
        return list;
    }

    ProjectDocument document;
    // Declared after document, so it is built after it, since members are built in declaration
    // order.
    ConfigurationEditor editor{document};
};

// The order is output scale start and end, lower and upper clip, then FAULT value. The shown
// columns of outputValues follow it, and nonNumberClipOrFault compares from the third box on.
const QStringList OutputBoxes{"IS_OUT", "FS_OUT", "MinimoOUT", "MassimoOUT", "ValoreFAULT"};

const char* tag(const QLocale& locale)
{
    // Any locale other than Italian is tagged "en".
    return locale == Italian ? "it" : "en";
}

} // namespace

class tst_ConfigurationEditor : public QObject {
    Q_OBJECT
private slots:
    void scale_data();
    void scale();
    void alarmValuesAndDelays_data();
    void alarmValuesAndDelays();
    void thermistor();
    void thermistorClamps_data();
    void thermistorClamps();
    void extrasFollowTheType_data();
    void extrasFollowTheType();
    void outputValues_data();
    void outputValues();
    void spanWarnings_data();
    void spanWarnings();
    void draftKeepsTheValue();
    void nonNumberClipOrFault_data();
    void nonNumberClipOrFault();
    void everyFieldMarksTheProject_data();
    void everyFieldMarksTheProject();
    void replacedProjectIsNotModified();
    void downloadBlock();
    void singleLineText();
};

void tst_ConfigurationEditor::scale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    // A start typed above the end pulls the end up to it, and an end typed below the start pulls
    // the start down. Ohm shows whole numbers rounded half to even, 150.5 to 150 and 151.5 to 152.
    // The Pt100 and TC B rows type nothing and check what choosing the type does to the starting
    // scale.
    const struct {
        const char* name;
        int type;
        QStringList steps;
        const char* start;
        const char* end;
    } rows[] = {
        {"volt end above the limit", Volt, {"MassimoIN=25"}, "-20.000", "20.000"},
        {"volt start below the limit", Volt, {"MinimoIN=-99"}, "-20.000", "20.000"},
        {"volt start over the end", Volt, {"MassimoIN=10", "MinimoIN=15"}, "15.000", "15.000"},
        {"volt end under the start", Volt, {"MinimoIN=-5", "MassimoIN=-10"}, "-10.000",
         "-10.000"},
        {"volt rounds to the pattern", Volt, {"MassimoIN=1.23456"}, "-20.000", "1.235"},
        {"volt exponent", Volt, {"MassimoIN=1e1"}, "-20.000", "10.000"},
        {"ohm rounds up", Ohm, {"MassimoIN=150.6"}, "0", "151"},
        {"ohm half to even", Ohm, {"MassimoIN=150.5"}, "0", "150"},
        {"ohm half to even up", Ohm, {"MassimoIN=151.5"}, "0", "152"},
        {"potentiometer", Potentiometer, {"MassimoIN=55.555"}, "0.00", "55.56"},
        {"pt100 keeps the volt numbers", Pt100, {}, "-20.0", "20.0"},
        {"tc b clamps the start", TcB, {}, "0.0", "20.0"},
    };
    // Each row runs once per locale, named for example "it volt exponent".
    for (const QLocale& locale : {Italian, English})
        for (const auto& row : rows)
            QTest::addRow("%s %s", tag(locale), row.name)
                << locale << row.type << row.steps << QString::fromLatin1(row.start)
                << QString::fromLatin1(row.end);
}

void tst_ConfigurationEditor::scale()
{
    QFETCH(QLocale, locale);
    QFETCH(int, type);
    QFETCH(QStringList, steps);
    QFETCH(QString, start);
    QFETCH(QString, end);
    Editing e(locale);
    e.editor.Choose("TipoIngresso", type);
    e.enterAll(steps);
    // The expected start and end are localised here, after Editing has set the locale.
    QCOMPARE(e.texts({"MinimoIN", "MassimoIN"}), localised(QStringList{start, end}));
    // The value is what the boxes show.
    QCOMPARE(e.document.Edited().inputScaleStart, locale.toDouble(localised(start)));
    QCOMPARE(e.document.Edited().inputScaleEnd, locale.toDouble(localised(end)));
}

void tst_ConfigurationEditor::alarmValuesAndDelays_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Values past the type's range are cut to it, e.g. 500 on a potentiometer to 300.00 and 5000
    // on Pt100 to 3000.0. Delays are shown as whole numbers cut to 0..255.
    const struct {
        const char* name;
        int type;
        const char* key;
        const char* typed;
        const char* shown;
    } rows[] = {
        {"potentiometer trip", Potentiometer, "SogliaAllarme", "500", "300.00"},
        {"pt100 trip", Pt100, "SogliaAllarme", "5000", "3000.0"},
        {"volt release below", Volt, "IsteresiAllarme", "-40", "-30.000"},
        {"volt trip in range", Volt, "SogliaAllarme", "1.5", "1.500"},
        // On the ohm scale 0..20 the alarm registers hold three spans from the start.
        {"ohm release", Ohm, "IsteresiAllarme", "40000", "60"},
        {"trip delay above", Volt, "ScattoAllarme", "300", "255"},
        {"trip delay below", Volt, "ScattoAllarme", "-1", "0"},
        {"release delay above", Volt, "RientroAllarme", "300", "255"},
        // A delay shows the whole number it stands for, which is what is sent.
        {"delay in range as a whole number", Volt, "RientroAllarme", "012", "12"},
        {"delay just below a half", Volt, "RientroAllarme", "255.4", "255"},
        {"delay half rounds up to even", Volt, "RientroAllarme", "255.5", "255"},
    };
    for (const QLocale& locale : {Italian, English})
        for (const auto& row : rows)
            QTest::addRow("%s %s", tag(locale), row.name)
                << locale << row.type << row.key << row.typed << row.shown;
}

void tst_ConfigurationEditor::alarmValuesAndDelays()
{
    QFETCH(QLocale, locale);
    QFETCH(int, type);
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Editing e(locale);
    e.editor.Choose("TipoIngresso", type);
    e.enter(key, typed);
    QCOMPARE(e.texts({key}), QStringList{localised(shown)});
    // The field's own text for the edited value must match the box. QLocale() here is the row's
    // locale, which Editing made the default.
    QCOMPARE(ConfigurationFields::Find(key)->text(e.document.Edited()),
             QString(shown).replace(QLatin1Char('.'), QLocale().decimalPoint()));
}

// R25 and B show "n/a" where the type has none and 1000 where it takes them up;
// a value typed stays through the section's other rules.
void tst_ConfigurationEditor::thermistor()
{
    Editing e;
    // The starting type takes no thermistor values: both boxes show "n/a", the section is
    // disabled, and r25 holds no value.
    QCOMPARE(e.texts({"R25", "ParB"}), QStringList({"n/a", "n/a"}));
    QVERIFY(!e.editor.View().thermistorEnabled);
    QVERIFY(!e.document.Edited().r25);

    e.editor.Choose("TipoIngresso", Ntc);
    QCOMPARE(e.texts({"R25", "ParB"}), QStringList({"1000", "1000"}));
    QVERIFY(e.editor.View().thermistorEnabled);
    e.enter("R25", "2200");
    // Leaving another box runs the section's rules without resetting the R25 just entered.
    e.enter("SogliaAllarme", "0");
    QCOMPARE(e.texts({"R25", "ParB"}), QStringList({"2200", "1000"}));
    QCOMPARE(e.document.Edited().r25, std::optional<double>(2200));

    // A type without a thermistor empties both optionals again, dropping the 2200.
    e.editor.Choose("TipoIngresso", Pt100);
    QCOMPARE(e.texts({"R25", "ParB"}), QStringList({"n/a", "n/a"}));
    QVERIFY(!e.document.Edited().r25);
    QVERIFY(!e.document.Edited().b);
}

void tst_ConfigurationEditor::thermistorClamps_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // R25 is kept within 1000..25000 and B within 1000..6000, each shown as a whole number rounded
    // half to even.
    QTest::newRow("R25 below") << "R25" << "500" << "1000";
    QTest::newRow("R25 above") << "R25" << "30000" << "25000";
    QTest::newRow("R25 in range as a whole number") << "R25" << "04700" << "4700";
    QTest::newRow("R25 rounds half to even") << "R25" << "2500.5" << "2500";
    QTest::newRow("B above") << "ParB" << "7000" << "6000";
    QTest::newRow("B below") << "ParB" << "-5" << "1000";
    QTest::newRow("B in range") << "ParB" << "3950" << "3950";
    // No number: the box keeps what was typed.
    QTest::newRow("B not a number") << "ParB" << "abc" << "abc";
}

void tst_ConfigurationEditor::thermistorClamps()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Editing e;
    e.editor.Choose("TipoIngresso", Ntc);
    e.enter(key, typed);
    // Texts compare without localising: Editing defaults to English, and the shown values are
    // whole numbers or plain text.
    QCOMPARE(e.texts({key}), QStringList{shown});
}

void tst_ConfigurationEditor::extrasFollowTheType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("wires");
    QTest::addColumn<bool>("root");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("lowest");
    QTest::addColumn<QString>("highest");
    // The columns are whether the wires and square-root choices are enabled, the input unit, and
    // the lowest and highest input as shown.
    QTest::newRow("Volt") << int(Volt) << false << true << "V" << "-20.000" << "20.000";
    QTest::newRow("ohm") << int(Ohm) << false << false << "ohm" << "0" << "20000";
    QTest::newRow("mA") << 2 << false << true << "mA" << "-20.000" << "20.000";
    QTest::newRow("Ni100") << 3 << true << false << "°C" << "-60.0" << "250.0";
    QTest::newRow("Pt1000") << 6 << true << false << "°C" << "-200.0" << "650.0";
    QTest::newRow("Tc J") << int(TcJ) << false << false << "°C" << "-210.0" << "1200.0";
    QTest::newRow("potentiometer") << int(Potentiometer) << false << false << "%" << "0.00"
                                   << "100.00";
    QTest::newRow("NTC") << int(Ntc) << false << false << "°C" << "-50.0" << "300.0";
}

void tst_ConfigurationEditor::extrasFollowTheType()
{
    QFETCH(int, type);
    QFETCH(bool, wires);
    QFETCH(bool, root);
    QFETCH(QString, unit);
    QFETCH(QString, lowest);
    QFETCH(QString, highest);
    Editing e;
    e.editor.Choose("TipoIngresso", type);
    const EditorView& view = e.editor.View();
    QCOMPARE(view.wiresEnabled, wires);
    QCOMPARE(view.squareRootEnabled, root);
    QCOMPARE(view.inputUnit, unit);
    QCOMPARE(view.lowestInput, lowest);
    QCOMPARE(view.highestInput, highest);
}

void tst_ConfigurationEditor::outputValues_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("steps");
    // Scale start and end, lower and upper clip limit, FAULT value.
    QTest::addColumn<QStringList>("shown");
    // A volt output starts at 0.000..10.500, and values are cut to the mode's limits. A scale
    // start above the end stays, but the scale's end pulls a lower clip above it down. A clip
    // limit typed across the other pulls the other to it.
    const struct {
        const char* name;
        int mode;
        QStringList steps;
        QStringList shown;
    } rows[] = {
        {"volt start-up", VoltOut, {}, {"0.000", "10.500", "0.000", "10.500", "0.000"}},
        {"volt end above the limit",
         VoltOut,
         {"FS_OUT=12"},
         {"0.000", "10.500", "0.000", "10.500", "0.000"}},
        {"volt start below zero",
         VoltOut,
         {"IS_OUT=-1"},
         {"0.000", "10.500", "0.000", "10.500", "0.000"}},
        {"start above the end is kept",
         VoltOut,
         {"MinimoOUT=3", "FS_OUT=2", "IS_OUT=5"},
         {"5.000", "2.000", "2.000", "10.500", "0.000"}},
        {"ma upper clip above the limit",
         MilliAmpere,
         {"IS_OUT=4", "FS_OUT=20", "MassimoOUT=25"},
         {"4.000", "20.000", "0.000", "21.000", "0.000"}},
        {"ma upper clip below the start",
         MilliAmpere,
         {"IS_OUT=4", "MassimoOUT=3"},
         {"4.000", "10.500", "0.000", "4.000", "0.000"}},
        {"ma fault above",
         MilliAmpere,
         {"ValoreFAULT=22"},
         {"0.000", "10.500", "0.000", "10.500", "21.000"}},
        {"ma fault below",
         MilliAmpere,
         {"ValoreFAULT=-3.5"},
         {"0.000", "10.500", "0.000", "10.500", "0.000"}},
        {"volt lower clip over the upper wins",
         VoltOut,
         {"MassimoOUT=5", "MinimoOUT=9"},
         {"0.000", "10.500", "9.000", "9.000", "0.000"}},
        {"volt upper clip under the lower wins",
         VoltOut,
         {"MinimoOUT=5", "MassimoOUT=4"},
         {"0.000", "10.500", "4.000", "4.000", "0.000"}},
        {"rounds to three decimals",
         VoltOut,
         {"ValoreFAULT=1.2345"},
         {"0.000", "10.500", "0.000", "10.500", "1.235"}},
    };
    for (const QLocale& locale : {Italian, English})
        for (const auto& row : rows)
            QTest::addRow("%s %s", tag(locale), row.name)
                << locale << row.mode << row.steps << row.shown;
}

void tst_ConfigurationEditor::outputValues()
{
    QFETCH(QLocale, locale);
    QFETCH(int, mode);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, shown);
    Editing e(locale);
    e.editor.Choose("ModoUscita", mode);
    e.enterAll(steps);
    QCOMPARE(e.texts(OutputBoxes), localised(shown));
    const ModuleConfiguration& value = e.document.Edited();
    QCOMPARE((QList<double>{value.outputScaleStart, value.outputScaleEnd, value.outputMinimum,
                            value.outputMaximum, value.faultValue}),
             (QList<double>{shown[0].toDouble(), shown[1].toDouble(), shown[2].toDouble(),
                            shown[3].toDouble(), shown[4].toDouble()}));
}

void tst_ConfigurationEditor::spanWarnings_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("steps");
    // The scale's warning, the clip limits' warning.
    QTest::addColumn<QList<bool>>("shown");
    // The scale warning turns on for a volt span under 0.500, a negative span included; the clip
    // warning turns on for a clip span of 0.900 mA but not 1.000 mA.
    QTest::newRow("volt scale 0.400") << int(VoltOut) << QStringList{"FS_OUT=0.4"}
                                      << QList<bool>{true, false};
    QTest::newRow("volt scale 0.499") << int(VoltOut) << QStringList{"FS_OUT=0.499"}
                                      << QList<bool>{true, false};
    QTest::newRow("volt scale 0.500") << int(VoltOut) << QStringList{"FS_OUT=0.5"}
                                      << QList<bool>{false, false};
    // 4.1 − 3.6 in binary floating point comes out just under 0.5, yet no warning is expected, as
    // for 0.500 typed directly.
    QTest::newRow("volt scale 0.500 between decimals")
        << int(VoltOut) << QStringList{"FS_OUT=4.1", "IS_OUT=3.6"} << QList<bool>{false, false};
    QTest::newRow("volt start above the end")
        << int(VoltOut) << QStringList{"FS_OUT=2", "IS_OUT=2.3"} << QList<bool>{true, false};
    QTest::newRow("ma clip 0.900") << int(MilliAmpere)
                                   << QStringList{"MinimoOUT=4", "MassimoOUT=4.9"}
                                   << QList<bool>{false, true};
    QTest::newRow("ma clip 1.000") << int(MilliAmpere)
                                   << QStringList{"MinimoOUT=4", "MassimoOUT=5"}
                                   << QList<bool>{false, false};
    // Both spans are narrow here: the scale spans 0.5 mA and the clip limits 0.2 mA.
    QTest::newRow("ma both") << int(MilliAmpere)
                             << QStringList{"FS_OUT=4.5", "IS_OUT=4", "MassimoOUT=4.2",
                                            "MinimoOUT=4"}
                             << QList<bool>{true, true};
}

void tst_ConfigurationEditor::spanWarnings()
{
    QFETCH(int, mode);
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, shown);
    Editing e;
    e.editor.Choose("ModoUscita", mode);
    e.enterAll(steps);
    QCOMPARE((QList<bool>{e.editor.View().narrowScale, e.editor.View().narrowClip}), shown);
}

// A box that holds no number keeps its text as a draft: its field keeps its last
// value, its caption turns red once the rules run, and the project is modified
// until the box holds a number again.
void tst_ConfigurationEditor::draftKeepsTheValue()
{
    Editing e;
    e.enter("MinimoIN", "-5");
    // Entering a number marks the project; MarkSaved then makes -5 the saved value.
    QVERIFY(e.document.IsProjectModified());
    e.document.MarkSaved();
    QVERIFY(!e.document.IsProjectModified());

    // Typed without leaving, "-" is no number, so the box keeps it as the draft and the field
    // stays at -5.
    e.editor.Type("MinimoIN", "-");
    QCOMPARE(e.texts({"MinimoIN"}), QStringList{"-"});
    QCOMPARE(e.document.Edited().inputScaleStart, -5.0);
    QCOMPARE(e.document.Draft(), QStringLiteral("MinimoIN"));
    QCOMPARE(e.editor.FirstDraft(), QStringLiteral("MinimoIN"));
    QVERIFY(e.document.IsProjectModified());

    // Another type runs the rules over the other boxes, here MassimoIN, while the draft keeps its
    // text and its caption reads false.
    e.editor.Choose("TipoIngresso", TcJ);
    QCOMPARE(e.texts({"MinimoIN", "MassimoIN"}), QStringList({"-", "20.000"}));
    QCOMPARE(e.editor.View().numberCaptions.value("MinimoIN"), false);
    QCOMPARE(e.editor.View().inputUnit, QStringLiteral("°C"));

    e.editor.Choose("TipoIngresso", Volt);
    // Entering -5 again ends the draft, and since -5 is the saved value the project reads as
    // unmodified.
    e.enter("MinimoIN", "-5");
    QCOMPARE(e.editor.View().numberCaptions.value("MinimoIN"), true);
    QCOMPARE(e.texts({"MinimoIN"}), QStringList{"-5.000"});
    QVERIFY(e.document.Draft().isEmpty());
    QVERIFY(!e.document.IsProjectModified());
}

void tst_ConfigurationEditor::nonNumberClipOrFault_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("upper clip") << "MassimoOUT";
    QTest::newRow("lower clip") << "MinimoOUT";
    QTest::newRow("FAULT") << "ValoreFAULT";
}

void tst_ConfigurationEditor::nonNumberClipOrFault()
{
    QFETCH(QString, key);
    Editing e;
    e.editor.Type(key, "x");
    // FS_OUT is typed without leaving; the mode change below formats it.
    e.editor.Type("FS_OUT", "12");
    const QStringList before = e.texts(OutputBoxes);

    e.editor.Choose("ModoUscita", MilliAmpere);

    // The scale and units follow the mode; the clip limits and FAULT stay.
    QCOMPARE(e.texts({"FS_OUT"}), QStringList{"12.000"});
    QCOMPARE(e.editor.View().outputUnit, QStringLiteral("mA"));
    QCOMPARE(e.texts(OutputBoxes).mid(2), before.mid(2));
    QCOMPARE(e.editor.View().numberCaptions.value(key), false);

    e.enter(key, "1");
    QCOMPARE(e.editor.View().numberCaptions.value(key), true);
    QCOMPARE(e.texts({key}), QStringList{"1.000"});
}

// Every field the user edits marks the project, and undoing the edit clears the
// mark: lists, check boxes and boxes alike.
void tst_ConfigurationEditor::everyFieldMarksTheProject_data()
{
    QTest::addColumn<QString>("key");
    // One row for every key of the editor's own lists of choices and boxes.
    for (const QString& key : ConfigurationEditor::Choices())
        QTest::newRow(qPrintable(key)) << key;
    for (const QString& key : ConfigurationEditor::Boxes())
        QTest::newRow(qPrintable(key)) << key;
}

void tst_ConfigurationEditor::everyFieldMarksTheProject()
{
    QFETCH(QString, key);
    Editing e;
    // NTC comes first, so R25 and B hold values too; MarkSaved then makes this state the
    // unmodified one.
    e.editor.Choose("TipoIngresso", Ntc);
    e.document.MarkSaved();
    QSignalSpy marks(&e.document, &ProjectDocument::modifiedChanged);
    if (ConfigurationEditor::Choices().contains(key)) {
        const int before = e.editor.Choice(key);
        // Another type of the same notation, whose rules leave the scale as it is.
        e.editor.Choose(key, key == QLatin1String("TipoIngresso") ? Pt100 : before == 1 ? 0 : 1);
        QVERIFY(e.document.IsProjectModified());
        e.editor.Choose(key, before);
    } else {
        const QString before = e.editor.View().texts.value(key);
        e.editor.Type(key, "12");
        QVERIFY(e.document.IsProjectModified());
        // Typing back the earlier text, without leaving, restores the saved state.
        e.editor.Type(key, before);
    }
    QVERIFY(!e.document.IsProjectModified());
    // The mark changes exactly twice: on with the edit and off with its undoing.
    QCOMPARE(marks.count(), 2);
}

// Starting, a new project and an opened one hold no change of the user's,
// whatever the rules did to show them; showing a value as an edit does.
void tst_ConfigurationEditor::replacedProjectIsNotModified()
{
    Editing e;
    QVERIFY(!e.document.IsProjectModified());
    ModuleConfiguration opened;
    opened.inputType = Ntc;
    opened.inputScaleEnd = 9999; // beyond the type's limits
    opened.outputMinimum = 11;
    // Opening applies the type's rules: the scale end 9999 is cut to NTC's highest 300 and R25
    // takes 1000, yet the project stays unmodified.
    e.editor.Open(opened);
    QVERIFY(!e.document.IsProjectModified());
    QCOMPARE(e.document.Edited().r25, std::optional<double>(1000));
    QCOMPARE(e.document.Edited().inputScaleEnd, 300.0);

    e.enter("SogliaAllarme", "3");
    QVERIFY(e.document.IsProjectModified());
    e.editor.Choose("Risoluzione", 1);
    // New drops the alarm edit but keeps the resolution chosen, so the result equals a default
    // configuration with resolution 1.
    e.editor.New();
    QVERIFY(!e.document.IsProjectModified());
    ModuleConfiguration fresh;
    fresh.resolution = 1;
    QCOMPARE(e.document.Edited(), fresh);

    // Show puts the same values in as an edit, which marks the project.
    e.editor.Show(opened);
    QVERIFY(e.document.IsProjectModified());
}

// A download's blocks: the module's own values do not mark the project; the
// configuration block shows the module's fields, and an input type that changes
// takes up R25 and B.
void tst_ConfigurationEditor::downloadBlock()
{
    Editing e;
    ModuleConfiguration read;
    read.firmware = QStringLiteral("3.00");
    read.offset = 40;
    read.dipSwitches = 0x0A5;
    // The firmware, offset and switch blocks take the module's own values without marking the
    // project.
    for (int step : {RegisterMap::FirmwareStep, RegisterMap::OffsetStep, RegisterMap::SwitchStep})
        e.editor.TakeBlock(step, read);
    QCOMPARE(e.document.Edited().firmware, read.firmware);
    QCOMPARE(e.document.Edited().offset, read.offset);
    QCOMPARE(e.document.Edited().dipSwitches, 0x0A5);
    QVERIFY(!e.document.IsProjectModified());

    read.inputType = Ntc;
    read.inputScaleEnd = 150.5;
    read.alarmTrip = 12.25;
    read.tripDelay = 7;
    read.alarmLevel = 1;
    read.rejectionOn = 0;
    e.editor.TakeBlock(RegisterMap::ConfigurationStep, read);
    // The alarm trip 12.25 shows with one decimal as 12.3, and the type's change to NTC gives R25
    // its 1000.
    QCOMPARE(e.texts({"MassimoIN", "SogliaAllarme", "ScattoAllarme", "R25"}),
             QStringList({"150.5", "12.3", "7", "1000"}));
    QCOMPARE(e.document.Edited().alarmLevel, 1);
    QVERIFY(!e.editor.View().rejectionEnabled);
    // Unlike the first three blocks, the configuration block leaves the project marked as
    // modified.
    QVERIFY(e.document.IsProjectModified());

    read.r25 = 2500;
    read.b = 3950;
    // The thermistor block then replaces the 1000 with the module's values.
    e.editor.TakeBlock(RegisterMap::ThermistorStep, read);
    QCOMPARE(e.texts({"R25", "ParB"}), QStringList({"2500", "3950"}));
    QCOMPARE(e.document.Edited().b, std::optional<double>(3950));
}

// Whichever way text comes in, typed or opened, a box holds no control
// character.
void tst_ConfigurationEditor::singleLineText()
{
    Editing e;
    e.editor.Type("Descrizione", "Forno\n3\t");
    // Each control character, newline and tab alike, shows as a blank.
    QCOMPARE(e.texts({"Descrizione"}), QStringList{"Forno 3 "});
    // The value holds what a project file gives back: no blank at the end.
    QCOMPARE(e.document.Edited().description, QStringLiteral("Forno 3"));
    ModuleConfiguration opened;
    opened.description = QStringLiteral("Riga\runo\x07");
    e.editor.Open(opened);
    // An opened text is cleaned the same way: the carriage return and the bell character become
    // blanks, and the stored value loses the blank at its end.
    QCOMPARE(e.texts({"Descrizione"}), QStringList{"Riga uno "});
    QCOMPARE(e.document.Edited().description, QStringLiteral("Riga uno"));
}

QTEST_GUILESS_MAIN(tst_ConfigurationEditor)
#include "tst_configurationeditor.moc"
