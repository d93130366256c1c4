#pragma once

#include "report/ReportCursor.h"
#include "report/ReportPage.h"

#include <QObject>
#include <QPrinter>
#include <QStringList>

#include <optional>

class QWidget;
class ReportHost;

// The program's printer: the printer and settings chosen in the printer setup,
// the configuration report's header, and the page the report composes until it
// is sent whole. One per main window, which owns it.
class ReportPrinter : public QObject {
    Q_OBJECT
public:
    ReportPrinter(QWidget* window, ReportHost& host);
    ~ReportPrinter() override;

    // Where the report under way writes next.
    ReportCursor& Cursor() { return m_cursor; }
    QPrinter& Printer() { return m_printer; }

    // Refused: the print queue did not take the page (said with its reason).
    enum class Outcome { Sent, Cancelled, Failed, Refused };
    // The Print command: asks to go on, draws the page template, the title and
    // the date line, then has the current module editor draw the body; how it ended.
    Outcome Print();
    // The Printer Setup command, over the printers installed on this machine.
    void Setup();
    void Setup(const QStringList& installedPrinters);
    // Prints on the named print queue from now on (the default queue when name is
    // empty), on its paper; false, said as a printer failure, when there is none
    // such or it takes no job now.
    bool UsePrinter(const QString& name);

    // Ends the job: sends the composed page whole to the printer, or with no
    // printer to a PDF file that the user chooses. The page is dropped whatever
    // the outcome.
    Outcome EndDoc();
    // Drops the page being composed; nothing is sent.
    void KillDoc();

    // The report's failure: text 70 in a message box and in the log.
    void ReportFailure();

private:
    ReportPage& BeginPage();
    bool Paint(QPrinter& target, const ReportPage& page);
    Outcome SendToPdfFile(const ReportPage& page);
    Outcome SendToQueue(const ReportPage& page);
    void UseQueuePaper();
    void Warn(const QString& text);

    QWidget* m_window;
    ReportHost& m_host;
    ReportCursor m_cursor;
    QPrinter m_printer{QPrinter::HighResolution};
    std::optional<ReportPage> m_page;
    // How the report under way has ended so far.
    Outcome m_outcome = Outcome::Cancelled;
    // What failed, where the report's own text does not say: the file and the
    // system's reason.
    QString m_failure;
};
