#include "support/ModuleBench.h"

#include "app/frmLoopCheck.h"
#include "exchange/ModuleExchange.h"
#include "support/Mbpoll.h"
#include "support/PdfText.h"

#include <QAction>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QtTest>

// Tools > Loop check in the window, on the virtual module: the table as the
// check fills it, the operator's answers, and the output given back to the
// module whatever ends the check.
class tst_LoopCheckDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void heldToItsEnd();
    void operatorAnswers();
    void everyEndingReleases_data();
    void everyEndingReleases();
    void busyLine();
    void certificate();

private:
    // The bench started, its module on the program's port, and the dialog shown.
    frmLoopCheck* open(ModuleBench& bench, const QStringList& module = {});
    // The table's texts, a row a line, its cells between "|".
    static QStringList rows(const frmLoopCheck* dialog);
};

void tst_LoopCheckDialog::init()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
}

frmLoopCheck* tst_LoopCheckDialog::open(ModuleBench& bench, const QStringList& module)
{
    if (!bench.start(QStringList{"--measured", "500"} + module))
        return nullptr;
    bench.program.window()->MenuItem(QStringLiteral("mnuVerificaAnello"))->trigger();
    auto* dialog = bench.program.window()->findChild<frmLoopCheck*>();
    if (dialog)
        dialog->spnHold->setValue(0.3);
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

QStringList tst_LoopCheckDialog::rows(const frmLoopCheck* dialog)
{
    QStringList rows;
    const QTableWidget* table = dialog->grdSteps;
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->item(row, column)->text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Held points and the relay: asked once before the output is forced, each step
// read back and judged by the module's own read back, then the output released.
void tst_LoopCheckDialog::heldToItsEnd()
{
    ModuleBench bench;
    frmLoopCheck* dialog = open(bench);
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), bench.text(4406));
    dialog->txtPoints->setText(QStringLiteral("25%,12"));
    dialog->chkRelay->setChecked(true);
    bench.dialogs.answer(QMessageBox::Yes);
    QSignalSpy running(dialog, &frmLoopCheck::running);
    dialog->cmdStart->click();
    QVERIFY(!bench.program.window()->MenuItem(QStringLiteral("mnuDownload"))->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->Running(), 30000);
    QCOMPARE(running.size(), 2);
    QVERIFY(bench.program.window()->MenuItem(QStringLiteral("mnuDownload"))->isEnabled());

    // The question names the point limited to the manual output's range.
    QCOMPARE(bench.dialogs.messages(),
             QStringList{bench.text(4400) + "\n" + bench.text(4405).arg("12", "10.000 V")});
    QCOMPARE(bench.dialogs.requests().first().icon, QMessageBox::Question);
    QVERIFY(dialog->Outcome());
    QCOMPARE(dialog->Outcome()->kind, ExchangeOutcome::Kind::Success);
    QVERIFY(!dialog->Outcome()->outputForced);
    const QString pass = bench.text(4419);
    QCOMPARE(rows(dialog), (QStringList{
                               "25%|2.500 V|2.500 V||" + pass,
                               "12|10.000 V " + bench.text(4427) + "|10.000 V||" + pass,
                               bench.text(4426).arg(bench.text(4403)) + "|" + bench.text(4403) +
                                   "|" + bench.text(4403) + "||" + pass,
                               bench.text(4426).arg(bench.text(4404)) + "|" + bench.text(4404) +
                                   "|" + bench.text(4404) + "||" + pass,
                           }));
    QCOMPARE(dialog->lblStatus->text(), bench.text(4428).arg(4).arg(4));
    const QStringList writes = bench.moduleWrites();
    QVERIFY2(writes.contains("10=07D0") && writes.contains("10=1F40"), qPrintable(writes.join(' ')));
    QCOMPARE(writes.last(), QStringLiteral("1=0000"));
}

