/*
 * Drives the running program end to end to check the printed configuration sheet. Each test starts
 * a ReportProgram in a scratch folder, sets editor fields or queues answers through
 * ScriptedDialogs, then triggers the print command or printer setup and inspects the result. The
 * PDF is read back two ways: as text lines positioned in millimetres of the printable area through
 * PdfText, and as a grey bitmap from pdftoppm whose patches darkness() measures. expectedRows
 * rebuilds from the editor's widgets the body rows the page should show, so rowsInPlace can
 * compare text and position row by row. Dialog messages, icons, buttons and the program log are
 * compared to show what the user was told and what was recorded.
 */
#include "app/ReportPrinter.h"
#include "app/frmMain.h"
#include "editor/ctlDIP_Integer.h"
#include "editor/ctlR570_2.h"
#include "program/ProjectDocument.h"
#include "report/ReportPage.h"
#include "support/PdfText.h"
#include "support/ProgramFixture.h"
#include "support/ProgramLog.h"
#include "support/ScriptedDialogs.h"
#include "utility/InitDLL.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

namespace {

using PdfText::Line;
using PdfText::Word;

// The pictures copied beside the program by default; failures drops one of them to make printing
// fail.
const QStringList AllPictures = {QStringLiteral("report_Veltra.wmf"), QStringLiteral("dipon.bmp"),
                                 QStringLiteral("dipoff.bmp")};

// The program started in a folder of its own with the report's pictures next to
// it, in English unless told.
class ReportProgram {
public:
    // Settings are written before start(), so the program starts with the chosen language and with
    // the fixture's home as work folder, where the sheet and rendered images land. Pictures come
    // from the build's binary folder.
    explicit ReportProgram(const QStringList& pictures = AllPictures, int language = 1)
    {
        for (const QString& name : pictures)
            QFile::copy(QDir(QStringLiteral(TARNIX2_BIN_DIR)).filePath(name),
                        QDir(program.folder()).filePath(name));
        program.writeSettings("[SETTINGS]\r\nLanguage=" + QByteArray::number(language) +
                              "\r\nComPort=2\r\nWorkDir=" + program.home().toLocal8Bit() + "\r\n");
        window = program.start();
        editor = window->CurrentEditor();
    }

    // One fixed path serves both as the save answer and as the file read back; tests that create
    // it beforehand use it to test replacing a file.
    QString pdf() const { return QDir(program.home()).filePath(QStringLiteral("sheet.pdf")); }

    // Print command answered OK, the page written to pdf().
    void print(ScriptedDialogs& dialogs)
    {
        // Two answers are queued in order: OK for the "Continue printing?" confirmation, then this
        // path for the file request. A test that expects a further question, such as overwrite,
        // must queue that answer itself.
        dialogs.answer(QMessageBox::Ok);
        dialogs.answerPath(pdf());
        window->MenuItem(QStringLiteral("mnuFileStampa"))->trigger();
    }

    // Margins of the printable area, in millimetres.
    QMarginsF margins() const
    {
        // Read from the printer as it stands, so a layout changed by setup is reflected in the
        // text and image coordinates.
        return window->Printer()->Printer().pageLayout().margins(QPageLayout::Millimeter);
    }

    // PdfText::Lines gets the margins so the positions it reports are relative to the printable
    // area, the same coordinates the design uses.
    QList<Line> lines() const { return PdfText::Lines(pdf(), margins()); }
    // The printed page as a grey picture at 10 dots a millimetre; null when it
    // could not be drawn.
    QImage pageImage() const
    {
        const QString prefix = QDir(program.home()).filePath(QStringLiteral("page"));
        // 254 dots an inch is 10 dots a millimetre (254 / 25.4), the dotsPerMm the tests pass to
        // darkness(). With -singlefile pdftoppm writes prefix plus ".pgm" instead of numbered
        // pages. The tool's output is ignored, so a failed run shows only as a null image.
        PdfText::Run(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-r"), QStringLiteral("254"), QStringLiteral("-gray"),
                      QStringLiteral("-singlefile"), pdf(), prefix});
        return QImage(prefix + QStringLiteral(".pgm"));
    }

    // window and editor are filled in by the constructor from the started program.
    ProgramFixture program;
    frmMain* window = nullptr;
    ctlR570_2* editor = nullptr;
};

// A row of the body as the design lays it out: caption, value, top edge in mm.
struct Row {
    QString caption;
    QString value;
    // Top edge in mm of the printable area, compared within 0.1 mm.
    double top;
    // Section rows are headings with no value, checked for their caption and a left edge near 42
    // mm instead of 32.
    bool section = false;
};

