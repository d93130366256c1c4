// Takes the manual's pictures of the real window, offscreen, in every language:
//     tarnix2-manual-screens OUTPUT_FOLDER
// writes OUTPUT_FOLDER/<it|en|de|fr>/{main,settings,testmode}.png. It runs the
// whole program with the virtual module behind its port, as the tests do.
#include "app/frmDialog.h"
#include "app/frmMain.h"
#include "app/modMain.h"
#include "link/SerialPortControl.h"
#include "support/ModuleBench.h"
#include "trend/TrendWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

bool waitFor(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

bool save(QWidget* widget, const QString& path)
{
    if (widget->grab().save(path))
        return true;
    QTextStream(stderr) << "cannot write " << path << '\n';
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
    if (!bench.start({"--measured", "750"}))
        return false;
    frmMain* window = App().MainWindow;
    window->resize(window->sizeHint().expandedTo(window->size()));
    if (!save(window, folder.filePath(QStringLiteral("main.png"))))
        return false;

    {
        frmDialog dialog(window, new SerialPortControl(nullptr, SettingsPortMap()));
        dialog.show();
        QCoreApplication::processEvents();
        if (!save(&dialog, folder.filePath(QStringLiteral("settings.png"))))
            return false;
    }

    ctlR570_2* editor = bench.editor;
    editor->btnTestON->click();
    // A few readings, so the value and the indicators show what the module reports.
    QElapsedTimer settle;
    settle.start();
    waitFor([&] { return settle.elapsed() > 700; });
    if (!editor->IsInTestMode() || !bench.dialogs.messages().isEmpty()) {
        QTextStream(stderr) << "the test mode did not run: " << bench.dialogs.messages().join(' ')
                            << '\n';
        return false;
    }
    bool saved = save(window, folder.filePath(QStringLiteral("testmode.png")));
    // The trend of the same run, once it holds a few seconds of readings.
    QWidget* trend = window->ShowTrend();
    settle.restart();
    waitFor([&] { return settle.elapsed() > 4000; });
    saved = saved && save(trend, folder.filePath(QStringLiteral("trend.png")));
    editor->btnTestOFF->click();
    waitFor([&] { return !editor->IsInTestMode(); });
    return saved;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: tarnix2-manual-screens OUTPUT_FOLDER\n", stderr);
        return 2;
    }
    const char* folders[] = {"it", "en", "de", "fr"};
    for (int language = 0; language < 4; ++language) {
        const QDir folder(
            QDir(QString::fromLocal8Bit(argv[1])).filePath(QLatin1String(folders[language])));
        if (!QDir().mkpath(folder.path()) || !takeLanguage(language, folder))
            return 1;
    }
    return 0;
}
