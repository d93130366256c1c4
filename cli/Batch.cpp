/*
 * Runs a production line with one thread per station. The constructor makes a Station for each
 * given port and a record sink bound by RecordDeadline. Run sets the devices, checks devices,
 * project and record, then waits in an event loop while the stations work and prints the counts.
 * Stations call Record, one row at a time under a mutex, and Stop, which reaches stations paused
 * on their threads through queued calls.
 */
#include "cli/Batch.h"

#include "cli/WorkFacts.h"
#include "cli/BatchStation.h"
#include "cli/CliContext.h"
#include "cli/Console.h"
#include "cli/CsvRecord.h"
#include "cli/DeadlineRecord.h"
#include "cli/ExitStatus.h"
#include "cli/InterruptNotifier.h"
#include "link/PortTable.h"
#include "program/ProgramSettings.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QThread>

#include <array>

#include <pwd.h>
#include <unistd.h>

namespace {

// Texts of the string table.
constexpr int OtherColumnsText = 4200;
constexpr int FellBackText = 4201;
constexpr int UnreachableText = 4204;
constexpr int RowNotSavedText = 4205;
constexpr int NoAnswerText = 4206;

} // namespace

// The no-answer text gets the deadline in seconds, 15 for RecordDeadline{15}; an empty operator
// option falls back to the login name.
Batch::Batch(CliContext& context)
    : m_context(context), m_options(context.Options()), m_target(m_options.record),
      m_record(std::make_unique<DeadlineRecord>(
          RecordSink::For(m_target), RecordDeadline,
          context.Text(NoAnswerText).arg(RecordDeadline.count()))),
      m_operator(m_options.operatorName.isEmpty() ? WorkFacts::LoginName() : m_options.operatorName)
{
    // A station's name is the port as given; its counts start at zero.
    for (const CliOptions::Station& given : m_options.stations)
        m_station.append(Station{given.port, given.number});
}

Batch::~Batch() = default;

int Batch::Run(const ModuleConfiguration& project)
{
    // Each station's device set before any station starts.
    for (const CliOptions::Station& given : m_options.stations)
        if (!given.devicePath.isEmpty())
            PortTable::SetDevice(given.number, given.devicePath);
    // Checked in this order: two stations on one device exit with 2 before the project codes are
    // made or the record is opened.
    if (const int status = OneStationEachDevice(); status != ExitSuccess)
        return status;
    // A project value that cannot be sent stops the line before the first module.
    if (!m_context.Codes(project))
        return ExitFileError;
    if (const int status = OpenRecord(); status != ExitSuccess)
        return status;
    if (m_options.serialPrompt)
        m_prompt = std::make_unique<SerialPrompt>(m_stopping);

    InterruptNotifier interrupt;
    connect(&interrupt, &InterruptNotifier::interrupted, this, [this] {
        Console::Err(QStringLiteral("Stopping once the modules under way are done."));
        Stop();
    });
    // left counts the stations still running. Each thread's finished signal reaches this thread's
    // loop, lowers the count, and the last one quits the loop; meanwhile the loop handles the
    // interrupt.
    QEventLoop running;
    qsizetype left = m_station.size();
    std::vector<std::unique_ptr<QThread>> threads;
    for (Station& station : m_station) {
        threads.emplace_back(QThread::create([this, &station] { RunStation(station); }));
        connect(threads.back().get(), &QThread::finished, &running, [&] {
            if (--left == 0)
                running.quit();
        });
        threads.back()->start();
    }
    running.exec();
    // finished is emitted before a thread has fully ended, so each thread is waited for before its
    // object is destroyed.
    for (const auto& thread : threads)
        thread->wait();

    // With --json standard output holds the modules' objects alone.
    const auto summary = m_options.json ? &Console::Err : &Console::Out;
    int done = 0;
    int passed = 0;
    bool projectLost = false;
    for (const Station& station : m_station) {
        if (m_station.size() > 1)
            summary(QStringLiteral("Station %1: modules done: %2, passed: %3, failed: %4")
                        .arg(station.name)
                        .arg(station.done)
                        .arg(station.passed)
                        .arg(station.done - station.passed));
        done += station.done;
        passed += station.passed;
        projectLost = projectLost || station.projectLost;
    }
    summary(QStringLiteral("Modules done: %1, passed: %2, failed: %3")
                .arg(done)
                .arg(passed)
                .arg(done - passed));
    // A lost project or a failed record outweighs the counts: 3 done and 3 passed still exits 6.
    if (projectLost || m_recordFailed)
        return ExitFileError;
    // For example, 5 done and 4 passed gives ExitDiffers.
    return done == passed ? ExitSuccess : ExitDiffers;
}

