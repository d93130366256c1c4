/*
 * Prints the project's configuration report without a window. Print stores the project, then Paint
 * composes the page through ModuleReport::Compose onto a QPdfWriter and renders it into a
 * temporary PDF. Without a printer option, that PDF's bytes replace the file asked for; with one,
 * the temporary file is sent to a print queue. The ReportHost overrides pass texts, logging and
 * file lookup to the ReportCommandHost and product facts to ProductIdentity, so the composer
 * treats this object as its host. Each failure is written to standard error and the log and
 * returns ExitFileError.
 */
#include "cli/CliReport.h"

#include "cli/ExitStatus.h"
#include "cli/ReportCommandHost.h"
#include "program/ProductIdentity.h"
#include "report/LoopCertificate.h"
#include "report/ModuleReport.h"
#include "report/PrintQueue.h"
#include "report/ReportCursor.h"
#include "report/ReportPage.h"
#include "utility/FileSave.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <cerrno>

namespace {

// Texts of the string table.
constexpr int PrinterSetupFailedText = 64;
constexpr int NoPrinterText = 65;
constexpr int ReportFailedText = 70;
constexpr int CertificateFailedText = 4446;

// The sheet's device: a printer's resolution and its printable area.
constexpr int Resolution = 1200;
// The same margin on all four sides, in points, the unit the page layout below is given in.
constexpr double MarginPoints = 10;

} // namespace

CliReport::CliReport(ReportCommandHost& host) : m_host(host) {}

QString CliReport::Text(int id) const
{
    return m_host.Text(id);
}

void CliReport::Log(const QString& text)
{
    m_host.Log(text);
}

QString CliReport::ProgramFile(const QString& name) const
{
    return m_host.ProgramFile(name);
}

QString CliReport::Caption() const
{
    return ProductIdentity::Caption();
}

QString CliReport::TemplateFile() const
{
    return ProductIdentity::ReportTemplate();
}

QString CliReport::TitleOffset() const
{
    return ProductIdentity::ReportTitleOffset();
}

QString CliReport::ModelName() const
{
    return ProductIdentity::ModelName();
}

QString CliReport::ProjectPath() const
{
    return m_host.Options().projectFile;
}

int CliReport::Failed(const QString& text)
{
    m_host.Err(text);
    Log(text);
    return ExitFileError;
}

bool CliReport::Paint(const QString& pdfFile, const QPageSize& paper)
{
    // Paint writes to the file by name, while Print keeps its own handle open to read the result
    // back.
    QPdfWriter writer(pdfFile);
    writer.setResolution(Resolution);
    writer.setPageLayout(QPageLayout(paper, QPageLayout::Portrait,
                                     QMarginsF(MarginPoints, MarginPoints, MarginPoints,
                                               MarginPoints),
                                     QPageLayout::Point));
    writer.setTitle(QFileInfo(ProjectPath()).fileName());
    writer.setCreator(ProductIdentity::Caption());
    ReportCursor cursor;
    ReportPage page(&writer);
    page.SetFont(ReportPage::InstalledFont(cursor.font));
    // Compose also reaches the project through Configuration(), so m_project must be set before
    // Paint runs; without it nothing is painted.
    if (!m_project ||
        !ModuleReport::Compose(page, cursor, *this, *m_project, QDateTime::currentDateTime()))
        return false;
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    const bool rendered = page.Render(painter);
    // end() is evaluated before rendered is tested, so the painter is always ended even when
    // rendering failed.
    return painter.end() && rendered;
}

int CliReport::Print(const ModuleConfiguration& project)
{
    // Set before anything else, because Paint and the composer read it through this object rather
    // than from the argument.
    m_project = project;
    const CliOptions& options = m_host.Options();
    // The six X characters become a unique name. The temporary file is removed when it goes out of
    // scope at the end of Print, after the queue has been handed its path.
    QTemporaryFile sheet(QDir::temp().filePath(QStringLiteral("Tarnix2-XXXXXX.pdf")));
    if (!sheet.open())
        return Failed(Text(ReportFailedText));

    if (!options.printer) {
        // A PDF file even where a printer is installed; the file is replaced only
        // by a complete one.
        if (!Paint(sheet.fileName(), QPageSize(QPageSize::A4)))
            return Failed(Text(ReportFailedText));
        // The handle opened before painting is still at the start of the file, so this reads back
        // what the writer put there.
        const QByteArray pdf = sheet.readAll();
        if (sheet.error() != QFileDevice::NoError)
            return Failed(Text(ReportFailedText));
        // On failure, errno from the replacement is turned into the reason text. It is read before
        // any other call can change it.
        if (!FileSave::Replace(options.pdfFile, pdf)) {
            // The file asked for is the one thing the user can mend.
            const QString reason = options.pdfFile + QStringLiteral(": ") + qt_error_string(errno);
            m_host.Err(Text(ReportFailedText));
            m_host.Err(reason);
            Log(Text(ReportFailedText) + QStringLiteral(" - ") + reason);
            return ExitFileError;
        }
        return ExitSuccess;
    }

    // An empty value given to the printer option means the system's default queue. If there is no
    // default either, the name stays empty and NoPrinterText is reported.
    const QString queue = options.printer->isEmpty() ? PrintQueue::DefaultName() : *options.printer;
    if (queue.isEmpty())
        return Failed(Text(NoPrinterText));
    const PrintQueue printer(queue);
    if (const std::optional<QString> refusal = printer.Refusal())
        return Failed(Text(PrinterSetupFailedText) + QStringLiteral(" - ") + *refusal);
    // The sheet is laid out on A4; a queue that prints on Letter gets Letter.
    const QPageSize paper(printer.DefaultMedia().contains(QLatin1String("letter"), Qt::CaseInsensitive)
                              ? QPageSize::Letter
                              : QPageSize::A4);
    if (!Paint(sheet.fileName(), paper))
        return Failed(Text(ReportFailedText));
    // The job carries the project file's name as its title and the paper key used for painting, so
    // the queue prints on the size the sheet was laid out for.
    if (const std::optional<QString> refusal =
            printer.Send(sheet.fileName(), QFileInfo(ProjectPath()).fileName(), paper.key()))
        return Failed(Text(PrinterSetupFailedText) + QStringLiteral(" - ") + *refusal);
    return ExitSuccess;
}

int CliReport::Certificate(const CertificateFacts& facts)
{
    const QString& path = m_host.Options().certificateFile;
    // errno is read only after WritePdf has failed. The path fills the text's first placeholder
    // and the system's reason the second.
    if (LoopCertificate::WritePdf(path, *this, facts))
        return ExitSuccess;
    return Failed(Text(CertificateFailedText).arg(path, qt_error_string(errno)));
}

int CliReport::Printers()
{
    const QString preferred = PrintQueue::DefaultName();
    const QStringList names = PrintQueue::Names();
    // Having no queues is reported but is not a failure: the exit status is still success and
    // nothing is listed.
    if (names.isEmpty())
        m_host.Err(Text(NoPrinterText));
    for (const QString& name : names) {
        // With --json each queue is one object whose "default" is true only for the name equal to
        // the default queue.
        if (m_host.Options().json)
            m_host.OutJson(
                {{QStringLiteral("name"), name}, {QStringLiteral("default"), name == preferred}});
        else
            m_host.Out(name == preferred ? name + QStringLiteral(" (default)") : name);
    }
    return ExitSuccess;
}
