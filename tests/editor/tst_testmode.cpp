#include "support/ModuleBench.h"

#include "exchange/ModuleExchange.h"

#include "app/frmMain.h"
#include "editor/IndicatorDot.h"
#include "editor/TransferChart.h"
#include "link/SerialPortControl.h"
#include "program/AppPaths.h"
#include "utility/Ini.h"

#include <QAction>
#include <QChart>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QXYSeries>
#include <QtTest>

namespace {

const QString StartMark = QStringLiteral("Test ---> START");
const QColor Red(255, 0, 0);
const QColor Grey(128, 128, 128);
const QColor Green(0, 255, 0);
const QColor White(255, 255, 255);

// The module's input as Volt on -20..20 V.
const QStringList VoltModule{"--register", "21=0x0001",  "--register",
                             "14=20000",   "--register", "15=0xB1E0"};

QColor manualIndicator(const ctlR570_2* editor)
{
    return editor->findChild<QLabel*>("lblManOut")->palette().color(QPalette::Window);
}

// The test's reading on the transfer curve's chart.
QList<QPointF> readingPoints(const ctlR570_2* editor)
{
    for (QAbstractSeries* series :
         editor->findChild<TransferChart*>(QStringLiteral("transferChart"))->chart()->series())
        if (series->objectName() == QLatin1String("reading"))
            return static_cast<QXYSeries*>(series)->points();
    return {};
}

bool download(ModuleBench& bench)
{
    QSignalSpy finished(bench.editor, &ctlR570_2::LavoroFinito);
    bench.editor->Download();
    return finished.wait(5000);
}

} // namespace

// Test mode end to end against the virtual module: the polling chain, the values
// shown, manual output and the alarm toggle, and every way it ends.
class tst_TestMode : public QObject {
    Q_OBJECT
private slots:
    void init();
    void startAndStop();
    void values_data();
    void values();
    void manualOutput();
    void failures_data();
    void failures();
    void outputValueThatIsNotANumber_data();
    void outputValueThatIsNotANumber();
    void failedTestLeavesNoState();
    void closingInTestMode_data();
    void closingInTestMode();
    void waitingForTheModule();
};

void tst_TestMode::init()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
}