// The body's rows for the editor's fields as they stand, with the conditional
// rows where the input type asks for them.
QList<Row> expectedRows(const ctlR570_2* e, const QString& projectPath)
{
    // The input-type index decides the conditional rows: indexes 3 to 6 add the Measure row, 0 and
    // 2 add the Root row. At most one of the two appears, and other indexes such as 7 add none.
    const int type = e->findChild<QComboBox*>("cmbTipo")->currentIndex();
    const bool wires = type >= 3 && type <= 6;
    const bool root = type == 0 || type == 2;
    // A value and the unit beside its box.
    const auto withUnit = [e](const QString& value, const char* unit) {
        // The unit label is read from the editor, so the expected text follows whatever unit the
        // input type put there.
        return value + QLatin1Char(' ') + e->findChild<QLabel*>(unit)->text();
    };
    const auto box = [e](const char* name) { return e->findChild<QLineEdit*>(name)->text(); };
    QList<Row> rows = {
        {QStringLiteral("MODULE INFORMATION"), {}, 42, true},
        {QStringLiteral("Module type"), QStringLiteral("R570UNI2"), 48},
        {QStringLiteral("Firmware Vers.:"), e->findChild<QLabel*>("lblVersFirmwareModulo")->text(),
         54},
        {QStringLiteral("Description:"), e->findChild<QLineEdit*>("txtDescrizione")->text(), 60},
        {QStringLiteral("File Name:"), projectPath, 66},
        {QStringLiteral("INPUT"), {}, 72, true},
        {QStringLiteral("Input type:"), e->findChild<QComboBox*>("cmbTipo")->currentText(), 78},
        // Each value under the caption it carries in the editor: the scale, then
        // the input type's limits.
        {QStringLiteral("Min Input:"), withUnit(box("txtMinINModulo"), "lblUnita3"), 84},
        {QStringLiteral("Max Input:"), withUnit(box("txtMaxINModulo"), "lblUnita4"), 90},
        {QStringLiteral("Min Value:"),
         withUnit(e->findChild<QLabel*>("lblMinRangeModulo")->text(), "lblUnita1"), 96},
        {QStringLiteral("Max Value:"),
         withUnit(e->findChild<QLabel*>("lblMaxRangeModulo")->text(), "lblUnita2"), 102},
    };
    // How far the rows below an inserted row move down: 6 mm per inserted row.
    double shift = 0;
    // Example, type 4: Measure takes 108 and shift becomes 6, so Rejection moves to 114, FAULT
    // alarm action from 210 to 216 and the DIP heading to 222.
    if (wires) {
        rows << Row{QStringLiteral("Measure:"),
                    e->findChild<QComboBox*>("cmbFili")->currentIndex() == 0
                        ? QStringLiteral("Wire Number 3")
                        : QStringLiteral("Wire Number 4"),
                    108};
        shift = 6;
    }
    // Tops as the design places them when no Measure row is present; shift is added below.
    const QList<Row> middle = {
        {QStringLiteral("Rejection:"),
         e->findChild<QCheckBox*>("chkReiezione")->isChecked()
             ? e->findChild<QComboBox*>("cmbReiezione")->currentText()
             : QStringLiteral("NO"),
         108},
        {QStringLiteral("ADC Resol.:"),
         e->findChild<QComboBox*>("cmbRisoluzione")->currentText() + QStringLiteral(" bit"), 114},
        {QStringLiteral("OUTPUT"), {}, 120, true},
        {QStringLiteral("Output type:"), e->findChild<QComboBox*>("cmbModo")->currentText(), 126},
        {QStringLiteral("Min Output:"), withUnit(box("txtMinRangeOUTModulo"), "lblUnita5"), 132},
        {QStringLiteral("Max Output:"), withUnit(box("txtMaxRangeOUTModulo"), "lblUnita6"), 138},
        {QStringLiteral("Clipped Min:"), withUnit(box("txtMinOUTModulo"), "lblUnita7"), 144},
        {QStringLiteral("Clipped Max:"), withUnit(box("txtMaxOUTModulo"), "lblUnita8"), 150},
        {QStringLiteral("FAULT Output value:"), withUnit(box("txtFault"), "lblUnita9"), 156},
        {QStringLiteral("Filter:"),
         e->findChild<QComboBox*>("cmbFiltro")->currentText() + QStringLiteral(" sec"), 162},
        {QStringLiteral("ALARM"), {}, 168, true},
        {QStringLiteral("Alarm ON value:"), withUnit(box("txtSoglia"), "lblUnita10"), 174},
        {QStringLiteral("Alarm OFF value:"), withUnit(box("txtIsteresi"), "lblUnita11"), 180},
        {QStringLiteral("Delay ON:"),
         e->findChild<QLineEdit*>("txtScatto")->text() + QStringLiteral(" sec"), 186},
        {QStringLiteral("Delay OFF:"),
         e->findChild<QLineEdit*>("txtRientro")->text() + QStringLiteral(" sec"), 192},
        {QStringLiteral("Alarm type:"), e->findChild<QComboBox*>("cmbTipoAll1")->currentText(),
         198},
        {QStringLiteral("Alarm memory:"), e->findChild<QComboBox*>("cmbTipoAll2")->currentText(),
         204},
        {QStringLiteral("FAULT alarm action:"), e->findChild<QComboBox*>("cmbRele")->currentText(),
         210},
    };
    // row is a copy, so adding shift leaves middle unchanged.
    for (Row row : middle) {
        row.top += shift;
        rows << row;
    }
    // Root follows FAULT alarm action at 216 + shift; for type 0, shift is 0, Root is at 216 and
    // the heading at 222.
    if (root) {
        rows << Row{QStringLiteral("Root:"),
                    e->findChild<QCheckBox*>("chkLinearizzazione")->isChecked()
                        ? QStringLiteral("YES")
                        : QStringLiteral("NO"),
                    216 + shift};
        shift += 6;
    }
    // The heading is always last; with no conditional row (type 7) it sits at 216.
    rows << Row{QStringLiteral("DIP SWITCHES STATUS"), {}, 216 + shift, true};
    return rows;
}

