#include "app/ReportPrinter.h"


#include "report/ModuleReport.h"
#include "report/PrintQueue.h"
#include "report/ReportHost.h"
#include "utility/DialogSeam.h"
#include "utility/FileSave.h"
#include "utility/InitDLL.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QTemporaryFile>

#include <cerrno>


ReportPrinter::ReportPrinter(QWidget* window, ReportHost& host)
    : QObject(window), m_window(window), m_host(host)
{
    setObjectName(QStringLiteral("ReportPrinter"));
    if (m_printer.outputFormat() == QPrinter::NativeFormat)
        UseQueuePaper();
}

ReportPrinter::~ReportPrinter() = default;

ReportPrinter::Outcome ReportPrinter::Print()
{
    m_outcome = Outcome::Cancelled;
    // The sheet shows what the screen shows once the edit under way is done.
    if (!m_host.FinishEdit())
        return m_outcome;
    if (DialogSeam::message(m_window, QMessageBox::Question, m_host.Caption(), m_host.Text(74),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return m_outcome;
    m_cursor = ReportCursor();
    const std::optional<ModuleConfiguration> configuration = m_host.Configuration();
    m_printer.setPageOrientation(QPageLayout::Portrait);
    m_printer.setColorMode(QPrinter::GrayScale);
    if (!configuration || !ModuleReport::Compose(BeginPage(), m_cursor, m_host, *configuration,
                                                 QDateTime::currentDateTime())) {
        KillDoc();
        ReportFailure();
        return m_outcome;
    }
    if (EndDoc() == Outcome::Failed)
        ReportFailure();
    return m_outcome;
}

void ReportPrinter::Setup()
{
    Setup(QPrinterInfo::availablePrinterNames());
}

void ReportPrinter::Setup(const QStringList& installedPrinters)
{
    if (installedPrinters.isEmpty()) {
        // Print still works without a printer: it writes the sheet to a PDF file.
        Warn(m_host.Text(65) + QLatin1Char(' ') + m_host.Text(84));
        return;
    }
    // The setup of printer and paper: no print to file, no selection, no pages.
    QPrintDialog dialog(&m_printer, m_window);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    const QString printerBefore = m_printer.printerName();
    const QPageSize paperBefore = m_printer.pageLayout().pageSize();
    if (DialogSeam::exec(&dialog) != QDialog::Accepted)
        return;
    if (!m_printer.isValid()) {
        Warn(m_host.Text(64) + QStringLiteral(" - ") + QString::number(ENODEV) +
             QStringLiteral(": ") + qt_error_string(ENODEV));
        return;
    }
    // Another printer brings its own paper, unless a paper was chosen too.
    if (m_printer.printerName() != printerBefore &&
        m_printer.pageLayout().pageSize().isEquivalentTo(paperBefore))
        UseQueuePaper();
}

bool ReportPrinter::UsePrinter(const QString& name)
{
    const QString queue = name.isEmpty() ? QPrinterInfo::defaultPrinterName() : name;
    if (queue.isEmpty()) {
        Warn(m_host.Text(65));
        return false;
    }
    if (const std::optional<QString> refusal = PrintQueue(queue).Refusal()) {
        Warn(m_host.Text(64) + QStringLiteral(" - ") + *refusal);
        return false;
    }
    m_printer.setOutputFormat(QPrinter::NativeFormat);
    m_printer.setPrinterName(queue);
    // A queue the print system knows but the toolkit does not offer.
    if (m_printer.printerName() != queue) {
        Warn(m_host.Text(64) + QStringLiteral(" - ") + queue);
        return false;
    }
    UseQueuePaper();
    return true;
}

// The sheet is laid out on A4; a queue that prints on Letter gets Letter.
void ReportPrinter::UseQueuePaper()
{
    const QPageSize paper = QPrinterInfo::printerInfo(m_printer.printerName()).defaultPageSize();
    m_printer.setPageSize(
        QPageSize(paper.id() == QPageSize::Letter ? QPageSize::Letter : QPageSize::A4));
}

ReportPage& ReportPrinter::BeginPage()
{
    m_page.emplace(&m_printer);
    m_page->SetFont(ReportPage::InstalledFont(m_cursor.font));
    return *m_page;
}

void ReportPrinter::KillDoc()
{
    m_page.reset();
}

ReportPrinter::Outcome ReportPrinter::EndDoc()
{
    if (!m_page)
        return m_outcome = Outcome::Failed;
    const ReportPage page = *m_page;
    m_page.reset();
    if (m_printer.outputFormat() == QPrinter::PdfFormat)
        return m_outcome = SendToPdfFile(page);
    return m_outcome = SendToQueue(page);
}

bool ReportPrinter::Paint(QPrinter& target, const ReportPage& page)
{
    QPainter painter;
    if (!painter.begin(&target))
        return false;
    if (!page.Render(painter)) {
        target.abort();
        painter.end();
        return false;
    }
    return painter.end() && target.printerState() != QPrinter::Error;
}

// The page is made as a PDF file of the printer's paper and printable area and
// sent as one job, so that a queue that refuses it is known: the toolkit's own
// printing does not say.
ReportPrinter::Outcome ReportPrinter::SendToQueue(const ReportPage& page)
{
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("Tarnix2-XXXXXX.pdf")));
    if (!file.open())
        return Outcome::Failed;
    QPrinter sheet(QPrinter::HighResolution);
    sheet.setOutputFormat(QPrinter::PdfFormat);
    sheet.setOutputFileName(file.fileName());
    sheet.setResolution(m_printer.resolution());
    sheet.setPageLayout(m_printer.pageLayout());
    sheet.setColorMode(QPrinter::GrayScale);
    const QString title = QFileInfo(m_host.ProjectPath()).fileName();
    sheet.setDocName(title);
    if (!Paint(sheet, page))
        return Outcome::Failed;

    const std::optional<QString> refusal =
        PrintQueue(m_printer.printerName())
            .Send(file.fileName(), title, m_printer.pageLayout().pageSize().key());
    if (refusal) {
        Warn(m_host.Text(64) + QStringLiteral(" - ") + *refusal);
        return Outcome::Refused;
    }
    return Outcome::Sent;
}