void tst_TestMode::startAndStop()
{
    ModuleBench bench;
    // A high alarm: 75.0 °C stays below its trip value.
    QVERIFY(bench.start({"--measured", "750", "--register", "22=0x2080"}));
    ctlR570_2* editor = bench.editor;
    frmMain* window = bench.program.window();
    QSignalSpy testMode(editor, &ctlR570_2::TestModeChanged);

    editor->findChild<QPushButton*>("btnTestON")->click();
    QCOMPARE(testMode.count(), 1);
    QCOMPARE(testMode.at(0).at(0).toBool(), false);
    QVERIFY(editor->IsInTestMode());
    for (const char* command : {"mnuDownload", "mnuUpload", "mnuImpostazioni"})
        QVERIFY(!window->MenuItem(QString::fromLatin1(command))->isEnabled());
    QVERIFY(!window->ToolbarButton(QStringLiteral("Download"))->isEnabled());
    QVERIFY(editor->findChild<QPushButton*>("btnManOut")->isEnabled());
    QVERIFY(!editor->findChild<QPushButton*>("btnTestON")->isEnabled());
    QVERIFY(editor->findChild<QPushButton*>("btnTestOFF")->isEnabled());

    // Values first, then the status word, in turn, once the module's
    // configuration has been read.
    QTRY_VERIFY(bench.log().contains(StartMark));
    QTRY_VERIFY(bench.logAfter(StartMark).size() >= 5);
    const QStringList polls = bench.logAfter(StartMark).filter(QRegularExpression("^=> "));
    QCOMPARE(polls.mid(0, 3),
             (QStringList{"=> 1-3-0-9-0-2-14-9", "=> 1-3-0-1-0-1-D5-CA", "=> 1-3-0-9-0-2-14-9"}));
    // Read by the module's Pt100, not the editor's Volt: 75.0 °C, which on the
    // module's own scale 0.0..100.0 gives three quarters of 10 V.
    QTRY_COMPARE(editor->findChild<QLabel*>("lblValoreMis")->text(), QStringLiteral("75.0"));
    QCOMPARE(editor->findChild<QLineEdit*>("txtOUT")->text(), QStringLiteral("7.500"));
    // 750 is under neither end of the range, with no FAULT; the alarm trips at
    // register 23 (800 on a module's first start) and is still off.
    QTRY_COMPARE(editor->findChild<IndicatorDot*>("shUnderflow")->Colour(), Grey);
    QCOMPARE(editor->findChild<IndicatorDot*>("shOverflow")->Colour(), Grey);
    QCOMPARE(editor->findChild<IndicatorDot*>("shFault")->Colour(), Grey);
    QCOMPARE(editor->findChild<IndicatorDot*>("shAllarme")->Colour(), Grey);
    QTRY_COMPARE(editor->findChild<QGroupBox*>("gbTest")->palette().color(QPalette::WindowText),
                 Red);

    // Download and Upload refuse to run and send nothing.
    editor->Download();
    editor->Upload();
    QCOMPARE(bench.dialogs.messages(), (QStringList{bench.text(76), bench.text(76)}));
    QCOMPARE(bench.dialogs.requests().first().icon, QMessageBox::Information);
    // (START TEST's own read of the module comes before its mark.)
    QVERIFY(!bench.logAfter(StartMark).contains(QStringLiteral(" <--- Download")));
    QVERIFY(!bench.log().contains(QStringLiteral(" ---> Upload")));

    // STOP pressed from the keyboard.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    editor->findChild<QPushButton*>("btnTestOFF")->setFocus();
    QTest::keyClick(editor->findChild<QPushButton*>("btnTestOFF"), Qt::Key_Space);
    QVERIFY(testMode.wait(5000));
    QCOMPARE(testMode.last().at(0).toBool(), true);
    QVERIFY(!editor->IsInTestMode());
    // The focus goes on to START, not into a box where a key press replaces the text.
    QCOMPARE(QApplication::focusWidget(), editor->findChild<QPushButton*>("btnTestON"));
    QCOMPARE(bench.log().last(), QStringLiteral("Test ---> STOP"));
    QVERIFY(!window->MSComm()->PortOpen());
    QVERIFY(editor->Exchange()->Channel()); // kept, its port closed
    QVERIFY(window->MenuItem(QStringLiteral("mnuImpostazioni"))->isEnabled());
    QVERIFY(editor->findChild<QPushButton*>("btnTestON")->isEnabled());
    QVERIFY(!editor->findChild<QPushButton*>("btnTestOFF")->isEnabled());
    QVERIFY(!editor->findChild<QPushButton*>("btnManOut")->isEnabled());
    QVERIFY(!editor->findChild<QTimer*>("tmrTestMode")->isActive());
    QCOMPARE(editor->findChild<QGroupBox*>("gbTest")->palette().color(QPalette::WindowText),
             QColor(0, 0, 0));
    QCOMPARE(editor->Exchange()->ManualOutputState(), ModuleExchange::ManualOutput::Off);

    // A download brings another input type: the last values are gone, not
    // shown again in the new unit.
    QVERIFY(bench.startModule(VoltModule));
    QVERIFY(download(bench));
    QCOMPARE(editor->findChild<QLabel*>("lblValoreMis")->text(), QString());
    QCOMPARE(editor->findChild<QLineEdit*>("txtOUT")->text(), QStringLiteral("0"));
}

void tst_TestMode::values_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<int>("editorType");
    QTest::addColumn<QString>("measured");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("unit");
    // What the line above the test frame names; empty when it is hidden.
    QTest::addColumn<QString>("note");

    // The editor starts at Volt -20.000..20.000 with no offset read. The test
    // reads by the module's own configuration (Pt100 0.0..100.0 unless set),
    // which maps the measured value onto 0..8000 counts within its limits
    // 0..8400, plus its offset.
    QTest::newRow("Volt 0 is the scale start")
        << (VoltModule + QStringList{"--measured", "0"}) << -2 << "-20.000"
        << "0.000"
        << "V"
        << "";
    QTest::newRow("Volt -10000 without limits")
        << (VoltModule + QStringList{"--measured", "-10000"}) << -2 << "-60.000"
        << "0.000"
        << "V"
        << "";
    QTest::newRow("Pt100 module under a Volt editor")
        << QStringList{"--measured", "1234"} << -2 << "123.4"
        << ""
        << "°C"
        << "Pt100 0.0…100.0 °C";
    QTest::newRow("Pt100 module under a Pt1000 editor")
        << QStringList{"--measured", "800"} << 6 << "80.0"
        << "8.000"
        << "°C"
        << "Pt100 0.0…100.0 °C";
    QTest::newRow("potentiometer 5000 in tenths")
        << QStringList{"--measured", "5000", "--register", "21=0x0010"} << 15 << "500.00"
        << "10.500"
        << "%"
        << "?";
    QTest::newRow("output 4000 with the module offset 40")
        << (VoltModule + QStringList{"--measured", "4950", "--offset", "40"}) << -2 << "-0.200"
        << "4.950"
        << "V"
        << "Volt -20.000…20.000 V, offset 40";
}

