#pragma once

#include "exchange/ExchangeOutcome.h"
#include "exchange/LineJob.h"
#include "exchange/TestReading.h"
#include "link/ModbusMaster.h"
#include "model/RegisterMap.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class ComByte;
class CommControl;
class LineJob;

// Download, upload and test mode of one module: chains of single Modbus requests
// over a serial channel, each accepted reply sending the next request. It knows
// nothing of windows: it reports through its signals and asks its caller, at the
// moment it needs them, for the values only the caller holds.
//
// The channel is made on the serial-port control given at construction, on the
// port last set, and kept between jobs: a complete download or upload releases it,
// a failed job keeps it (its port closed) for the next one, and a new port number
// drops it.
class ModuleExchange : public QObject {
    Q_OBJECT
public:
    using Job = ExchangeOutcome::Job;
    // The register value of an upload step (0 = register 14 ... 13 = register 27);
    // nothing when the field cannot be coded. Every step is asked before anything
    // is sent.
    using UploadValues = std::function<std::optional<uint16_t>(int step)>;
    // The manual output value to write in register 10; nothing when it cannot be coded.
    using ManualOutputValue = std::function<std::optional<int16_t>()>;

    enum class ManualOutput { Off, OnRequested, On, OffRequested };

    static constexpr int32_t AnswerTimeout = 5000;
    static constexpr int32_t EndOfDownloadPause = 200;

    explicit ModuleExchange(CommControl* control, QObject* parent = nullptr);
    ~ModuleExchange() override;

    // The wait for an answer of channels made from now on (AnswerTimeout unless set).
    void SetAnswerTimeout(int32_t milliseconds) { m_answerTimeout = milliseconds; }
    // Replies end as soon as they are complete and check (the channel's fast
    // replies), for the kept channel and those made from now on.
    void SetFastReplies(bool on);
    // A new port: the next job opens a new channel on it.
    void SetPort(int16_t port);
    int16_t Port() const { return m_port; }
    // The channel kept between jobs; none before the first job and after a complete one.
    ComByte* Channel() const { return m_channel.get(); }
    Job Running() const { return m_job; }
    // A request is out and its reply not yet handled.
    bool Busy() const { return m_busy; }

    // Each starts its job; false when it has already ended (ended() raised), or
    // when another job holds the line (refused() raised, nothing sent).
    bool Download();
    bool Upload(const UploadValues& values);
    // The answer to dipQuestion(); ignored when the job has meanwhile ended.
    void AnswerDipQuestion(bool goOn);

    // The module's code of an input type that is not in the list, in the reply of
    // a download step's block; nothing for a known type or another block.
    static std::optional<int> UnknownInputType(int step, const QByteArray& reply);

    // Reads register 0 once, waiting answerTimeout for the answer and ending it as
    // soon as it is complete: whether a module answers. Quiet: nothing is logged.
    bool Probe(int32_t answerTimeout);

    // Runs a job of its own steps (the loop check): each request it asks for is
    // sent, each reply checked against it and handed to the job as register
    // values, each failure handed to it too; ended() carries its outcome. The job
    // must outlive its run. False when it has already ended or was refused.
    bool Run(LineJob& job);