void Batch::RunStation(Station& station)
{
    // The station's own settings, log writer, port control and session, made and
    // used on its thread.
    CliOptions options = m_options;
    // The station's copy of the options names its own port number. The device path is cleared
    // because Run already set each station's device by number.
    options.portNumber = station.port;
    options.devicePath.clear();
    CliContext context(options);
    BatchStation worker(context, *this, station.name, m_station.size() > 1);
    {
        // Set under the lock, so Stop sees either no worker or a live one.
        const QMutexLocker locked(&m_stations);
        station.running = &worker;
    }
    // A stop that comes before this station starts leaves its counts at zero.
    if (!m_stopping)
        worker.Run();
    // Cleared under the lock before the worker goes out of scope, so Stop no longer queues calls
    // to it.
    const QMutexLocker locked(&m_stations);
    station.running = nullptr;
    station.done = worker.Done();
    station.passed = worker.Passed();
    station.projectLost = worker.ProjectLost();
}

void Batch::Stop()
{
    // Set before the lock is taken, so stations that read Stopping see it at once.
    m_stopping = true;
    const QMutexLocker locked(&m_stations);
    for (const Station& station : std::as_const(m_station))
        if (station.running)
            QMetaObject::invokeMethod(station.running, &BatchStation::Wake, Qt::QueuedConnection);
}

int Batch::OneStationEachDevice()
{
    // Two stations on one device would each take the other's replies, whether
    // a port is given by its number, its device or a link to that device.
    const PortTable::PortMap ports = ProgramSettings::PortMap();
    QHash<QString, QString> stationOf; // the device, as the system names it: its station
    for (const CliOptions::Station& given : m_options.stations) {
        const QString device = PortTable::Device(given.number, ports);
        if (device.isEmpty())
            continue;
        // canonicalFilePath resolves links, so a port given as a link to /dev/ttyUSB0 is caught.
        // It is empty for a path that does not exist, and then the device is compared as written.
        const QString canonical = QFileInfo(device).canonicalFilePath();
        const QString named = canonical.isEmpty() ? device : canonical;
        if (const auto other = stationOf.constFind(named); other != stationOf.cend()) {
            Console::Err(QStringLiteral("--port %1 and --port %2 are the same device (%3): "
                                        "give each station a port of its own")
                             .arg(*other, given.port, named));
            return ExitUsage;
        }
        stationOf.insert(named, given.port);
    }
    return ExitSuccess;
}

int Batch::OpenRecord()
{
    switch (m_record->Open()) {
    case RecordSink::Opening::Ready: return ExitSuccess;
    case RecordSink::Opening::OtherColumns:
        Console::Err(m_context.Text(OtherColumnsText)
                         .arg(m_target.Name(), ProductionRecord::Columns().join(QLatin1Char(','))));
        return ExitFileError;
    case RecordSink::Opening::Unreachable:
        Console::Err(m_context.Text(UnreachableText).arg(m_target.Name(), m_record->Error()));
        return ExitFileError;
    }
    // Reached only for an Opening value outside the cases above.
    return ExitFileError;
}

bool Batch::Record(const ProductionRecord& record)
{
    // The record's own thread writes the row; this thread waits for it, the
    // event loop (and so Ctrl-C) running meanwhile.
    const QMutexLocker locked(&m_recording);
    // Once the record has failed, later rows skip it and go straight to the fallback.
    if (!m_recordFailed && m_record->Append(record))
        return true;
    const QString reason = m_record->Error();
    // Only the first failure stops the line and opens the fallback. A fallback that does not open
    // is dropped, so later rows go to standard error.
    if (!m_recordFailed) {
        m_recordFailed = true;
        Stop();
        const QString fallback = m_target.FallbackFile();
        if (!fallback.isEmpty()) {
            m_fallback = std::make_unique<CsvRecord>(fallback);
            if (m_fallback->Open() != RecordSink::Opening::Ready)
                m_fallback.reset();
        }
    }
    if (m_fallback && m_fallback->Append(record)) {
        Console::Err(
            m_context.Text(FellBackText).arg(m_target.Name(), reason, m_target.FallbackFile()));
        return true;
    }
    // Nowhere to keep it: the row itself, for the technician to keep.
    Console::Err(m_context.Text(RowNotSavedText).arg(m_target.Name(), reason));
    Console::Err(CsvRecord::Line(record.Fields()));
    return false;
}