void tst_TestMode::values()
{
    QFETCH(QStringList, module);
    QFETCH(int, editorType);
    QFETCH(QString, measured);
    QFETCH(QString, output);
    QFETCH(QString, unit);
    QFETCH(QString, note);
    ModuleBench bench;
    QVERIFY(bench.start(module));
    ctlR570_2* editor = bench.editor;
    if (editorType >= -1)
        editor->findChild<QComboBox*>("cmbTipo")->setCurrentIndex(editorType);
    const ModuleConfiguration before = editor->Configuration();

    editor->findChild<QPushButton*>("btnTestON")->click();
    QTRY_COMPARE(editor->findChild<QLabel*>("lblValoreMis")->text(), measured);
    if (!output.isEmpty())
        QCOMPARE(editor->findChild<QLineEdit*>("txtOUT")->text(), output);
    QCOMPARE(editor->findChild<QLabel*>("lblUnita12")->text(), unit);
    auto* line = editor->findChild<QLabel*>("lblTestModule");
    if (note != QLatin1String("?"))
        QCOMPARE(line->isVisibleTo(editor), !note.isEmpty());
    if (line->isVisibleTo(editor) && note != QLatin1String("?"))
        QCOMPARE(line->toolTip().section(QLatin1Char('\n'), 0, 0), bench.text(4450).arg(note));
    // The editor keeps its own configuration; its curve shows the reading only
    // while the module is set as the editor is.
    QCOMPARE(editor->Configuration(), before);
    if (note != QLatin1String("?"))
        QCOMPARE(readingPoints(editor).isEmpty(), !note.isEmpty());
    QSignalSpy testMode(editor, &ctlR570_2::TestModeChanged);
    editor->findChild<QPushButton*>("btnTestOFF")->click();
    QVERIFY(testMode.wait(5000));
    // The values shown keep the unit they were read in until a download.
    QCOMPARE(editor->findChild<QLabel*>("lblUnita12")->text(), unit);
}

