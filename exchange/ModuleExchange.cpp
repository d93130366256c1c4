#include "exchange/ModuleExchange.h"

#include "link/ComByte.h"
#include "link/CommControl.h"
#include "link/ModbusFrame.h"
#include "model/ChoiceTables.h"
#include "model/RegisterCoding.h"

#include <QTimer>

#include <stdexcept>

namespace {

const QString LineSettings = QStringLiteral("9600,N,8,1");
constexpr int UploadProgressStep = 7;

using Kind = ExchangeOutcome::Kind;

int16_t signedWord(const QByteArray& bbyte, int high)
{
    return int16_t(uint8_t(bbyte.at(high)) << 8 | uint8_t(bbyte.at(high + 1)));
}

} // namespace

ModuleExchange::ModuleExchange(CommControl* control, QObject* parent)
    : QObject(parent), m_control(control), m_master([this](const QString& line) {
          // A probe is a question asked in passing: it leaves no trace.
          if (m_job != Job::Probe)
              emit logEntry(line);
      })
{
    qRegisterMetaType<ExchangeOutcome>();
    qRegisterMetaType<TestReading>();
}

ModuleExchange::~ModuleExchange()
{
    if (m_channel)
        m_channel->PortClose();
}

void ModuleExchange::SetPort(int16_t port)
{
    m_port = port;
    if (m_channel) {
        m_channel->PortClose();
        m_channel.reset();
    }
}

void ModuleExchange::SetFastReplies(bool on)
{
    m_fastReplies = on;
    if (m_channel)
        m_channel->setFastReplies(on);
}

void ModuleExchange::MakeChannel()
{
    if (!m_control)
        throw std::runtime_error("no serial-port control");
    m_channel = std::make_unique<ComByte>();
    connect(m_channel.get(), qOverload<const QByteArray&, int16_t>(&ComByte::Ricezione), this,
            &ModuleExchange::Ricezione);
    connect(m_channel.get(), &ComByte::Errore, this, &ModuleExchange::Errore);
    m_channel->setFastReplies(m_fastReplies);
    try {
        m_channel->Init(m_control, LineSettings, m_port, m_answerTimeout);
    } catch (...) {
        // A port number the control refuses leaves the channel half made: the next
        // job builds a new one rather than open whatever port the control holds.
        m_channel.reset();
        throw;
    }
}

bool ModuleExchange::OpenChannel()
{
    // A new channel opens its port; a kept one is opened again. A port that does
    // not open is reported by the channel, which ends the job.
    const Job job = m_job;
    try {
        if (!m_channel)
            MakeChannel();
        else if (!m_channel->PortIsOpen())
            m_channel->PortOpen(true);
    } catch (const CommError& error) {
        Fail({job, Kind::PortFailed, error.Number(), error.Description()});
        return false;
    } catch (const std::exception& error) {
        Fail({job, Kind::PortFailed, 0, QString::fromLocal8Bit(error.what())});
        return false;
    }
    return m_job == job && m_channel && m_channel->PortIsOpen();
}

bool ModuleExchange::Refused(Job asked)
{
    if (m_job == Job::None)
        return false;
    emit refused({asked, Kind::Busy});
    return true;
}

bool ModuleExchange::Download()
{
    if (Refused(Job::Download))
        return false;
    m_job = Job::Download;
    emit logEntry(QStringLiteral(" <--- Download"));
    if (!OpenChannel())
        return false;
    m_busy = true;
    RequestDownloadBlock();
    return m_job == Job::Download;
}

void ModuleExchange::RequestDownloadBlock()
{
    const RegisterMap::Block& block = RegisterMap::DownloadBlocks[size_t(m_downloadStep)];
    Read(block.first, block.count);
}

