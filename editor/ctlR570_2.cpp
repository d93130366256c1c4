/*
 * Builds the module editor as one widget of absolutely placed controls: an outer frame holding the
 * input, output, alarm, test and DIP-switch frames, and to its right a foldable transfer-curve
 * chart. Positions are written in twips and turned into pixels through Placer and TwipsScale.
 * Captions start as numeric text identifiers, which m_host.Localize replaces in Init and again in
 * Relabel. Values live in m_model, taken from the host's document. The constructor builds every
 * frame, then wires fields and test mode, and each public operation here ends in Render.
 */
#include "editor/ctlR570_2.h"

#include "editor/EditorHost.h"

#include "editor/EditorColours.h"
#include "editor/EditorFont.h"
#include "editor/IndicatorDot.h"
#include "editor/TransferChart.h"
#include "editor/ctlDIP_Integer.h"
#include "model/ChoiceTables.h"
#include "model/ModuleConfiguration.h"
#include "model/RegisterMap.h"
#include "utility/IniProfile.h"
#include "utility/TwipsScale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTimer>
#include <QToolButton>

namespace {

// Positions and sizes below are in twips, relative to the containing frame.
constexpr int BoxHeight = 285;
// Lists are 30 twips taller than boxes, so a list row needs more height than a box row.
constexpr int ListHeight = 315;
constexpr int DotSize = 195;

using EditorColours::DarkRed;
using EditorColours::Grey;
using EditorColours::Red;

// Columns of a frame's rows: caption label, value control, unit label.
struct Columns {
    // All six are x positions or widths in twips inside the frame. In WideFrame each column starts
    // 60 twips after the previous one ends: 120 + 2640 + 60 = 2820, and 2820 + 1680 + 60 = 4560.
    int caption;
    int captionWidth;
    int value;
    int valueWidth;
    int unit;
    int unitWidth;
};

// Input and alarm frames (5415 wide), output frame (4935 wide).
constexpr Columns WideFrame{120, 2640, 2820, 1680, 4560, 780};
// The caption column is 600 twips narrower than WideFrame's and leaves 300 twips before the value
// column (2160 to 2460). The output dots use that gap. The unit column ends at 4800, inside the
// 4935-wide frame.
constexpr Columns OutputFrame{120, 2040, 2460, 1560, 4080, 720};

// The palette is default-built and only WindowText is set on it, so the widget keeps inheriting
// its other roles. The colour passes through EditorColours::Readable before it is applied.
void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, EditorColours::Readable(colour));
    widget->setPalette(palette);
}

// Makes the editor's controls at their places. A frame's caption colour would
// reach the controls inside it, so every control with a text keeps its own.
class Placer {
public:
    // The application's text colour is read once, when the Placer is made. That is the colour
    // captions, units and check boxes get, whatever their frame's caption colour is.
    Placer() : m_text(QGuiApplication::palette().color(QPalette::WindowText)) {}

    // Every placement converts the twips rectangle through TwipsScale with the parent widget, so
    // coordinates are always relative to that parent.
    template <typename W>
    W* add(QWidget* parent, const char* name, int x, int y, int width, int height) const
    {
        auto* widget = new W(parent);
        widget->setObjectName(QLatin1String(name));
        widget->setGeometry(TwipsScale::ToPixels(x, y, width, height, parent));
        return widget;
    }