void tst_TestMode::manualOutput()
{
    ModuleBench bench;
    // The high alarm trips at 800 counts: with 1000 measured it is on until the
    // relay comes under manual control.
    QVERIFY(bench.start(VoltModule + QStringList{"--register", "22=0x2080", "--measured", "1000",
                                                 "--offset", "40"}));
    ctlR570_2* editor = bench.editor;
    // No download: the editor has no offset, the test codes by the module's.
    editor->findChild<QPushButton*>("btnTestON")->click();
    QTRY_COMPARE(editor->Exchange()->LastStatusWord() & 0x20, 0x20);

    editor->findChild<QPushButton*>("btnManOut")->click();
    QCOMPARE(manualIndicator(editor), Green);
    QVERIFY(!editor->findChild<QPushButton*>("btnSetOut")->isHidden());
    QVERIFY(!editor->findChild<QPushButton*>("btnSetFault")->isHidden());
    QTRY_COMPARE(bench.moduleWrites(), QStringList{"1=4000"});
    QTRY_COMPARE(editor->Exchange()->LastStatusWord() & 0x20, 0);

    // "S": the value limited to the Volt full scale, 800 counts a volt plus the offset.
    editor->findChild<QLineEdit*>("txtOUT")->setText(QStringLiteral("12"));
    editor->findChild<QPushButton*>("btnSetOut")->click();
    QTRY_COMPARE(bench.moduleWrites().last(), QStringLiteral("10=1F68"));
    QCOMPARE(editor->findChild<QLineEdit*>("txtOUT")->text(), QStringLiteral("10"));
    // Enter in the box sends too.
    editor->findChild<QLineEdit*>("txtOUT")->setText(QStringLiteral("5"));
    QTest::keyClick(editor->findChild<QLineEdit*>("txtOUT"), Qt::Key_Return);
    QTRY_COMPARE(bench.moduleWrites().last(), QStringLiteral("10=0FC8"));
    // A comma typed where the locale's separator is the point is still the
    // decimal separator: 2.5 V is sent, not 25 V cut down to the full scale.
    QCOMPARE(QLocale().decimalPoint(), QStringLiteral("."));
    editor->findChild<QLineEdit*>("txtOUT")->setFocus();
    editor->findChild<QLineEdit*>("txtOUT")->selectAll();
    QTest::keyClicks(editor->findChild<QLineEdit*>("txtOUT"), QStringLiteral("2,5"));
    QCOMPARE(editor->findChild<QLineEdit*>("txtOUT")->text(), QStringLiteral("2,5"));
    editor->findChild<QPushButton*>("btnSetOut")->click();
    QTRY_COMPARE(bench.moduleWrites().last(), QStringLiteral("10=07F8"));
    QCOMPARE(editor->findChild<QLineEdit*>("txtOUT")->text(), QStringLiteral("2,5"));

    // The alarm toggle sets bit 5 opposite to the last status read.
    editor->findChild<QPushButton*>("btnSetFault")->click();
    QTRY_COMPARE(bench.moduleWrites().last(), QStringLiteral("1=4020"));
    QTRY_COMPARE(editor->Exchange()->LastStatusWord() & 0x20, 0x20);
    QCOMPARE(editor->findChild<IndicatorDot*>("shAllarme")->Colour(), Red);
    editor->findChild<QPushButton*>("btnSetFault")->click();
    QTRY_COMPARE(bench.moduleWrites().last(), QStringLiteral("1=4000"));

    // STOP with manual output on: normal operation written, one more read, the end.
    QSignalSpy testMode(editor, &ctlR570_2::TestModeChanged);
    editor->findChild<QPushButton*>("btnTestOFF")->click();
    QVERIFY(testMode.wait(5000));
    QCOMPARE(testMode.last().at(0).toBool(), true);
    QCOMPARE(bench.moduleWrites().last(), QStringLiteral("1=0000"));
    const QStringList log = bench.log();
    QCOMPARE(log.last(), QStringLiteral("Test ---> STOP"));
    const int normal = log.lastIndexOf(QStringLiteral("=> 1-6-0-1-0-0-D8-A"));
    QVERIFY(normal > 0);
    QCOMPARE(log.mid(normal + 1).filter(QRegularExpression("^=> 1-3-")).size(), 1);
    QCOMPARE(editor->Exchange()->ManualOutputState(), ModuleExchange::ManualOutput::Off);
    QCOMPARE(manualIndicator(editor), Grey);
    QVERIFY(!bench.program.window()->MSComm()->PortOpen());
}

void tst_TestMode::failures_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<bool>("brokenPort");
    // "4001" for the port's failure, "" for a rejected reply, text 63.
    QTest::addColumn<QString>("message");
    // What the message then says to check: the line (94), or the device that went away (99).
    QTest::addColumn<int>("hint");

    QTest::newRow("status reply with a bad CRC")
        << QStringList{"--fault", "badcrc@r1"} << false << "" << 94;
    QTest::newRow("values reply from an exception")
        << QStringList{"--fault", "exception@8"} << false << "" << 94;
    // (START TEST's read of the module takes the first five requests.)
    QTest::newRow("line closed") << QStringList{"--fault", "close@7"} << false << "4001" << 99;
    QTest::newRow("port that does not open") << QStringList{} << true << "4001" << 94;
}

