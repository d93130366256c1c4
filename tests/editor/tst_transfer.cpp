/*
 * Drives the whole program (main window, the ctlR570_2 editor, its exchange and serial channel)
 * against a virtual module through ModuleBench, testing download, upload and their failures end to
 * end. Each test starts a bench with module command-line options. It may set editor fields through
 * applySteps, then starts a job from the toolbar, a menu or the editor and waits on LavoroFinito.
 * It then compares the request and reply lines logged after DownloadMark or UploadMark, the writes
 * the module received, the dialogs the bench captured, and the state of buttons, port and
 * exchange. Message texts are looked up by number through bench.text, so the expected strings
 * follow the program's language.
 */
#include "support/ModuleBench.h"

#include "app/frmMain.h"
#include "exchange/ModuleExchange.h"
#include "link/SerialPortControl.h"
#include "program/AppPaths.h"
#include "utility/Ini.h"

#include <QAction>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QtTest>

namespace {

// Log markers passed to logAfter to take only the lines logged after a job started, so earlier
// bench activity does not enter the comparisons.
const QString DownloadMark = QStringLiteral(" <--- Download");
const QString UploadMark = QStringLiteral(" ---> Upload");

// The fields set by "name=value" steps, in order: a list takes the index, a check
// box 0 or 1, a box the text.
void applySteps(ctlR570_2* editor, const QStringList& steps)
{
    // Steps are applied in list order, so a later step for the same widget overrides an earlier
    // one; upload_data relies on this when it appends "cmbFili=1" after allOptions(false).
    for (const QString& step : steps) {
        // Section 0 is the text before the first '=', and section 1 onward is everything after it.
        // For example, "txtFault=10.500" gives the name "txtFault" and the value "10.500".
        const QString name = step.section(QLatin1Char('='), 0, 0);
        const QString value = step.section(QLatin1Char('='), 1);
        QWidget* widget = editor->findChild<QWidget*>(name);
        // On a name with no matching child, QVERIFY2 fails the test and returns from this helper,
        // so the remaining steps are not applied.
        QVERIFY2(widget, qPrintable(name));
        // The widget type decides how the value is read: an index for a combo box, "1" for
        // checked, and otherwise the raw text, so any widget that is neither a combo box nor a
        // check box is treated as a line edit.
        if (auto* list = qobject_cast<QComboBox*>(widget))
            list->setCurrentIndex(value.toInt());
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            check->setChecked(value == QLatin1String("1"));
        else
            qobject_cast<QLineEdit*>(widget)->setText(value);
    }
}

// Every option of register 22 set to the same state, wires included.
QStringList allOptions(bool on)
{
    // allOptions(true) yields "cmbFili=1" and the other list and box entries as 1, except
    // cmbRisoluzione, which gets index 3 instead of 1.
    const QString list = on ? "1" : "0";
    return {"cmbFili=" + list,
            "chkReiezione=" + list,
            "cmbReiezione=" + list,
            "cmbRisoluzione=" + QString(on ? "3" : "0"),
            "chkLinearizzazione=" + list,
            "cmbTipoAll1=" + list,
            "cmbTipoAll2=" + list,
            "cmbRele=" + list};
}

} // namespace

// Download and upload end to end: the whole program against the virtual module on
// a pty, through the real serial channel and its timers.
class tst_Transfer : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, so each test is skipped on its own when the virtual module
    // is missing, rather than failing at bench.start.
    void init();
    void downloadSequence();
    void toolsMenuLeavesCommandsEnabled();
    void downloadFields_data();
    void downloadFields();
    void upload_data();
    void upload();
    void dipSwitchQuestion_data();
    void dipSwitchQuestion();
    void failures_data();
    void failures();
    void fieldThatCannotBeCoded_data();
    void fieldThatCannotBeCoded();
    void moduleThatCannotBeDecoded();
    void valuesTheEditorCannotHold();
    void portThatDoesNotOpenThenANewPort();
};

void tst_Transfer::init()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
}