    // The title font is bold 9.75. Controls made through label, box, list, check and button set
    // their own font, so this font does not reach them.
    QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, int x, int y,
                     int width, int height, const QColor& colour) const
    {
        auto* box = add<QGroupBox>(parent, name, x, y, width, height);
        box->setTitle(caption);
        box->setFont(EditorFont(9.75, true));
        setTextColour(box, colour);
        return box;
    }

    QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                  int height, const QFont& font) const
    {
        auto* lbl = add<QLabel>(parent, name, x, y, width, height);
        lbl->setText(text);
        lbl->setFont(font);
        lbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setTextColour(lbl, m_text);
        return lbl;
    }

    QLabel* caption(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                    int height = BoxHeight) const
    {
        return label(parent, name, text, x, y, width, height, EditorFont(9, true));
    }

    // A read-only value: bordered like a box.
    QLabel* value(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                  int height, Qt::Alignment alignment) const
    {
        QLabel* lbl = label(parent, name, text, x, y, width, height, EditorFont(9.75));
        lbl->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        lbl->setAlignment(alignment | Qt::AlignVCenter);
        return lbl;
    }

    // Boxes are right-aligned for numbers. The description box sets its own alignment.
    QLineEdit* box(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                   int height = BoxHeight) const
    {
        auto* edit = add<QLineEdit>(parent, name, x, y, width, height);
        edit->setText(text);
        edit->setFont(EditorFont(9.75));
        edit->setAlignment(Qt::AlignRight);
        return edit;
    }

    // Not editable: only the entries Init puts in the list can be chosen.
    QComboBox* list(QWidget* parent, const char* name, int x, int y, int width) const
    {
        auto* combo = add<QComboBox>(parent, name, x, y, width, ListHeight);
        combo->setEditable(false);
        combo->setFont(EditorFont(9.75));
        return combo;
    }

    QCheckBox* check(QWidget* parent, const char* name, const QString& text, int x, int y,
                     int width, int height) const
    {
        auto* chk = add<QCheckBox>(parent, name, x, y, width, height);
        chk->setText(text);
        chk->setFont(EditorFont(9, true));
        setTextColour(chk, m_text);
        return chk;
    }

    QPushButton* button(QWidget* parent, const char* name, const QString& text, int x, int y,
                        int width, int height) const
    {
        auto* btn = add<QPushButton>(parent, name, x, y, width, height);
        btn->setText(text);
        btn->setFont(EditorFont(9, true));
        return btn;
    }

    // Dots are fixed DotSize squares. The colour is given to IndicatorDot at creation.
    IndicatorDot* dot(QWidget* parent, const char* name, const QColor& colour, int x, int y) const
    {
        auto* shape = new IndicatorDot(colour, parent);
        shape->setObjectName(QLatin1String(name));
        shape->setGeometry(TwipsScale::ToPixels(x, y, DotSize, DotSize, parent));
        return shape;
    }

    // One row: caption, a box, and a unit label when unitName is given.
    // The editing model fills the box and, where it follows the configuration,
    // the unit.
    QLineEdit* boxRow(QWidget* parent, const Columns& c, int y, QLabel** captionLabel,
                      const char* captionName, int textId, QLineEdit** edit, const char* editName,
                      QLabel** unitLabel = nullptr, const char* unitName = nullptr,
                      const QString& unitText = QString()) const
    {
        *captionLabel =
            caption(parent, captionName, QString::number(textId), c.caption, y, c.captionWidth);
        *edit = box(parent, editName, QString(), c.value, y, c.valueWidth);
        // A unit label is made only when unitLabel is given, and unitName must then be given too.
        // Captions get the text identifier as their text, which Localize replaces later.
        if (unitLabel)
            *unitLabel = unit(parent, unitName, unitText, c.unit, y, c.unitWidth, BoxHeight);
        return *edit;
    }

    // A width of 0 means the column's valueWidth. The rejection list passes 1200 to leave room for
    // its check box.
    QComboBox* listRow(QWidget* parent, const Columns& c, int y, QLabel** captionLabel,
                       const char* captionName, int textId, QComboBox** combo,
                       const char* comboName, int width = 0) const
    {
        *captionLabel = caption(parent, captionName, QString::number(textId), c.caption, y,
                                c.captionWidth, ListHeight);
        *combo = list(parent, comboName, c.value, y, width ? width : c.valueWidth);
        return *combo;
    }

    QLabel* unit(QWidget* parent, const char* name, const QString& text, int x, int y, int width,
                 int height) const
    {
        return label(parent, name, text, x, y, width, height, EditorFont(9));
    }

