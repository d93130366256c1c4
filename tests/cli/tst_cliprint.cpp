// tarnix2-cli printing the report on a print queue, as a production line does:
// the tests' own print system, whose cups-pdf queues write each job they print
// as a PDF file.

#include "support/CliRunner.h"
#include "support/PdfText.h"
#include "support/PrintSystem.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using Run = CliRunner::Run;

// Runs tarnix2-cli's printers and report commands against the test print system's queues and
// checks the PDFs those queues write for each job.
class tst_CliPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void printersListsTheQueues();
    void printersAsJson();
    void reportOnAQueue_data();
    void reportOnAQueue();
    void queueThatTakesNoJob_data();
    void queueThatTakesNoJob();

private:
    // Both helpers only forward to m_cli, so every test runs the same prepared program and builds
    // paths in the same place.
    Run run(const QStringList& arguments) const { return m_cli.run(arguments); }
    QString path(const QString& name) const { return m_cli.path(name); }
    // A project of the program's own making, saved as name.tnx.
    QString project(const QString& name);

    // Prepared once in initTestCase; each test then runs the program and writes its files through
    // it.
    CliRunner m_cli;
};

// A missing tarnix2-cli fails the test case, while a print system that cannot be used only skips
// it, with the reason PrintSystem::Use gives.
void tst_CliPrint::initTestCase()
{
    QVERIFY2(m_cli.prepare(), "tarnix2-cli is not built");
    // Written before any test runs the program, and never changed by a test.
    m_cli.writeFile(QStringLiteral("Tarnix2.ini"), "[SETTINGS]\r\nLanguage=1\r\n");
    // An empty string means the print system can be used; any other text is the reason for
    // skipping.
    const QString unavailable = PrintSystem::Use();
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
}

// The name appears in both the file name and the description line, so each row gets a project of
// its own.
QString tst_CliPrint::project(const QString& name)
{
    QFile file(path(name + QStringLiteral(".tnx")));
    // If the file cannot be opened, the path returned is empty and the run that follows is
    // expected to fail its status check.
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // Pt100 4 wires from -20.0 to 250.0 °C on 0-10 V, alarm at 150.0/140.0.
    file.write("[GENERALE]\r\nNomeModulo=R570UNI2\r\nDescrizione=line 4, " + name.toUtf8() +
               "\r\n[INGRESSO]\r\nTipoIngresso=4\r\nMinimoIN=-20.0\r\nMassimoIN=250.0\r\n"
               "3o4_fili=1\r\nReiezione=0\r\nReiezioneAbilitata=1\r\nRisoluzione=0\r\n"
               "R25=n/a\r\nParB=n/a\r\n[USCITA]\r\nModoUscita=0\r\nFS_OUT=10.000\r\n"
               "IS_OUT=0.000\r\nMinimoOUT=0.000\r\nMassimoOUT=10.500\r\nValoreFAULT=10.000\r\n"
               "FiltroUscita=3\r\nLinearizzazione=0\r\n[ALLARME]\r\nSogliaAllarme=150.0\r\n"
               "IsteresiAllarme=140.0\r\nScattoAllarme=10\r\nRientroAllarme=3\r\n"
               "TipoAllarme1=0\r\nTipoAllarme2=0\r\n");
    return file.fileName();
}

void tst_CliPrint::printersListsTheQueues()
{
    const Run result = run({"printers"});
    QCOMPARE(result.status, 0);
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    // Other tests may be adding queues of their own meanwhile.
    const QStringList lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Whole lines are compared, so the default queue must show exactly its name followed by "
    // (default)".
    QVERIFY2(lines.contains(PrintSystem::DefaultQueue + QStringLiteral(" (default)")),
             qPrintable(result.out));
    QVERIFY2(lines.contains(PrintSystem::LetterQueue), qPrintable(result.out));
    // filter matches substrings, so any line carrying "(default)" counts, and exactly one is
    // allowed.
    QCOMPARE(lines.filter(QStringLiteral("(default)")).size(), 1);
}

void tst_CliPrint::printersAsJson()
{
    const Run result = run({"printers", "--json"});
    QCOMPARE(result.status, 0);
    QVERIFY2(result.err.isEmpty(), qPrintable(result.err));
    // Each line a queue; other tests may be adding queues of their own meanwhile.
    QMap<QString, QJsonValue> queues;
    for (const QString& line : result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line that is not a JSON object gives an empty object, and that fails the name check
        // below.
        const QJsonObject queue = QJsonDocument::fromJson(line.toUtf8()).object();
        QVERIFY2(queue.value(QStringLiteral("name")).isString(), qPrintable(line));
        queues.insert(queue.value(QStringLiteral("name")).toString(),
                      queue.value(QStringLiteral("default")));
    }
    // A queue that is missing from the map reads as a null value, which fails this check just as
    // false would.
    QCOMPARE(queues.value(PrintSystem::DefaultQueue), QJsonValue(true));
    QCOMPARE(queues.value(PrintSystem::LetterQueue), QJsonValue(false));
    // Counts the queues marked true by value, so a second default queue fails even when both
    // listed queues are right.
    QCOMPARE(queues.values().count(QJsonValue(true)), 1);
}