// Mean darkness (0 white .. 1 black) of a box of the rendered page, in mm of the
// printable area.
double darkness(const QImage& page, const QMarginsF& margins, double dotsPerMm, QRectF box)
{
    // The image covers the whole sheet while box is in printable-area mm, so the margins are added
    // first; a box (100, 100, 1, 1) with 5 mm margins becomes 105..106 mm, pixels 1050..1060.
    box.translate(margins.left(), margins.top());
    // A QRect built from two corner points includes both, so that 1 mm box spans 11 x 11 = 121
    // pixels.
    const QRect pixels(QPoint(qRound(box.left() * dotsPerMm), qRound(box.top() * dotsPerMm)),
                       QPoint(qRound(box.right() * dotsPerMm), qRound(box.bottom() * dotsPerMm)));
    double sum = 0;
    int count = 0;
    // qGray gives 255 for white, so each pixel adds 0 when white and 1 when black. The box must
    // lie inside the image, since QImage::pixel returns 0 (black) outside it.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x, ++count)
            sum += 1.0 - qGray(page.pixel(x, y)) / 255.0;
    // A box with no pixels gives 0, the same as white.
    return count ? sum / count : 0;
}

} // namespace

// Each private slot is a Qt Test case; a slot with a _data partner runs once per row of that
// table, reading its columns with QFETCH.
class tst_Report : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsInPlace_data();
    void rowsInPlace();
    void titleAndDateLine();
    void longValuesFitted_data();
    void longValuesFitted();
    void templateAndSwitchesInPlace();
    void curveBesideTheSwitches_data();
    void curveBesideTheSwitches();
    void failures_data();
    void failures();
    void replacingAFileAsks_data();
    void replacingAFileAsks();
    void nothingPrinted_data();
    void nothingPrinted();
    void setupWithoutPrinters();
    void setupCancelledIsSilent();
    void landscapeSetupStillPrintsPortrait();
};

