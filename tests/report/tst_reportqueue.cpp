// The report printed through a real print system: the tests' own cupsd, whose
// cups-pdf queues write each job they print as a PDF file.

#include "app/ReportPrinter.h"
#include "app/frmMain.h"
#include "editor/ctlR570_2.h"
#include "support/PdfText.h"
#include "support/PrintSystem.h"
#include "support/ProgramFixture.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QTest>

namespace {

using PdfText::Line;

// The question Print() asks before sending; every Print() here answers it Ok and expects it as the
// first message shown.
const QString Confirmation = QStringLiteral("Continue printing?");

// The program with the report's pictures beside it, in English, showing a
// project saved as NAME.tnx in its home folder.
class PrintingProgram {
public:
    // The pictures are copied and the settings written before start(), so the program finds them
    // when it starts: Language=1 and WorkDir set to the home folder. Saving the project gives the
    // print job its name, NAME.tnx.
    explicit PrintingProgram(const QString& name)
    {
        for (const char* picture : {"report_Veltra.wmf", "dipon.bmp", "dipoff.bmp"})
            QFile::copy(QDir(QStringLiteral(TARNIX2_BIN_DIR)).filePath(QLatin1String(picture)),
                        QDir(program.folder()).filePath(QLatin1String(picture)));
        program.writeSettings("[SETTINGS]\r\nLanguage=1\r\nComPort=2\r\nWorkDir=" +
                              program.home().toLocal8Bit() + "\r\n");
        window = program.start();
        window->CurrentEditor()
            ->findChild<QLineEdit*>("txtDescrizione")
            ->setText(QStringLiteral("Boiler 2 return"));
        window->SaveProject(QDir(program.home()).filePath(name + QStringLiteral(".tnx")));
    }

    // Valid only after the constructor has started the window.
    ReportPrinter& printer() const { return *window->Printer(); }

    // In millimetres; PdfText::Lines reads the rows of a PDF relative to these margins.
    QMarginsF margins() const
    {
        return printer().Printer().pageLayout().margins(QPageLayout::Millimeter);
    }