void tst_Transfer::downloadSequence()
{
    ModuleBench bench;
    // The module is started with nonzero firmware, offset and DIP values, so the expected log
    // below shows those values coming back in the replies, for example "F1-A5" for --dip 0xF1A5.
    QVERIFY(bench.start({"--firmware", "0x0312", "--offset", "40", "--dip", "0xF1A5", "--register",
                         "20=8800", "--register", "22=0xBDD0", "--register", "26=1234",
                         "--register", "27=3000"}));
    ctlR570_2* editor = bench.editor;
    frmMain* window = bench.program.window();
    // The spies are attached before the click, so the progress steps and the single LavoroFinito
    // emitted during the exchange are all recorded.
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);
    QSignalSpy progress(editor->findChild<QProgressBar*>("pb"), &QProgressBar::valueChanged);
    // FAULT at 11 V, beyond the Volt output's 10.5 V: named, and held at 10.5 V.
    QString fault = bench.text(1122).trimmed();
    // The caption is trimmed, its last character is dropped, and it is trimmed again. The result
    // is then used as the first argument of text 4353, with the requested and held values as the
    // other two.
    fault.chop(1);
    const QString notHeld = bench.text(4353).arg(fault.trimmed(), "11.000", "10.500");

    window->ToolbarClick(QStringLiteral("Download"));
    // These checks run right after the click, before any reply is waited for: the toolbar path
    // disables Download, the settings menu and the test command at once.
    // toolsMenuLeavesCommandsEnabled shows the menu path does not.
    QVERIFY(!window->ToolbarButton(QStringLiteral("Download"))->isEnabled());
    QVERIFY(!window->MenuItem(QStringLiteral("mnuImpostazioni"))->isEnabled());
    QVERIFY(!editor->findChild<QPushButton*>("btnTestON")->isEnabled());
    // Without this wait the request and reply lines would not yet be in the log, because the
    // exchange runs on the channel's timers in the event loop.
    QVERIFY(finished.wait(5000));

    // Ten request and reply lines in strict order, followed by the held-value line. The whole list
    // is compared, so an extra, missing or reordered request fails the test.
    QCOMPARE(
        bench.logAfter(DownloadMark),
        (QStringList{"=> 1-3-0-0-0-1-84-A", "<= 1-3-2-3-12-38-B9", "=> 1-3-0-C-0-1-44-9",
                     "<= 1-3-2-0-28-B8-5A", "=> 1-3-0-D-0-1-15-C9", "<= 1-3-2-F1-A5-3D-AF",
                     "=> 1-3-0-E-0-C-24-C",
                     "<= 1-3-18-3-E8-0-0-1F-40-0-0-20-D0-0-0-22-60-3-5-BD-D0-3-20-2-BC-5-2-F2-F8",
                     "=> 1-3-0-1A-0-2-E5-CC", "<= 1-3-4-4-D2-B-B8-5C-78", notHeld}));
    // 25, 50, 75, unchanged after the configuration block, 100, then 0.
    QList<int> values;
    // Each spy entry holds the valueChanged arguments; argument 0 is the new progress bar value.
    for (const QList<QVariant>& change : progress)
        values << change.at(0).toInt();
    QCOMPARE(values, (QList<int>{25, 50, 75, 100, 0}));
    QCOMPARE(finished.count(), 1);
    // After a successful download the exchange drops its channel and the port is closed.
    // failures() checks that the channel is instead kept after a failed job.
    QVERIFY(!editor->Exchange()->Channel());
    QVERIFY(!window->MSComm()->PortOpen());
    QCOMPARE(editor->Exchange()->Running(), ExchangeOutcome::Job::None);
    QVERIFY(window->ToolbarButton(QStringLiteral("Download"))->isEnabled());
    QVERIFY(window->MenuItem(QStringLiteral("mnuImpostazioni"))->isEnabled());
    QVERIFY(editor->findChild<QPushButton*>("btnTestON")->isEnabled());
    QVERIFY(!editor->findChild<QPushButton*>("btnTestOFF")->isEnabled()); // no test runs
    QVERIFY(!editor->findChild<QLabel*>("lblMessConfig")->isHidden());
    // The download changed the editor's fields, so the project is marked modified even though
    // nothing was saved.
    QVERIFY(bench.program.document().IsProjectModified());
    // One message box: the heading text 4354, then each held value on its own line after "\r\n".
    QCOMPARE(bench.dialogs.messages(), QStringList{bench.text(4354) + "\r\n" + notHeld});
    QCOMPARE(editor->findChild<QLineEdit*>("txtFault")->text(), QStringLiteral("10.500"));
    // The end is visible without a message box.
    QCOMPARE(window->statusBar()->currentMessage(), bench.text(95));
}

// The Tools menu starts an exchange without disabling the device commands: only
// the toolbar does that before the exchange starts.
void tst_Transfer::toolsMenuLeavesCommandsEnabled()
{
    // Starts the module with no options, so the download finishes without a held value and
    // LavoroFinito arrives once.
    ModuleBench bench;
    QVERIFY(bench.start({}));
    frmMain* window = bench.program.window();
    QSignalSpy finished(bench.editor, &ctlR570_2::LavoroFinito);
    window->MenuItem(QStringLiteral("mnuDownload"))->trigger();
    // The channel exists immediately after trigger() returns, so the menu starts the exchange
    // synchronously. The enabled checks below therefore run while the exchange is in progress.
    QVERIFY(bench.editor->Exchange()->Channel());
    for (const char* item : {"mnuDownload", "mnuUpload", "mnuImpostazioni"})
        QVERIFY(window->MenuItem(QString::fromLatin1(item))->isEnabled());
    QVERIFY(window->ToolbarButton(QStringLiteral("Download"))->isEnabled());
    QVERIFY(window->ToolbarButton(QStringLiteral("Upload"))->isEnabled());
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.count(), 1);
    // The toolbar button is still enabled after the job ends.
    QVERIFY(window->ToolbarButton(QStringLiteral("Download"))->isEnabled());
}

