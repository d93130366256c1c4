// tarnix2-bench: the window-side measurements of tools/bench.sh, made on the
// program's own start-up code, settings, log and main window. Its settings and
// log are those of "Tarnix2" in its own folder, so run a copy in a folder of its
// own.
//
//   tarnix2-bench window  prints start_ms, the time from the start of the process
//                         (TARNIX2_BENCH_T0, else the start of main) until the
//                         main window has been painted once, then ends
//   tarnix2-bench log N   fills the program's log list to its limit, then adds N
//                         entries; prints total_ms and the first and last
//                         thousand's times (first_ms, last_ms)
//   tarnix2-bench curve N types N values into the input scale's end, each as a
//                         technician's key would (the editing model, its render
//                         and the transfer curve's redraw, painted at once);
//                         prints the median and the slowest change and the
//                         median CPU time of one (median_ms, max_ms, cpu_ms)

#include "app/EventLog.h"
#include "app/Program.h"
#include "app/frmMain.h"
#include "editor/TransferChart.h"
#include "editor/ctlR570_2.h"
#include "program/AppPaths.h"
#include "utility/KsLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

double sinceStart()
{
    static const long long mainEntered = [] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return now.tv_sec * 1000000000LL + now.tv_nsec;
    }();
    const QByteArray t0 = qgetenv("TARNIX2_BENCH_T0");
    const long long start = t0.isEmpty() ? mainEntered : t0.toLongLong();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec * 1000000000LL + now.tv_nsec - start) / 1e6;
}

// Sees the first paint of a window (of the window itself or of any of its widgets).
class FirstPaint : public QObject {
public:
    FirstPaint(QWidget* window, QEventLoop& loop) : m_window(window), m_loop(loop) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && m_at < 0 && !m_seen && widget &&
            widget->window() == m_window) {
            m_seen = true;
            // Timed once the paint has run: the event goes on after this filter.
            QTimer::singleShot(0, this, [this] {
                m_at = sinceStart();
                m_loop.quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }
    double at() const { return m_at; }

private:
    QWidget* m_window;
    QEventLoop& m_loop;
    bool m_seen = false;
    double m_at = -1;
};

int windowStart(frmMain* window)
{
    // A loop of its own: quitting the application's would close the window, which
    // saves the settings.
    QEventLoop loop;
    FirstPaint paint(window, loop);
    qApp->installEventFilter(&paint);
    // A window that is never painted ends the wait too, as a failure.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    qApp->removeEventFilter(&paint);
    if (paint.at() < 0) {
        std::fprintf(stderr, "tarnix2-bench: the main window was not painted within 10 s\n");
        return 1;
    }
    std::printf("start_ms=%.1f\n", paint.at());
    return 0;
}

int logEntries(Program& program, int count)
{
    constexpr int Batch = 1000;
    program.Window()->ShowLogger();
    // The list keeps 999 rows: from here on every entry drops the oldest.
    for (int k = 0; k < 1000; ++k)
        program.Log().LogText(QStringLiteral("=> 1-3-0-E-0-C-24-C fill %1").arg(k));
    QCoreApplication::processEvents();
    QElapsedTimer total;
    QElapsedTimer batch;
    double first = 0;
    double last = 0;
    total.start();
    batch.start();
    for (int k = 1; k <= count; ++k) {
        program.Log().LogText(QStringLiteral("<= 1-3-18-3-E8-0-0-1F-40-0-0-20-D0 entry %1").arg(k));
        if (k % Batch == 0 || k == count) {
            // The list is drawn as it would be on screen, once per thousand.
            QCoreApplication::processEvents();
            const double elapsed = double(batch.nsecsElapsed()) / 1e6;
            if (k <= Batch)
                first = elapsed;
            last = elapsed;
            batch.restart();
        }
    }
    std::printf("total_ms=%.1f first_ms=%.1f last_ms=%.1f\n", double(total.nsecsElapsed()) / 1e6,
                first, last);
    return 0;
}

int curveRedraws(frmMain* window, int count)
{
    ctlR570_2* editor = window->CurrentEditor();
    auto* box = editor->findChild<QLineEdit*>(QStringLiteral("txtMaxINModulo"));
    auto* chart = editor->findChild<TransferChart*>(QStringLiteral("transferChart"));
    window->show();
    QCoreApplication::processEvents();
    // Wall time, and the thread's CPU time, which a busy machine does not stretch.
    const auto cpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    QList<double> times;
    QList<double> cpuTimes;
    times.reserve(count);
    cpuTimes.reserve(count);
    QElapsedTimer change;
    for (int k = 0; k < count; ++k) {
        change.start();
        const double cpuStart = cpuMs();
        box->setText(QString::number(5 + k % 15));
        // The chart's scene lays out and schedules its paint on the event loop.
        QCoreApplication::processEvents();
        chart->viewport()->repaint();
        times << double(change.nsecsElapsed()) / 1e6;
        cpuTimes << cpuMs() - cpuStart;
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    std::printf("median_ms=%.2f max_ms=%.2f cpu_ms=%.2f\n", times.at(times.size() / 2),
                times.last(), cpuTimes.at(cpuTimes.size() / 2));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    sinceStart();
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const QString mode = arguments.value(1);
    const bool counted = mode == QLatin1String("log") || mode == QLatin1String("curve");
    bool ok = mode == QLatin1String("window");
    const int count = counted ? arguments.value(2).toInt(&ok) : 0;
    if (!ok || (counted && count < 1)) {
        std::fprintf(stderr, "Usage: tarnix2-bench window | log N | curve N\n");
        return 2;
    }
    AppPaths::Override(AppPaths::ProgramFolder(), QStringLiteral("Tarnix2"));
    // Taken down rather than closed: closing would save the settings.
    Program program;
    if (mode == QLatin1String("curve"))
        return curveRedraws(program.Window(), count);
    return mode == QLatin1String("window") ? windowStart(program.Window())
                                           : logEntries(program, count);
}
