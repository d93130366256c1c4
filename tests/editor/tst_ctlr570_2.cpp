/*
 * Exercises the ctlR570_2 editor as a technician meets it: the entries its lists hold and select
 * after Init, its captions in Italian and English, the hidden, disabled and coloured controls at
 * start-up, readability under a dark palette, layout inside frames, and what Nuovo resets. Most
 * slots build it through RulesEditor with a locale and an optional language. They reach controls
 * by object name with findChild and read the edited configuration from the document.
 * initShowsTheStartEntries instead builds the editor on a ProgramSide host and calls Init itself.
 * The wires code is read back through ConfigurationFields, as it would be stored.
 */
#include "editor/IndicatorDot.h"
#include "editor/ctlDIP_Integer.h"
#include "editor/ctlR570_2.h"
#include "model/ConfigurationFields.h"
#include "support/RulesEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

const QLocale BritishLocale{QLocale::English, QLocale::UnitedKingdom};

class tst_CtlR570_2 : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before every slot, so a slot that changes the default locale does not
    // carry it into the next.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void listsAfterInit();
    void initShowsTheStartEntries();
    void captions_data();
    void captions();
    void startUpState();
    void frameCaptionColours();
    void coloursReadableOnADarkPalette();
    void dipDividerBelowTheFrameCaption_data();
    void dipDividerBelowTheFrameCaption();
    void everyControlInsideItsFrame();
    void nuovoKeepsResolution();
    void nuovoWritesTheLocalesSeparator();
    void wiresCodeFollowsTheList();
};

void tst_CtlR570_2::listsAfterInit()
{
    RulesEditor e(BritishLocale);
    // These are the editor's nine choice lists, in the order of the expected texts and counts
    // below.
    const QList<QComboBox*> lists = {
        e->findChild<QComboBox*>("cmbTipo"),       e->findChild<QComboBox*>("cmbFili"),
        e->findChild<QComboBox*>("cmbModo"),       e->findChild<QComboBox*>("cmbFiltro"),
        e->findChild<QComboBox*>("cmbReiezione"),  e->findChild<QComboBox*>("cmbTipoAll1"),
        e->findChild<QComboBox*>("cmbTipoAll2"),   e->findChild<QComboBox*>("cmbRele"),
        e->findChild<QComboBox*>("cmbRisoluzione")};
    QStringList shown;
    QList<int> counts;
    for (QComboBox* list : lists) {
        shown << list->currentText();
        counts << list->count();
        QVERIFY(!list->isEditable());
    }
    QCOMPARE(shown, QStringList({"Volt", "3", "Volt", "EXCLUDED", "50 Hz", "low", "not retain",
                                 "Relay OFF", "16"}));
    // 19 is InputTypeCount and 8 is the excluded entry plus the seven filter times. The resolution
    // list opens on index 3, "16".
    QCOMPARE(counts, QList<int>({19, 2, 2, 8, 2, 2, 2, 2, 4}));
    QCOMPARE(e->findChild<QComboBox*>("cmbTipo")->itemText(15), QStringLiteral("Potentiometer"));
    QCOMPARE(e->findChild<QComboBox*>("cmbRisoluzione")->currentIndex(), 3);
}

// Init shows the start-up entries once every list is filled: the lists show
// the document's value, which the project holds as unmodified.
void tst_CtlR570_2::initShowsTheStartEntries()
{
    ProgramSide side(1);
    ctlR570_2 editor(side.host);
    editor.show();
    // Before Init the type list has no selection.
    QCOMPARE(editor.findChild<QComboBox*>("cmbTipo")->currentIndex(), -1);

    editor.Init();

    const ModuleConfiguration& value = side.document.Edited();
    // After Init, each list's index equals the matching field of the edited configuration, and
    // those fields start at 0, 0 and 3.
    QCOMPARE((QList<int>{editor.findChild<QComboBox*>("cmbTipo")->currentIndex(),
                         editor.findChild<QComboBox*>("cmbModo")->currentIndex(),
                         editor.findChild<QComboBox*>("cmbRisoluzione")->currentIndex()}),
             (QList<int>{value.inputType, value.outputMode, value.resolution}));
    QCOMPARE((QList<int>{value.inputType, value.outputMode, value.resolution}),
             (QList<int>{0, 0, 3}));
    // Filling the lists must not mark the project as modified.
    QVERIFY(!side.document.IsProjectModified());
}