void tst_TestMode::failures()
{
    QFETCH(QStringList, module);
    QFETCH(bool, brokenPort);
    QFETCH(QString, message);
    QFETCH(int, hint);
    ModuleBench bench;
    QVERIFY(bench.start(module));
    if (brokenPort) {
        Ini ports;
        ports.setFile(AppPaths::SettingsFile());
        ports.setSezione(QStringLiteral("PORTS"));
        ports.ScriviChiave(QStringLiteral("COM%1").arg(bench.port()),
                           QDir(bench.program.home()).filePath(QStringLiteral("missing-tty")));
    }
    ctlR570_2* editor = bench.editor;
    QSignalSpy testMode(editor, &ctlR570_2::TestModeChanged);
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);

    editor->findChild<QPushButton*>("btnTestON")->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);

    QCOMPARE(testMode.count(), 2);
    QCOMPARE(testMode.last().at(0).toBool(), true);
    QVERIFY(!editor->IsInTestMode());
    const QStringList messages = bench.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    // Every failure is shown alike, whatever its cause.
    QCOMPARE(bench.dialogs.requests().first().icon, QMessageBox::Critical);
    QCOMPARE(bench.dialogs.requests().first().title, QStringLiteral("Tarnix2"));
    // The failure, then what to check.
    QVERIFY2(messages.first().endsWith(QStringLiteral("\r\n") + bench.text(hint)),
             qPrintable(messages.first()));
    const QString failure = messages.first().chopped(bench.text(hint).size() + 2);
    if (message.isEmpty()) {
        QCOMPARE(failure, bench.text(63));
        QCOMPARE(bench.log().last(), bench.text(63));
    } else {
        QVERIFY2(failure.section(QStringLiteral("\r\n"), 0, 0) ==
                     bench.text(4001).arg(bench.port()),
                 qPrintable(failure));
        QVERIFY(bench.log().join(QChar()).contains(
            QString(failure).replace(QStringLiteral("\r\n"), QStringLiteral(" - "))));
    }
    if (brokenPort) {
        QVERIFY(!bench.log().contains(StartMark));
    } else {
        for (IndicatorDot* dot : {editor->findChild<IndicatorDot*>("shUnderflow"),
                                  editor->findChild<IndicatorDot*>("shOverflow"),
                                  editor->findChild<IndicatorDot*>("shFault"),
                                  editor->findChild<IndicatorDot*>("shAllarme")})
            QCOMPARE(dot->Colour(), White);
        QCOMPARE(editor->findChild<QLabel*>("lblValoreMis")->text(), QStringLiteral("#ERROR"));
    }
    QVERIFY(!bench.program.window()->MSComm()->PortOpen());
    QVERIFY(editor->findChild<QPushButton*>("btnTestON")->isEnabled());
    QVERIFY(!editor->findChild<QPushButton*>("btnSetFault")->isVisible());
    QVERIFY(bench.program.window()->MenuItem(QStringLiteral("mnuDownload"))->isEnabled());
}

void tst_TestMode::outputValueThatIsNotANumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");
    QTest::newRow("letters, S") << "abc" << false;
    QTest::newRow("two marks, Enter") << "1.000,5" << true;
    QTest::newRow("two commas, S") << "2,,5" << false;
}

void tst_TestMode::outputValueThatIsNotANumber()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    ModuleBench bench;
    QVERIFY(bench.start(VoltModule + QStringList{"--measured", "1000"}));
    ctlR570_2* editor = bench.editor;
    QVERIFY(download(bench));
    auto* box = editor->findChild<QLineEdit*>("txtOUT");
    editor->findChild<QPushButton*>("btnTestON")->click();
    editor->findChild<QPushButton*>("btnManOut")->click();
    QTRY_COMPARE(bench.moduleWrites(), QStringList{"1=4000"});
    box->setText(QStringLiteral("7,5"));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_COMPARE(bench.moduleWrites().last(), QStringLiteral("10=1770"));
    bench.dialogs.clear();

    // A typing slip: the number message, as every box gives, and nothing sent.
    box->setText(typed);
    if (enter)
        QTest::keyClick(box, Qt::Key_Return);
    else
        editor->findChild<QPushButton*>("btnSetOut")->click();
    QCOMPARE(bench.dialogs.messages().size(), 1);
    QVERIFY2(bench.dialogs.messages().first().contains("\r\n -123"),
             qPrintable(bench.dialogs.messages().first()));
    QVERIFY(!bench.log().contains(bench.text(63)));
    // Test mode goes on: the module is still polled and the output still forced.
    const int polls = bench.moduleRequests().size();
    QTRY_VERIFY(bench.moduleRequests().size() > polls + 2);
    QVERIFY(editor->IsInTestMode());
    QCOMPARE(bench.moduleWrites().size(), 2);
    QCOMPARE(manualIndicator(editor), Green);
    box->setText(QStringLiteral("5"));
    editor->findChild<QPushButton*>("btnSetOut")->click();
    QTRY_COMPARE(bench.moduleWrites().last(), QStringLiteral("10=0FA0"));
}