void tst_Transfer::downloadFields_data()
{
    // Module start options for each row; they are appended after the "20=8800" register set in
    // downloadFields.
    QTest::addColumn<QStringList>("module");
    // Editor steps applied before the download. They set fields to values the download must
    // overwrite, so a field left unchanged by the download would show up in the comparison.
    QTest::addColumn<QStringList>("before");
    // The space-separated name=value summary from bench.fields(), compared as one string after the
    // download.
    QTest::addColumn<QString>("fields");

    // The module's default image with FAULT at 11 V (held at the output's limit): Pt100 0.0..100.0,
    // outputs 10 V, 0, 10.5 V, 0, 11 V, filter 2 s, option bits 0x2000, alarm 80.0 and 70.0, delays
    // 5 and 2 s.
    QTest::newRow("Pt100, every option bit, switches with top bits")
        << QStringList{"--firmware", "0x0312",    "--offset",   "-40",     "--dip",      "0xF1A5",
                       "--register", "22=0xBDD0", "--register", "26=1234", "--register", "27=3000"}
        << allOptions(false)
        << "lblVersFirmwareModulo=18.00 lblOffset=-40 dip=1a5 cmbFiltro=3 cmbTipo=4 "
           "txtMaxRangeOUTModulo=10.000 txtMinRangeOUTModulo=0.000 txtMaxINModulo=100.0 "
           "txtMinINModulo=0.0 txtMaxOUTModulo=10.500 txtMinOUTModulo=0.000 txtFault=10.500 "
           "cmbFili=1 chkReiezione=1 cmbReiezione=1 cmbRisoluzione=3 chkLinearizzazione=1 "
           "cmbTipoAll1=1 cmbTipoAll2=1 cmbRele=1 txtSoglia=80.0 txtIsteresi=70.0 "
           "txtScatto=5 txtRientro=2 txtR25=n/a txtParB=n/a";
    // No --firmware, --offset or --dip options, so the expected labels show firmware 12.00, offset
    // 0 and dip 0. cmbFili stays at the 0 set by allOptions(false).
    QTest::newRow("thermocouple K, every option bit: wires untouched")
        << QStringList{"--register", "21=0x0009", "--register", "22=0xBDD0"} << allOptions(false)
        << "lblVersFirmwareModulo=12.00 lblOffset=0 dip=0 cmbFiltro=0 cmbTipo=8 "
           "txtMaxRangeOUTModulo=10.000 txtMinRangeOUTModulo=0.000 txtMaxINModulo=100.0 "
           "txtMinINModulo=0.0 txtMaxOUTModulo=10.500 txtMinOUTModulo=0.000 txtFault=10.500 "
           "cmbFili=0 chkReiezione=1 cmbReiezione=1 cmbRisoluzione=3 chkLinearizzazione=1 "
           "cmbTipoAll1=1 cmbTipoAll2=1 cmbRele=1 txtSoglia=80.0 txtIsteresi=70.0 "
           "txtScatto=5 txtRientro=2 txtR25=n/a txtParB=n/a";
    // FAULT within the limit: nothing for the editor's rules to hold otherwise.
    QTest::newRow("KTY84: R25 and B read as for the NTC")
        << QStringList{"--register", "21=0x0012",  "--register", "22=0xBDD0",  "--register",
                       "26=1234",    "--register", "27=3000",    "--register", "20=8000"}
        << allOptions(false)
        << "lblVersFirmwareModulo=12.00 lblOffset=0 dip=0 cmbFiltro=0 cmbTipo=17 "
           "txtMaxRangeOUTModulo=10.000 txtMinRangeOUTModulo=0.000 txtMaxINModulo=100.0 "
           "txtMinINModulo=0.0 txtMaxOUTModulo=10.500 txtMinOUTModulo=0.000 txtFault=10.000 "
           "cmbFili=0 chkReiezione=1 cmbReiezione=1 cmbRisoluzione=3 chkLinearizzazione=1 "
           "cmbTipoAll1=1 cmbTipoAll2=1 cmbRele=1 txtSoglia=80.0 txtIsteresi=70.0 "
           "txtScatto=5 txtRientro=2 txtR25=1234 txtParB=3000";
    // The opposite case: the editor is set with allOptions(true) and register 22 is zero, so every
    // option field must come back as 0, and cmbFili as 1.
    QTest::newRow("Volt ±20 V, register 22 cleared")
        << QStringList{"--register", "21=0x0001", "--register", "14=20000",
                       "--register", "15=0xB1E0", "--register", "22=0",
                       "--register", "23=5250",   "--register", "24=5000"}
        << allOptions(true)
        << "lblVersFirmwareModulo=12.00 lblOffset=0 dip=0 cmbFiltro=0 cmbTipo=0 "
           "txtMaxRangeOUTModulo=10.000 txtMinRangeOUTModulo=0.000 txtMaxINModulo=20.000 "
           "txtMinINModulo=-20.000 txtMaxOUTModulo=10.500 txtMinOUTModulo=0.000 "
           "txtFault=10.500 cmbFili=1 chkReiezione=0 cmbReiezione=0 cmbRisoluzione=0 "
           "chkLinearizzazione=0 cmbTipoAll1=0 cmbTipoAll2=0 cmbRele=0 txtSoglia=1.000 "
           "txtIsteresi=0.000 txtScatto=5 txtRientro=2 txtR25=n/a txtParB=n/a";
    // Here the alarm values show two decimals (50.00, 25.50) and the scale ends 100.00 and 0.00,
    // unlike the one-decimal Pt100 and NTC rows.
    QTest::newRow("potentiometer")
        << QStringList{"--register", "21=0x0710",  "--register", "14=10000",   "--register",
                       "23=5000",    "--register", "24=2550",    "--register", "25=0"}
        << allOptions(false)
        << "lblVersFirmwareModulo=12.00 lblOffset=0 dip=0 cmbFiltro=7 cmbTipo=15 "
           "txtMaxRangeOUTModulo=10.000 txtMinRangeOUTModulo=0.000 txtMaxINModulo=100.00 "
           "txtMinINModulo=0.00 txtMaxOUTModulo=10.500 txtMinOUTModulo=0.000 "
           "txtFault=10.500 cmbFili=0 chkReiezione=1 cmbReiezione=0 cmbRisoluzione=0 "
           "chkLinearizzazione=0 cmbTipoAll1=0 cmbTipoAll2=0 cmbRele=0 txtSoglia=50.00 "
           "txtIsteresi=25.50 txtScatto=0 txtRientro=0 txtR25=n/a txtParB=n/a";
    // cmbModo=1 is set before the download. The expected fields show the mA output's 4.000 to
    // 20.000 range and a FAULT of 21.000.
    QTest::newRow("NTC with the mA output")
        << QStringList{"--register", "21=0x0213",  "--register", "14=3000",    "--register",
                       "15=0xFE0C",  "--register", "17=1600",    "--register", "19=800",
                       "--register", "22=0",       "--register", "23=250",     "--register",
                       "24=0xFF9C",  "--register", "26=10000",   "--register", "27=3435"}
        << (allOptions(false) << "cmbModo=1")
        << "lblVersFirmwareModulo=12.00 lblOffset=0 dip=0 cmbFiltro=2 cmbTipo=18 "
           "txtMaxRangeOUTModulo=20.000 txtMinRangeOUTModulo=4.000 txtMaxINModulo=300.0 "
           "txtMinINModulo=-50.0 txtMaxOUTModulo=21.000 txtMinOUTModulo=2.000 "
           "txtFault=21.000 cmbFili=0 chkReiezione=0 cmbReiezione=0 cmbRisoluzione=0 "
           "chkLinearizzazione=0 cmbTipoAll1=0 cmbTipoAll2=0 cmbRele=0 txtSoglia=25.0 "
           "txtIsteresi=-10.0 txtScatto=5 txtRientro=2 txtR25=10000 txtParB=3435";
}