    // Printer Setup with the queue chosen in its list; the queues it listed.
    QStringList choose(const QString& queue)
    {
        ScriptedDialogs dialogs;
        QStringList listed;
        // The handler answers only the print dialog. It takes the first combo box that lists the
        // queue, records all of that box's entries, selects the queue and accepts. When no box
        // lists it, the dialog is rejected, listed stays empty and the printer keeps its queue.
        dialogs.answerDialog([&](QDialog* dialog) {
            if (!qobject_cast<QPrintDialog*>(dialog))
                return int(QDialog::Rejected);
            for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
                if (box->findText(queue) < 0)
                    continue;
                for (int i = 0; i < box->count(); ++i)
                    listed << box->itemText(i);
                box->setCurrentIndex(box->findText(queue));
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        // listed is filled only while Setup() shows the dialog.
        printer().Setup();
        return listed;
    }

    // The page written to a PDF file, as where no printer is installed.
    QList<Line> linesWithoutPrinter()
    {
        // With PDF output, Print() asks for a file path, which answerPath supplies; Ok answers the
        // confirmation.
        printer().Printer().setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = QDir(program.home()).filePath(QStringLiteral("file.pdf"));
        ScriptedDialogs dialogs;
        dialogs.answer(QMessageBox::Ok);
        dialogs.answerPath(pdf);
        // An empty list makes the caller's check of more than 30 rows fail instead of comparing
        // nothing.
        if (printer().Print() != ReportPrinter::Outcome::Sent)
            return {};
        return PdfText::Lines(pdf, margins());
    }

    ProgramFixture program;
    frmMain* window = nullptr;
};

// Removes a queue of the test's own however the test ends.
struct OwnQueue {
    // An empty added means the queue was created; the destructor removes it even when a failed
    // check returns early from the test.
    explicit OwnQueue(const QString& name) : name(name) { added = PrintSystem::AddQueue(name); }
    ~OwnQueue() { PrintSystem::RemoveQueue(name); }
    QString name;
    QString added;
};

} // namespace

class tst_ReportQueue : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void setupChoosesAQueueAndItsPaper();
    void printedPageIsTheReport_data();
    void printedPageIsTheReport();
    void queueThatTakesNoJob_data();
    void queueThatTakesNoJob();
};

void tst_ReportQueue::initTestCase()
{
    // A non-empty answer says why no print system can be used, and every test is skipped.
    const QString unavailable = PrintSystem::Use();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
}

void tst_ReportQueue::setupChoosesAQueueAndItsPaper()
{
    PrintingProgram program(QStringLiteral("window-setup"));
    // The print system's default queue, on its paper, from the start.
    QCOMPARE(program.printer().Printer().printerName(), PrintSystem::DefaultQueue);
    QCOMPARE(program.printer().Printer().pageLayout().pageSize().id(), QPageSize::A4);

    const QStringList listed = program.choose(PrintSystem::LetterQueue);
    QVERIFY2(listed.contains(PrintSystem::DefaultQueue), qPrintable(listed.join(',')));
    QVERIFY2(listed.contains(PrintSystem::LetterQueue), qPrintable(listed.join(',')));
    QCOMPARE(program.printer().Printer().printerName(), PrintSystem::LetterQueue);
    QCOMPARE(program.printer().Printer().pageLayout().pageSize().id(), QPageSize::Letter);

    program.choose(PrintSystem::DefaultQueue);
    QCOMPARE(program.printer().Printer().printerName(), PrintSystem::DefaultQueue);
    QCOMPARE(program.printer().Printer().pageLayout().pageSize().id(), QPageSize::A4);
}

void tst_ReportQueue::printedPageIsTheReport_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("pageSize");
    // The A4 width in points is not a whole number, so the pattern accepts any digits after 595;
    // Letter is exactly 612 x 792 points.
    QTest::newRow("A4") << PrintSystem::DefaultQueue << QStringLiteral("595.* x 842");
    QTest::newRow("Letter") << PrintSystem::LetterQueue << QStringLiteral("612 x 792");
}

void tst_ReportQueue::printedPageIsTheReport()
{
    QFETCH(QString, queue);
    QFETCH(QString, pageSize);
    // "window-A4" or "window-Letter", so Printed(name) finds only this row's PDF.
    const QString name = QStringLiteral("window-") + QTest::currentDataTag();
    PrintingProgram program(name);
    program.choose(queue);
    QCOMPARE(program.printer().Printer().printerName(), queue);
    // Read after choose(), because the chosen queue sets the page layout.
    const QMarginsF margins = program.margins();

    ScriptedDialogs dialogs;
    dialogs.answer(QMessageBox::Ok);
    QCOMPARE(program.printer().Print(), ReportPrinter::Outcome::Sent);
    // No file asked for: the page went to the queue.
    QCOMPARE(dialogs.messages(), QStringList{Confirmation});
    // Only the confirmation was requested, with no file dialog in between.
    QCOMPARE(dialogs.requests().size(), 1);
    // The queue writes its PDF after Print() returns, so the jobs and files are checked only once
    // it is idle.
    QVERIFY(PrintSystem::WaitUntilIdle(queue));

    // One job, named after the project file.
    QVERIFY(PrintSystem::PrintedJobs(queue).contains(name + QStringLiteral(".tnx")));
    const QStringList printed = PrintSystem::Printed(name);
    QCOMPARE(printed.size(), 1);
    // Empty when the file is a single page of the row's size; otherwise the text says what
    // differs.
    const QString page = PdfText::NotOnePage(printed.first(), pageSize);
    QVERIFY2(page.isEmpty(), qPrintable(page));

    // The rows where the PDF file written without a printer has them.
    const QList<Line> onPaper = PdfText::Lines(printed.first(), margins);
    // Done after the queue print, since it switches the same printer to PDF output.
    const QList<Line> inFile = program.linesWithoutPrinter();
    // Guards against an empty list, which would make Differences trivially empty.
    QVERIFY(inFile.size() > 30);
    const QString differences = PdfText::Differences(onPaper, inFile);
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
    // Both on the printable area's corner.
    QVERIFY(std::abs(onPaper.first().left() - inFile.first().left()) < 0.1);
}