private:
    QColor m_text;
};

} // namespace

ctlR570_2::ctlR570_2(EditorHost& host, QWidget* parent)
    : QWidget(parent), m_host(host), m_model(host.Document())
{
    setFont(EditorFont(9));
    // Frame captions sit on the frame's line, so the rows keep the room the
    // layout gives them under it.
    setStyleSheet(QStringLiteral(
        "QGroupBox { border: 2px groove palette(mid); margin-top: 7px; }"
        "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
        " left: 6px; padding: 0 2px; }"));
    // The size without the chart panel. ShowTransferPanel resizes again to add the panel's width.
    resize(TwipsScale::ToPixels(0, 0, 10605, 9540, this).size());
    // The outer frame must be built first, because every other frame is its child. The chart panel
    // comes last; its fold button sits right of the outer frame.
    BuildOuterFrame();
    BuildInputFrame();
    BuildOutputFrame();
    BuildAlarmFrame();
    BuildTestFrame();
    BuildDipFrame();
    BuildTransferPanel();
    // Over the lower part of the output frame, so made after it.
    const Placer p;
    // It sits at outer-frame coordinates (y 4440), inside the output frame, which spans y 1080 to
    // 5415.
    chkLinearizzazione =
        p.check(gbR570UNI2, "chkLinearizzazione", QStringLiteral("1132"), 5640, 4440, 2535, 240);
    // Right to left puts the box right of its text.
    chkLinearizzazione->setLayoutDirection(Qt::RightToLeft);
    // Wiring happens only after every control exists, and Render runs last so the first view shows
    // the model.
    ConnectFields();
    ConnectTestMode();
    Render();
}

void ctlR570_2::BuildOuterFrame()
{
    const Placer p;
    // The caption is replaced by the host's model name in Init.
    gbR570UNI2 = p.frame(this, "gbR570UNI2", QStringLiteral("R570UNI2"), 0, 0, 10575, 9135,
                         QColor(0, 0, 255));
    lblVersFirmware =
        p.caption(gbR570UNI2, "lblVersFirmware", QStringLiteral("1115"), 180, 300, 2340, 255);
    lblVersFirmwareModulo = p.value(gbR570UNI2, "lblVersFirmwareModulo", QString(), 2640, 240, 1755,
                                    315, Qt::AlignHCenter);
    pb = p.add<QProgressBar>(gbR570UNI2, "pb", 4560, 240, 5835, 315);
    // Only the bar is shown, without a percentage text.
    pb->setTextVisible(false);
    pb->setValue(0);
    lblDescrizione =
        p.caption(gbR570UNI2, "lblDescrizione", QStringLiteral("1114"), 180, 660, 2340, 300);
    txtDescrizione = p.box(gbR570UNI2, "txtDescrizione", QString(), 2640, 660, 7755, 300);
    // Box gives right alignment for numbers; free text reads from the left.
    txtDescrizione->setAlignment(Qt::AlignLeft);
    // The box takes no more characters than a project file keeps (once left, it
    // shows what the file gives back: ConnectFields).
    txtDescrizione->setMaxLength(IniProfile::MaxReadLength);
}