// Each row gives the project name, the --printer arguments, the queue expected to receive the job,
// and the page size its PDF must have.
void tst_CliPrint::reportOnAQueue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("printer");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("pageSize");
    QTest::newRow("named") << QStringLiteral("cli-named")
                           << QStringList{"--printer", PrintSystem::LetterQueue}
                           << PrintSystem::LetterQueue << QStringLiteral("612 x 792");
    // A bare --printer at the end of the arguments must pick the default queue.
    QTest::newRow("default, last") << QStringLiteral("cli-default-last") << QStringList{"--printer"}
                                   << PrintSystem::DefaultQueue << QStringLiteral("595.* x 842");
    // Here --verbose follows --printer and must not be taken as a queue name.
    QTest::newRow("default, before another option")
        << QStringLiteral("cli-default-verbose") << QStringList{"--printer", "--verbose"}
        << PrintSystem::DefaultQueue << QStringLiteral("595.* x 842");
}

void tst_CliPrint::reportOnAQueue()
{
    QFETCH(QString, name);
    QFETCH(QStringList, printer);
    QFETCH(QString, queue);
    QFETCH(QString, pageSize);
    const QString file = project(name);
    const Run result = run(QStringList{"report", file} << printer);
    QCOMPARE(result.status, 0);
    // Waits for the queue before looking for the job, because the PDF may not be written yet when
    // the program exits.
    QVERIFY(PrintSystem::WaitUntilIdle(queue));
    const QStringList printed = PrintSystem::Printed(name);
    // Exactly one file: a job printed twice, or not at all, fails.
    QCOMPARE(printed.size(), 1);
    // NotOnePage returns an empty string for a single page of the given size, otherwise a
    // description of what it found.
    const QString page = PdfText::NotOnePage(printed.first(), pageSize);
    QVERIFY2(page.isEmpty(), qPrintable(page));

    // The same rows in the same places as the report written as a PDF file.
    QCOMPARE(run({"report", file, "--pdf", path(QStringLiteral("report.pdf"))}).status, 0);
    const QList<PdfText::Line> written = PdfText::Lines(path(QStringLiteral("report.pdf")), {});
    // More than 30 lines ensures two empty text extractions cannot pass the comparison below.
    QVERIFY(written.size() > 30);
    const QString differences = PdfText::Differences(PdfText::Lines(printed.first(), {}), written);
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

void tst_CliPrint::queueThatTakesNoJob_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QStringList>("close");
    QTest::addColumn<QString>("reason");
    // This row has no close command, so the queue is never added, and the program is asked for a
    // queue that does not exist.
    QTest::newRow("unknown") << QStringLiteral("Tarnix2-Nowhere") << QStringList()
                             << QStringLiteral("The printer or class does not exist.");
    QTest::newRow("stopped") << QStringLiteral("Tarnix2-CliStopped")
                             << QStringList{"cupsdisable", "-r", "Out of paper"}
                             << QStringLiteral("Out of paper");
    QTest::newRow("rejecting jobs")
        << QStringLiteral("Tarnix2-CliRejecting") << QStringList{"cupsreject"}
        << QStringLiteral("Rejecting Jobs");
}

// Adds the queue, closes it, runs report, then removes it before checking the result, so a wrong
// status or message does not leave the queue behind.
void tst_CliPrint::queueThatTakesNoJob()
{
    QFETCH(QString, queue);
    QFETCH(QStringList, close);
    QFETCH(QString, reason);
    if (!close.isEmpty()) {
        const QString added = PrintSystem::AddQueue(queue);
        QVERIFY2(added.isEmpty(), qPrintable(added));
        // The first element is the program and the rest its arguments, with the queue appended:
        // for example cupsdisable -r "Out of paper" Tarnix2-CliStopped.
        const QString closed = PrintSystem::Command(close.first(), close.mid(1) << queue);
        QVERIFY2(closed.isEmpty(), qPrintable(closed));
    }
    const QString name = QStringLiteral("cli-refused-") + queue;
    const Run result = run({"report", project(name), "--printer", queue});
    if (!close.isEmpty()) {
        // The refused job must leave nothing waiting on the queue.
        QCOMPARE(PrintSystem::PendingJobs(queue), 0);
        PrintSystem::RemoveQueue(queue);
    }
    QCOMPARE(result.status, 6);
    // For example "An error has occurred during printer setup! - Tarnix2-CliStopped: Out of
    // paper".
    QVERIFY2(
        result.err.contains(QStringLiteral("An error has occurred during printer setup! - %1: %2")
                                .arg(queue, reason)),
        qPrintable(result.err));
    // An empty list shows that no PDF was written under this row's project name.
    QCOMPARE(PrintSystem::Printed(name), QStringList());
}

QTEST_MAIN(tst_CliPrint)
#include "tst_cliprint.moc"
