/*
 * Builds a one-page commissioning certificate from the facts and writes it to a PDF. Sheet wraps a
 * ReportPage and keeps a running vertical position in millimetres. Each of its calls prints at
 * that position and then moves it down, so the order of calls in Compose is the order on the page.
 * Captions come from the host's string table by id. WritePdf paints the page into a temporary
 * file, reads the bytes back and gives them to FileSave::Replace.
 */
#include "report/LoopCertificate.h"

#include "report/ReportCursor.h"
#include "report/ReportHost.h"
#include "report/ReportPage.h"
#include "utility/FileSave.h"
#include "utility/InitDLL.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

namespace LoopCertificate {

namespace {

// Texts of the string table.
constexpr int DateText = 66;
constexpr int FileNameText = 69;
constexpr int ModuleTypeText = 1101;
constexpr int FirmwareText = 1115;
constexpr int LoopCheckText = 4406;
constexpr int FirstColumnText = 4414;
constexpr int TitleText = 4432;
constexpr int ModuleText = 4433;
constexpr int SerialText = 4434;
constexpr int DipText = 4435;
constexpr int ProjectText = 4436;
constexpr int ShaText = 4437;
constexpr int AsFoundText = 4438;
constexpr int AsLeftText = 4439;
constexpr int NoneText = 4440;
constexpr int NotWrittenText = 4441;
constexpr int OperatorText = 4442;
constexpr int SignatureText = 4443;
constexpr int NoProjectText = 4444;

// Layout, in millimetres from the top-left corner of the printable area.
constexpr double Left = 15;
constexpr double ValueLeft = 65;
constexpr double RowStep = 6;
constexpr double LineStep = 4.5;
constexpr double TitleSize = 14;
constexpr double SmallSize = 8;
constexpr double SignatureWidth = 70;
// The loop check's columns.
constexpr double ColumnLeft[] = {Left, 45, 85, 120, 150};
constexpr int Columns = int(std::size(ColumnLeft));

// The sheet's device: a printer's resolution and its printable area.
constexpr int Resolution = 1200;
constexpr double MarginPoints = 10;

class Sheet {
public:
    Sheet(ReportPage& page, const ReportHost& host) : m_page(page), m_host(host)
    {
        // The body size is the page's font size when the Sheet is built. Title, Lines and TableRow
        // go back to this size after changing it, so the page font must be set before a Sheet is
        // made.
        m_size = page.Font().pointSizeF();
    }

    void Title(const QString& text)
    {
        m_page.SetFontSize(TitleSize);
        m_page.SetBold(true);
        m_page.Text(Left, m_y, text);
        m_page.SetFontSize(m_size);
        m_page.SetBold(false);
        // Two rows down, which leaves an empty row under the title.
        m_y += 2 * RowStep;
    }

    void Section(int captionId)
    {
        // Row has already moved down a full row, so this extra half row puts a caption 9 mm below
        // the previous row instead of 6 mm.
        m_y += RowStep / 2;
        m_page.SetBold(true);
        m_page.Text(Left, m_y, m_host.Text(captionId));
        m_page.SetBold(false);
        m_y += RowStep;
    }

    void Row(int captionId, const QString& value)
    {
        m_page.Text(Left, m_y, m_host.Text(captionId));
        m_page.Text(ValueLeft, m_y, value);
        m_y += RowStep;
    }

    // A checksum in a fixed font, its digits apart: no two letters joined.
    void CodeRow(int captionId, const QString& value)
    {
        m_page.Text(Left, m_y, m_host.Text(captionId));
        // The current font is saved so that the fixed font does not carry into later rows.
        const QFont font = m_page.Font();
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSizeF(SmallSize);
        m_page.SetFont(fixed);
        m_page.Text(ValueLeft, m_y, value);
        m_page.SetFont(font);
        m_y += RowStep;
    }

    // Lines under the last caption, in the smaller size.
    void Lines(const QStringList& lines)
    {
        m_page.SetFontSize(SmallSize);
        for (const QString& line : lines) {
            m_page.Text(ValueLeft, m_y, line);
            m_y += LineStep;
        }
        m_page.SetFontSize(m_size);
        // After the loop the position is one LineStep past the last line; adding RowStep minus
        // LineStep makes the block end a full 6 mm below its last line.
        m_y += RowStep - LineStep;
    }

    void TableRow(const QStringList& cells, bool header)
    {
        m_page.SetFontSize(SmallSize);
        m_page.SetBold(header);
        // Cells after the fifth are dropped, and a short row leaves its later columns blank.
        for (int column = 0; column < Columns && column < cells.size(); ++column)
            m_page.Text(ColumnLeft[column], m_y, cells[column]);
        m_page.SetFontSize(m_size);
        m_page.SetBold(false);
        m_y += LineStep;
    }