void ctlR570_2::BuildInputFrame()
{
    const Placer p;
    const Columns& c = WideFrame;
    gbIN = p.frame(gbR570UNI2, "gbIN", QStringLiteral("1102"), 60, 1080, 5415, 4815, Red);
    p.listRow(gbIN, c, 360, &lblcbTipo, "lblcbTipo", 1104, &cmbTipo, "cmbTipo");

    // The minimum and maximum here are read-only values, unlike the two box rows below.
    lblMinIN = p.caption(gbIN, "lblMinIN", QStringLiteral("1107"), c.caption, 780, c.captionWidth);
    lblMinRangeModulo = p.value(gbIN, "lblMinRangeModulo", QString(), c.value, 780,
                                c.valueWidth, BoxHeight, Qt::AlignRight);
    lblUnita1 = p.unit(gbIN, "lblUnita1", QString(), c.unit, 780, c.unitWidth, BoxHeight);
    lblMaxIN = p.caption(gbIN, "lblMaxIN", QStringLiteral("1108"), c.caption, 1140, c.captionWidth);
    lblMaxRangeModulo = p.value(gbIN, "lblMaxRangeModulo", QString(), c.value, 1140,
                                c.valueWidth, BoxHeight, Qt::AlignRight);
    lblUnita2 =
        p.unit(gbIN, "lblUnita2", QString(), c.unit, 1140, c.unitWidth, BoxHeight);

    p.boxRow(gbIN, c, 1560, &lblMinRange, "lblMinRange", 1105, &txtMinINModulo, "txtMinINModulo", &lblUnita3, "lblUnita3");
    p.boxRow(gbIN, c, 1980, &lblMaxRange, "lblMaxRange", 1106, &txtMaxINModulo, "txtMaxINModulo", &lblUnita4, "lblUnita4");
    p.listRow(gbIN, c, 2460, &lblFili, "lblFili", 1119, &cmbFili, "cmbFili");
    // The rejection check box sits right of a shorter list.
    p.listRow(gbIN, c, 2940, &lblReiezione, "lblReiezione", 1121, &cmbReiezione, "cmbReiezione",
              1200);
    // x 4140 is 120 twips past the shorter list's end (2820 + 1200 = 4020). y 2970 centres the
    // 255-high box on the 315-high list: 2940 + (315 − 255) / 2.
    chkReiezione = p.check(gbIN, "chkReiezione", QString(), 4140, 2970, 255, 255);
    p.listRow(gbIN, c, 3480, &lblRisoluzione, "lblRisoluzione", 1146, &cmbRisoluzione,
              "cmbRisoluzione");
    lblBit = p.unit(gbIN, "lblBit", QStringLiteral("bit"), c.unit, 3480, c.unitWidth, ListHeight);

    // This unit label has fixed text; the other units start empty.
    p.boxRow(gbIN, c, 3960, &lblR25, "lblR25", 1155, &txtR25, "txtR25",
             &lblOhm, "lblOhm", QStringLiteral("ohm"));
    p.boxRow(gbIN, c, 4320, &lblParB, "lblParB", 1156, &txtParB, "txtParB");
}

