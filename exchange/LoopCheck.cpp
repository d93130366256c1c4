/*
 * Runs a loop check as a line job that needs no port of its own. It takes manual control of the
 * module, then forces each output point in turn, followed by two relay steps when the relay is
 * checked. For each step it polls the module's read-back until the hold time expires or, in
 * confirm mode, the operator answers. It then judges and emits the step's result. Release to
 * normal operation always ends the job, whether it finished, was cancelled or failed; signals
 * report each step to the caller as it goes.
 */
#include "exchange/LoopCheck.h"

#include "model/RegisterMap.h"

#include <cmath>

namespace {

// Manual control with the alarm bit set or clear: the relay forced on or off.
constexpr uint16_t RelayOnWord = RegisterMap::ManualControl | RegisterMap::AlarmToggle;

// Example: a reading of 2.1 against 2.0 may differ by slightly more than 0.1 in binary, and the
// 1e-9 margin still passes it.
bool within(double value, double target, double tolerance)
{
    // A tolerance typed as 0.1 takes a reading 0.1 away, whatever the binary
    // fractions make of the difference.
    return std::fabs(value - target) <= tolerance + 1e-9;
}

} // namespace

LoopCheck::LoopCheck(Settings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings))
{
    qRegisterMetaType<LoopCheck::Result>();
}

int LoopCheck::StepCount() const
{
    // Example: three points with the relay checked gives five steps.
    return int(m_settings.points.size()) + (m_settings.relay ? 2 : 0);
}

void LoopCheck::Respond(enum Answer answer, std::optional<double> reading)
{
    // An answer counts only while a question is open and none has been given yet, so the first
    // answer wins.
    if (!m_asked || m_answer != Answer::None || answer == Answer::None)
        return;
    m_answer = answer;
    m_reading = answer == Answer::Reading ? reading : std::nullopt;
}

void LoopCheck::Cancel()
{
    m_cancelled = true;
}

LineRequest LoopCheck::Start()
{
    // Manual control first, as MAN OUT switches it on before S sends a value.
    m_phase = Phase::Manual;
    return LineRequest::Write(RegisterMap::Command, RegisterMap::ManualControl);
}

LineRequest LoopCheck::Reply(const QList<uint16_t>& values)
{
    switch (m_phase) {
    // The reply to taking manual control: a cancel here goes straight to release without forcing
    // anything.
    case Phase::Manual: return m_cancelled ? Release() : BeginStep();
    case Phase::Setting:
        if (m_cancelled)
            return Release();
        m_phase = Phase::Holding;
        m_asked = m_settings.confirm;
        m_answer = Answer::None;
        m_reading.reset();
        m_readBack.reset();
        // In confirm mode the timer is not used, because the operator's answer ends the hold.
        m_hold.setRemainingTime(m_settings.confirm ? 0 : m_settings.holdMs);
        emit stepForced(m_step);
        if (m_asked)
            emit question(m_step);
        // Relay steps read the command word for its alarm bit; output steps read two registers
        // from the measured one, the second holding the output.
        return RelayStep() ? LineRequest::Read(RegisterMap::Command, 1)
                           : LineRequest::Read(RegisterMap::Measured, 2);
    case Phase::Holding:
        if (RelayStep()) {
            // A short reply reads as 0 through value(), i.e. relay off or raw 0.
            m_readBack = (values.value(0) & RegisterMap::AlarmBit) ? 1 : 0;
        } else {
            m_lastOutput = values.value(1);
            m_readBack = m_settings.scale.OutputValue(int16_t(m_lastOutput));
        }
        emit readBack(m_step, *m_readBack);
        // Each read-back reply comes back through Hold, which keeps polling until the step ends.
        return m_cancelled ? Release() : Hold();
    case Phase::Releasing:
        m_released = true;
        m_phase = Phase::Done;
        return LineRequest::End();
    case Phase::Done: break;
    }
    return LineRequest::End();
}

LineRequest LoopCheck::Hold()
{
    const bool ended = m_settings.confirm ? m_answer != Answer::None : m_hold.hasExpired();
    if (!ended)
        return RelayStep() ? LineRequest::Read(RegisterMap::Command, 1)
                           : LineRequest::Read(RegisterMap::Measured, 2);
    m_asked = false;
    Result result;
    result.step = m_step;
    result.relayStep = RelayStep();
    result.relayOn = RelayOn();
    if (!result.relayStep)
        result.point = m_settings.points[m_step];
    result.readBack = m_readBack;
    result.answer = m_answer;
    result.reading = m_reading;
    const std::optional<double>& tolerance = m_settings.tolerance;
    switch (m_answer) {
    case Answer::Ok: result.pass = true; break;
    case Answer::Fail: result.pass = false; break;
    // On an output step with no tolerance, a typed reading leaves pass as Result sets it.
    case Answer::Reading:
        if (result.relayStep)
            result.pass = (*m_reading != 0) == result.relayOn;
        else if (tolerance)
            result.pass = within(*m_reading, result.point.value, *tolerance);
        break;
    case Answer::None:
        // Held without an operator: the module's own read back decides.
        if (result.relayStep)
            result.pass = (*m_readBack != 0) == result.relayOn;
        else if (tolerance)
            result.pass = within(*m_readBack, result.point.value, *tolerance);
        else
            result.pass = m_lastOutput == uint16_t(result.point.raw);
        break;
    }
    m_results.append(result);
    emit stepChecked(result);
    ++m_step;
    return BeginStep();
}

LineRequest LoopCheck::BeginStep()
{
    // After the last step the job releases the module rather than ending, so manual control is
    // never left on.
    if (m_step >= StepCount())
        return Release();
    m_phase = Phase::Setting;
    if (!RelayStep())
        return LineRequest::Write(RegisterMap::Output, uint16_t(m_settings.points[m_step].raw));
    return LineRequest::Write(RegisterMap::Command,
                              RelayOn() ? RelayOnWord : RegisterMap::ManualControl);
}

LineRequest LoopCheck::Release()
{
    m_phase = Phase::Releasing;
    return LineRequest::Write(RegisterMap::Command, RegisterMap::NormalOperation);
}

LineRequest LoopCheck::Failed(const ExchangeOutcome& failure)
{
    // The first failure is the outcome; the release is tried once after it.
    if (m_failure || m_phase == Phase::Releasing) {
        if (!m_failure)
            m_failure = failure;
        m_phase = Phase::Done;
        return LineRequest::End();
    }
    m_failure = failure;
    return Release();
}

ExchangeOutcome LoopCheck::Outcome() const
{
    ExchangeOutcome outcome = m_failure.value_or(ExchangeOutcome(
        ExchangeOutcome::Job::LoopCheck, m_cancelled ? ExchangeOutcome::Kind::Stopped
                                                     : ExchangeOutcome::Kind::Success));
    outcome.job = ExchangeOutcome::Job::LoopCheck;
    // An unanswered release marks the output as possibly still forced, even on a failure outcome.
    outcome.outputForced = !m_released;
    return outcome;
}