void tst_ReportQueue::queueThatTakesNoJob_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QStringList>("close");
    QTest::addColumn<QString>("reopen");
    QTest::addColumn<QString>("reason");
    // Each row creates a queue of its own name and closes it in a different way; reason is the
    // text expected in the failure message.
    QTest::newRow("stopped") << QStringLiteral("Tarnix2-Stopped")
                             << QStringList{"cupsdisable", "-r", "Toner empty"}
                             << QStringLiteral("cupsenable") << QStringLiteral("Toner empty");
    QTest::newRow("stopped without a reason")
        << QStringLiteral("Tarnix2-Paused") << QStringList{"cupsdisable"}
        << QStringLiteral("cupsenable") << QStringLiteral("Paused");
    QTest::newRow("rejecting jobs")
        << QStringLiteral("Tarnix2-Rejecting") << QStringList{"cupsreject", "-r", "Maintenance"}
        << QStringLiteral("cupsaccept") << QStringLiteral("Maintenance");
}

void tst_ReportQueue::queueThatTakesNoJob()
{
    QFETCH(QString, queue);
    QFETCH(QStringList, close);
    QFETCH(QString, reopen);
    QFETCH(QString, reason);
    const OwnQueue own(queue);
    QVERIFY2(own.added.isEmpty(), qPrintable(own.added));
    const QString name = QStringLiteral("refused-") + queue;
    PrintingProgram program(name);
    program.choose(queue);
    QCOMPARE(program.printer().Printer().printerName(), queue);
    // The first entry is the command and the rest are its arguments, with the queue added last:
    // cupsdisable -r "Toner empty" Tarnix2-Stopped.
    const QString closed = PrintSystem::Command(close.first(), close.mid(1) << queue);
    QVERIFY2(closed.isEmpty(), qPrintable(closed));

    ScriptedDialogs dialogs;
    dialogs.answer(QMessageBox::Ok);
    QCOMPARE(program.printer().Print(), ReportPrinter::Outcome::Refused);
    const QString failure =
        QStringLiteral("An error has occurred during printer setup! - %1: %2").arg(queue, reason);
    QCOMPARE(dialogs.messages(), (QStringList{Confirmation, failure}));
    // The failure is shown as a warning.
    QCOMPARE(dialogs.requests().last().icon, QMessageBox::Warning);
    // The same failure text must also be in the log beside the program.
    QFile log(QDir(program.program.folder()).filePath(QStringLiteral("Tarnix2.log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(failure));
    // Nothing printed, and nothing left in the queue to print later.
    QCOMPARE(PrintSystem::PendingJobs(queue), 0);
    QCOMPARE(PrintSystem::Printed(name), QStringList());

    const QString reopened = PrintSystem::Command(reopen, {queue});
    QVERIFY2(reopened.isEmpty(), qPrintable(reopened));
    // Cleared so that the messages checked next come only from the second print.
    dialogs.clear();
    dialogs.answer(QMessageBox::Ok);
    // After reopening, the same printer sends again; the earlier refusal does not stay with it.
    QCOMPARE(program.printer().Print(), ReportPrinter::Outcome::Sent);
    QCOMPARE(dialogs.messages(), QStringList{Confirmation});
    QVERIFY(PrintSystem::WaitUntilIdle(queue));
    QCOMPARE(PrintSystem::Printed(name).size(), 1);
}

QTEST_MAIN(tst_ReportQueue)
#include "tst_reportqueue.moc"