void tst_CtlR570_2::captions_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Each row gives an object name with its Italian and English captions and is added once per
    // language (0 and 1). The comparison is exact, so the spaces padding some frame captions
    // matter.
    const struct {
        const char* name;
        const char* italian;
        const char* english;
    } rows[] = {
        {"gbR570UNI2", "R570UNI2", "R570UNI2"},
        {"gbIN", " INGRESSO ", " INPUT "},
        {"gbOUT", " USCITA ", " OUTPUT "},
        {"gbAllarmi", " ALLARME ", " ALARM "},
        {"gbTest", " TEST ", " TEST "},
        {"gbDIPsw", " STATO DIP SWITCH ", " DIP SWITCHES STATUS "},
        {"lblVersFirmware", "Vers. Firmware:", "Firmware Vers.:"},
        {"lblcbTipo", "Tipo d'ingresso:", "Input type:"},
        {"lblMinIN", "Minimo Ingresso:", "Min Value:"},
        {"lblRisoluzione", "Ris. di conversione: ", "ADC Resol.:"},
        {"lblR25", "R @ 25°C:", "R @ 25°C:"},
        {"lblMaxOUT", "Limite massimo:", "Clipped Max:"},
        {"lblFault", "Valore FAULT: ", "FAULT Output value: "},
        {"lblSoglia", "Valore di scatto: ", "Alarm ON value:"},
        {"lblIsteresi", "Valore di rientro: ", "Alarm OFF value:"},
        {"lblRele", "Azione di FAULT:", "FAULT alarm action:"},
        {"chkLinearizzazione", "Estr. radice:", "Root:"},
        {"lblMisura", "Valore misurato: ", "Measured value:"},
        {"btnSetFault", "COMMUTA RELÈ", "SWITCH RELAY"},
        {"btnTestON", "AVVIA TEST", "START TEST"},
        {"btnManOut", "MANUALE", "MAN OUT"},
        {"lblSW1", "SW1", "SW1"},
        {"lblBit", "bit", "bit"},
    };
    for (const auto& row : rows) {
        QTest::addRow("it %s", row.name) << 0 << row.name << QString::fromUtf8(row.italian);
        QTest::addRow("en %s", row.name) << 1 << row.name << QString::fromUtf8(row.english);
    }
}

void tst_CtlR570_2::captions()
{
    QFETCH(int, language);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    RulesEditor e(BritishLocale, language);
    QWidget* control = e->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QString shown;
    // The caption is read as a frame title, label text or button text. A control of any other type
    // leaves it empty and fails unless the expected caption is empty.
    if (auto* frame = qobject_cast<QGroupBox*>(control))
        shown = frame->title();
    else if (auto* label = qobject_cast<QLabel*>(control))
        shown = label->text();
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        shown = button->text();
    QCOMPARE(shown, caption);
}