// Each row starts a new bench and so a fresh module and program, which keeps the rows independent
// of each other's writes.
void tst_Transfer::downloadFields()
{
    QFETCH(QStringList, module);
    QFETCH(QStringList, before);
    QFETCH(QString, fields);
    ModuleBench bench;
    // A FAULT value beyond the output limit is named and held at the limit.
    QVERIFY(bench.start(QStringList{"--register", "20=8800"} + module));
    applySteps(bench.editor, before);
    QSignalSpy finished(bench.editor, &ctlR570_2::LavoroFinito);

    // Download() is called on the editor directly, skipping the toolbar path, so only the fields
    // and the single LavoroFinito are checked here.
    bench.editor->Download();
    QVERIFY(finished.wait(5000));
    QCOMPARE(bench.fields(), fields);
    QCOMPARE(finished.count(), 1);
}

void tst_Transfer::upload_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("writes"); // register=value, hexadecimal value
    // True when a download after the upload must show the same fields as before it. False rows
    // check only the raw configuration block that is read back.
    QTest::addColumn<bool>("readsBackUnchanged");

    // Trip and release are set on the scale, and every option bit is set through the steps
    // appended after allOptions(false).
    QTest::newRow("Volt ±20 V, trip and release at halves")
        << (QStringList{"cmbTipo=0", "txtMinINModulo=-20.000", "txtMaxINModulo=20.000", "cmbModo=0",
                        "txtMaxRangeOUTModulo=10.000", "txtMinRangeOUTModulo=0.000",
                        "txtMaxOUTModulo=10.500", "txtMinOUTModulo=0.000", "txtFault=0.000",
                        "cmbFiltro=3", "txtSoglia=0.006", "txtIsteresi=0.002", "txtScatto=5",
                        "txtRientro=2"}
            << allOptions(false) << "cmbFili=1"
            << "chkReiezione=1"
            << "cmbReiezione=1"
            << "cmbRisoluzione=3"
            << "chkLinearizzazione=1")
        << QStringList{"78=4E20", "79=B1E0", "80=1F40", "81=0000", "82=20D0",
                       "83=0000", "84=0000", "85=0301", "86=BD00", "87=138A",
                       "88=1388", "89=0502", "90=0000", "91=0000", "1=0001"}
        << false;
    // The alarm trip is set to 4000.0, and the row expects the editor's own values to read back
    // unchanged.
    QTest::newRow("Pt100 with the mA output, trip limited")
        << (QStringList{"cmbTipo=4", "txtMinINModulo=-200.0", "txtMaxINModulo=650.0", "cmbModo=1",
                        "txtMaxRangeOUTModulo=20.000", "txtMinRangeOUTModulo=4.000",
                        "txtMaxOUTModulo=20.000", "txtMinOUTModulo=0.000", "txtFault=21.000",
                        "cmbFiltro=0", "txtSoglia=4000.0", "txtIsteresi=150.0", "txtScatto=255",
                        "txtRientro=0"}
            << allOptions(false) << "cmbFili=1"
            << "cmbTipoAll2=1")
        << QStringList{"78=1964", "79=F830", "80=1F40", "81=0640", "82=1F40",
                       "83=0000", "84=20D0", "85=0005", "86=8040", "87=7530",
                       "88=05DC", "89=FF00", "90=0000", "91=0000", "1=0001"}
        << true;
    // Both scale ends are 20.0 and R25 and B are set, so registers 90 and 91 are nonzero here,
    // unlike the other rows.
    QTest::newRow("NTC with equal scale ends")
        << (QStringList{"cmbTipo=18", "txtMinINModulo=20.0", "txtMaxINModulo=20.0", "cmbModo=0",
                        "txtMaxRangeOUTModulo=10.500", "txtMinRangeOUTModulo=0.000",
                        "txtMaxOUTModulo=10.500", "txtMinOUTModulo=0.000", "txtFault=0.000",
                        "cmbFiltro=7", "txtSoglia=80.0", "txtIsteresi=70.0", "txtScatto=0",
                        "txtRientro=0", "txtR25=10000", "txtParB=3435"}
            << allOptions(false))
        << QStringList{"78=00C8", "79=00C8", "80=20D0", "81=0000", "82=20D0",
                       "83=0000", "84=0000", "85=0713", "86=0000", "87=0000",
                       "88=0000", "89=0000", "90=2710", "91=0D6B", "1=0001"}
        << false;
}