void tst_TestMode::failedTestLeavesNoState()
{
    // The third values reply fails its check once manual output is on (after
    // the five requests that read the module's configuration).
    ModuleBench bench;
    QVERIFY(bench.start({"--measured", "1000", "--fault", "exception@10"}));
    ctlR570_2* editor = bench.editor;
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);
    auto* start = editor->findChild<QPushButton*>("btnTestON");
    auto* stop = editor->findChild<QPushButton*>("btnTestOFF");
    // No test runs: START alone.
    QVERIFY(start->isEnabled() && !stop->isEnabled());
    start->click();
    editor->findChild<QPushButton*>("btnManOut")->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);
    QVERIFY(!editor->IsInTestMode());
    // The output was released before the end, so the technician is not told it may be forced.
    QCOMPARE(bench.moduleWrites(), (QStringList{"1=4000", "1=0000"}));
    QVERIFY(!bench.dialogs.messages().contains(bench.text(92)));
    QVERIFY(start->isEnabled() && !stop->isEnabled());
    QVERIFY(editor->findChild<QPushButton*>("btnSetOut")->isHidden());
    QVERIFY(editor->findChild<QPushButton*>("btnSetFault")->isHidden());
    QCOMPARE(manualIndicator(editor), Grey);
    QCOMPARE(editor->Exchange()->ManualOutputState() == ModuleExchange::ManualOutput::On, false);
}

void tst_TestMode::closingInTestMode_data()
{
    QTest::addColumn<bool>("moduleGone");
    QTest::newRow("module answers: output released first") << false;
    QTest::newRow("module gone: the technician is told") << true;
}

void tst_TestMode::closingInTestMode()
{
    QFETCH(bool, moduleGone);
    ModuleBench bench;
    QVERIFY(bench.start({"--measured", "1000"}));
    ctlR570_2* editor = bench.editor;
    editor->findChild<QPushButton*>("btnTestON")->click();
    editor->findChild<QPushButton*>("btnManOut")->click();
    editor->findChild<QLineEdit*>("txtOUT")->setText(QStringLiteral("5"));
    editor->findChild<QPushButton*>("btnSetOut")->click();
    QTRY_COMPARE(bench.moduleWrites().filter(QRegularExpression("^10=")).size(), 1);
    if (moduleGone)
        bench.module->stop();

    QVERIFY(bench.program.close());
    if (moduleGone) {
        QCOMPARE(bench.dialogs.messages().last(), bench.text(92));
        QVERIFY(bench.log().contains(bench.text(92)));
    } else {
        // Normal operation written and answered before the program ended.
        QTRY_COMPARE(bench.moduleWrites().last(), QStringLiteral("1=0000"));
        QCOMPARE(bench.log().last(), QStringLiteral("Test ---> STOP"));
        QVERIFY(bench.dialogs.messages().isEmpty());
    }
}

// Waiting for a module that does not answer shows that the program waits:
// a busy cursor and a status text until the job ends, or until the first
// answer of a module that does.
void tst_TestMode::waitingForTheModule()
{
    ModuleBench bench;
    QVERIFY(bench.start({"--fault", "silent@1"}));
    ctlR570_2* editor = bench.editor;
    QStatusBar* status = bench.program.window()->statusBar();
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);
    editor->Download();
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    QCOMPARE(status->currentMessage(), bench.text(4453));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(status->currentMessage(), QString());

    // The module answers: the wait ends with its first reply, the test goes on.
    editor->findChild<QPushButton*>("btnTestON")->click();
    QCOMPARE(status->currentMessage(), bench.text(4453));
    QTRY_VERIFY(!QApplication::overrideCursor());
    QVERIFY(editor->IsInTestMode());
    QSignalSpy testMode(editor, &ctlR570_2::TestModeChanged);
    editor->findChild<QPushButton*>("btnTestOFF")->click();
    QVERIFY(testMode.wait(5000));
}

QTEST_MAIN(tst_TestMode)
#include "tst_testmode.moc"
