#include "report/ModuleReport.h"

#include "editor/ctlDIP_Integer.h"
#include "editor/ctlR570_2.h"
#include "model/ChoiceTables.h"
#include "report/ReportHost.h"
#include "report/ReportPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

namespace {

// Layout of the body, in millimetres.
constexpr int RowStep = 6;
constexpr int SectionIndent = 10;
constexpr double ValueRight = 155;
constexpr double FitWidth = 95;
constexpr double FitSize = 8;

// Writes the rows of the body one under the other, from the report position.
class BodyRows {
public:
    BodyRows(ReportPage& page, ReportCursor& cursor, const ReportHost& host)
        : m_page(page), m_cursor(cursor), m_host(host)
    {
    }

    void Section(int captionId)
    {
        m_cursor.line += RowStep;
        m_page.SetBold(true);
        m_page.Text(m_cursor.column + SectionIndent, m_cursor.line, m_host.Text(captionId));
        m_page.SetBold(false);
    }

    void Row(int captionId, const QString& value)
    {
        m_cursor.line += RowStep;
        m_page.Text(m_cursor.column, m_cursor.line, m_host.Text(captionId));
        m_page.Text(ValueRight - m_page.TextWidth(value), m_cursor.line, value);
    }

    // A value wider than the room for it is printed smaller, then cut at its end.
    void FittedRow(int captionId, QString value)
    {
        m_cursor.line += RowStep;
        m_page.Text(m_cursor.column, m_cursor.line, m_host.Text(captionId));
        if (m_page.TextWidth(value) > FitWidth) {
            m_page.SetFontSize(FitSize);
            if (m_page.TextWidth(value) > FitWidth)
                while (!value.isEmpty() && m_page.TextWidth(value) >= FitWidth)
                    value.chop(1);
        }
        m_page.Text(ValueRight - m_page.TextWidth(value), m_cursor.line, value);
        m_page.SetFontSize(m_cursor.font.pointSizeF());
    }

private:
    ReportPage& m_page;
    ReportCursor& m_cursor;
    const ReportHost& m_host;
};

// The input type's rows that apply: wires (resistance thermometers) and
// square-root extraction (Volt, mA).
bool HasWires(int inputType)
{
    const ChoiceTables::InputType* type = ChoiceTables::InputTypeAt(inputType);
    return type && type->wires;
}

bool HasSquareRoot(int inputType)
{
    const ChoiceTables::InputType* type = ChoiceTables::InputTypeAt(inputType);
    return type && type->root;
}

} // namespace

namespace ModuleReport {

void Stampa(ReportPrinter& printer, ReportHost& host, const ctlR570_2& editor)
{
    const QImage on(host.ProgramFile(QStringLiteral("dipon.bmp")));
    const QImage off(host.ProgramFile(QStringLiteral("dipoff.bmp")));
    if (on.isNull() || off.isNull()) {
        printer.KillDoc();
        printer.ReportFailure();
        return;
    }

    ReportPage& page = printer.Page();
    ReportCursor& cursor = printer.Cursor();
    BodyRows rows(page, cursor, host);
    const int inputType = editor.cmbTipo->currentIndex();
    const QString sec = QLatin1Char(' ') + host.Text(1161);

    rows.Section(67);
    rows.Row(1101, host.ModelName());
    rows.Row(1115, editor.lblVersFirmwareModulo->text());
    rows.FittedRow(1114, editor.txtDescrizione->text());
    rows.FittedRow(69, host.ProjectPath());

    rows.Section(1102);
    rows.Row(1104, editor.cmbTipo->currentText());
    rows.Row(1105, editor.lblMinRangeModulo->text());
    rows.Row(1106, editor.lblMaxRangeModulo->text());
    rows.Row(1107, editor.txtMinINModulo->text());
    rows.Row(1108, editor.txtMaxINModulo->text());
    if (HasWires(inputType))
        // The editor's caption, where the row's own label already ends in a colon.
        rows.Row(77, host.Text(1119).chopped(host.Text(1119).endsWith(QLatin1Char(':'))) +
                         (editor.cmbFili->currentIndex() == 0 ? QStringLiteral(" 3")
                                                              : QStringLiteral(" 4")));
    rows.Row(1121,
             editor.chkReiezione->isChecked() ? editor.cmbReiezione->currentText() : host.Text(72));
    rows.Row(1146, editor.cmbRisoluzione->currentText() + QStringLiteral(" bit"));

    rows.Section(1103);
    rows.Row(1109, editor.cmbModo->currentText());
    // Each output value under the caption its box carries in the editor.
    rows.Row(1123, editor.txtMinRangeOUTModulo->text());
    rows.Row(1124, editor.txtMaxRangeOUTModulo->text());
    rows.Row(1150, editor.txtMinOUTModulo->text());
    rows.Row(1151, editor.txtMaxOUTModulo->text());
    rows.Row(1122, editor.txtFault->text());
    rows.Row(1110, editor.cmbFiltro->currentText() + sec);

    rows.Section(1117);
    rows.Row(1125, editor.txtSoglia->text());
    rows.Row(1126, editor.txtIsteresi->text());
    rows.Row(1127, editor.txtScatto->text() + sec);
    rows.Row(1128, editor.txtRientro->text() + sec);
    rows.Row(1129, editor.cmbTipoAll1->currentText());
    rows.Row(1130, editor.cmbTipoAll2->currentText());
    rows.Row(1131, editor.cmbRele->currentText());
    if (HasSquareRoot(inputType))
        rows.Row(1132, editor.chkLinearizzazione->isChecked() ? host.Text(71) : host.Text(72));
    rows.Section(1116);
    page.SetFontSize(cursor.font.pointSizeF());
    page.SetBold(false);

    // The switches at fixed places: SW2 as positions 1 to 8 from the left, SW1
    // as positions 4 to 1.
    page.Text(32, 254, QStringLiteral("SW2:"));
    for (int i = 0; i < 8; ++i)
        page.Picture(75 + 5 * i, 253,
                     editor.DipSwitches->StatoDIP(static_cast<int16_t>(7 - i)) ? on : off);
    page.Text(32, 236, QStringLiteral("SW1:"));
    for (int i = 0; i < 4; ++i)
        page.Picture(85 + 5 * i, 235,
                     editor.DipSwitches->StatoDIP(static_cast<int16_t>(8 + i)) ? on : off);

    if (printer.EndDoc() == ReportPrinter::Outcome::Failed)
        printer.ReportFailure();
}

} // namespace ModuleReport
