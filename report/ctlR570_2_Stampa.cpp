// The module editor's part of the configuration report: the body of the page.

#include "editor/ctlR570_2.h"

#include "app/AppPaths.h"
#include "app/frmIcona.h"
#include "app/modMain.h"
#include "editor/ctlDIP_Integer.h"
#include "report/ReportPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace {

// Layout of the body, in millimetres.
constexpr int RowStep = 6;
// Section captions start 10 mm to the right of the report column, while row captions start at the
// column itself.
constexpr int SectionIndent = 10;
// Values are right-aligned to end at 155 mm: a value 20 mm wide starts at x = 135.
constexpr double ValueRight = 155;
// A fitted value may take up to 95 mm. A wider one is first printed at size 8 and then shortened
// if it still does not fit.
constexpr double FitWidth = 95;
constexpr double FitSize = 8;

// Writes the rows of the body one under the other, from the report position.
class BodyRows {
public:
    explicit BodyRows(ReportPage& page) : m_page(page) {}

    // The line moves down before anything is written, so each section caption lands one step below
    // the previous row. Bold is switched off again so the rows that follow are plain.
    void Section(int captionId)
    {
        App().ReportLine += RowStep;
        m_page.SetBold(true);
        m_page.Text(App().ReportColumn + SectionIndent, App().ReportLine, LocalText(captionId));
        m_page.SetBold(false);
    }

    void Row(int captionId, const QString& value)
    {
        App().ReportLine += RowStep;
        m_page.Text(App().ReportColumn, App().ReportLine, LocalText(captionId));
        m_page.Text(ValueRight - m_page.TextWidth(value), App().ReportLine, value);
    }

    // A value wider than the room for it is printed smaller, then cut at its end.
    void FittedRow(int captionId, QString value)
    {
        App().ReportLine += RowStep;
        m_page.Text(App().ReportColumn, App().ReportLine, LocalText(captionId));
        // Example: a path 120 mm wide at the report size might shrink to 100 mm at size 8, which
        // is still over 95. The loop then drops one character at a time until the width is below
        // 95, or the string is empty.
        if (m_page.TextWidth(value) > FitWidth) {
            m_page.SetFontSize(FitSize);
            if (m_page.TextWidth(value) > FitWidth)
                while (!value.isEmpty() && m_page.TextWidth(value) >= FitWidth)
                    value.chop(1);
        }
        m_page.Text(ValueRight - m_page.TextWidth(value), App().ReportLine, value);
        // The report font size is set again even when no shrinking happened, so the next rows
        // always start from the normal size.
        m_page.SetFontSize(App().ReportFont.pointSizeF());
    }

private:
    ReportPage& m_page;
};

// Input types with a choice of wires (Ni100, Pt100, Pt500, Pt1000) and with
// square-root extraction (Volt, mA), by list position.
bool HasWires(int inputType)
{
    // List positions 3 to 6 are the four wire-choice types. Positions 0 and 2 are the square-root
    // types.
    return inputType >= 3 && inputType <= 6;
}

bool HasSquareRoot(int inputType)
{
    return inputType == 0 || inputType == 2;
}

} // namespace

void ctlR570_2::Stampa()
{
    // The printer and both switch pictures are checked before anything is written. A missing
    // picture abandons the document already started, while a missing printer only reports the
    // failure.
    ReportPrinter* printer = ReportPrinter::Current();
    const QImage on(AppPaths::ProgramFile(QStringLiteral("dipon.bmp")));
    const QImage off(AppPaths::ProgramFile(QStringLiteral("dipoff.bmp")));
    if (!printer || on.isNull() || off.isNull()) {
        if (printer)
            printer->KillDoc();
        ReportPrinter::ReportFailure();
        return;
    }

    ReportPage& page = printer->Page();
    BodyRows rows(page);
    // The input type is read once and decides which optional rows are printed below.
    const int inputType = cmbTipo->currentIndex();
    const QString sec = QStringLiteral(" sec");

    rows.Section(67);
    rows.Row(1101, frmIcona::Instance().lblModulo());
    rows.Row(1115, lblVersFirmwareModulo->text());
    rows.FittedRow(1114, txtDescrizione->text());
    rows.FittedRow(69, GetCurrentProjectPath());

    rows.Section(1102);
    rows.Row(1104, cmbTipo->currentText());
    rows.Row(1105, lblMinRangeModulo->text());
    rows.Row(1106, lblMaxRangeModulo->text());
    rows.Row(1107, txtMinINModulo->text());
    rows.Row(1108, txtMaxINModulo->text());
    // Only for wire-choice types: combo index 0 prints 3 wires, any other index prints 4.
    if (HasWires(inputType))
        rows.Row(77, LocalText(1119) + (cmbFili->currentIndex() == 0 ? QStringLiteral(" 3")
                                                                     : QStringLiteral(" 4")));
    // The rejection value is printed only when it is enabled. Otherwise text 72 is printed in its
    // place.
    rows.Row(1121, chkReiezione->isChecked() ? cmbReiezione->currentText() : LocalText(72));
    rows.Row(1146, cmbRisoluzione->currentText() + QStringLiteral(" bit"));

    rows.Section(1103);
    rows.Row(1109, cmbModo->currentText());
    rows.Row(1105, txtMinRangeOUTModulo->text());
    rows.Row(1106, txtMaxRangeOUTModulo->text());
    rows.Row(1123, txtMinOUTModulo->text());
    rows.Row(1124, txtMaxOUTModulo->text());
    rows.Row(1122, txtFault->text());
    rows.Row(1110, cmbFiltro->currentText() + sec);

    rows.Section(1117);
    rows.Row(1125, txtSoglia->text());
    rows.Row(1126, txtIsteresi->text());
    rows.Row(1127, txtScatto->text() + sec);
    rows.Row(1128, txtRientro->text() + sec);
    rows.Row(1129, cmbTipoAll1->currentText());
    rows.Row(1130, cmbTipoAll2->currentText());
    rows.Row(1131, cmbRele->currentText());
    if (HasSquareRoot(inputType))
        rows.Row(1132, chkLinearizzazione->isChecked() ? LocalText(71) : LocalText(72));
    rows.Section(1116);
    // After the last caption, the size and weight are reset so the switch labels use the plain
    // report font.
    page.SetFontSize(App().ReportFont.pointSizeF());
    page.SetBold(false);

    // The switches at fixed places: SW2 as positions 1 to 8 from the left, SW1
    // as positions 4 to 1.
    page.Text(32, 254, QStringLiteral("SW2:"));
    // SW2 bit 7 goes first, at x = 75, and bit 0 last, at x = 110, 5 mm apart. Each picture sits
    // one unit above its label's line.
    for (int i = 0; i < 8; ++i)
        page.Picture(75 + 5 * i, 253,
                     DipSwitches->StatoDIP(static_cast<int16_t>(7 - i)) ? on : off);
    page.Text(32, 236, QStringLiteral("SW1:"));
    // SW1 bits 8 to 11 go at x = 85 to 100, so bit 8 is the leftmost.
    for (int i = 0; i < 4; ++i)
        page.Picture(85 + 5 * i, 235,
                     DipSwitches->StatoDIP(static_cast<int16_t>(8 + i)) ? on : off);

    // Only a failed end is reported. Any other outcome of EndDoc passes without a message.
    if (printer->EndDoc() == ReportPrinter::Outcome::Failed)
        ReportPrinter::ReportFailure();
}
