#include "cli/Monitor.h"

#include "app/modMain.h"
#include "cli/Console.h"
#include "cli/DeviceJob.h"
#include "cli/ExitStatus.h"
#include "editor/ctlR570_2.h"
#include "exchange/ModuleExchange.h"
#include "model/ChoiceTables.h"
#include "model/NumberFormat.h"

#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>

Monitor::Monitor(ctlR570_2* editor, ModuleExchange* exchange, int count,
                 std::optional<double> manualOutput)
    : m_editor(editor), m_exchange(exchange), m_count(count), m_manualOutput(manualOutput)
{
    connect(exchange, &ModuleExchange::testReading, this, &Monitor::Reading);
    // The forced value shows from the first values read after the module took it.
    connect(exchange, &ModuleExchange::outputValueTaken, this, [this] { m_outputTaken = true; });
    connect(exchange, &ModuleExchange::testValuesRead, this,
            [this] { m_outputForced = m_outputTaken; });
    connect(editor, &ctlR570_2::ManualOutputClamped, this, [this](double value) {
        Console::Err(QStringLiteral("--manual-output %1 clamped to %2 %3")
                         .arg(*m_manualOutput)
                         .arg(value)
                         .arg(m_editor->TestModeScale().outputUnit));
    });
    connect(exchange, &ModuleExchange::ended, this, [this](const ExchangeOutcome& outcome) {
        m_outcome = outcome;
        m_loop.exit();
    });
}

void Monitor::RecordCsv(QIODevice& device, const QString& csvName, bool lines)
{
    m_csv.emplace(device);
    m_csvName = csvName;
    m_lines = lines;
}

int Monitor::Run()
{
    m_editor->StartTest();
    if (!m_outcome && m_manualOutput) {
        // The technician's way: the manual output switched on, the value typed, Set.
        m_editor->btnManOut->click();
        m_editor->txtOUT->setText(
            NumberFormat::Format(*m_manualOutput, ChoiceTables::OutputFormat));
        m_editor->btnSetOut->click();
    }
    if (!m_outcome)
        m_loop.exec();
    const int status = DeviceJob::ExitStatusOf(*m_outcome);
    // A recording that broke off is a failure even when the test mode ended well.
    if (status == ExitSuccess && m_csv && !m_csv->Ok()) {
        Console::ErrFile(m_csvName, LocalText(60));
        return ExitFileError;
    }
    return status;
}

void Monitor::Stop()
{
    if (m_stopping || m_outcome)
        return;
    m_stopping = true;
    // The program ends after this whatever the line does; a failure has been told.
    if (!m_editor->EndTestBeforeClosing() && !m_outcome) {
        m_outcome = ExchangeOutcome{ExchangeOutcome::Job::Test, ExchangeOutcome::Kind::NoAnswer};
        m_loop.exit();
    }
}

void Monitor::StopFromReading()
{
    // Inside the exchange's report of a reading: its stop sequence runs on from
    // the next reply, so it is not waited for here.
    m_stopping = true;
    m_editor->StopTest();
}

void Monitor::Reading(const TestReading& reading)
{
    // A forced output shows in the lines once the module has taken it.
    if (m_stopping || (m_manualOutput && !m_outputForced))
        return;
    if (m_lines)
        Console::Out(Line(reading));
    if (m_csv && !m_csv->Write(QDateTime::currentDateTime(), reading, m_editor->TestModeScale())) {
        StopFromReading();
        return;
    }
    if (m_count > 0 && ++m_readings >= m_count)
        StopFromReading();
}

QString Monitor::Line(const TestReading& reading) const
{
    const TestScale scale = m_editor->TestModeScale();
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringLiteral("%1 %2  underflow=%3 overflow=%4 FAULT=%5 alarm=%6  output=%7 %8")
        .arg(scale.MeasuredText(reading.measured), scale.inputUnit, flag(reading.underflow()),
             flag(reading.overflow()), flag(reading.fault()), flag(reading.alarm()),
             scale.OutputText(reading.output), scale.outputUnit);
}