void ctlR570_2::BuildOutputFrame()
{
    const Placer p;
    const Columns& c = OutputFrame;
    gbOUT = p.frame(gbR570UNI2, "gbOUT", QStringLiteral("1103"), 5580, 1080, 4935, 4335,
                    QColor(0, 192, 0));
    p.listRow(gbOUT, c, 360, &lblModo, "lblModo", 1109, &cmbModo, "cmbModo");
    p.boxRow(gbOUT, c, 780, &lblMinRangeOut, "lblMinRangeOut", 1123, &txtMinRangeOUTModulo,
             "txtMinRangeOUTModulo", &lblUnita5, "lblUnita5");
    p.boxRow(gbOUT, c, 1080, &lblMaxRangeOut, "lblMaxRangeOut", 1124, &txtMaxRangeOUTModulo,
             "txtMaxRangeOUTModulo", &lblUnita6, "lblUnita6");
    p.boxRow(gbOUT, c, 1500, &lblMinOUT, "lblMinOUT", 1150, &txtMinOUTModulo, "txtMinOUTModulo", &lblUnita7, "lblUnita7");
    p.boxRow(gbOUT, c, 1800, &lblMaxOUT, "lblMaxOUT", 1151, &txtMaxOUTModulo, "txtMaxOUTModulo", &lblUnita8, "lblUnita8");
    lblOffsetOut =
        p.caption(gbOUT, "lblOffsetOut", QStringLiteral("1148"), c.caption, 2160, c.captionWidth);
    lblOffset = p.value(gbOUT, "lblOffset", QString(), c.value, 2160, c.valueWidth, BoxHeight,
                        Qt::AlignRight);
    // Both offset controls start hidden.
    lblOffsetOut->hide();
    lblOffset->hide();
    p.boxRow(gbOUT, c, 2580, &lblFault, "lblFault", 1122, &txtFault, "txtFault", &lblUnita9, "lblUnita9");
    p.listRow(gbOUT, c, 2940, &lblFiltro, "lblFiltro", 1110, &cmbFiltro, "cmbFiltro");
    lblSecFiltro = p.unit(gbOUT, "lblSecFiltro", QStringLiteral("1160"), c.unit, 2940, c.unitWidth,
                          ListHeight);

    // x 2220 puts each 195-twip dot in the gap between the caption column (ends 2160) and the
    // value column (2460). y 960 centres this dot near 1057, where the rows at 780 and 1080 meet;
    // y 1680 does the same for the rows at 1500 and 1800.
    shWarnMaxMinRange = p.dot(gbOUT, "shWarnMaxMinRange", Red, 2220, 960);
    shWarnMaxMin = p.dot(gbOUT, "shWarnMaxMin", Red, 2220, 1680);
    shWarning = p.dot(gbOUT, "shWarning", Red, 120, 3900);
    lblWarning =
        p.label(gbOUT, "lblWarning", QStringLiteral("79"), 360, 3720, 4035, 555, EditorFont(8.25));
    lblWarning->setWordWrap(true);
    setTextColour(lblWarning, DarkRed);
    // All warnings start hidden.
    for (QWidget* warning :
         {static_cast<QWidget*>(shWarnMaxMinRange), static_cast<QWidget*>(shWarnMaxMin),
          static_cast<QWidget*>(shWarning), static_cast<QWidget*>(lblWarning)})
        warning->hide();
}

void ctlR570_2::BuildAlarmFrame()
{
    const Placer p;
    const Columns& c = WideFrame;
    gbAllarmi = p.frame(gbR570UNI2, "gbAllarmi", QStringLiteral("1117"), 60, 6000, 5415, 3075,
                        QColor(0, 192, 192));
    p.boxRow(gbAllarmi, c, 300, &lblSoglia, "lblSoglia", 1125, &txtSoglia, "txtSoglia", &lblUnita10, "lblUnita10");
    p.boxRow(gbAllarmi, c, 660, &lblIsteresi, "lblIsteresi", 1126, &txtIsteresi, "txtIsteresi", &lblUnita11, "lblUnita11");
    // The delay rows take text identifier 1160 as their unit, the same as the filter's unit label.
    p.boxRow(gbAllarmi, c, 1020, &lblScatto, "lblScatto", 1127, &txtScatto, "txtScatto", &lblSecScatto, "lblSecScatto", QStringLiteral("1160"));
    p.boxRow(gbAllarmi, c, 1380, &lblRientro, "lblRientro", 1128, &txtRientro, "txtRientro", &lblSecRientro, "lblSecRientro", QStringLiteral("1160"));
    p.listRow(gbAllarmi, c, 1800, &lblTipoAll1, "lblTipoAll1", 1129, &cmbTipoAll1, "cmbTipoAll1");
    p.listRow(gbAllarmi, c, 2220, &lblTipoAll2, "lblTipoAll2", 1130, &cmbTipoAll2, "cmbTipoAll2");
    p.listRow(gbAllarmi, c, 2640, &lblRele, "lblRele", 1131, &cmbRele, "cmbRele");
}