// The page goes to a temporary file first; the chosen file is replaced only by
// a complete one.
ReportPrinter::Outcome ReportPrinter::SendToPdfFile(const ReportPage& page)
{
    const QFileInfo project(m_host.ProjectPath());
    const QString suggestion =
        QDir(project.absolutePath()).filePath(project.completeBaseName() + QStringLiteral(".pdf"));
    const QString path = DialogSeam::saveFileName(m_window, m_host.Caption(), suggestion,
                                                  QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return Outcome::Cancelled;
    if (QFileInfo::exists(path) &&
        DialogSeam::message(m_window, QMessageBox::NoIcon, m_host.Caption(), m_host.Text(81),
                            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return Outcome::Cancelled;

    QTemporaryFile scratch(QDir::temp().filePath(QStringLiteral("Tarnix2-XXXXXX.pdf")));
    if (!scratch.open())
        return Outcome::Failed;
    m_printer.setOutputFileName(scratch.fileName());
    const bool printed = Paint(m_printer, page);
    // The next report asks for its file again.
    m_printer.setOutputFileName(QString());
    m_printer.setOutputFormat(QPrinter::PdfFormat);
    if (!printed)
        return Outcome::Failed;

    if (!scratch.seek(0))
        return Outcome::Failed;
    const QByteArray pdf = scratch.readAll();
    if (scratch.error() != QFileDevice::NoError)
        return Outcome::Failed;
    if (!FileSave::Replace(path, pdf)) {
        // The file chosen is the one thing the user can mend.
        m_failure = QDir::toNativeSeparators(path) + QStringLiteral(": ") + qt_error_string(errno);
        return Outcome::Failed;
    }
    return Outcome::Sent;
}

void ReportPrinter::ReportFailure()
{
    m_outcome = Outcome::Failed;
    const QString text = m_failure.isEmpty() ? m_host.Text(70)
                                             : m_host.Text(70) + QStringLiteral("\r\n") + m_failure;
    m_failure.clear();
    DialogSeam::message(m_window, QMessageBox::Critical, m_host.Caption(), text);
    m_host.Log(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" - ")));
}

void ReportPrinter::Warn(const QString& text)
{
    DialogSeam::message(m_window, QMessageBox::Warning, m_host.Caption(), text);
    m_host.Log(text);
}
