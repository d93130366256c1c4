#pragma once

#include "exchange/LineJob.h"
#include "model/LoopPoints.h"
#include "model/TestScale.h"

#include <QDeadlineTimer>
#include <QList>
#include <QMetaType>
#include <QObject>

#include <optional>

// The loop check: in test mode, the output forced through a list of points as
// MAN OUT and S force it, each read back from the module and held for a time
// or until the operator says what the receiving instrument shows; then,
// optionally, the relay switched on and off (the alarm bit under manual
// control). Whatever happens, the job ends by giving the output and the relay
// back to the module as STOP TEST does (register 1 = normal operation): at its
// end, when cancelled, and after a failed request, which is followed by one
// attempt at that release before the job ends.
//
// While a step waits, the job goes on reading the module, as test mode polls
// it: a line that fails is found at once, and answers and a cancel are taken
// between two requests.
class LoopCheck : public QObject, public LineJob {
    Q_OBJECT
public:
    enum class Answer { None, Ok, Reading, Fail };

    struct Settings {
        QList<LoopPoints::Point> points;
        // Each step waits for the operator's answer; otherwise it holds holdMs.
        bool confirm = false;
        int holdMs = 0;
        // The widest a reading (typed, or read back without an operator) may be
        // from the value set and pass; none: the read back must be the value
        // sent, and a typed reading passes or fails by the operator alone.
        std::optional<double> tolerance;
        bool relay = false;
        // The output's unit and offset, for the value read back.
        TestScale scale;
    };

    // One step as it ended: an output point, or the relay switched on or off.
    struct Result {
        int step = 0;
        bool relayStep = false;
        bool relayOn = false;
        LoopPoints::Point point; // an output point
        // The output read back in its unit (the alarm bit, 0 or 1, for the relay).
        std::optional<double> readBack;
        Answer answer = Answer::None;
        std::optional<double> reading;
        // None: a reading typed without a tolerance, for the record to judge.
        std::optional<bool> pass;
    };

    explicit LoopCheck(Settings settings, QObject* parent = nullptr);

    // The steps: the points, then the relay on and off when asked for.
    int StepCount() const;
    const QList<Result>& Results() const { return m_results; }
    // The module answered the release: output and relay are the module's again.
    bool Released() const { return m_released; }
    bool Cancelled() const { return m_cancelled; }

    // The operator's answer to the step that asked (question()); ignored when
    // none waits. reading: what the receiving instrument shows (Answer::Reading).
    void Respond(Answer answer, std::optional<double> reading = std::nullopt);
    // Ends the check at the next reply, with the release.
    void Cancel();

    ExchangeOutcome::Job Kind() const override { return ExchangeOutcome::Job::LoopCheck; }
    LineRequest Start() override;
    LineRequest Reply(const QList<uint16_t>& values) override;
    LineRequest Failed(const ExchangeOutcome& failure) override;
    ExchangeOutcome Outcome() const override;

signals:
    // The module took the step's value (or relay state); with confirm, the
    // step now waits for Respond().
    void stepForced(int step);
    void question(int step);
    // Each reading while a step holds: the output in its unit, or the alarm bit.
    void readBack(int step, double value);
    void stepChecked(const LoopCheck::Result& result);

private:
    enum class Phase { Manual, Setting, Holding, Releasing, Done };

    // The request that begins the step (or the release after the last).
    LineRequest BeginStep();
    LineRequest Release();
    // The step's reading once it has ended, or the next read.
    LineRequest Hold();
    bool RelayStep() const { return m_step >= m_settings.points.size(); }
    bool RelayOn() const { return m_step == m_settings.points.size(); }

    Settings m_settings;
    Phase m_phase = Phase::Manual;
    int m_step = 0;
    QDeadlineTimer m_hold;
    bool m_asked = false;
    Answer m_answer = Answer::None;
    std::optional<double> m_reading;
    std::optional<double> m_readBack;
    uint16_t m_lastOutput = 0;
    bool m_cancelled = false;
    bool m_released = false;
    std::optional<ExchangeOutcome> m_failure;
    QList<Result> m_results;
};

Q_DECLARE_METATYPE(LoopCheck::Result)