// With confirmation, each step waits for the operator: "OK", a reading judged
// by the tolerance, "Fail"; a reading that is no number is not taken.
void tst_LoopCheckDialog::operatorAnswers()
{
    ModuleBench bench;
    frmLoopCheck* dialog = open(bench);
    QVERIFY(dialog);
    dialog->txtPoints->setText(QStringLiteral("2,4,6"));
    dialog->optConfirm->setChecked(true);
    dialog->chkTolerance->setChecked(true);
    dialog->spnTolerance->setValue(0.05);
    bench.dialogs.answer(QMessageBox::Yes);
    dialog->cmdStart->click();

    QTRY_VERIFY_WITH_TIMEOUT(dialog->cmdOk->isEnabled(), 10000);
    QCOMPARE(dialog->lblQuestion->text(), bench.text(4422).arg("1", "3", "2.000 V"));
    dialog->cmdOk->click();
    QTRY_COMPARE_WITH_TIMEOUT(dialog->lblQuestion->text(),
                              bench.text(4422).arg("2", "3", "4.000 V"), 10000);
    dialog->txtReading->setText(QStringLiteral("four"));
    dialog->cmdReading->click();
    QVERIFY(dialog->cmdReading->isEnabled());
    dialog->txtReading->setText(QStringLiteral("4.04"));
    dialog->cmdReading->click();
    QTRY_COMPARE_WITH_TIMEOUT(dialog->lblQuestion->text(),
                              bench.text(4422).arg("3", "3", "6.000 V"), 10000);
    dialog->txtReading->setText(QStringLiteral("6.2"));
    dialog->cmdReading->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->Running(), 10000);

    QCOMPARE(dialog->Outcome()->kind, ExchangeOutcome::Kind::Success);
    QCOMPARE(rows(dialog), (QStringList{"2|2.000 V|2.000 V|OK|" + bench.text(4419),
                                        "4|4.000 V|4.000 V|4.04|" + bench.text(4419),
                                        "6|6.000 V|6.000 V|6.2|" + bench.text(4420)}));
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QCOMPARE(bench.moduleWrites().last(), QStringLiteral("1=0000"));
}

void tst_LoopCheckDialog::everyEndingReleases_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<ExchangeOutcome::Kind>("kind");
    QTest::newRow("stop") << "stop" << ExchangeOutcome::Kind::Stopped;
    QTest::newRow("dialog closed") << "close dialog" << ExchangeOutcome::Kind::Stopped;
    QTest::newRow("program closed") << "close program" << ExchangeOutcome::Kind::Stopped;
    // The module goes while a step waits: the release is tried once, and the
    // outcome says that the output may still be forced.
    QTest::newRow("line fails") << "module gone" << ExchangeOutcome::Kind::LineError;
}

// Whatever ends a check that waits at its second point, the last write the
// module received gives it back its output (register 1 = 0), and an
// independent master reads register 1 so afterwards.
void tst_LoopCheckDialog::everyEndingReleases()
{
    QFETCH(QString, ending);
    QFETCH(ExchangeOutcome::Kind, kind);
    ModuleBench bench;
    QPointer<frmLoopCheck> dialog = open(bench);
    QVERIFY(dialog);
    bench.program.window()->Exchange()->SetAnswerTimeout(500);
    dialog->txtPoints->setText(QStringLiteral("5,7.5"));
    dialog->optConfirm->setChecked(true);
    dialog->chkRelay->setChecked(true);
    bench.dialogs.answer(QMessageBox::Yes);
    QSignalSpy running(dialog, &frmLoopCheck::running);
    dialog->cmdStart->click();
    QTRY_VERIFY_WITH_TIMEOUT(dialog->cmdOk->isEnabled(), 10000);
    dialog->cmdOk->click();
    QTRY_COMPARE_WITH_TIMEOUT(dialog->grdSteps->rowCount(), 2, 10000);

    if (ending == "stop") {
        dialog->cmdStop->click();
    } else if (ending == "close dialog") {
        // The dialog waits for the release before it goes.
        dialog->close();
        QVERIFY(!dialog->isVisible());
        QVERIFY(!dialog->Running());
    } else if (ending == "close program") {
        // The program's window closes its other windows; the check has ended
        // before the window has gone.
        QVERIFY(bench.program.close());
        QVERIFY(running.size() == 2 || (dialog && !dialog->Running()));
    } else {
        bench.module->stop();
    }
    QTRY_COMPARE_WITH_TIMEOUT(running.size(), 2, 15000);
    QCOMPARE(running.last().first().toBool(), false);
    if (dialog) {
        QCOMPARE(dialog->Outcome()->kind, kind);
        QCOMPARE(dialog->Results().size(), 1);
        QCOMPARE(dialog->Outcome()->outputForced, kind == ExchangeOutcome::Kind::LineError);
    }
    if (kind == ExchangeOutcome::Kind::LineError) {
        // Said as every job's failure is, in a message box.
        QCOMPARE(bench.dialogs.requests().last().icon, QMessageBox::Critical);
        return;
    }
    QCOMPARE(bench.moduleWrites().last(), QStringLiteral("1=0000"));
    if (ending == "stop")
        QCOMPARE(dialog->lblStatus->text(), bench.text(4429));
    // An independent master finds the module's output its own again.
    if (!Mbpoll::program().isEmpty())
        QCOMPARE(Mbpoll::read(bench.module->path(), 1, 1).value(1, -1), 0);
}

