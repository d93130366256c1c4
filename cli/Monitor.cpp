#include "cli/Monitor.h"

#include "cli/CliContext.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "cli/JsonLine.h"
#include "exchange/ModuleExchange.h"
#include "model/ChoiceTables.h"
#include "model/NumberFormat.h"

#include <QDateTime>

namespace {

constexpr int SaveFailedText = 60;
constexpr int OutputForcedText = 92;
constexpr int NoStopText = 93;

} // namespace

Monitor::Monitor(CliContext& context, const ModuleConfiguration& module, int count,
                 std::optional<double> manualOutput)
    : m_context(context), m_module(module), m_scale(TestScale::Of(module)), m_count(count),
      m_manualOutput(manualOutput)
{
    ModuleExchange& exchange = context.Exchange();
    connect(&exchange, &ModuleExchange::testReading, this, &Monitor::Reading);
    // The forced value shows from the first values read after the module took it.
    connect(&exchange, &ModuleExchange::outputValueTaken, this, [this] { m_outputTaken = true; });
    connect(&exchange, &ModuleExchange::testValuesRead, this,
            [this] { m_outputForced = m_outputTaken; });
    connect(&exchange, &ModuleExchange::ended, this, [this](const ExchangeOutcome& outcome) {
        if (outcome.job != ExchangeOutcome::Job::Test)
            return;
        m_outcome = outcome;
        m_loop.exit();
    });
    connect(&exchange, &ModuleExchange::stopOverdue, this, &Monitor::StopOverdue);
}

void Monitor::RecordCsv(QIODevice& device, const QString& csvName, bool lines)
{
    m_csv.emplace(device);
    m_csvName = csvName;
    m_lines = lines;
}

std::optional<int16_t> Monitor::ManualOutputRaw()
{
    // The value as the test frame's box shows it, in the output notation.
    const double value =
        NumberFormat::Rounded(m_manualOutput.value_or(0), ChoiceTables::OutputFormat);
    const TestScale::ManualOutput coded =
        TestScale::ManualOutputOf(value, m_module.outputMode, m_scale.offset);
    if (coded.clampedTo)
        Console::Err(QStringLiteral("--manual-output %1 clamped to %2 %3")
                         .arg(*m_manualOutput)
                         .arg(*coded.clampedTo)
                         .arg(m_scale.outputUnit));
    return coded.raw;
}

int Monitor::Run()
{
    ModuleExchange& exchange = m_context.Exchange();
    exchange.StartTest([this] { return ManualOutputRaw(); });
    if (!m_outcome && m_manualOutput) {
        // The technician's way: the manual output switched on, the value set.
        exchange.SetManualOutput(true);
        exchange.RequestOutputValue();
    }
    if (!m_outcome)
        m_loop.exec();
    const int status = m_said ? CliContext::ExitStatusOf(*m_outcome) : m_context.Said(*m_outcome);
    // A recording that broke off is a failure even when the test mode ended well.
    if (status == ExitSuccess && m_csv && !m_csv->Ok()) {
        Console::ErrFile(m_csvName, m_context.Text(SaveFailedText));
        return ExitFileError;
    }
    return status;
}

void Monitor::Stop()
{
    if (m_stopping || m_outcome)
        return;
    m_stopping = true;
    ModuleExchange& exchange = m_context.Exchange();
    if (exchange.Running() != ExchangeOutcome::Job::Test)
        return;
    // The program ends after this whatever the line does; a failure has been told.
    exchange.SetManualOutput(false);
    exchange.StopTestWithin(ClosingWait);
}

void Monitor::StopOverdue(const ExchangeOutcome& outcome)
{
    if (m_outcome)
        return;
    // The wait ran out with test mode still running.
    m_context.Log(QStringLiteral("Test: ") + m_context.Text(NoStopText));
    if (outcome.outputForced) {
        m_context.Log(m_context.Text(OutputForcedText));
        Console::Err(m_context.Text(OutputForcedText));
    }
    m_outcome = ExchangeOutcome(ExchangeOutcome::Job::Test, ExchangeOutcome::Kind::NoAnswer);
    m_said = true;
    m_loop.exit();
}

void Monitor::StopFromReading()
{
    // Inside the exchange's report of a reading: its stop sequence runs on from
    // the next reply, so it is not waited for here.
    m_stopping = true;
    m_context.Exchange().StopTest();
    m_context.Exchange().SetManualOutput(false);
}

void Monitor::Reading(const TestReading& reading)
{
    // A forced output shows in the lines once the module has taken it.
    if (m_stopping || (m_manualOutput && !m_outputForced))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    if (m_context.Options().json)
        JsonLine::Out(JsonLine::Reading(now, reading, m_scale));
    else if (m_lines)
        Console::Out(Line(reading));
    if (m_csv && !m_csv->Write(now, reading, m_scale)) {
        StopFromReading();
        return;
    }
    if (m_count > 0 && ++m_readings >= m_count)
        StopFromReading();
}

QString Monitor::Line(const TestReading& reading) const
{
    const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringLiteral("%1 %2  underflow=%3 overflow=%4 FAULT=%5 alarm=%6  output=%7 %8")
        .arg(m_scale.MeasuredText(reading.measured), m_scale.inputUnit, flag(reading.underflow()),
             flag(reading.overflow()), flag(reading.fault()), flag(reading.alarm()),
             m_scale.OutputText(reading.output), m_scale.outputUnit);
}
