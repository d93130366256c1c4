// Takes the manual's pictures of the real window, offscreen, in every language:
//     tarnix2-manual-screens OUTPUT_FOLDER
// writes OUTPUT_FOLDER/<it|en|de|fr>/{main,settings,testmode,loopcheck,trend,curve-root,
// curve-alarm,report}.png.
// It runs the whole program with the virtual module behind its port, as the tests
// do, one process per language at the same time: the trend takes its readings at
// the module's own pace.
#include "app/frmDialog.h"
#include "app/frmLoopCheck.h"
#include "app/frmMain.h"
#include "link/SerialPortControl.h"
#include "program/ProgramSettings.h"
#include "report/ModuleReport.h"
#include "report/ReportCursor.h"
#include "report/ReportPage.h"
#include "support/ConfigurationEdits.h"
#include "support/ModuleBench.h"
#include "trend/TrendWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

bool waitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

bool save(QWidget* widget, const QString& path)
{
    // A chart lays out its changed titles on the next pass of the event loop.
    QCoreApplication::processEvents();
    if (widget->grab().save(path))
        return true;
    QTextStream(stderr) << "cannot write " << path << '\n';
    return false;
}

// The report of the document's configuration as the window prints it, on an A4
// sheet at a resolution that reads beside the manual's text.
bool saveReport(ModuleBench& bench, const QString& path)
{
    constexpr int dotsPerInch = 110;
    QImage sheet(QPageSize(QPageSize::A4).sizePixels(dotsPerInch), QImage::Format_RGB32);
    sheet.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    sheet.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    sheet.fill(Qt::white);
    ProgramHost host(bench.program.texts(), bench.program.eventLog(), bench.program.document(),
                     bench.program.window());
    ReportPage page(&sheet);
    ReportCursor cursor;
    const std::optional<ModuleConfiguration> configuration = host.Configuration();
    bool drawn = configuration &&
                 ModuleReport::Compose(page, cursor, host, *configuration,
                                       QDateTime(QDate(2026, 3, 12), QTime(9, 30)));
    if (drawn) {
        QPainter painter(&sheet);
        drawn = page.Render(painter);
    }
    if (drawn && sheet.save(path))
        return true;
    QTextStream(stderr) << "cannot write the report's picture " << path << '\n';
    return false;
}