// The line held by test mode: the dialog's read of the module is refused as
// Busy, said as every refused job is, and nothing is sent.
void tst_LoopCheckDialog::busyLine()
{
    ModuleBench bench;
    frmLoopCheck* dialog = open(bench);
    QVERIFY(dialog);
    QVERIFY(bench.program.window()->Exchange()->StartTest([] { return int16_t(0); }));
    QTRY_VERIFY_WITH_TIMEOUT(!bench.moduleRequests().isEmpty(), 10000);
    dialog->cmdStart->click();
    QVERIFY(!dialog->Running());
    QCOMPARE(bench.dialogs.messages(), QStringList{bench.text(4360)});
    ModuleExchange* exchange = bench.program.window()->Exchange();
    QSignalSpy ended(exchange, &ModuleExchange::ended);
    exchange->StopTestWithin(10000);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
    QVERIFY(ended.first().at(0).value<ExchangeOutcome>().succeeded());
    QVERIFY(!bench.moduleWrites().contains("1=4000"));
}

// The certificate of a check: one page in the program's language with the
// module, the project's file and SHA-256, how the module was found against the
// project, the check's table, the operator and a line to sign.
void tst_LoopCheckDialog::certificate()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    ModuleBench bench;
    // The editor holds what the module holds, saved as the project; then the
    // module found with another input scale end.
    QVERIFY(bench.start({}));
    QSignalSpy finished(bench.editor, &ctlR570_2::LavoroFinito);
    bench.editor->Download();
    QVERIFY(finished.wait(5000));
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("line7.tnx"));
    QVERIFY(bench.program.window()->SaveProject(project));
    QVERIFY(bench.startModule({"--measured", "500", "--register", "14=1100"}));
    bench.program.window()->MenuItem(QStringLiteral("mnuVerificaAnello"))->trigger();
    auto* dialog = bench.program.window()->findChild<frmLoopCheck*>();
    QVERIFY(dialog);
    QVERIFY(!dialog->cmdCertificate->isEnabled());
    dialog->txtPoints->setText(QStringLiteral("50%"));
    dialog->spnHold->setValue(0.3);
    dialog->txtSerial->setText(QStringLiteral("A2417-0031"));
    dialog->txtOperator->setText(QStringLiteral("anna"));
    bench.dialogs.answer(QMessageBox::Yes);
    dialog->cmdStart->click();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->Running(), 30000);
    QVERIFY(dialog->cmdCertificate->isEnabled());

    // A name without its suffix gets ".pdf".
    const QString pdf = folder.filePath(QStringLiteral("A2417-0031"));
    bench.dialogs.answerPath(pdf);
    dialog->cmdCertificate->click();
    QVERIFY(QFile::exists(pdf + ".pdf"));
    QVERIFY2(PdfText::NotOnePage(pdf + ".pdf", "595.* x 842").isEmpty(), "not one A4 page");
    // The page's fonts join letters ("fi"): compared as the letters.
    const QString text =
        PdfText::Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf + ".pdf", "-"})
            .normalized(QString::NormalizationForm_KC)
            .simplified();
    QFile file(project);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString sha256 =
        QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    const QStringList expected{
        bench.text(4432),
        bench.text(1101) + " R570UNI2",
        bench.text(4434) + " A2417-0031",
        bench.text(4435) + " SW1 ",
        bench.text(69).trimmed() + " line7.tnx",
        bench.text(4437) + " " + sha256,
        bench.text(4438),
        bench.text(122).arg(bench.text(4362), "100.0 °C", "110.0 °C"),
        bench.text(4439) + " " + bench.text(4441),
        "50% 5.000 V 5.000 V " + bench.text(4419),
        bench.text(4442) + " anna",
        bench.text(4443) + " ___",
    };
    for (const QString& line : expected)
        QVERIFY2(text.contains(line.simplified()), qPrintable(line + "\n in: " + text));
    QVERIFY(!text.contains(bench.text(4440)));
}

QTEST_MAIN(tst_LoopCheckDialog)
#include "tst_loopcheckdialog.moc"