// What the technician sees before any edit: warnings and module-only values
// hidden, thermistor rows disabled, test mode off.
void tst_CtlR570_2::startUpState()
{
    RulesEditor e(BritishLocale);
    QVERIFY(!e->IsInTestMode());
    QCOMPARE(e->NumeroDipSwitches(), 12);
    for (QWidget* hidden : {static_cast<QWidget*>(e->findChild<IndicatorDot*>("shWarnMaxMinRange")),
                            static_cast<QWidget*>(e->findChild<IndicatorDot*>("shWarnMaxMin")),
                            static_cast<QWidget*>(e->findChild<IndicatorDot*>("shWarning")),
                            static_cast<QWidget*>(e->findChild<QLabel*>("lblWarning")),
                            static_cast<QWidget*>(e->findChild<QLabel*>("lblOffset")),
                            static_cast<QWidget*>(e->findChild<QLabel*>("lblOffsetOut")),
                            static_cast<QWidget*>(e->findChild<QPushButton*>("btnSetOut")),
                            static_cast<QWidget*>(e->findChild<QPushButton*>("btnSetFault")),
                            static_cast<QWidget*>(e->findChild<QLabel*>("lblMessConfig"))})
        QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
    // The start type is Volt, which has no thermistor extras, so the R25 and B rows are disabled.
    // With test mode off, only START TEST can be pressed.
    for (QWidget* disabled : {static_cast<QWidget*>(e->findChild<QLabel*>("lblR25")),
                              static_cast<QWidget*>(e->findChild<QLineEdit*>("txtR25")),
                              static_cast<QWidget*>(e->findChild<QLabel*>("lblOhm")),
                              static_cast<QWidget*>(e->findChild<QLabel*>("lblParB")),
                              static_cast<QWidget*>(e->findChild<QLineEdit*>("txtParB")),
                              static_cast<QWidget*>(e->findChild<QPushButton*>("btnTestOFF")),
                              static_cast<QWidget*>(e->findChild<QPushButton*>("btnManOut"))})
        QVERIFY2(!disabled->isEnabled(), qPrintable(disabled->objectName()));
    QVERIFY(e->findChild<QPushButton*>("btnTestON")->isEnabled());
    QVERIFY(e->findChild<QCheckBox*>("chkReiezione")->isChecked());
    QVERIFY(!e->findChild<QCheckBox*>("chkLinearizzazione")->isChecked());
    QVERIFY(!e->findChild<QTimer*>("tmrTestMode")->isActive());
    // The test-mode timer has an 800 ms period and stays stopped until test mode begins.
    QCOMPARE(e->findChild<QTimer*>("tmrTestMode")->interval(), 800);
    QCOMPARE(e->findChild<IndicatorDot*>("shUnderflow")->Colour(), QColor(128, 128, 128));
    QCOMPARE(e->findChild<IndicatorDot*>("shWarning")->Colour(), QColor(255, 0, 0));
    QCOMPARE(e->findChild<QLabel*>("lblWarning")->text(),
             QStringLiteral(
                 "WARNING! Difference between Max and Min Value too small! Module may not work "
                 "properly!"));
    QCOMPARE(e->findChild<QLabel*>("lblWarning")->palette().color(QPalette::WindowText),
             QColor(192, 0, 0));
    QCOMPARE(e->findChild<QLabel*>("lblMessConfig")->palette().color(QPalette::WindowText),
             QColor(192, 0, 0));
    // Only the horizontal alignment bits are compared, so vertical flags cannot change the result.
    QCOMPARE(e->findChild<QLineEdit*>("txtMinINModulo")->alignment() & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(e->findChild<ctlDIP_Integer*>("DipSwitches")->Stato(), 0);
}

// A frame's caption colour stays on its caption: the rows inside keep the
// ordinary text colour.
void tst_CtlR570_2::frameCaptionColours()
{
    RulesEditor e(BritishLocale);
    // The application palette's text colour is the reference for rows that carry no colour of
    // their own.
    const QColor text = QGuiApplication::palette().color(QPalette::WindowText);
    const auto captionColour = [](QWidget* w) { return w->palette().color(QPalette::WindowText); };
    QCOMPARE(captionColour(e->findChild<QGroupBox*>("gbR570UNI2")), QColor(0, 0, 255));
    QCOMPARE(captionColour(e->findChild<QGroupBox*>("gbIN")), QColor(255, 0, 0));
    QCOMPARE(captionColour(e->findChild<QGroupBox*>("gbOUT")), QColor(0, 192, 0));
    QCOMPARE(captionColour(e->findChild<QGroupBox*>("gbAllarmi")), QColor(0, 192, 192));
    QCOMPARE(captionColour(e->findChild<QGroupBox*>("gbTest")), text);
    QCOMPARE(captionColour(e->findChild<QGroupBox*>("gbDIPsw")), QColor(255, 0, 255));
    // The frames' coloured captions must not spread to the labels and check boxes inside them.
    for (QWidget* row : {static_cast<QWidget*>(e->findChild<QLabel*>("lblVersFirmware")),
                         static_cast<QWidget*>(e->findChild<QCheckBox*>("chkLinearizzazione")),
                         static_cast<QWidget*>(e->findChild<QLabel*>("lblcbTipo")),
                         static_cast<QWidget*>(e->findChild<QLabel*>("lblUnita1")),
                         static_cast<QWidget*>(e->findChild<QLabel*>("lblFiltro")),
                         static_cast<QWidget*>(e->findChild<QLabel*>("lblSoglia")),
                         static_cast<QWidget*>(e->findChild<QLabel*>("lblSW1")),
                         static_cast<QWidget*>(e->findChild<QCheckBox*>("chkReiezione"))})
        QCOMPARE(captionColour(row), text);
    QVERIFY(e->findChild<QGroupBox*>("gbR570UNI2")->font().bold());
    QVERIFY(e->findChild<QLabel*>("lblcbTipo")->font().bold());
    QVERIFY(!e->findChild<QLineEdit*>("txtMinINModulo")->font().bold());
    // Boxes and the warning use fixed point sizes, and only the frame and row captions are bold.
    QCOMPARE(e->findChild<QLineEdit*>("txtMinINModulo")->font().pointSizeF(), 9.75);
    QCOMPARE(e->findChild<QLabel*>("lblWarning")->font().pointSizeF(), 8.25);
}

namespace {

// The web's contrast ratio of two colours, from their relative luminance.
double contrastRatio(const QColor& a, const QColor& b)
{
    // Each sRGB channel is linearised and the three are weighted into a luminance from 0 to 1.
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter luminance plus 0.05 over the darker plus 0.05 runs from 1 to 21. For example,
    // white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// A dark desktop theme: every caption, the frames' coloured ones and the
// warnings included, stands out from the dark background.
void tst_CtlR570_2::coloursReadableOnADarkPalette()
{
    // The light palette is kept so it can be restored before the verdict. QVERIFY2 returns on
    // failure, and restoring after it would leave the dark palette for later slots.
    const QPalette light = QGuiApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    QApplication::setPalette(dark);
    QStringList unreadable;
    {
        // The editor lives in an inner block so it is destroyed before the palette is restored.
        RulesEditor e(BritishLocale);
        // A caption marked as not holding a number, and the test frame's blink.
        e.type(e->findChild<QLineEdit*>("txtMaxINModulo"), QStringLiteral("abc"));
        for (QWidget* w : e->findChildren<QWidget*>()) {
            // Line1 counts as text because its drawn colour is its WindowText colour.
            const bool text = qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w) ||
                              qobject_cast<QCheckBox*>(w) || w == e->findChild<QFrame*>("Line1");
            const QColor shown = w->palette().color(QPalette::WindowText);
            // A contrast of 4.5 against the dark window colour is the least accepted for each
            // caption.
            if (text && contrastRatio(shown, dark.color(QPalette::Window)) < 4.5)
                unreadable << w->objectName() + ' ' + shown.name();
        }
        // Captions in the design's black take the theme's text colour, not a
        // grey that reads as disabled (some of their boxes are editable).
        for (const char* name :
             {"lblMinRangeOut", "lblMaxRangeOut", "lblMinOUT", "lblMaxOUT", "lblFault"}) {
            const QColor shown = e->findChild<QLabel*>(name)->palette().color(QPalette::WindowText);
            if (shown != dark.color(QPalette::WindowText))
                unreadable << QString::fromLatin1(name) + " grey " + shown.name();
        }
    }
    QApplication::setPalette(light);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(", ")));
}