// Each row expects exactly the fifteen writes listed, in order, ending with register 1.
void tst_Transfer::upload()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, writes);
    QFETCH(bool, readsBackUnchanged);
    ModuleBench bench;
    QVERIFY(bench.start({}));
    ctlR570_2* editor = bench.editor;
    applySteps(editor, fields);
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);

    bench.program.window()->ToolbarClick(QStringLiteral("Upload"));
    // An upload ends with two LavoroFinito signals, as dipSwitchQuestion shows: one after the DIP
    // switch read and one after the writes. A single signal would mean the writes never started.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 10000);

    // QTRY_ is used because the module's record of the writes can lag behind the program's signal.
    QTRY_COMPARE(bench.moduleWrites(), writes);
    const QStringList log = bench.logAfter(UploadMark);
    // Sixteen requests against fifteen replies: the DIP read is logged without its reply, followed
    // by one request and one reply for each of the fifteen writes.
    QCOMPARE(log.filter(QRegularExpression("^=> ")).size(), 16);
    QCOMPARE(log.filter(QRegularExpression("^<= ")).size(), 15);
    // The upload opens with the same request that the download sequence uses to read the DIP
    // switches.
    QCOMPARE(log.first(), QStringLiteral("=> 1-3-0-D-0-1-15-C9"));
    QCOMPARE(log.last(), QStringLiteral("<= 1-6-0-1-0-1-19-CA"));
    QCOMPARE(editor->findChild<QProgressBar*>("pb")->value(), 0);
    QCOMPARE(editor->Exchange()->Running(), ExchangeOutcome::Job::None);
    QVERIFY(!editor->Exchange()->Channel());
    QVERIFY(!bench.program.window()->MSComm()->PortOpen());
    QVERIFY(bench.program.window()->ToolbarButton(QStringLiteral("Upload"))->isEnabled());
    QVERIFY(bench.dialogs.messages().isEmpty());
    QTRY_COMPARE(bench.program.window()->statusBar()->currentMessage(), bench.text(96));

    // The module applied the written registers: a download reads them back, the
    // configuration block first as written.
    const QString uploaded = bench.fields().section(QLatin1Char(' '), 3);
    // Reuses the same spy, so its count goes from 2 to 3. wait() returns on the next signal, not
    // on a total count.
    editor->Download();
    QVERIFY(finished.wait(5000));
    QString block = QStringLiteral("<= 1-3-18");
    // The first twelve writes are registers 78 to 89, which make up the configuration block. Each
    // value is split into high and low byte and printed in unpadded uppercase hex, as the log
    // does. For example, "4E20" gives "-4E-20" and "0000" gives "-0-0".
    for (const QString& write : writes.mid(0, 12)) {
        const int value = write.section(QLatin1Char('='), 1).toInt(nullptr, 16);
        block += QStringLiteral("-%1-%2").arg(value >> 8, 0, 16).arg(value & 0xFF, 0, 16).toUpper();
    }
    // Index 7 is the eighth logged line of the download, the reply to the seventh request, which
    // in downloadSequence is the configuration block reply.
    const QString read = bench.logAfter(DownloadMark).value(7);
    // The trailing '-' anchors the match at a whole byte. The bytes after the block are not
    // compared.
    QVERIFY2(read.startsWith(block + QLatin1Char('-')), qPrintable(read + " / " + block));
    if (readsBackUnchanged)
        QCOMPARE(bench.fields().section(QLatin1Char(' '), 3), uploaded);
}

void tst_Transfer::dipSwitchQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("writes");
    // With No the upload stops after the DIP read: one LavoroFinito and no writes. With Yes it
    // writes all fifteen registers and finishes twice.
    QTest::newRow("No writes nothing") << int(QMessageBox::No) << 0;
    QTest::newRow("Yes goes on") << int(QMessageBox::Yes) << 15;
}