void ModuleExchange::DownloadReply(const QByteArray& bbyte, int16_t dimensione)
{
    const RegisterMap::Block& block = RegisterMap::DownloadBlocks[size_t(m_downloadStep)];
    if (!ModbusFrame::CheckReply(bbyte, dimensione, {false, block.count})) {
        Fail({Job::Download, Kind::RejectedReply});
        return;
    }
    // A type beyond the list would become a project that Open refuses. The block
    // is still reported: what it holds besides the type (the relay action on
    // FAULT) is what an upload over this module keeps.
    if (const std::optional<int> code = UnknownInputType(m_downloadStep, bbyte)) {
        emit blockRead(m_downloadStep, bbyte.left(dimensione));
        Fail({Job::Download, Kind::UnknownInputType, *code});
        return;
    }
    // The next request goes out first: the block is taken, and the progress drawn,
    // while that request crosses the line rather than before it leaves.
    const int step = m_downloadStep;
    const bool last = step == int(RegisterMap::DownloadBlocks.size()) - 1;
    if (!last) {
        ++m_downloadStep;
        RequestDownloadBlock();
        if (m_job != Job::Download)
            return;
    }
    emit blockRead(step, bbyte.left(dimensione));
    if (block.progress >= 0)
        emit progress(block.progress);
    if (!last)
        return;
    m_downloadStep = 0;
    // The full progress bar stays in view for a moment, the line still held; fast
    // replies are chosen for speed and skip it. A timer, not a wait: the program
    // goes on meanwhile.
    if (m_fastReplies)
        EndDownload();
    else
        QTimer::singleShot(EndOfDownloadPause, this, &ModuleExchange::EndDownload);
}

void ModuleExchange::EndDownload()
{
    if (m_job != Job::Download)
        return;
    emit progress(0);
    Complete();
}

std::optional<int> ModuleExchange::UnknownInputType(int step, const QByteArray& reply)
{
    if (step != RegisterMap::ConfigurationStep)
        return std::nullopt;
    const std::optional<uint16_t> word =
        RegisterCoding::Word(reply, RegisterMap::TypeAndFilter - RegisterMap::FirstConfiguration);
    if (!word)
        return std::nullopt;
    const int inputType = RegisterCoding::DecodeTypeAndFilter(*word).inputType;
    if (inputType >= 0 && inputType < ChoiceTables::InputTypeCount)
        return std::nullopt;
    return *word & 0xFF;
}

bool ModuleExchange::Upload(const UploadValues& values)
{
    if (Refused(Job::Upload))
        return false;
    m_job = Job::Upload;
    emit logEntry(QStringLiteral(" ---> Upload"));
    // Every value is coded before the first write: a module left with part of a
    // configuration and no apply command is worse than one left as it was.
    for (int step = 0; step < RegisterMap::UploadWrites; ++step) {
        const std::optional<uint16_t> value = values(step);
        if (!value) {
            ExchangeOutcome outcome{Job::Upload, Kind::FieldNotCoded};
            outcome.field = step;
            Fail(outcome);
            return false;
        }
        m_uploadValues[size_t(step)] = *value;
    }
    if (!OpenChannel())
        return false;
    m_busy = true;
    m_dipCheckPending = true;
    SendUploadStep();
    return m_job == Job::Upload;
}

void ModuleExchange::SendUploadStep()
{
    if (m_dipCheckPending) {
        Read(RegisterMap::DipSwitches, 1);
        return;
    }
    // Each frame goes out before the window hears of it: the progress is drawn
    // while the frame crosses the line.
    if (m_uploadStep == RegisterMap::ApplyStep) {
        Write(RegisterMap::Command, RegisterMap::ApplyConfiguration);
        if (m_job != Job::Upload)
            return;
        emit progress(100);
        emit progress(0);
        emit applySent();
        return;
    }
    // From the first write on, a job that fails may leave the module half-written.
    m_uploadWritten = true;
    Write(RegisterMap::Written(int16_t(RegisterMap::FirstConfiguration + m_uploadStep)),
          m_uploadValues[size_t(m_uploadStep)]);
    if (m_job == Job::Upload)
        emit progress(UploadProgressStep * (m_uploadStep + 1));
}

void ModuleExchange::CheckDipSwitches(const QByteArray& bbyte, int16_t dimensione)
{
    m_dipCheckPending = false;
    const std::optional<QList<uint16_t>> switches = ModbusFrame::CheckReply(bbyte, dimensione, {});
    if (!switches) {
        m_master.LogReply(m_channel.get(), bbyte, dimensione);
        Fail({Job::Upload, Kind::RejectedReply});
        return;
    }
    const int mask = switches->first() & 0x0FFF;
    emit dipSwitchesRead(mask);
    if (mask & RegisterMap::ConfigurationSwitches) {
        m_awaitingAnswer = true;
        emit dipQuestion(mask);
        return;
    }
    SendUploadStep();
}

void ModuleExchange::AnswerDipQuestion(bool goOn)
{
    if (!m_awaitingAnswer || m_job != Job::Upload)
        return;
    m_awaitingAnswer = false;
    if (goOn)
        SendUploadStep();
    else
        Fail({Job::Upload, Kind::Declined});
}