void ctlR570_2::BuildTestFrame()
{
    const Placer p;
    // Unlike the other frames, this caption uses the application's own text colour.
    gbTest = p.frame(gbR570UNI2, "gbTest", QStringLiteral("1133"), 5580, 5460, 4935, 2175,
                     QGuiApplication::palette().color(QPalette::WindowText));

    // Left: the measured value, the four status dots and the output value.
    lblMisura = p.caption(gbTest, "lblMisura", QStringLiteral("1134"), 120, 300, 1560);
    lblValoreMis =
        p.value(gbTest, "lblValoreMis", QString(), 1740, 300, 1020, BoxHeight, Qt::AlignRight);
    lblUnita12 = p.unit(gbTest, "lblUnita12", QString(), 2820, 300, 480, BoxHeight);
    lblUnderflow = p.caption(gbTest, "lblUnderflow", QStringLiteral("1135"), 120, 660, 1080);
    shUnderflow = p.dot(gbTest, "shUnderflow", Grey, 1260, 705);
    lblOverflow = p.caption(gbTest, "lblOverflow", QStringLiteral("1136"), 1620, 660, 1380);
    shOverflow = p.dot(gbTest, "shOverflow", Grey, 3060, 705);
    lblFaultStato = p.caption(gbTest, "lblFaultStato", QStringLiteral("1137"), 120, 960, 1080);
    shFault = p.dot(gbTest, "shFault", Grey, 1260, 1005);
    lblAllarme = p.caption(gbTest, "lblAllarme", QStringLiteral("1139"), 1620, 960, 1380);
    shAllarme = p.dot(gbTest, "shAllarme", Grey, 3060, 1005);
    lblOut = p.caption(gbTest, "lblOut", QStringLiteral("1138"), 120, 1320, 1560);
    // Starts at "0", the value ClearTestValues also restores.
    txtOUT = p.box(gbTest, "txtOUT", QStringLiteral("0"), 1740, 1320, 1020);
    lblUnita13 = p.unit(gbTest, "lblUnita13", QString(), 2820, 1320, 480, BoxHeight);
    btnSetOut = p.button(gbTest, "btnSetOut", QStringLiteral("S"), 1740, 1710, 360, 330);
    // As wide as the room to the frame's right edge: its caption names what it does.
    btnSetFault = p.button(gbTest, "btnSetFault", QStringLiteral("1147"), 2160, 1710, 2640, 330);
    // The set buttons start hidden.
    btnSetOut->hide();
    btnSetFault->hide();

    // Right: the test commands and the manual-output indicator.
    btnTestON = p.button(gbTest, "btnTestON", QStringLiteral("1157"), 3420, 270, 1380, 375);
    btnTestOFF = p.button(gbTest, "btnTestOFF", QStringLiteral("1158"), 3420, 750, 1380, 375);
    btnManOut = p.button(gbTest, "btnManOut", QStringLiteral("1159"), 3420, 1230, 1080, 375);
    // Only the test-on command is enabled at first.
    btnTestOFF->setEnabled(false);
    btnManOut->setEnabled(false);
    lblManOut = p.add<QLabel>(gbTest, "lblManOut", 4560, 1320, 240, 195);
    lblManOut->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A filled background is needed for the grey Window colour to show inside the box.
    lblManOut->setAutoFillBackground(true);
    QPalette manual = lblManOut->palette();
    manual.setColor(QPalette::Window, Grey);
    lblManOut->setPalette(manual);
    // On the frame's top line, right of its caption; opaque, so the line does
    // not run through the text.
    lblTestModule =
        p.label(gbTest, "lblTestModule", QString(), 900, 0, 3960, 225, EditorFont(8.25));
    lblTestModule->setAutoFillBackground(true);
    setTextColour(lblTestModule, DarkRed);
    lblTestModule->hide();

    // Ticks every 800 ms once started. This only makes the timer; it is not started here.
    tmrTestMode = new QTimer(this);
    tmrTestMode->setObjectName(QStringLiteral("tmrTestMode"));
    tmrTestMode->setInterval(800);
}