void tst_Transfer::dipSwitchQuestion()
{
    QFETCH(int, answer);
    QFETCH(int, writes);
    ModuleBench bench;
    // A DIP value other than zero makes the upload ask before writing. Both rows use the same
    // value, 0x0004.
    QVERIFY(bench.start({"--dip", "0x0004"}));
    ctlR570_2* editor = bench.editor;
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);
    // The answer is queued before the click so the captured dialog returns it without user input.
    bench.dialogs.answer(QMessageBox::StandardButton(answer));

    bench.program.window()->ToolbarClick(QStringLiteral("Upload"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), writes ? 2 : 1, 10000);

    QCOMPARE(bench.dialogs.messages(),
             QStringList{bench.text(78) + QStringLiteral("\r\nContinue?")});
    const DialogSeam::Request& question = bench.dialogs.requests().first();
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
    // Enter answers No: nothing is written without a deliberate Yes.
    QCOMPARE(question.defaultButton, QMessageBox::No);
    QCOMPARE(question.icon, QMessageBox::NoIcon);
    QVERIFY(!editor->findChild<QLabel*>("lblMessConfig")->isHidden());
    // The editor shows the DIP state read from the module (4) whichever answer was given.
    QCOMPARE(editor->findChild<ctlDIP_Integer*>("DipSwitches")->Stato(), 4);
    QTRY_COMPARE(bench.moduleWrites().size(), writes);
    QVERIFY(!bench.program.window()->MSComm()->PortOpen());
    QVERIFY(editor->findChild<QPushButton*>("btnTestON")->isEnabled());
    QVERIFY(!editor->findChild<QPushButton*>("btnTestOFF")->isEnabled());
    QVERIFY(bench.program.window()->ToolbarButton(QStringLiteral("Upload"))->isEnabled());
    // The Yes row ends here. The remaining checks apply only after No, when the port must be free
    // for test mode.
    if (writes)
        return;
    // The DIP read is logged, its reply is not.
    QCOMPARE(bench.logAfter(UploadMark), QStringList{"=> 1-3-0-D-0-1-15-C9"});

    // Test mode starts and polls normally afterwards.
    editor->findChild<QPushButton*>("btnTestON")->click();
    QVERIFY(editor->IsInTestMode());
    // (once the module's configuration has been read)
    QTRY_VERIFY(bench.log().contains("Test ---> START"));
    // At least two lines are needed: the first request plus the traffic after it, showing the poll
    // is running.
    QTRY_VERIFY(bench.logAfter("Test ---> START").size() >= 2);
    QCOMPARE(bench.logAfter("Test ---> START").first(), QStringLiteral("=> 1-3-0-9-0-2-14-9"));
    // The spy is created only now, so the TestModeChanged emitted by the earlier start click is
    // not counted.
    QSignalSpy testMode(editor, &ctlR570_2::TestModeChanged);
    editor->findChild<QPushButton*>("btnTestOFF")->click();
    // Stopping test mode is awaited so the bench does not shut down while the polling is still
    // active.
    QVERIFY(testMode.wait(5000));
}

void tst_Transfer::failures_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<QString>("job");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("moduleGone");
    // The text number expected after "\r\n" in the message box. Only a hint other than 94 is also
    // appended to the logged entry.
    QTest::addColumn<int>("hint");
    // An upload that had sent a write says the module may be half-written.
    QTest::addColumn<bool>("partly");

    // "63": text 63 of the program's language, logged and shown for a rejected reply.
    const QString rejected = QStringLiteral("63");
    // Each row: module fault option, job, the message text number used when the reply was not
    // rejected, the logged text, whether the module's line closed, the hint, and the partly flag.
    QTest::newRow("bad CRC at download step 2")
        << QStringList{"--fault", "badcrc@3"} << "Download" << QStringList{} << rejected << false
        << 94 << false;
    // The silent row names text 4002 for both the message and the log, instead of the
    // rejected-reply text 63.
    QTest::newRow("silence") << QStringList{"--fault", "silent@2"} << "Download"
                             << QStringList{"4002"} << "4002" << false << 94 << false;
    QTest::newRow("exception reply") << QStringList{"--fault", "exception@2"} << "Download"
                                     << QStringList{} << rejected << false << 94 << false;
    QTest::newRow("wrong address") << QStringList{"--fault", "address@1"} << "Download"
                                   << QStringList{} << rejected << false << 94 << false;
    // The only write failure with the line still open. It still sets partly, because a write was
    // sent before the bad reply.
    QTest::newRow("function 3 echo to a write") << QStringList{"--fault", "function3@2"} << "Upload"
                                                << QStringList{} << rejected << false << 94 << true;
    // The module closing its end of the line is the port's device going away, as an
    // unplugged USB adapter is: the message names that instead of the wiring.
    QTest::newRow("line closed mid-upload") << QStringList{"--fault", "close@4"} << "Upload"
                                            << QStringList{"4001"} << "4001" << true << 99 << true;
}