void tst_CtlR570_2::dipDividerBelowTheFrameCaption_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("Italian") << 0;
    QTest::newRow("English") << 1;
    QTest::newRow("German") << 2;
    QTest::newRow("French") << 3;
}

// The line between SW1 and SW2 keeps clear of the frame's caption, however long.
void tst_CtlR570_2::dipDividerBelowTheFrameCaption()
{
    QFETCH(int, language);
    RulesEditor e(BritishLocale, language);
    QGroupBox* frame = e->findChild<QGroupBox*>("gbDIPsw");
    // The style option is built as for painting the frame, so the style reports where it would
    // draw the caption. That place depends on the style and on the title's length, hence the four
    // languages.
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect caption = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, frame);
    // An empty caption rectangle would make the intersection check pass without testing anything.
    QVERIFY(!caption.isEmpty());
    QVERIFY2(!caption.intersects(e->findChild<QFrame*>("Line1")->geometry()),
             qPrintable(QStringLiteral("caption %1,%2 %3x%4, line at y %5")
                            .arg(caption.x())
                            .arg(caption.y())
                            .arg(caption.width())
                            .arg(caption.height())
                            .arg(e->findChild<QFrame*>("Line1")->y())));
    // It still parts the switches: down to the SW1 and SW2 labels.
    QVERIFY(e->findChild<QFrame*>("Line1")->geometry().bottom() >=
            e->findChild<ctlDIP_Integer*>("DipSwitches")->geometry().bottom());
}