// Checks the poppler tools and the template before any case, so a missing tool fails here with a
// hint instead of later as a null image or empty text.
void tst_Report::initTestCase()
{
    for (const char* tool : {"pdftotext", "pdftoppm", "pdfinfo"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
                 "poppler-utils is needed (tools/deps.sh)");
    QVERIFY(QFile::exists(QStringLiteral(TARNIX2_BIN_DIR "/report_Veltra.wmf")));
}

// inputType is the cmbTipo index and wires the cmbFili index (0 three wires, otherwise four, as in
// expectedRows). Between them the rows take the Root branch off and on, both wire counts and the
// no-conditional-row path.
void tst_Report::rowsInPlace_data()
{
    QTest::addColumn<int>("inputType");
    QTest::addColumn<int>("wires");
    QTest::addColumn<bool>("rejection");
    QTest::addColumn<bool>("root");
    QTest::newRow("Volt: square root row, off") << 0 << 0 << true << false;
    QTest::newRow("mA: square root row, on") << 2 << 0 << true << true;
    QTest::newRow("Pt100 4 wires, rejection off") << 4 << 1 << false << false;
    QTest::newRow("Ni100 3 wires") << 3 << 0 << true << false;
    QTest::newRow("thermocouple J: no conditional row") << 7 << 0 << true << false;
}

void tst_Report::rowsInPlace()
{
    QFETCH(int, inputType);
    QFETCH(int, wires);
    QFETCH(bool, rejection);
    QFETCH(bool, root);
    // A new program per row, so field changes from earlier rows do not carry over.
    ReportProgram report;
    ctlR570_2* e = report.editor;
    e->findChild<QComboBox*>("cmbTipo")->setCurrentIndex(inputType);
    e->findChild<QComboBox*>("cmbFili")->setCurrentIndex(wires);
    e->findChild<QCheckBox*>("chkReiezione")->setChecked(rejection);
    e->findChild<QCheckBox*>("chkLinearizzazione")->setChecked(root);
    e->findChild<QLineEdit*>("txtDescrizione")->setText(QStringLiteral("Boiler 2 return"));
    ScriptedDialogs dialogs;
    report.print(dialogs);

    // Only the confirmation is expected; an error or extra question would appear in this list.
    QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Continue printing?")});
    // pdfinfo reports the page count; the whole body must fit on one page.
    QVERIFY(PdfText::Run(QStringLiteral("pdfinfo"), {report.pdf()})
                .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    // Built after printing from the widgets as they stand, so expected captions and values match
    // what the editor displayed, including unit labels set by the input type.
    const QList<Row> rows = expectedRows(e, report.program.document().GetCurrentProjectPath());
    QList<Line> body;
    // Keeps the band between 40 and 230 mm. This drops the title at 23 mm, the date at 36 mm and
    // the SW1/SW2 labels at 236 and 254 mm, leaving the MODULE INFORMATION heading at 42 mm
    // through the DIP heading at 222 mm at most.
    for (const Line& line : report.lines())
        if (line.top() > 40 && line.top() < 230)
            body << line;
    // Counts are compared first, so an extra or missing conditional row fails here before the loop
    // could index past the shorter list.
    QCOMPARE(body.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        const Line& line = body[i];
        const QString where = row.caption + QStringLiteral(" at ") + QString::number(row.top);
        QVERIFY2(std::abs(line.top() - row.top) < 0.1, qPrintable(where));
        if (row.section) {
            QCOMPARE(line.text(), row.caption);
            QVERIFY2(line.left() >= 41.9 && line.left() < 43.5, qPrintable(where));
            continue;
        }
        // trimmed() drops the trailing space when the value is empty, so a row without a value is
        // compared to its caption alone.
        QCOMPARE(line.text(), (row.caption + QLatin1Char(' ') + row.value).trimmed());
        // Captions start at 32 mm and values are right-aligned to end at 155 mm; the right edge is
        // checked only when there is a value.
        QVERIFY2(std::abs(line.left() - 32) < 0.05, qPrintable(where));
        if (!row.value.isEmpty())
            QVERIFY2(std::abs(line.right() - 155) < 0.05, qPrintable(where));
    }
}

void tst_Report::titleAndDateLine()
{
    ReportProgram report;
    ScriptedDialogs dialogs;
    const QDate today = QDate::currentDate();
    report.print(dialogs);
    const QList<Line> lines = report.lines();
    auto title = std::find_if(lines.begin(), lines.end(), [](const Line& l) {
        return l.text() == QLatin1String("MODULE CONFIGURATION SHEET");
    });
    QVERIFY(title != lines.end());
    // Centred by its width in the report font: its left edge at 70 mm less half that width.
    const QFont font = ReportPage::InstalledFont(report.window->Printer()->Cursor().font);
    const double width10 = QFontMetricsF(font, &report.window->Printer()->Printer())
                               .horizontalAdvance(QStringLiteral("MODULE CONFIGURATION SHEET")) *
                           25.4 / report.window->Printer()->Printer().logicalDpiX();
    QVERIFY(std::abs(title->top() - 23) < 0.1);
    QVERIFY(std::abs(title->left() - (70 - width10 / 2)) < 0.05);
    // Printed in 14 points: 1.4 times as tall and wider than in 10 points.
    const Line& row = lines.last();
    const double height = title->words.first().bottom - title->words.first().top;
    const double rowHeight = row.words.first().bottom - row.words.first().top;
    QVERIFY(std::abs(height / rowHeight - 1.4) < 0.02);
    // The printed width must also exceed the 10-point measure scaled by 1.4, consistent with the
    // larger size.
    QVERIFY(title->right() - title->left() > width10 * 1.4);

    // The date line is found by its top of 36 mm rather than by text, since its time part varies.
    auto date = std::find_if(lines.begin(), lines.end(),
                             [](const Line& l) { return std::abs(l.top() - 36) < 0.1; });
    QVERIFY(date != lines.end());
    QVERIFY(std::abs(date->left() - 32) < 0.05);
    QVERIFY(date->text().startsWith(QStringLiteral("Date/Time: ")));
    // The date must appear in the locale's short format, taken before printing.
    QVERIFY(date->text().contains(LocaleLingua().toString(today, QLocale::ShortFormat)));
}

void tst_Report::longValuesFitted_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<double>("expectedSize");
    QTest::addColumn<bool>("cut");
    // Doubling medium gives the row too long even at 8 points, which must be cut.
    const QString medium =
        QStringLiteral("Boiler house 2, return water temperature after the mixer, loop TT-2041");
    QTest::newRow("fits in 10 points") << QStringLiteral("Boiler 2 return") << 10.0 << false;
    QTest::newRow("8 points") << medium << 8.0 << false;
    QTest::newRow("8 points and cut") << medium + medium << 8.0 << true;
}

void tst_Report::longValuesFitted()
{
    QFETCH(QString, description);
    QFETCH(double, expectedSize);
    QFETCH(bool, cut);
    ReportProgram report;
    // The cases stand as named in the fonts of this machine.
    QFont font = ReportPage::InstalledFont(report.window->Printer()->Cursor().font);
    const QPrinter& printer = report.window->Printer()->Printer();
    auto widthMm = [&](double size) {
        font.setPointSizeF(size);
        return QFontMetricsF(font, &printer).horizontalAdvance(description) * 25.4 /
               printer.logicalDpiX();
    };
    // These checks confirm with this machine's fonts that each row falls into its named case. The
    // 10-point width passes 95 mm only for the 8-point rows, and the 8-point width only for the
    // cut row; otherwise the row would test nothing.
    QCOMPARE(widthMm(10) > 95, expectedSize == 8.0);
    QCOMPARE(widthMm(8) > 95, cut);

    report.editor->findChild<QLineEdit*>("txtDescrizione")->setText(description);
    ScriptedDialogs dialogs;
    report.print(dialogs);
    const QList<Line> lines = report.lines();
    // The row at 60 mm is the Description row.
    auto row = std::find_if(lines.begin(), lines.end(),
                            [](const Line& l) { return std::abs(l.top() - 60) < 0.1; });
    QVERIFY(row != lines.end());
    QCOMPARE(row->words.first().text, QStringLiteral("Description:"));
    // Words after the caption are the value; joining them with single spaces rebuilds descriptions
    // that use single spaces, as these do.
    const QList<Word> valueWords = row->words.mid(1);
    QStringList texts;
    for (const Word& w : valueWords)
        texts << w.text;
    const QString printed = texts.join(QLatin1Char(' '));
    const double right = valueWords.last().right;
    const double left = valueWords.first().left;
    // The value ends at 155 mm and stays narrower than 95 mm, whatever its size.
    QVERIFY(std::abs(right - 155) < 0.05);
    QVERIFY(right - left < 95);
    if (cut) {
        QVERIFY(printed.size() < description.size());
        QVERIFY(description.startsWith(printed));
        // One more character would not have been below 95 mm.
        QVERIFY(widthMm(8) > 95);
        // printed is a prefix, so indexOf gives 0 and longer is the printed text plus the next
        // character. That must reach 95 mm at 8 points, showing the cut keeps as many characters
        // as fit.
        const QString longer = description.left(description.indexOf(printed) + printed.size() + 1);
        font.setPointSizeF(8);
        QVERIFY(QFontMetricsF(font, &printer).horizontalAdvance(longer) * 25.4 /
                    printer.logicalDpiX() >=
                95);
    } else {
        QCOMPARE(printed, description);
    }
    const double height = valueWords.first().bottom - valueWords.first().top;
    const double captionHeight = row->words.first().bottom - row->words.first().top;
    // Glyph height relative to the 10-point caption: an 8-point value gives 0.8, a 10-point value
    // 1.0.
    QVERIFY(std::abs(height / captionHeight - expectedSize / 10) < 0.02);
}

void tst_Report::curveBesideTheSwitches_data()
{
    QTest::addColumn<double>("outputStart");
    QTest::addColumn<double>("outputEnd");
    // Start and end are swapped between rows to get both slopes of the curve.
    QTest::newRow("rising output") << 0.0 << 10.0;
    QTest::newRow("falling output") << 10.0 << 0.0;
}

// The transfer curve of the editor's configuration in the room right of the
// switches: over the input's lowest values, a rising output runs low on the
// plot and a falling one high; nothing reaches the switches' side.
void tst_Report::curveBesideTheSwitches()
{
    QFETCH(double, outputStart);
    QFETCH(double, outputEnd);
    ReportProgram report;
    // The configuration is copied, its output scale changed and shown back, so the editor and the
    // printed curve share the new scale.
    ModuleConfiguration c = report.editor->Configuration();
    c.outputScaleStart = outputStart;
    c.outputScaleEnd = outputEnd;
    report.editor->Show(c);
    ScriptedDialogs dialogs;
    report.print(dialogs);

    const double dotsPerMm = 10;
    const QImage page = report.pageImage();
    QVERIFY(!page.isNull());
    const QMarginsF m = report.margins();
    // Inputs of about -16 to -12 of the scale -20 ... 20.
    const double low = darkness(page, m, dotsPerMm, QRectF(133, 253, 7, 6));
    const double high = darkness(page, m, dotsPerMm, QRectF(133, 228, 7, 6));
    // A rising output must put part of the curve in the low box (over 2% dark) and leave the high
    // box nearly white; a falling one the reverse.
    QVERIFY2((outputStart < outputEnd ? low : high) > 0.02, qPrintable(QString::number(low)));
    QVERIFY2((outputStart < outputEnd ? high : low) < 0.005, qPrintable(QString::number(high)));
    // A 5 x 40 mm strip from 116 mm, between the switches and the curve and covering both boxes'
    // heights, must stay nearly white.
    QVERIFY(darkness(page, m, dotsPerMm, QRectF(116, 225, 5, 40)) < 0.005);
}

void tst_Report::templateAndSwitchesInPlace()
{
    ReportProgram report;
    // SW2 positions 1..8 are bits 7..0, SW1 positions 1..4 bits 11..8.
    const int mask = 0b1010'0110'1001;
    report.editor->ShowDipSwitches(mask);
    ScriptedDialogs dialogs;
    report.print(dialogs);

    const double dotsPerMm = 10;
    const QImage page = report.pageImage();
    QVERIFY(!page.isNull());
    const QMarginsF m = report.margins();

    // The template's frame: 195 x 270 mm from (5, 10).
    for (QPointF corner : {QPointF(5, 10), QPointF(200, 10), QPointF(5, 280), QPointF(200, 280)})
        QVERIFY(darkness(page, m, dotsPerMm, QRectF(corner - QPointF(0.1, 0.1), QSizeF(0.2, 0.2))) >
                0.8);
    QVERIFY(darkness(page, m, dotsPerMm, QRectF(100, 100, 1, 1)) < 0.05);

    // A switch picture is 4.2 x 8.5 mm: ON is black in its upper part, OFF in its lower.
    auto isOn = [&](double x, double y) {
        const double upper = darkness(page, m, dotsPerMm, QRectF(x + 1.0, y + 1.2, 2.2, 2.0));
        const double lower = darkness(page, m, dotsPerMm, QRectF(x + 1.0, y + 5.4, 2.2, 1.8));
        return upper > 0.8 && lower < 0.2 ? 1 : (lower > 0.8 && upper < 0.2 ? 0 : -1);
    };
    // SW2 switches are 5 mm apart from 75 mm at a top of 253 mm; the i-th from the left is checked
    // against bit 7 - i.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(isOn(75 + 5 * i, 253), (mask >> (7 - i)) & 1);
    // SW1's four switches run from 85 mm at 235 mm; the one at 85 + 5 i is checked against bit 8 +
    // i.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(isOn(85 + 5 * i, 235), (mask >> (8 + i)) & 1);

    // The SW1 and SW2 labels are the last two text lines, 1 mm below the tops of their switch
    // rows.
    const QList<Line> lines = report.lines();
    QCOMPARE(lines.at(lines.size() - 2).text(), QStringLiteral("SW1:"));
    QVERIFY(std::abs(lines.at(lines.size() - 2).top() - 236) < 0.1);
    QCOMPARE(lines.last().text(), QStringLiteral("SW2:"));
    QVERIFY(std::abs(lines.last().top() - 254) < 0.1);
    QVERIFY(std::abs(lines.last().left() - 32) < 0.05);
}

void tst_Report::failures_data()
{
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QByteArray>("templateBytes");
    QTest::addColumn<bool>("targetFolderExists");
    QTest::addColumn<bool>("fileAsked");
    // fileAsked is true only where the fault lies in the target file; with a picture or template
    // fault the error comes before any file is asked for.
    QStringList noTemplate = AllPictures;
    noTemplate.removeOne(QStringLiteral("report_Veltra.wmf"));
    QStringList noSwitch = AllPictures;
    noSwitch.removeOne(QStringLiteral("dipoff.bmp"));
    QTest::newRow("template missing") << noTemplate << QByteArray() << true << false;
    QTest::newRow("template not a metafile")
        << noTemplate << QByteArray("not a metafile at all") << true << false;
    QTest::newRow("switch picture missing") << noSwitch << QByteArray() << true << false;
    QTest::newRow("PDF file cannot be written") << AllPictures << QByteArray() << false << true;
}

void tst_Report::failures()
{
    QFETCH(QStringList, pictures);
    QFETCH(QByteArray, templateBytes);
    QFETCH(bool, targetFolderExists);
    QFETCH(bool, fileAsked);
    ReportProgram report(pictures);
    // Written into the program folder after start under the template's name; for that row the
    // template was left out of the copied pictures.
    if (!templateBytes.isEmpty()) {
        QFile file(QDir(report.program.folder()).filePath(QStringLiteral("report_Veltra.wmf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(templateBytes);
    }
    // A sheet printed before stays as it was.
    const QString target = targetFolderExists
                               ? report.pdf()
                               : QDir(report.program.home()).filePath(QStringLiteral("gone/s.pdf"));
    if (targetFolderExists) {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier sheet");
    }
    ScriptedDialogs dialogs;
    dialogs.answer(QMessageBox::Ok);
    dialogs.answerPath(target);
    report.window->MenuItem(QStringLiteral("mnuFileStampa"))->trigger();

    // A file that cannot be written is named, with the system's reason.
    const QString failure =
        targetFolderExists
            ? QStringLiteral("Error printing data sheet!")
            : QStringLiteral("Error printing data sheet!\r\n%1: No such file or directory")
                  .arg(target);
    QCOMPARE(dialogs.messages(), (QStringList{QStringLiteral("Continue printing?"), failure}));
    QCOMPARE(dialogs.requests().last().icon, QMessageBox::Critical);
    // The log keeps the same message on one line, with the CRLF written as " - ".
    QVERIFY(ProgramLog::Entries(report.program.folder())
                .contains(QString(failure).replace("\r\n", " - ")));
    // Any SaveFile request counts as the file having been asked for.
    const bool asked = std::any_of(dialogs.requests().begin(), dialogs.requests().end(),
                                   [](const DialogSeam::Request& r) {
        return r.kind == DialogSeam::Kind::SaveFile;
    });
    QCOMPARE(asked, fileAsked);
    QFile file(target);
    // An existing file must still hold "earlier sheet", so a failed print writes nothing over it;
    // in the missing-folder case no file may appear.
    if (targetFolderExists) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("earlier sheet"));
    } else {
        QVERIFY(!file.exists());
    }
}

// An existing PDF file is replaced only on OK, and keeps its permissions.
void tst_Report::replacingAFileAsks_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("OK replaces") << QMessageBox::Ok;
    QTest::newRow("Cancel keeps") << QMessageBox::Cancel;
}

void tst_Report::replacingAFileAsks()
{
    QFETCH(QMessageBox::StandardButton, answer);
    ReportProgram report;
    {
        QFile old(report.pdf());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier sheet");
    }
    // Owner read/write and group read, set on the old file so the test can see whether they
    // survive replacement.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(report.pdf(), mode));
    const QStringList logBefore = ProgramLog::Entries(report.program.folder());
    ScriptedDialogs dialogs;
    dialogs.answer(QMessageBox::Ok);
    dialogs.answerPath(report.pdf());
    // The third answer goes to the overwrite question that follows the file choice.
    dialogs.answer(answer);
    report.window->MenuItem(QStringLiteral("mnuFileStampa"))->trigger();

    QCOMPARE(dialogs.messages(),
             (QStringList{QStringLiteral("Continue printing?"),
                          QStringLiteral("The file already exists. Overwrite it?")}));
    // The last request is that overwrite question, offering OK and Cancel.
    QCOMPARE(dialogs.requests().last().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // Neither answer adds a log entry.
    QCOMPARE(ProgramLog::Entries(report.program.folder()), logBefore);
    QFile file(report.pdf());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // On OK the file becomes a PDF, starting with "%PDF"; on Cancel the old text remains.
    QCOMPARE(file.readAll().startsWith("%PDF"), answer == QMessageBox::Ok);
    // The User flags describe the current user's access and are masked out; the owner and group
    // bits must equal mode after either answer.
    QCOMPARE(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), mode);
    // No other file, hidden ones included, may be left in the home folder beside the sheet.
    QCOMPARE(QDir(report.program.home()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("sheet.pdf")});
}

void tst_Report::nothingPrinted_data()
{
    QTest::addColumn<bool>("fromToolbar");
    QTest::addColumn<QMessageBox::StandardButton>("confirmation");
    QTest::addColumn<bool>("fileAsked");
    QTest::newRow("confirmation cancelled") << false << QMessageBox::Cancel << false;
    QTest::newRow("toolbar, confirmation cancelled") << true << QMessageBox::Cancel << false;
    // The confirmation is answered OK but no path is queued for the file choice that follows.
    QTest::newRow("file choice cancelled") << false << QMessageBox::Ok << true;
}

void tst_Report::nothingPrinted()
{
    QFETCH(bool, fromToolbar);
    QFETCH(QMessageBox::StandardButton, confirmation);
    QFETCH(bool, fileAsked);
    ReportProgram report;
    const QStringList logBefore = ProgramLog::Entries(report.program.folder());
    ScriptedDialogs dialogs;
    // Only the confirmation answer is queued; the menu and the toolbar must lead to the same
    // question.
    dialogs.answer(confirmation);
    if (fromToolbar)
        report.window->ToolbarClick(QStringLiteral("Print"));
    else
        report.window->MenuItem(QStringLiteral("mnuFileStampa"))->trigger();

    QCOMPARE(dialogs.messages(), QStringList{QStringLiteral("Continue printing?")});
    QCOMPARE(dialogs.requests().first().buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // Two requests when the file choice was reached, one when the confirmation was cancelled.
    QCOMPARE(dialogs.requests().size(), fileAsked ? 2 : 1);
    QCOMPARE(ProgramLog::Entries(report.program.folder()), logBefore);
    // The home folder must stay empty: no sheet and no partial file.
    QCOMPARE(QDir(report.program.home()).entryList(QDir::Files), QStringList());
}

void tst_Report::setupWithoutPrinters()
{
    // Language 0 gives Italian messages, as the expected text shows.
    ReportProgram report(AllPictures, 0);
    ScriptedDialogs dialogs;
    // Setup is given an empty list of printers.
    report.window->Printer()->Setup(QStringList());
    // It also says that Print will write a PDF file instead.
    const QString text = QStringLiteral("Nessun dispositivo disponibile! Il comando Stampa "
                                        "scriverà invece il rapporto in un file PDF.");
    QCOMPARE(dialogs.messages(), QStringList{text});
    QCOMPARE(dialogs.requests().first().icon, QMessageBox::Warning);
    // The warning is also the newest log entry, word for word.
    QCOMPARE(ProgramLog::Entries(report.program.folder()).last(), text);
}

void tst_Report::setupCancelledIsSilent()
{
    ReportProgram report;
    const QStringList logBefore = ProgramLog::Entries(report.program.folder());
    ScriptedDialogs dialogs;
    bool printDialog = false;
    // The callback answers every dialog: it records whether the dialog was the print dialog and
    // rejects it.
    dialogs.answerDialog([&](QDialog* dialog) {
        printDialog = qobject_cast<QPrintDialog*>(dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    report.window->Printer()->Setup({QStringLiteral("Office")});
    QVERIFY(printDialog);
    // The print dialog is the only request; cancelling brings no message and no log entry.
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(ProgramLog::Entries(report.program.folder()), logBefore);
}

void tst_Report::landscapeSetupStillPrintsPortrait()
{
    ReportProgram report;
    ScriptedDialogs dialogs;
    // Accepts the setup dialog after switching its printer to landscape; the callback assumes the
    // dialog is a QPrintDialog.
    dialogs.answerDialog([](QDialog* dialog) {
        auto* setup = qobject_cast<QPrintDialog*>(dialog);
        setup->printer()->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    });
    report.window->Printer()->Setup({QStringLiteral("Office")});
    QCOMPARE(dialogs.messages(), QStringList());
    // Setup leaves the program's printer in landscape.
    QCOMPARE(report.window->Printer()->Printer().pageLayout().orientation(),
             QPageLayout::Landscape);

    report.print(dialogs);
    const QString info = PdfText::Run(QStringLiteral("pdfinfo"), {report.pdf()});
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
    // Page size in points: 595 wide by 841 or 842 tall is portrait A4, so the sheet keeps portrait
    // despite the landscape setup. The full pdfinfo text is shown on failure.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595[.\\d]* x 84[12]"))),
             qPrintable(info));
}

// QTEST_MAIN supplies main with an application object, which the widgets need; the moc include is
// required because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(tst_Report)
#include "tst_report.moc"