void ModuleExchange::UploadReply(const QByteArray& bbyte, int16_t dimensione)
{
    if (!ModbusFrame::CheckReply(bbyte, dimensione, {true, 1, true})) {
        Fail({Job::Upload, Kind::RejectedReply});
        return;
    }
    if (m_uploadStep < RegisterMap::ApplyStep) {
        ++m_uploadStep;
        SendUploadStep();
        return;
    }
    m_uploadStep = 0;
    Complete();
}

bool ModuleExchange::Probe(int32_t answerTimeout)
{
    if (Refused(Job::Probe))
        return false;
    m_job = Job::Probe;
    if (!OpenChannel())
        return false;
    // The probe's own wait, and its answer taken as soon as it is whole; the
    // channel's settings come back when the job ends.
    m_channel->setTimeout(answerTimeout);
    m_channel->setFastReplies(true);
    m_busy = true;
    Read(RegisterMap::Firmware, 1);
    return m_job == Job::Probe;
}

bool ModuleExchange::Run(LineJob& job)
{
    if (Refused(job.Kind()))
        return false;
    m_job = job.Kind();
    // A port that does not open ends the job before it has sent anything.
    if (!OpenChannel())
        return false;
    m_lineJob = &job;
    ++m_run;
    emit logEntry(QStringLiteral("Loop check ---> START"));
    Send(job.Start());
    return m_job == job.Kind();
}

void ModuleExchange::Send(const LineRequest& request)
{
    m_request = request;
    switch (request.kind) {
    case LineRequest::Kind::Read:
        m_busy = true;
        Read(request.reg, request.count);
        return;
    case LineRequest::Kind::Write:
        m_busy = true;
        Write(request.reg, request.value);
        return;
    case LineRequest::Kind::End: break;
    }
    const ExchangeOutcome outcome = m_lineJob->Outcome();
    Reset();
    emit logEntry(QStringLiteral("Loop check ---> STOP"));
    if (m_channel)
        m_channel->PortOpen(false);
    emit ended(outcome);
}

void ModuleExchange::JobReply(const QByteArray& bbyte, int16_t dimensione)
{
    const std::optional<QList<uint16_t>> values = ModbusFrame::CheckReply(
        bbyte, dimensione, {m_request.kind == LineRequest::Kind::Write, m_request.count});
    if (!values) {
        ExchangeOutcome failure{m_job, Kind::RejectedReply, m_replyException};
        m_replyException = 0;
        JobFailed(failure);
        return;
    }
    Send(m_lineJob->Reply(*values));
}

void ModuleExchange::JobFailed(const ExchangeOutcome& failure)
{
    m_busy = false;
    QTimer::singleShot(0, this, [this, failure, run = m_run] {
        // A failure reported twice (the port, then the send) is the job's once.
        if (!m_lineJob || run != m_run)
            return;
        LineRequest next = m_lineJob->Failed(failure);
        if (next.kind != LineRequest::Kind::End && !Reopened()) {
            ExchangeOutcome lost{m_job, Kind::PortFailed};
            lost.started = true;
            next = m_lineJob->Failed(lost);
        }
        Send(next);
    });
}

bool ModuleExchange::Reopened()
{
    // The port a failure closed is opened again for what the job still asks.
    try {
        if (!m_channel)
            MakeChannel();
        else if (!m_channel->PortIsOpen())
            m_channel->PortOpen(true);
    } catch (...) {
        return false;
    }
    return m_channel && m_channel->PortIsOpen();
}

bool ModuleExchange::StartTest(ManualOutputValue manualOutput)
{
    if (m_job == Job::Test)
        return true;
    if (Refused(Job::Test))
        return false;
    m_job = Job::Test;
    ++m_run;
    m_manualOutputValue = std::move(manualOutput);
    if (!OpenChannel())
        return false;
    emit logEntry(QStringLiteral("Test ---> START"));
    PollTestValues();
    return m_job == Job::Test;
}

void ModuleExchange::StopTest()
{
    if (m_job != Job::Test)
        return;
    m_stop = Stop::Requested;
    m_manualOutput = ManualOutput::OffRequested;
}

void ModuleExchange::StopTestWithin(int milliseconds)
{
    if (m_job != Job::Test)
        return;
    StopTest();
    // The test mode asked to stop is told apart from a later one by the runs counted.
    QTimer::singleShot(milliseconds, this, [this, run = m_run] {
        if (m_job != Job::Test || run != m_run)
            return;
        ExchangeOutcome overdue{Job::Test, Kind::NoAnswer, ComByte::ErroreTimeout};
        overdue.fault.reason = LinkFault::Reason::Timeout;
        overdue.outputForced = m_outputForced;
        emit stopOverdue(overdue);
    });
}