// At 96 dpi a control sits at its twips divided by 15.
// Nothing of a frame may hang over its edge, where it would be cut off.
void tst_CtlR570_2::everyControlInsideItsFrame()
{
    RulesEditor e(BritishLocale);
    for (QGroupBox* frame : e->findChildren<QGroupBox*>()) {
        // Only direct children are checked, since their geometry is in the frame's own
        // coordinates, as is the frame's rect.
        for (QWidget* w : frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            QVERIFY2(frame->rect().contains(w->geometry()),
                     qPrintable(w->objectName() + " outside " + frame->objectName()));
        }
    }
}

void tst_CtlR570_2::nuovoKeepsResolution()
{
    RulesEditor e(BritishLocale);
    // Every list is moved off its first entry and the boxes, check boxes and switches are changed,
    // so Nuovo has something to reset.
    for (QComboBox* list :
         {e->findChild<QComboBox*>("cmbTipo"), e->findChild<QComboBox*>("cmbFili"),
          e->findChild<QComboBox*>("cmbModo"), e->findChild<QComboBox*>("cmbFiltro"),
          e->findChild<QComboBox*>("cmbReiezione"), e->findChild<QComboBox*>("cmbTipoAll1"),
          e->findChild<QComboBox*>("cmbTipoAll2"), e->findChild<QComboBox*>("cmbRele")})
        list->setCurrentIndex(1);
    e->findChild<QComboBox*>("cmbRisoluzione")->setCurrentIndex(1);
    e->findChild<QLineEdit*>("txtDescrizione")->setText("Pump 3");
    e->findChild<QLineEdit*>("txtSoglia")->setText("12.5");
    e->findChild<QLineEdit*>("txtOUT")->setText("4");
    e->findChild<QCheckBox*>("chkReiezione")->setChecked(false);
    e->findChild<QCheckBox*>("chkLinearizzazione")->setChecked(true);
    e->findChild<QLabel*>("lblValoreMis")->setText("7.000");
    e->ShowDipSwitches(0x0FC);
    QVERIFY(e.document().IsProjectModified());

    e->Nuovo();

    // A new project holds no change of the user's.
    QVERIFY(!e.document().IsProjectModified());
    // Nuovo keeps the chosen resolution, index 1, which shows as "14", while every other list goes
    // back to its first entry.
    QCOMPARE(e->findChild<QComboBox*>("cmbRisoluzione")->currentText(), QStringLiteral("14"));
    for (QComboBox* list :
         {e->findChild<QComboBox*>("cmbTipo"), e->findChild<QComboBox*>("cmbFili"),
          e->findChild<QComboBox*>("cmbModo"), e->findChild<QComboBox*>("cmbFiltro"),
          e->findChild<QComboBox*>("cmbReiezione"), e->findChild<QComboBox*>("cmbTipoAll1"),
          e->findChild<QComboBox*>("cmbTipoAll2"), e->findChild<QComboBox*>("cmbRele")})
        QVERIFY2(list->currentIndex() == 0, qPrintable(list->objectName()));
    QCOMPARE(e->findChild<QLineEdit*>("txtDescrizione")->text(), QString());
    // These are the Volt type's limits, since Volt is the first type that Nuovo selects.
    QCOMPARE(e->findChild<QLineEdit*>("txtMinINModulo")->text(), QStringLiteral("-20.000"));
    QCOMPARE(e->findChild<QLineEdit*>("txtMaxINModulo")->text(), QStringLiteral("20.000"));
    QCOMPARE(e->findChild<QLineEdit*>("txtMinRangeOUTModulo")->text(), QStringLiteral("0.000"));
    QCOMPARE(e->findChild<QLineEdit*>("txtMaxRangeOUTModulo")->text(), QStringLiteral("10.500"));
    QCOMPARE(e->findChild<QLineEdit*>("txtMinOUTModulo")->text(), QStringLiteral("0.000"));
    QCOMPARE(e->findChild<QLineEdit*>("txtMaxOUTModulo")->text(), QStringLiteral("10.500"));
    for (QLineEdit* zero :
         {e->findChild<QLineEdit*>("txtFault"), e->findChild<QLineEdit*>("txtSoglia"),
          e->findChild<QLineEdit*>("txtIsteresi")})
        QCOMPARE(zero->text(), QStringLiteral("0.000"));
    // These boxes show whole numbers, so their zero has no decimals.
    for (QLineEdit* zero :
         {e->findChild<QLineEdit*>("txtScatto"), e->findChild<QLineEdit*>("txtRientro"),
          e->findChild<QLineEdit*>("txtOUT")})
        QCOMPARE(zero->text(), QStringLiteral("0"));
    QVERIFY(e->findChild<QCheckBox*>("chkReiezione")->isChecked());
    QVERIFY(!e->findChild<QCheckBox*>("chkLinearizzazione")->isChecked());
    QCOMPARE(e->findChild<QLabel*>("lblValoreMis")->text(), QString());
    QCOMPARE(e->findChild<ctlDIP_Integer*>("DipSwitches")->Stato(), 0);
    QVERIFY(e->findChild<QLabel*>("lblMessConfig")->isHidden());
    // The whole configuration is compared, so every field other than the kept resolution must
    // equal a default ModuleConfiguration.
    ModuleConfiguration fresh;
    fresh.resolution = 1;
    QCOMPARE(e.document().Edited(), fresh);
}

