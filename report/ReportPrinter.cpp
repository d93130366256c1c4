/*
 * Drives printing of the module report from a window. Print asks for confirmation and checks the
 * template, the title offset and the current module editor. It then composes the header on a fresh
 * page and calls the editor's Stampa. The page stays in m_page until EndDoc sends it to the
 * printer, or to a chosen file in PDF output mode, or until KillDoc drops it. A file-scope pointer
 * to the latest ReportPrinter lets Current and ReportFailure reach its window.
 */
#include "report/ReportPrinter.h"

#include "app/AppPaths.h"
#include "app/frmIcona.h"
#include "app/modMain.h"
#include "editor/ctlR570_2.h"
#include "utility/DialogSeam.h"
#include "utility/FileSave.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

namespace {

// Set by each constructor. The destructor clears it only while it still points to the object being
// destroyed.
ReportPrinter* currentPrinter = nullptr;

// Layout of the header, in millimetres.
constexpr int StartColumn = 30;
constexpr int StartLine = 6;
constexpr double TemplateLeft = 5;
constexpr double TemplateTop = 10;
constexpr int TitleLineStep = 17;
constexpr int TitleCentreShift = 40;
constexpr double TitleSize = 14;
constexpr int CaptionIndent = 2;
constexpr int DateLineStep = 13;

QString Caption()
{
    return frmIcona::Instance().Caption();
}

} // namespace

ReportPrinter::ReportPrinter(QWidget* window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("ReportPrinter"));
    currentPrinter = this;
}

ReportPrinter::~ReportPrinter()
{
    if (currentPrinter == this)
        currentPrinter = nullptr;
}

ReportPrinter* ReportPrinter::Current()
{
    return currentPrinter;
}