void ModuleExchange::SetManualOutput(bool on)
{
    m_manualOutput = on ? ManualOutput::OnRequested : ManualOutput::OffRequested;
}

void ModuleExchange::RequestOutputValue()
{
    m_command = Command::OutputValue;
}

void ModuleExchange::RequestAlarmToggle()
{
    if (m_job == Job::Test && m_manualOutput == ManualOutput::On)
        m_command = Command::AlarmToggle;
}

void ModuleExchange::PollTestValues()
{
    if (!m_channel) {
        try {
            MakeChannel();
        } catch (const std::exception& error) {
            ExchangeOutcome outcome{Job::Test, Kind::PortFailed, 0,
                                    QString::fromLocal8Bit(error.what())};
            outcome.started = true;
            Fail(outcome);
            return;
        }
    }
    if (m_busy)
        return;
    m_busy = true;
    if (m_pollStatusNext)
        Read(RegisterMap::Command, 1);
    else
        Read(RegisterMap::Measured, 2);
}

void ModuleExchange::TestReply(const QByteArray& bbyte, int16_t dimensione)
{
    using ModbusFrame::TestRead;
    if (!ModbusFrame::AcceptTestReply(bbyte, dimensione,
                                      m_pollStatusNext ? TestRead::Status : TestRead::Values)) {
        Fail({Job::Test, Kind::RejectedReply});
        return;
    }
    // The answer to a test-mode write: on with the next read.
    if (uint8_t(bbyte.at(1)) == ModbusFrame::WriteSingleRegister) {
        if (m_releaseWriteOut) {
            m_releaseWriteOut = false;
            m_outputForced = false;
        }
        if (m_outputWriteOut) {
            m_outputWriteOut = false;
            emit outputValueTaken();
        }
        PollTestValues();
        return;
    }

    if (m_pollStatusNext) {
        m_lastStatus = uint16_t(signedWord(bbyte, 3));
        m_reading.status = m_lastStatus;
        emit testStatusRead(m_lastStatus);
        emit testReading(m_reading);
    } else {
        m_reading.measured = signedWord(bbyte, 3);
        m_reading.output = signedWord(bbyte, 5);
        emit testValuesRead(m_reading.measured, m_reading.output);
    }
    m_pollStatusNext = !m_pollStatusNext;

    if (m_stop == Stop::Requested) {
        m_stop = Stop::SwitchingOff;
        if (m_manualOutput != ManualOutput::Off) {
            // Its answer leads to one more read, whose reply ends test mode.
            m_manualOutput = ManualOutput::Off;
            WriteCommand(RegisterMap::NormalOperation);
            emit manualOutputOff();
            return;
        }
    }
    if (m_stop == Stop::SwitchingOff) {
        m_stop = Stop::Running;
        m_job = Job::None;
        emit logEntry(QStringLiteral("Test ---> STOP"));
        m_channel->PortOpen(false);
        emit ended({Job::Test, Kind::Stopped});
        return;
    }

    switch (m_manualOutput) {
    case ManualOutput::OnRequested:
        m_manualOutput = ManualOutput::On;
        WriteCommand(RegisterMap::ManualControl);
        return;
    case ManualOutput::OffRequested:
        m_manualOutput = ManualOutput::Off;
        WriteCommand(RegisterMap::NormalOperation);
        return;
    default: break;
    }
    const Command command = m_command;
    m_command = Command::None;
    switch (command) {
    case Command::OutputValue:
        if (const std::optional<int16_t> raw = m_manualOutputValue()) {
            m_outputWriteOut = true;
            Write(RegisterMap::Output, uint16_t(*raw));
        } else {
            Fail({Job::Test, Kind::FieldNotCoded});
        }
        break;
    case Command::AlarmToggle:
        WriteCommand(RegisterMap::ManualControl | (~m_lastStatus & RegisterMap::AlarmToggle));
        break;
    case Command::None: PollTestValues(); break;
    }
}