void ctlR570_2::BuildDipFrame()
{
    const Placer p;
    gbDIPsw = p.frame(gbR570UNI2, "gbDIPsw", QStringLiteral("1116"), 5580, 7620, 4935, 1455,
                      QColor(255, 0, 255));
    DipSwitches = p.add<ctlDIP_Integer>(gbDIPsw, "DipSwitches", 300, 240, 3855, 495);
    // The row applies the count to its switches when it is shown.
    DipSwitches->setShownCount(NumeroDipSwitches());
    // Between switch 8 (SW1's last) and switch 7 (SW2's first), from below the
    // frame's caption, which in some languages reaches past switch 8.
    Line1 = p.add<QFrame>(gbDIPsw, "Line1", 2220, 180, 15, 720);
    // Polishing first applies the style sheet, so the caption's rectangle is measured with the
    // margin and title placement set there.
    gbDIPsw->ensurePolished();
    QStyleOptionGroupBox caption;
    caption.initFrom(gbDIPsw);
    caption.text = gbDIPsw->title();
    caption.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const int below =
        gbDIPsw->style()
            ->subControlRect(QStyle::CC_GroupBox, &caption, QStyle::SC_GroupBoxLabel, gbDIPsw)
            .bottom() +
        1;
    // Only the top moves down; the bottom stays, since the new height is the old bottom + 1 −
    // below.
    if (Line1->y() < below)
        Line1->setGeometry(Line1->x(), below, Line1->width(),
                           Line1->geometry().bottom() + 1 - below);
    Line1->setFrameStyle(QFrame::VLine | QFrame::Plain);
    Line1->setLineWidth(1);
    // A plain frame line is drawn in WindowText, so this sets the line's colour.
    setTextColour(Line1, Qt::black);
    // Each label sits under its group of eight switches, one on each side of Line1.
    lblSW1 = p.label(gbDIPsw, "lblSW1", QStringLiteral("SW1"), 1560, 720, 600, 255,
                     EditorFont(9.75, true));
    lblSW2 = p.label(gbDIPsw, "lblSW2", QStringLiteral("SW2"), 2940, 720, 600, 255,
                     EditorFont(9.75, true));
    // ShowDipSwitches shows this message; it starts hidden.
    lblMessConfig = p.label(gbDIPsw, "lblMessConfig", QStringLiteral("78"), 60, 1020, 4335, 375,
                            EditorFont(8.25));
    lblMessConfig->setWordWrap(true);
    setTextColour(lblMessConfig, DarkRed);
    lblMessConfig->hide();
}

namespace {

// The transfer curve's panel, in twips: its fold button beside the design's
// area (as wide as the main window shows it), then the chart.
constexpr int DesignWidth = 10635;
constexpr int PanelButtonWidth = 300;
// 10635 + 300 + 30 = 10965: the chart starts 30 twips past the fold button.
constexpr int ChartLeft = DesignWidth + PanelButtonWidth + 30;
constexpr int ChartWidth = 7800;
constexpr int PanelHeight = 9135;
constexpr int CurveText = 3103;

} // namespace

void ctlR570_2::BuildTransferPanel()
{
    const Placer p;
    btnTransferPanel =
        p.add<QToolButton>(this, "btnTransferPanel", DesignWidth, 60, PanelButtonWidth, 9075);
    btnTransferPanel->setCheckable(true);
    btnTransferPanel->setAutoRaise(true);
    connect(btnTransferPanel, &QToolButton::toggled, this, &ctlR570_2::ShowTransferPanel);
    // The chart looks up texts through the host, so it follows the program's language.
    transferChart = new TransferChart([this](int id) { return m_host.Text(id); }, this);
    transferChart->setObjectName(QStringLiteral("transferChart"));
    transferChart->setGeometry(TwipsScale::ToPixels(ChartLeft, 0, ChartWidth, PanelHeight, this));
    // Unfolded from the start: the curve is beside the boxes as they are typed.
    btnTransferPanel->setChecked(true);
    ShowTransferPanel(true);
}

void ctlR570_2::ShowTransferPanel(bool shown)
{
    // A left arrow while unfolded points to folding the panel back.
    btnTransferPanel->setArrowType(shown ? Qt::LeftArrow : Qt::RightArrow);
    transferChart->setVisible(shown);
    // The base size plus the panel's width. panelToggled lets the owner react to the new size.
    resize(TwipsScale::ToPixels(0, 0, 10605, 9540, this).size() + QSize(PanelWidth(), 0));
    emit panelToggled();
}