void tst_Transfer::failures()
{
    QFETCH(QStringList, module);
    QFETCH(QString, job);
    QFETCH(QStringList, messages);
    QFETCH(QString, logged);
    QFETCH(bool, moduleGone);
    QFETCH(int, hint);
    QFETCH(bool, partly);
    ModuleBench bench;
    QVERIFY(bench.start(module));
    ctlR570_2* editor = bench.editor;
    frmMain* window = bench.program.window();
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);

    window->ToolbarClick(job);
    // Every failure ends the job with exactly one LavoroFinito, within the channel's timeouts.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);

    // A number: that text of the program's language, the port's with the port.
    const auto text = [&](const QString& id) {
        // Only text 4001 takes an argument, the port number; every other id is looked up as it is.
        return id == QLatin1String("4001") ? bench.text(4001).arg(bench.port())
                                           : bench.text(id.toInt());
    };
    QStringList log = bench.log();
    // The module may hold part of what was being written, said last.
    if (partly)
        QCOMPARE(log.takeLast(), bench.text(4350));
    const bool rejectedReply = logged == QLatin1String("63");
    // The device that went away is part of the failure's entry; the line's
    // advice is not logged.
    QCOMPARE(log.last(),
             hint == 94 ? text(logged) : text(logged) + QStringLiteral(" - ") + bench.text(hint));
    // Every failure is shown, with what to check on the line.
    messages = QStringList{text(rejectedReply ? QStringLiteral("63") : messages.first())};
    const QStringList shown = bench.dialogs.messages();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first(), messages.first() + QStringLiteral("\r\n") + bench.text(hint) +
                                (partly ? QStringLiteral("\r\n") + bench.text(4350) : QString()));
    QCOMPARE(editor->findChild<QProgressBar*>("pb")->value(), 0);
    QVERIFY(!window->MSComm()->PortOpen());
    // After a failure the exchange keeps its channel even though the port is closed, unlike a
    // successful download.
    QVERIFY(editor->Exchange()->Channel()); // kept for the next job
    QCOMPARE(editor->Exchange()->Running(), ExchangeOutcome::Job::None);
    QVERIFY(!editor->Exchange()->Busy());
    if (rejectedReply) {
        // For a rejected reply, the bad reply line is logged just before the failure text.
        QVERIFY(log.at(log.size() - 2).startsWith(QStringLiteral("<= ")));
        QCOMPARE(editor->findChild<QProgressBar*>("pb")->value(), 0);
    }
    QVERIFY(editor->findChild<QPushButton*>("btnTestON")->isEnabled());
    QVERIFY(!editor->findChild<QPushButton*>("btnTestOFF")->isEnabled());
    QVERIFY(window->ToolbarButton(job)->isEnabled());
    QVERIFY(window->MenuItem(QStringLiteral("mnuImpostazioni"))->isEnabled());

    // The next download starts again from register 0 and completes.
    if (moduleGone)
        QVERIFY(bench.startModule({}));
    bench.dialogs.clear();
    // Clearing both the dialogs and the spy makes the recovery checks count only what the new
    // download produces.
    finished.clear();
    window->ToolbarClick(QStringLiteral("Download"));
    QVERIFY(finished.wait(5000));
    const QStringList next = bench.logAfter(DownloadMark);
    // Ten lines: the same request and reply pairs as downloadSequence, without a held-value line,
    // since the empty dialog list confirms nothing was held.
    QCOMPARE(next.size(), 10);
    QCOMPARE(next.first(), QStringLiteral("=> 1-3-0-0-0-1-84-A"));
    QVERIFY(bench.dialogs.messages().isEmpty());
    QCOMPARE(finished.count(), 1);
}

// A module holding an input type beyond the list: saved, it would be a project
// that Open refuses. The download names the module's value, not the wiring, and
// leaves the editor as it was; an upload writes the project over the module.
void tst_Transfer::moduleThatCannotBeDecoded()
{
    ModuleBench bench;
    QVERIFY(bench.start({"--register", "21=0x0814"}));
    ctlR570_2* editor = bench.editor;
    frmMain* window = bench.program.window();
    // A description typed before the download must survive it, which shows the download did not
    // reload the project fields.
    editor->findChild<QLineEdit*>("txtDescrizione")->setText(QStringLiteral("kiln"));
    const QString fields = bench.fields();
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);

    window->ToolbarClick(QStringLiteral("Download"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);
    // The message names the module's value passed as argument 20, and the same text is logged as
    // the last line.
    const QString named = bench.text(4351).arg(20);
    QCOMPARE(bench.dialogs.messages(), QStringList{named});
    QCOMPARE(bench.log().last(), named);
    QCOMPARE(editor->findChild<QLineEdit*>("txtDescrizione")->text(), QStringLiteral("kiln"));
    // The configuration block is not shown: the fields read before it are.
    QCOMPARE(bench.fields().section(' ', 3), fields.section(' ', 3));

    bench.dialogs.clear();
    window->ToolbarClick(QStringLiteral("Upload"));
    // The spy is not cleared, so a count of 2 means the upload finished once more. It finishes
    // once here rather than twice, as no DIP question is asked.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 8000);
    QVERIFY(bench.dialogs.messages().isEmpty());
    QCOMPARE(bench.moduleWrites().size(), 15);
    // Index 7 is register 85 in the write order shown in upload_data. The upload writes the
    // project's value there even though the module held one that could not be decoded.
    QCOMPARE(bench.moduleWrites().at(7), QStringLiteral("85=0001"));
}

// A download of an output scale end beyond Volt's 10.5 V and a filter byte beyond
// its list names both, with what the editor holds instead.
void tst_Transfer::valuesTheEditorCannotHold()
{
    ModuleBench bench;
    // Two values the editor cannot hold are set at once, to test that both are listed in a single
    // message.
    QVERIFY(bench.start({"--register", "16=8480", "--register", "21=0xFF05"}));
    ctlR570_2* editor = bench.editor;
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);
    bench.program.window()->ToolbarClick(QStringLiteral("Download"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 8000);
    const auto caption = [&](int id) {
        QString text = bench.text(id).trimmed();
        // Drops one trailing colon after trimming, so a caption such as "Filter: " becomes
        // "Filter".
        text.chop(text.endsWith(':') ? 1 : 0);
        return text.trimmed();
    };
    const QStringList lines{bench.text(4353).arg(bench.text(4364), "10.600", "10.500"),
                            bench.text(4353).arg(caption(1110), "255", bench.text(80))};
    QCOMPARE(bench.dialogs.messages(), QStringList{bench.text(4354) + "\r\n" + lines.join("\r\n")});
    // Held values are shown with a warning icon, while the DIP question uses none.
    QCOMPARE(bench.dialogs.requests().first().icon, QMessageBox::Warning);
    for (const QString& line : lines)
        QVERIFY(bench.log().contains(line));
    QCOMPARE(editor->findChild<QLineEdit*>("txtMaxRangeOUTModulo")->text(),
             QStringLiteral("10.500"));
    // The filter list falls back to index 0, its first entry, for the byte beyond its list.
    QCOMPARE(editor->findChild<QComboBox*>("cmbFiltro")->currentIndex(), 0);
}

