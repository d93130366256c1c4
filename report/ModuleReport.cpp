#include "report/ModuleReport.h"

#include "model/ChoiceTables.h"
#include "model/ConfigurationFields.h"
#include "model/ConfigurationRules.h"
#include "model/NumberFormat.h"
#include "report/ReportCurve.h"
#include "report/ReportCursor.h"
#include "report/ReportHost.h"
#include "report/ReportPage.h"
#include "report/WmfPicture.h"
#include "utility/InitDLL.h"

#include <QImage>
#include <QLocale>

#include <algorithm>

namespace {

// Layout of the header, in millimetres.
constexpr double TemplateLeft = 5;
constexpr double TemplateTop = 10;
constexpr int TitleLineStep = 17;
constexpr int TitleCentreShift = 40;
constexpr double TitleSize = 14;
constexpr int CaptionIndent = 2;
constexpr int DateLineStep = 13;

// Layout of the body, in millimetres.
constexpr int RowStep = 6;
constexpr int SectionIndent = 10;
constexpr double ValueRight = 155;
constexpr double FitWidth = 95;
constexpr double FitSize = 8;

// The transfer curve, in the room the switches leave on their right, from
// below the last row of values to above the frame's bottom line.
constexpr double CurveLeft = 122;
constexpr double CurveTop = 222;
constexpr double CurveBottom = 268;
constexpr double CurveWidth = 72;
constexpr int CurveDotsPerInch = 300;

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

} // namespace

namespace ModuleReport {

bool Compose(ReportPage& page, ReportCursor& cursor, const ReportHost& host,
             const ModuleConfiguration& c, const QDateTime& when)
{
    WmfPicture pageTemplate;
    bool offsetIsNumber = false;
    const int titleOffset = host.TitleOffset().toInt(&offsetIsNumber);
    const QImage on(host.ProgramFile(QStringLiteral("dipon.bmp")));
    const QImage off(host.ProgramFile(QStringLiteral("dipoff.bmp")));
    if (!pageTemplate.Load(host.ProgramFile(host.TemplateFile())) || !offsetIsNumber ||
        on.isNull() || off.isNull())
        return false;

    page.Metafile(TemplateLeft, TemplateTop, pageTemplate);
    // The title is centred by its width in the report font, then printed larger.
    cursor.line += TitleLineStep;
    const QString title = host.Text(68);
    const double titleX =
        cursor.column - page.TextWidth(title) / 2 + TitleCentreShift + titleOffset;
    page.SetFontSize(TitleSize);
    page.SetBold(true);
    page.Text(titleX, cursor.line, title);
    page.SetFontSize(cursor.font.pointSizeF());
    page.SetBold(false);
    cursor.column += CaptionIndent;
    cursor.line += DateLineStep;
    const QLocale locale = LocaleLingua();
    page.Text(cursor.column, cursor.line,
              host.Text(66) + QStringLiteral("   ") +
                  locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral("   ") +
                  locale.toString(when.time(), QLocale::LongFormat));

    BodyRows rows(page, cursor, host);
    const ChoiceTables::TextLookup text = [&host](int id) { return host.Text(id); };
    // A field as the editor shows it.
    const auto shown = [&](const char* key) {
        return ConfigurationFields::Find(QString::fromLatin1(key))->shown(c, text);
    };
    const QString pattern = ConfigurationFields::InputPattern(c);
    const ConfigurationRules::Presentation limits = ConfigurationRules::PresentationOf(c);
    const QString sec = QLatin1Char(' ') + host.Text(1161);
    // Values with their units, as the editor shows them beside its boxes.
    const QString in = QLatin1Char(' ') + limits.inputUnit;
    const QString out = QLatin1Char(' ') + limits.outputUnit;

    rows.Section(67);
    rows.Row(1101, host.ModelName());
    rows.Row(1115, c.firmware);
    rows.FittedRow(1114, c.description);
    rows.FittedRow(69, host.ProjectPath());

    // Each value under the caption it carries in the editor: the scale's start
    // and end, then the input type's own limits.
    rows.Section(1102);
    rows.Row(1104, shown("TipoIngresso"));
    rows.Row(1105, shown("MinimoIN") + in);
    rows.Row(1106, shown("MassimoIN") + in);
    rows.Row(1107, NumberFormat::Format(limits.lowestInput, pattern) + in);
    rows.Row(1108, NumberFormat::Format(limits.highestInput, pattern) + in);
    if (limits.wiresEnabled)
        // The editor's caption, where the row's own label already ends in a colon.
        rows.Row(77, ChoiceTables::WithoutColon(host.Text(1119)) +
                         (c.wires == 0 ? QStringLiteral(" 3") : QStringLiteral(" 4")));
    rows.Row(1121, c.rejectionOn == 1 ? shown("Reiezione") : host.Text(72));
    rows.Row(1146, shown("Risoluzione") + QStringLiteral(" bit"));

    rows.Section(1103);
    rows.Row(1109, shown("ModoUscita"));
    rows.Row(1123, shown("IS_OUT") + out);
    rows.Row(1124, shown("FS_OUT") + out);
    rows.Row(1150, shown("MinimoOUT") + out);
    rows.Row(1151, shown("MassimoOUT") + out);
    rows.Row(1122, shown("ValoreFAULT") + out);
    rows.Row(1110, shown("FiltroUscita") + sec);

    rows.Section(1117);
    rows.Row(1125, shown("SogliaAllarme") + in);
    rows.Row(1126, shown("IsteresiAllarme") + in);
    rows.Row(1127, shown("ScattoAllarme") + sec);
    rows.Row(1128, shown("RientroAllarme") + sec);
    rows.Row(1129, shown("TipoAllarme1"));
    rows.Row(1130, shown("TipoAllarme2"));
    rows.Row(1131, shown("AzioneFAULT"));
    if (limits.squareRootEnabled)
        rows.Row(1132, c.squareRoot == 1 ? host.Text(71) : host.Text(72));
    rows.Section(1116);
    page.SetFontSize(cursor.font.pointSizeF());
    page.SetBold(false);

    // The switches at fixed places: SW2 as positions 1 to 8 from the left, SW1
    // as positions 4 to 1.
    const auto isOn = [&c](int index) { return (c.dipSwitches >> index) & 1; };
    page.Text(32, 254, QStringLiteral("SW2:"));
    for (int i = 0; i < 8; ++i)
        page.Picture(75 + 5 * i, 253, isOn(7 - i) ? on : off);
    page.Text(32, 236, QStringLiteral("SW1:"));
    for (int i = 0; i < 4; ++i)
        page.Picture(85 + 5 * i, 235, isOn(8 + i) ? on : off);
    const double curveTop = std::max(CurveTop, double(cursor.line));
    page.Picture(CurveLeft, curveTop,
                 ReportCurve::Draw(c, text, QSizeF(CurveWidth, CurveBottom - curveTop),
                                   CurveDotsPerInch));
    return true;
}

} // namespace ModuleReport