void ReportPrinter::Print()
{
    // Nothing is composed unless the user answers Ok.
    if (DialogSeam::message(m_window, QMessageBox::Question, Caption(), LocalText(74),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;

    AppState& app = App();
    // The header positions start over for each report and are shared through App() with the code
    // that composes the rest.
    app.ReportColumn = StartColumn;
    app.ReportLine = StartLine;

    WmfPicture pageTemplate;
    bool offsetIsNumber = false;
    const int titleOffset = frmIcona::Instance().lblOffsetRapportino().toInt(&offsetIsNumber);
    // A missing template, a non-numeric offset or no editor shows the failure message, and no page
    // is begun.
    if (!pageTemplate.Load(AppPaths::ProgramFile(frmIcona::Instance().lblFileReport())) ||
        !offsetIsNumber || !app.CurrentModuleEditor) {
        ReportFailure();
        return;
    }

    m_printer.setPageOrientation(QPageLayout::Portrait);
    m_printer.setColorMode(QPrinter::GrayScale);
    // A fresh page replaces any left from an earlier report.
    ReportPage& page = BeginPage();
    page.Metafile(TemplateLeft, TemplateTop, pageTemplate);

    // The title is centred by its width in the report font, then printed larger.
    app.ReportLine += TitleLineStep;
    const QString title = LocalText(68);
    // For example, a title 60 mm wide at column 30 with offset 0 starts at 30 - 30 + 40 = 40 mm.
    const double titleX =
        app.ReportColumn - page.TextWidth(title) / 2 + TitleCentreShift + titleOffset;
    page.SetFontSize(TitleSize);
    page.SetBold(true);
    page.Text(titleX, app.ReportLine, title);
    // The size goes back to the report font's for the date line and what follows.
    page.SetFontSize(app.ReportFont.pointSizeF());
    page.SetBold(false);

    app.ReportColumn += CaptionIndent;
    app.ReportLine += DateLineStep;
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    page.Text(app.ReportColumn, app.ReportLine,
              LocalText(66) + QStringLiteral("   ") +
                  locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral("   ") +
                  locale.toString(now.time(), QLocale::LongFormat));

    // Called last, with the page begun and the positions left at the date line.
    app.CurrentModuleEditor->Stampa();
}

void ReportPrinter::Setup()
{
    Setup(QPrinterInfo::availablePrinterNames());
}

void ReportPrinter::Setup(const QStringList& installedPrinters)
{
    // With no printers installed, the dialog is not shown at all.
    if (installedPrinters.isEmpty()) {
        Warn(LocalText(65));
        return;
    }
    // The setup of printer and paper: no print to file, no selection, no pages.
    QPrintDialog dialog(&m_printer, m_window);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    if (DialogSeam::exec(&dialog) != QDialog::Accepted)
        return;
    // An accepted dialog can still leave an unusable printer. It is reported with the number and
    // system text of ENODEV.
    if (!m_printer.isValid())
        Warn(LocalText(64) + QStringLiteral(" - ") + QString::number(ENODEV) +
             QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(ENODEV)));
}

ReportPage& ReportPrinter::Page()
{
    // A page is begun on first use when none is pending.
    return m_page ? *m_page : BeginPage();
}

ReportPage& ReportPrinter::BeginPage()
{
    m_page.emplace(&m_printer);
    // The report font is swapped for an installed near equivalent, so widths measured now match
    // the printed text.
    m_page->SetFont(ReportPage::InstalledFont(App().ReportFont));
    return *m_page;
}

void ReportPrinter::KillDoc()
{
    m_page.reset();
}

ReportPrinter::Outcome ReportPrinter::EndDoc()
{
    if (!m_page)
        return Outcome::Failed;
    // The page is copied and released before sending, so a failed send leaves no page pending.
    const ReportPage page = *m_page;
    m_page.reset();
    if (m_printer.outputFormat() == QPrinter::PdfFormat)
        return SendToPdfFile(page);
    return Send(page) ? Outcome::Sent : Outcome::Failed;
}

bool ReportPrinter::Send(const ReportPage& page)
{
    QPainter painter;
    if (!painter.begin(&m_printer))
        return false;
    if (!page.Render(painter)) {
        // Aborting discards the half-drawn job instead of letting it print.
        m_printer.abort();
        painter.end();
        return false;
    }
    // An error state reported after end() still counts as a failure.
    return painter.end() && m_printer.printerState() != QPrinter::Error;
}

// The page goes to a temporary file first; the chosen file is replaced only by
// a complete one.
ReportPrinter::Outcome ReportPrinter::SendToPdfFile(const ReportPage& page)
{
    const QFileInfo project(GetCurrentProjectPath());
    // A project file plant.prj in folder work suggests work/plant.pdf, since completeBaseName
    // drops only the last suffix.
    const QString suggestion =
        QDir(project.absolutePath()).filePath(project.completeBaseName() + QStringLiteral(".pdf"));
    const QString path =
        DialogSeam::saveFileName(m_window, Caption(), suggestion, QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return Outcome::Cancelled;
    // An existing file is overwritten only after the user confirms.
    if (QFileInfo::exists(path) &&
        DialogSeam::message(m_window, QMessageBox::NoIcon, Caption(), LocalText(81),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return Outcome::Cancelled;

    // The XXXXXX becomes a unique part of the name, and the file is removed when scratch goes out
    // of scope.
    QTemporaryFile scratch(QDir::temp().filePath(QStringLiteral("Tarnix2-XXXXXX.pdf")));
    if (!scratch.open())
        return Outcome::Failed;
    m_printer.setOutputFileName(scratch.fileName());
    const bool printed = Send(page);
    // The next report asks for its file again.
    m_printer.setOutputFileName(QString());
    // Clearing the file name also switches the printer to native output, so PDF output is set back
    // and the next EndDoc again asks for a file.
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    if (!printed)
        return Outcome::Failed;

    // The PDF is read back from the start of the scratch file before the chosen path is touched.
    if (!scratch.seek(0))
        return Outcome::Failed;
    const QByteArray pdf = scratch.readAll();
    if (scratch.error() != QFileDevice::NoError || !FileSave::Replace(path, pdf))
        return Outcome::Failed;
    return Outcome::Sent;
}

void ReportPrinter::ReportFailure()
{
    // Works without a live printer object, in which case the message has no parent window.
    QWidget* parent = currentPrinter ? currentPrinter->m_window : nullptr;
    DialogSeam::message(parent, QMessageBox::Critical, Caption(), LocalText(70));
    // The same text is shown and also written to the log.
    LogText(LocalText(70));
}

void ReportPrinter::Warn(const QString& text)
{
    DialogSeam::message(m_window, QMessageBox::Warning, Caption(), text);
    LogText(text);
}