    bool StartTest(ManualOutputValue manualOutput);
    // Switches a manual output off, then ends test mode at the next reply.
    void StopTest();
    // StopTest(), for a program that is about to close: when test mode still runs
    // after the given time, stopOverdue() tells so (the job then still runs).
    void StopTestWithin(int milliseconds);
    // Test mode's manual output, switched at the next reply.
    void SetManualOutput(bool on);
    ManualOutput ManualOutputState() const { return m_manualOutput; }
    // At the next reply: write the manual output value / toggle the alarm (only
    // with the manual output on).
    void RequestOutputValue();
    void RequestAlarmToggle();
    bool OutputValueRequested() const { return m_command == Command::OutputValue; }
    uint16_t LastStatusWord() const { return m_lastStatus; }

signals:
    // Each log entry of the exchange: the job's marks and every frame.
    void logEntry(const QString& text);
    void progress(int percent);
    // Download: the reply of a step's block (RegisterMap::DownloadBlocks), checked.
    void blockRead(int step, const QByteArray& reply);
    // Upload: the switches read before anything is written.
    void dipSwitchesRead(int mask);
    // Upload: the switches keep the module from using what is written; answer
    // with AnswerDipQuestion(), now or later.
    void dipQuestion(int mask);
    // Upload: the apply command is on its way.
    void applySent();
    // Test mode: each values read and each status read, then both as one reading.
    void testValuesRead(int16_t measured, int16_t output);
    void testStatusRead(uint16_t status);
    void testReading(const TestReading& reading);
    // Test mode: the module took the manual output value.
    void outputValueTaken();
    // Test mode: a manual output switched off by the program (stop sequence).
    void manualOutputOff();
    void ended(const ExchangeOutcome& outcome);
    // StopTestWithin()'s time ran out with test mode still running: NoAnswer, with
    // whether the output may be left forced.
    void stopOverdue(const ExchangeOutcome& outcome);
    // A job asked for while another runs: its Busy outcome. The running job goes on.
    void refused(const ExchangeOutcome& outcome);
    // Probe: register 0 of the module that answered, just before ended().
    void firmwareRead(uint16_t firmware);

private:
    // True, with refused() raised, when another job than asked holds the line.
    bool Refused(Job asked);
    bool OpenChannel();
    void MakeChannel();
    void Ricezione(const QByteArray& bbyte, int16_t dimensione);
    void Errore(int32_t TipoErrore, const QString& str);
    void RequestDownloadBlock();
    void DownloadReply(const QByteArray& bbyte, int16_t dimensione);
    // After the last block and its pause: the empty progress bar, then the end.
    void EndDownload();
    void SendUploadStep();
    void UploadReply(const QByteArray& bbyte, int16_t dimensione);
    void CheckDipSwitches(const QByteArray& bbyte, int16_t dimensione);
    void PollTestValues();
    void TestReply(const QByteArray& bbyte, int16_t dimensione);
    // A job's request sent, or the job ended at its request.
    void Send(const LineRequest& request);
    void JobReply(const QByteArray& bbyte, int16_t dimensione);
    // A job's request failed: the job says what follows, after the failing
    // event has returned, so the job is never asked from inside its own send.
    void JobFailed(const ExchangeOutcome& failure);
    bool Reopened();
    void WriteCommand(uint16_t word);
    void Read(int16_t first, int16_t count);
    void Write(int16_t reg, uint16_t value);
    // Ends a failed job: the port closed, the channel kept. Test mode first
    // releases a forced output when the line still carries frames.
    void Fail(ExchangeOutcome outcome);
    // Ends a complete job: the channel released once its event has returned.
    void Complete();
    void Reset();

    QPointer<CommControl> m_control;
    std::unique_ptr<ComByte> m_channel;
    ModbusMaster m_master;
    int16_t m_port = 0;
    int32_t m_answerTimeout = AnswerTimeout;
    bool m_fastReplies = false;
    Job m_job = Job::None;
    bool m_busy = false;
    // The job of Run() and its request in flight.
    LineJob* m_lineJob = nullptr;
    LineRequest m_request;
    // Counts the jobs run, so that a failure queued for one never reaches the next.
    int m_run = 0;

    int m_downloadStep = 0;
    int m_uploadStep = 0;
    bool m_dipCheckPending = false;
    // A configuration register of the upload under way has been sent.
    bool m_uploadWritten = false;
    bool m_awaitingAnswer = false;
    std::array<uint16_t, RegisterMap::UploadWrites> m_uploadValues{};

    enum class Stop { Running, Requested, SwitchingOff };
    enum class Command { None, OutputValue, AlarmToggle };
    ManualOutputValue m_manualOutputValue;
    ManualOutput m_manualOutput = ManualOutput::Off;
    Command m_command = Command::None;
    Stop m_stop = Stop::Running;
    bool m_pollStatusNext = false;
    uint16_t m_lastStatus = 0;
    TestReading m_reading;
    bool m_outputWriteOut = false;
    bool m_outputForced = false;
    bool m_releaseWriteOut = false;
    // A test mode that failed with the output forced, over a line that still
    // answers: its outcome, reported once the release has been answered.
    std::optional<ExchangeOutcome> m_failureAfterRelease;
    // The exception code of the last reply when it was an exception reply.
    int32_t m_replyException = 0;
};