void tst_Transfer::fieldThatCannotBeCoded_data()
{
    QTest::addColumn<QStringList>("fields");
    // The caption substituted into text 91. The key is the project key expected in parentheses at
    // the end of the log line.
    QTest::addColumn<QString>("caption"); // the field named, in English
    QTest::addColumn<QString>("key");

    QTest::newRow("FAULT value not a number") << QStringList{"txtFault=abc"} << "FAULT Output value"
                                              << "ValoreFAULT";
    // cmbTipo=18 is set first so the R25 field is used; 40000 is above the 65535 limit of 16 bits.
    QTest::newRow("R25 beyond 16 bits") << QStringList{"cmbTipo=18", "txtR25=40000"} << "R @ 25°C"
                                        << "R25";
    QTest::newRow("release delay not a number") << QStringList{"txtRientro=abc"} << "Delay OFF"
                                                << "RientroAllarme";
}

void tst_Transfer::fieldThatCannotBeCoded()
{
    QFETCH(QStringList, fields);
    QFETCH(QString, caption);
    QFETCH(QString, key);
    ModuleBench bench;
    QVERIFY(bench.start({}));
    ctlR570_2* editor = bench.editor;
    applySteps(editor, fields);
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);

    // Upload() on the editor skips the toolbar. A coding failure ends the job with a single
    // LavoroFinito, since no DIP read is sent.
    editor->Upload();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    const QString message = bench.text(91).arg(caption);
    QCOMPARE(bench.dialogs.messages(), QStringList{message});
    // Logged with the project key (the log is UTF-8, read here byte by byte).
    QVERIFY(bench.log().last().endsWith(" (" + key + ")"));
    // Nothing at all reaches the module: every value is coded before the first write.
    QTest::qWait(200);
    QVERIFY(bench.moduleRequests().isEmpty());
    QVERIFY(!bench.program.window()->MSComm()->PortOpen());
    QCOMPARE(editor->Exchange()->Running(), ExchangeOutcome::Job::None);
    QCOMPARE(editor->findChild<QProgressBar*>("pb")->value(), 0);
}

void tst_Transfer::portThatDoesNotOpenThenANewPort()
{
    ModuleBench bench;
    QVERIFY(bench.start({}));
    // The port number the bench mapped to the module's pty. It is reused to point that port's
    // entry at a missing path.
    const int16_t port = bench.port();
    Ini ports;
    ports.setFile(AppPaths::SettingsFile());
    ports.setSezione(QStringLiteral("PORTS"));
    // Rewrites the settings file's PORTS entry for this COM number to a file that does not exist,
    // so opening the port fails before any request is sent.
    ports.ScriviChiave(QStringLiteral("COM%1").arg(port),
                       QDir(bench.program.home()).filePath(QStringLiteral("missing-tty")));
    ctlR570_2* editor = bench.editor;
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);

    bench.program.window()->ToolbarClick(QStringLiteral("Download"));
    // Checked without a wait: the failed open ends the job synchronously inside the click.
    QCOMPARE(finished.count(), 1);
    const QStringList messages = bench.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    const QString failure =
        bench.text(4001).arg(port) + "\r\n" +
        bench.text(4010).arg(QStringLiteral("COM%1 (%2)")
                                 .arg(port)
                                 .arg(QDir(bench.program.home()).filePath("missing-tty")));
    // The message box reads text 4001 with the port, "\r\n", text 4010 naming "COMn (path)",
    // "\r\n", and hint 94.
    QCOMPARE(messages.first(), failure + "\r\n" + bench.text(94));
    // Logged on one line, and no request sent.
    QCOMPARE(bench.logAfter(DownloadMark),
             QStringList{QString(failure).replace(QStringLiteral("\r\n"), QStringLiteral(" - "))});
    QVERIFY(bench.program.window()->ToolbarButton(QStringLiteral("Download"))->isEnabled());
    QVERIFY(editor->findChild<QPushButton*>("btnTestON")->isEnabled());
    // The channel is kept even when the port never opened.
    QVERIFY(editor->Exchange()->Channel());

    // A new port number drops the kept channel: the next download opens the new port.
    QVERIFY(bench.module->mapPort(port + 1, AppPaths::SettingsFile()));
    // Changing the port number drops the kept channel immediately, so the next download opens the
    // newly mapped port instead of the failed one.
    bench.program.window()->SetComPort(port + 1);
    QVERIFY(!editor->Exchange()->Channel());
    bench.dialogs.clear();
    editor->Download();
    QVERIFY(finished.wait(5000));
    // Ten lines, as in failures(): a full download with nothing held.
    QCOMPARE(bench.logAfter(DownloadMark).size(), 10);
    QVERIFY(bench.dialogs.messages().isEmpty());
}

QTEST_MAIN(tst_Transfer)
#include "tst_transfer.moc"