    void Skip(double mm) { m_y += mm; }

private:
    ReportPage& m_page;
    const ReportHost& m_host;
    double m_size = 10;
    double m_y = 10;
};

// The switches by bank and position as the module's label numbers them, 1 for
// ON: SW1 positions 1..4 (indexes 11..8), SW2 positions 1..8 (indexes 7..0).
QString switches(int mask)
{
    QString sw1;
    // Example: mask 0x901 has bits 11, 8 and 0 set, which gives "SW1 1001   SW2 00000001".
    for (int index = 11; index >= 8; --index)
        sw1 += QLatin1Char((mask >> index) & 1 ? '1' : '0');
    QString sw2;
    for (int index = 7; index >= 0; --index)
        sw2 += QLatin1Char((mask >> index) & 1 ? '1' : '0');
    return QStringLiteral("SW1 %1   SW2 %2").arg(sw1, sw2);
}

} // namespace

void Compose(ReportPage& page, const ReportHost& host, const Facts& facts)
{
    Sheet sheet(page, host);
    sheet.Title(host.Text(TitleText));

    sheet.Section(ModuleText);
    sheet.Row(ModuleTypeText, facts.model);
    sheet.Row(FirmwareText, facts.firmware);
    if (!facts.serial.isEmpty())
        sheet.Row(SerialText, facts.serial);
    sheet.Row(DipText, switches(facts.dipSwitches));

    sheet.Section(ProjectText);
    // Without a project there is only the file-name row with its placeholder, and no checksum row.
    if (facts.projectFile.isEmpty()) {
        sheet.Row(FileNameText, host.Text(NoProjectText));
    } else {
        sheet.Row(FileNameText, facts.projectFile);
        sheet.CodeRow(ShaText, facts.projectSha256);
    }
    // Without a project there was nothing to find the module against.
    sheet.Row(AsFoundText, facts.projectFile.isEmpty() ? QStringLiteral("-")
                           : facts.asFound.isEmpty()   ? host.Text(NoneText)
                                                       : QString());
    if (!facts.asFound.isEmpty()) {
        sheet.Skip(-RowStep + LineStep);
        sheet.Lines(facts.asFound);
    }
    // Three cases: no list at all prints the not-written text, an empty list prints the none text,
    // and a list prints its lines under the caption.
    if (!facts.asLeft)
        sheet.Row(AsLeftText, host.Text(NotWrittenText));
    else if (facts.asLeft->isEmpty())
        sheet.Row(AsLeftText, host.Text(NoneText));
    else {
        sheet.Row(AsLeftText, QString());
        sheet.Skip(-RowStep + LineStep);
        sheet.Lines(*facts.asLeft);
    }

    sheet.Section(LoopCheckText);
    QStringList headers;
    // The header texts are consecutive ids, one per column: 4414 to 4418.
    for (int column = 0; column < Columns; ++column)
        headers << host.Text(FirstColumnText + column);
    sheet.TableRow(headers, true);
    for (const QStringList& step : facts.steps)
        sheet.TableRow(step, false);

    sheet.Skip(RowStep);
    const QLocale locale = LocaleLingua();
    sheet.Row(OperatorText, facts.operatorName);
    sheet.Row(DateText, locale.toString(facts.when.date(), QLocale::ShortFormat) +
                            QStringLiteral("   ") +
                            locale.toString(facts.when.time(), QLocale::LongFormat));
    sheet.Skip(RowStep);
    // 70 / 2 gives a signing line of 35 underscores.
    sheet.Row(SignatureText, QString(int(SignatureWidth / 2), QLatin1Char('_')));
}

bool WritePdf(const QString& path, const ReportHost& host, const Facts& facts)
{
    // QTemporaryFile replaces the XXXXXX with unique characters and removes the file when this
    // object goes out of scope at the end of the function.
    QTemporaryFile sheet(QDir::temp().filePath(QStringLiteral("Tarnix2-XXXXXX.pdf")));
    if (!sheet.open())
        return false;
    {
        QPdfWriter writer(sheet.fileName());
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(MarginPoints, MarginPoints, MarginPoints,
                                                   MarginPoints),
                                         QPageLayout::Point));
        writer.setTitle(host.Text(TitleText));
        writer.setCreator(host.Caption());
        ReportPage page(&writer);
        // The font is set before Compose because Sheet takes its body size from the page's font.
        page.SetFont(ReportPage::InstalledFont(ReportCursor().font));
        // The page is laid out first; only then is the painter begun and the page rendered through
        // it.
        Compose(page, host, facts);
        QPainter painter;
        if (!painter.begin(&writer))
            return false;
        const bool rendered = page.Render(painter);
        if (!painter.end() || !rendered)
            return false;
    }
    const QByteArray pdf = sheet.readAll();
    // The target path is replaced only after the read has succeeded; on any earlier failure it is
    // left as it was.
    return sheet.error() == QFileDevice::NoError && FileSave::Replace(path, pdf);
}

} // namespace LoopCertificate