// The boxes are read back with the locale's rules, so a new configuration writes
// its numbers with the locale's decimal separator.
void tst_CtlR570_2::nuovoWritesTheLocalesSeparator()
{
    RulesEditor e(ItalianLocale, 0);
    e->Nuovo();
    QCOMPARE(e->findChild<QLineEdit*>("txtMinINModulo")->text(), QStringLiteral("-20,000"));
    QCOMPARE(e->findChild<QLineEdit*>("txtMaxRangeOUTModulo")->text(), QStringLiteral("10,500"));
    bool ok = false;
    // The default locale in force at this point must read the comma back as a decimal point and
    // give 10.5.
    QCOMPARE(QLocale().toDouble(e->findChild<QLineEdit*>("txtMaxOUTModulo")->text(), &ok), 10.5);
    QVERIFY(ok);
}

// The wires code follows the list where the input type has wires to choose,
// and is 0 where it has none; disabling the whole editor changes nothing.
void tst_CtlR570_2::wiresCodeFollowsTheList()
{
    RulesEditor e(BritishLocale);
    e->findChild<QComboBox*>("cmbTipo")->setCurrentIndex(4); // Pt100: the wires list is enabled
    e->findChild<QComboBox*>("cmbFili")->setCurrentIndex(1);
    // The code is read through the "3o4_fili" field of the edited configuration, as it would be
    // stored, not from the list.
    const auto wiresCode = [&e] {
        return ConfigurationFields::Find("3o4_fili")->text(e.document().Edited()).toInt();
    };
    // Index 1 gives code 2, as WiresCode maps it.
    QCOMPARE(wiresCode(), 2);
    QVERIFY(e->findChild<QComboBox*>("cmbFili")->isEnabled());
    // Disabling the outer frame also disables the wires list as a child, yet the stored code must
    // stay 2.
    e->findChild<QGroupBox*>("gbR570UNI2")->setEnabled(false);
    QCOMPARE(wiresCode(), 2);
    e->findChild<QGroupBox*>("gbR570UNI2")->setEnabled(true);
    // Index 7 has no wires, so the list is disabled and the code drops to 0.
    e->findChild<QComboBox*>("cmbTipo")->setCurrentIndex(7); // Tc J: no wires
    QVERIFY(!e->findChild<QComboBox*>("cmbFili")->isEnabled());
    QCOMPARE(wiresCode(), 0);
}

QTEST_MAIN(tst_CtlR570_2)
#include "tst_ctlr570_2.moc"