bool takeLanguage(int language, const QDir& folder)
{
    ModuleBench bench;
    // The status bar shows the working folder: a plain one reads better than the
    // bench's temporary folder.
    bench.program.writeSettings(
        QStringLiteral("[SETTINGS]\r\nLanguage=%1\r\nComPort=1\r\nWorkDir=/home/technician\r\n")
            .arg(language)
            .toLatin1());
    // The report's page template and switch pictures, next to the program as installed.
    for (const char* name : {"report_Veltra.wmf", "dipon.bmp", "dipoff.bmp"})
        QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(name)),
                    QDir(bench.program.folder()).filePath(QLatin1String(name)));
    if (!bench.start({"--measured", "750"}))
        return false;
    frmMain* window = bench.program.window();
    window->resize(window->sizeHint().expandedTo(window->size()));
    if (!save(window, folder.filePath(QStringLiteral("main.png"))))
        return false;

    // The transfer curve, as the manual reads it: a 4 ... 20 mA loop with
    // square-root extraction and clip limits just outside the scale, then a Pt100
    // with a low alarm.
    bench.editor->Show(Edited(ModuleConfiguration(),
                              {"TipoIngresso=2", "MinimoIN=4", "MassimoIN=20", "ModoUscita=1",
                               "IS_OUT=4", "FS_OUT=20", "MinimoOUT=3.8", "MassimoOUT=20.5",
                               "ValoreFAULT=21", "Linearizzazione=1", "TipoAllarme1=1",
                               "SogliaAllarme=16", "IsteresiAllarme=15"}));
    if (!save(window, folder.filePath(QStringLiteral("curve-root.png"))) ||
        !saveReport(bench, folder.filePath(QStringLiteral("report.png"))))
        return false;
    bench.editor->Show(Edited(ModuleConfiguration(),
                              {"TipoIngresso=4", "MinimoIN=0", "MassimoIN=200", "FS_OUT=10",
                               "MassimoOUT=10", "SogliaAllarme=20", "IsteresiAllarme=30"}));
    if (!save(window, folder.filePath(QStringLiteral("curve-alarm.png"))))
        return false;
    bench.editor->Nuovo();

    {
        frmDialog dialog(window, new SerialPortControl(nullptr, ProgramSettings::PortMap()),
                         bench.program.texts(), bench.program.userSettings());
        dialog.show();
        QCoreApplication::processEvents();
        if (!save(&dialog, folder.filePath(QStringLiteral("settings.png"))))
            return false;
    }

    ctlR570_2* editor = bench.editor;
    editor->findChild<QPushButton*>("btnTestON")->click();
    // The module's configuration is read first; then a few readings, so the
    // value and the indicators show what the module reports.
    waitFor([&] { return !editor->findChild<QLabel*>("lblValoreMis")->text().isEmpty(); });
    QElapsedTimer settle;
    settle.start();
    waitFor([&] { return settle.elapsed() > 700; });
    if (!editor->IsInTestMode() || !bench.dialogs.messages().isEmpty()) {
        QTextStream(stderr) << "the test mode did not run: " << bench.dialogs.messages().join(' ')
                            << '\n';
        return false;
    }
    if (!save(window, folder.filePath(QStringLiteral("testmode.png"))))
        return false;
    editor->findChild<QPushButton*>("btnTestOFF")->click();
    if (!waitFor([&] { return !editor->IsInTestMode(); }))
        return false;

    // The loop check after its run: three points held, the relay switched.
    frmLoopCheck* loopCheck = window->ShowLoopCheck();
    loopCheck->spnHold->setValue(0.3);
    loopCheck->chkRelay->setChecked(true);
    loopCheck->txtPoints->setText(QStringLiteral("0%,50%,100%"));
    bench.dialogs.answer(QMessageBox::Yes);
    loopCheck->cmdStart->click();
    if (!waitFor([&] { return !loopCheck->Running(); }, 30000) ||
        bench.dialogs.messages().size() != 1) {
        QTextStream(stderr) << "the loop check did not run: "
                            << bench.dialogs.messages().join(' ') << '\n';
        return false;
    }
    bench.dialogs.clear();
    if (!save(loopCheck, folder.filePath(QStringLiteral("loopcheck.png"))))
        return false;
    loopCheck->close();

    // The trend, as its caption says: a ramp through the alarm's trip and release
    // values. A module with a high alarm (trip 80.0, release 70.0 on its Pt100
    // scale 0.0 ... 100.0, delays 5 s and 2 s) plays the ramp from its start; the
    // editor downloads its configuration, so the trend draws those values. The
    // output is clipped at 9 V, so its curve parts from the measured one.
    const QString script = QDir(bench.program.folder()).filePath(QStringLiteral("ramp.script"));
    QFile ramp(script);
    if (!ramp.open(QIODevice::WriteOnly) ||
        ramp.write("# seconds value\n0 60.0\n4 60.0\n22 95.0\n40 55.0\n") < 0)
        return false;
    ramp.close();
    if (!bench.startModule(
            {"--register", "22=0x2080", "--register", "18=7200", "--script", script}))
        return false;
    QSignalSpy finished(editor, &ctlR570_2::LavoroFinito);
    editor->Download();
    if (!finished.wait(5000) || !bench.dialogs.messages().isEmpty()) {
        QTextStream(stderr) << "the download failed: " << bench.dialogs.messages().join(' ')
                            << '\n';
        return false;
    }
    editor->findChild<QPushButton*>("btnTestON")->click();
    QWidget* trend = window->ShowTrend();
    settle.restart();
    waitFor([&] { return settle.elapsed() > 41000; }, 45000);
    const bool saved = save(trend, folder.filePath(QStringLiteral("trend.png")));
    editor->findChild<QPushButton*>("btnTestOFF")->click();
    waitFor([&] { return !editor->IsInTestMode(); });
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    // Offscreen, on the screen the build gives when it gives one.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const char* folders[] = {"it", "en", "de", "fr"};
    // The form each language's process is started with: OUTPUT_FOLDER LANGUAGE (0-3).
    const int chosen = argc == 3 ? QByteArray(argv[2]).toInt() : -1;
    if (argc == 3 && chosen >= 0 && chosen < 4) {
        const QDir folder(
            QDir(QString::fromLocal8Bit(argv[1])).filePath(QLatin1String(folders[chosen])));
        return QDir().mkpath(folder.path()) && takeLanguage(chosen, folder) ? 0 : 1;
    }
    if (argc != 2) {
        std::fputs("usage: tarnix2-manual-screens OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    // Each language in a process of its own, all at once.
    std::vector<std::unique_ptr<QProcess>> takers;
    for (int language = 0; language < 4; ++language) {
        auto& taker = takers.emplace_back(std::make_unique<QProcess>());
        taker->setProcessChannelMode(QProcess::ForwardedChannels);
        taker->start(QCoreApplication::applicationFilePath(),
                     {QString::fromLocal8Bit(argv[1]), QString::number(language)});
    }
    bool done = true;
    for (const auto& taker : takers)
        done = taker->waitForFinished(120000) && taker->exitStatus() == QProcess::NormalExit &&
               taker->exitCode() == 0 && done;
    return done ? 0 : 1;
}