void ModuleExchange::Ricezione(const QByteArray& bbyte, int16_t dimensione)
{
    m_replyException = ModbusFrame::ExceptionCode(bbyte, dimensione);
    if (m_dipCheckPending) {
        CheckDipSwitches(bbyte, dimensione);
        return;
    }
    m_busy = false;
    m_master.LogReply(m_channel.get(), bbyte, dimensione);
    if (m_failureAfterRelease) {
        if (ModbusFrame::CheckReply(bbyte, dimensione, {true, 1, true}))
            m_outputForced = false;
        Fail({});
        return;
    }
    switch (m_job) {
    case Job::Test: TestReply(bbyte, dimensione); break;
    case Job::Upload: UploadReply(bbyte, dimensione); break;
    case Job::Download: DownloadReply(bbyte, dimensione); break;
    case Job::Probe:
        if (const auto firmware = ModbusFrame::CheckReply(bbyte, dimensione, {})) {
            emit firmwareRead(firmware->first());
            Complete();
        } else
            Fail({Job::Probe, Kind::RejectedReply});
        break;
    case Job::LoopCheck: JobReply(bbyte, dimensione); break;
    case Job::None: break;
    }
}

void ModuleExchange::Errore(int32_t TipoErrore, const QString& str)
{
    ExchangeOutcome outcome(m_job,
                            TipoErrore == ComByte::ErroreTimeout ? Kind::NoAnswer : Kind::LineError,
                            TipoErrore, str);
    if (m_channel)
        outcome.fault = m_channel->Fault();
    if (m_lineJob) {
        JobFailed(outcome);
        return;
    }
    Fail(outcome);
}

void ModuleExchange::WriteCommand(uint16_t word)
{
    // Manual control holds until a write of normal operation has been answered.
    if (word & RegisterMap::ManualControl)
        m_outputForced = true;
    else if (word == RegisterMap::NormalOperation)
        m_releaseWriteOut = true;
    Write(RegisterMap::Command, word);
}

void ModuleExchange::Read(int16_t first, int16_t count)
{
    m_master.ReadRegisters(m_channel.get(), ModbusFrame::SlaveAddress, first, count);
}

void ModuleExchange::Write(int16_t reg, uint16_t value)
{
    m_master.WriteRegister(m_channel.get(), ModbusFrame::SlaveAddress, reg,
                           RegisterCoding::Bytes(value), true);
}

void ModuleExchange::Reset()
{
    m_job = Job::None;
    m_lineJob = nullptr;
    if (m_channel) {
        m_channel->setTimeout(m_answerTimeout);
        m_channel->setFastReplies(m_fastReplies);
    }
    m_busy = false;
    m_uploadStep = 0;
    m_downloadStep = 0;
    m_dipCheckPending = false;
    m_uploadWritten = false;
    m_awaitingAnswer = false;
    m_outputWriteOut = false;
    // A failed test mode must not carry its stop or its manual output into the next.
    m_stop = Stop::Running;
    m_manualOutput = ManualOutput::Off;
    m_command = Command::None;
    m_pollStatusNext = false;
    m_releaseWriteOut = false;
    m_failureAfterRelease.reset();
}

void ModuleExchange::Fail(ExchangeOutcome outcome)
{
    if (m_failureAfterRelease) {
        // The release was answered or failed in turn: the first failure is the one told.
        outcome = *m_failureAfterRelease;
    } else {
        // An exception reply says why it was rejected (a gateway that cannot reach
        // the module).
        if (outcome.kind == Kind::RejectedReply)
            outcome.number = m_replyException;
        // A value that did not code or a reply that failed its check leaves a line
        // that works: the module is given back its output before the job ends.
        const bool lineWorks =
            outcome.kind == Kind::RejectedReply || outcome.kind == Kind::FieldNotCoded;
        if (outcome.job == Job::Test && m_outputForced && lineWorks && m_channel &&
            m_channel->PortIsOpen()) {
            m_failureAfterRelease = outcome;
            m_replyException = 0;
            m_busy = true;
            WriteCommand(RegisterMap::NormalOperation);
            return;
        }
    }
    m_replyException = 0;
    if (outcome.job == Job::Test)
        outcome.outputForced = m_outputForced;
    if (outcome.job == Job::Upload)
        outcome.partlyWritten = m_uploadWritten;
    m_outputForced = false;
    Reset();
    if (m_channel)
        m_channel->PortOpen(false);
    emit ended(outcome);
}

void ModuleExchange::Complete()
{
    const Job job = m_job;
    Reset();
    // This runs inside the channel's own event: it lets go of the port at once and
    // is deleted once that event has returned.
    ComByte* channel = m_channel.release();
    channel->PortOpen(false);
    channel->disconnect(this);
    channel->PortClose();
    channel->deleteLater();
    emit ended({job, Kind::Success});
}