int ctlR570_2::PanelWidth() const
{
    // isVisibleTo answers for the chart relative to this widget, so it holds during construction
    // too, before this widget is shown.
    const int right = transferChart->isVisibleTo(this) ? ChartLeft + ChartWidth
                                                        : DesignWidth + PanelButtonWidth;
    // Both edges are converted and subtracted, giving the width between the rounded edges. In
    // twips the width is 18765 − 10635 = 8130 when unfolded and 300 when folded.
    return TwipsScale::ToPixels(0, 0, right, 0, this).width() -
           TwipsScale::ToPixels(0, 0, DesignWidth, 0, this).width();
}

void ctlR570_2::Init()
{
    // The outer frame's caption becomes the host's model name.
    gbR570UNI2->setTitle(m_host.ModelName());
    m_testMode = false;
    // Captions that read as a text identifier take that text of the language.
    m_host.Localize(this);

    // Each list is paired with its entries. Some entry lists take the text lookup and so follow
    // the language.
    const QList<std::pair<QComboBox*, QStringList>> lists = ListEntries();
    // Filled without a selection, so that no list's handler runs on a half-filled
    // editor.
    for (const auto& [combo, entries] : lists) {
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(entries);
        combo->setCurrentIndex(-1);
    }
    // The model starts only after every list holds its entries.
    m_model.Start();
    transferChart->Relabel();
    btnTransferPanel->setToolTip(m_host.Text(CurveText));
    // The chart, tooltip and lists are now labelled, and Render shows the started model.
    Render();
}

QList<std::pair<QComboBox*, QStringList>> ctlR570_2::ListEntries() const
{
    using namespace ChoiceTables;
    const TextLookup text = [this](int id) { return m_host.Text(id); };
    return {
        {cmbTipo, InputTypeEntries(text)},       {cmbFili, WiresEntries()},
        {cmbModo, OutputModeEntries()},          {cmbFiltro, FilterEntries(text)},
        {cmbReiezione, RejectionEntries()},      {cmbTipoAll1, AlarmLevelEntries(text)},
        {cmbTipoAll2, AlarmMemoryEntries(text)}, {cmbRele, RelayActionEntries(text)},
        {cmbRisoluzione, ResolutionEntries()},
    };
}

// Relabel can run after Init, with the lists already filled and selected.
void ctlR570_2::Relabel()
{
    m_host.Localize(this);
    transferChart->Relabel();
    btnTransferPanel->setToolTip(m_host.Text(CurveText));
    // Each entry renamed in place: the choices and the project stay as they are.
    for (const auto& [combo, entries] : ListEntries()) {
        const QSignalBlocker quiet(combo);
        // Only the positions both the list and the new entries have are renamed. The current index
        // is left as it is, so the selection keeps its position.
        for (int i = 0; i < combo->count() && i < entries.size(); ++i)
            combo->setItemText(i, entries.at(i));
    }
}

// A new configuration drops the test values and the DIP message as well.
void ctlR570_2::Nuovo()
{
    m_model.New();
    ClearTestValues();
    lblMessConfig->hide();
    Render();
}

void ctlR570_2::ClearTestValues()
{
    txtOUT->setText(QStringLiteral("0"));
    lblValoreMis->clear();
    // Drops the test module, so Render sees none.
    m_testModule.reset();
    Render();
}

void ctlR570_2::ShowDipSwitches(int mask)
{
    // The model takes the mask first, so Render draws the switches from it.
    m_model.TakeSwitches(mask);
    Render();
    // The message shows when any bit of RegisterMap::ConfigurationSwitches is set in the mask, and
    // hides otherwise.
    lblMessConfig->setVisible((mask & RegisterMap::ConfigurationSwitches) != 0);
}
