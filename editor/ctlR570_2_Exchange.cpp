// The editor's device commands: Download and Upload start the exchange's jobs,
// and what the exchange reports is applied through the controls; the one way a
// failed job ends, AbortJob.

#include "editor/ctlR570_2.h"

#include "editor/EditorHost.h"

#include "exchange/ModuleExchange.h"
#include "exchange/ModuleSession.h"
#include "model/HeldValues.h"
#include "model/RegisterMap.h"
#include "program/OutcomeMessage.h"
#include "utility/DialogSeam.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString Title = QStringLiteral("Tarnix2");
// Texts of the string table beyond the module's original ones.
constexpr int OutputForcedText = 92;
constexpr int NoStopText = 93;
constexpr int DownloadDoneText = 95;
constexpr int UploadDoneText = 96;
constexpr int NotHeldHeadingText = 4354;
constexpr int WaitingText = 4453;

} // namespace

void ctlR570_2::SetSession(ModuleSession* session)
{
    if (m_session) {
        m_session->disconnect(this);
        m_exchange->disconnect(this);
        delete m_testRead;
        m_testRead = nullptr;
    }
    m_session = session;
    m_exchange = session ? &session->Exchange() : nullptr;
    if (!session)
        return;
    m_testRead = new ModuleSession(*m_exchange, this);
    connect(m_testRead, &ModuleSession::ended, this, &ctlR570_2::TestModuleRead);
    ModuleExchange* exchange = m_exchange;
    // Download and upload run as the session's jobs; the exchange's own signals
    // carry the line's log, the progress, the upload's question and test mode.
    connect(m_session, &ModuleSession::blockTaken, this, [this](int step) {
        m_model.TakeBlock(step, m_session->Read());
        Render();
        if (step == RegisterMap::ConfigurationStep)
            ApplyConfigurationBlockEnd();
    });
    connect(m_session, &ModuleSession::ended, this, &ctlR570_2::JobEnded);
    connect(exchange, &ModuleExchange::logEntry, this,
            [this](const QString& text) { m_host.Log(text); });
    // The first answer of any job on the line, or its end, ends the wait.
    connect(exchange, &ModuleExchange::blockRead, this, &ctlR570_2::EndWaiting);
    connect(exchange, &ModuleExchange::dipSwitchesRead, this, &ctlR570_2::EndWaiting);
    connect(exchange, &ModuleExchange::testValuesRead, this, &ctlR570_2::EndWaiting);
    connect(exchange, &ModuleExchange::ended, this, &ctlR570_2::EndWaiting);
    connect(exchange, &ModuleExchange::refused, this, &ctlR570_2::EndWaiting);
    connect(exchange, &ModuleExchange::progress, pb, &QProgressBar::setValue);
    connect(exchange, &ModuleExchange::dipSwitchesRead, this, &ctlR570_2::ShowDipSwitches);
    connect(exchange, &ModuleExchange::dipQuestion, this, [this] {
        // No is the default: one Enter pressed by habit writes nothing.
        const QMessageBox::StandardButton answer =
            DialogSeam::message(this, QMessageBox::NoIcon, Title,
                                m_host.Text(78) + QStringLiteral("\r\n") + m_host.Text(82),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        m_exchange->AnswerDipQuestion(answer == QMessageBox::Yes);
    });
    connect(exchange, &ModuleExchange::applySent, this, [this] {
        // The toolbar comes back as soon as the apply command is on its way.
        ShowTestIdle();
        emit LavoroFinito();
    });
    // Test mode asked for while another job holds the line: it does not start.
    connect(exchange, &ModuleExchange::refused, this, &ctlR570_2::SayFailure);
    connect(exchange, &ModuleExchange::testValuesRead, this, &ctlR570_2::ShowTestValues);
    connect(exchange, &ModuleExchange::testStatusRead, this, &ctlR570_2::ShowTestStatus);
    connect(exchange, &ModuleExchange::manualOutputOff, this, &ctlR570_2::ShowManualOutputOff);
    // The session ends its own jobs; test mode, and a line failing between
    // jobs, end here.
    connect(exchange, &ModuleExchange::ended, this, [this](const ExchangeOutcome& outcome) {
        if (outcome.job != ExchangeOutcome::Job::Download &&
            outcome.job != ExchangeOutcome::Job::Upload)
            JobEnded(outcome);
    });
}

void ctlR570_2::WaitForModule()
{
    if (m_waiting)
        return;
    m_waiting = true;
    QApplication::setOverrideCursor(Qt::BusyCursor);
    emit WaitingForModule(m_host.Text(WaitingText));
}

void ctlR570_2::EndWaiting()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    QApplication::restoreOverrideCursor();
    emit WaitingForModule(QString());
}

bool ctlR570_2::ReadyForJob()
{
    if (IsInTestMode()) {
        DialogSeam::message(this, QMessageBox::Information, Title, m_host.Text(76));
        return false;
    }
    // The values sent or shown are those the screen shows once the edit under way is done.
    if (!FinishEdit()) {
        emit LavoroFinito();
        return false;
    }
    return true;
}

void ctlR570_2::Download()
{
    if (!ReadyForJob())
        return;
    btnTestON->setEnabled(false);
    btnTestOFF->setEnabled(false);
    WaitForModule();
    // What no register holds keeps what the editor shows.
    m_session->Download(m_model.Value());
}

void ctlR570_2::ApplyConfigurationBlockEnd()
{
    // The last block is on its way: test mode may start once it has come.
    ShowTestIdle();
    lblMessConfig->setVisible((m_model.Value().dipSwitches & RegisterMap::ConfigurationSwitches) !=
                              0);
}

ctlR570_2::UploadCoding ctlR570_2::CodeUpload()
{
    ApplyUploadClamps();
    const ConfigurationCodec::Coding coding =
        ConfigurationCodec::Encode(m_model.Value(), m_model.FirstDraft());
    return {coding.registers, coding.failedStep};
}

void ctlR570_2::ApplyUploadClamps()
{
    m_model.ApplyClamps();
    Render();
}

void ctlR570_2::Upload()
{
    if (!ReadyForJob())
        return;
    ApplyUploadClamps();
    btnTestON->setEnabled(false);
    btnTestOFF->setEnabled(false);
    WaitForModule();
    // A box whose text is no number is sent as nothing: the upload ends at its register.
    m_session->Upload(m_model.Value(), m_model.FirstDraft());
}

void ctlR570_2::JobEnded(const ExchangeOutcome& outcome)
{
    // A job refused before it reached the line ends here alone.
    EndWaiting();
    using Kind = ExchangeOutcome::Kind;
    if (outcome.kind == Kind::Success) {
        if (outcome.job == ExchangeOutcome::Job::Download) {
            ClearTestValues();
            SayValuesNotHeld();
        }
        emit JobNotice(m_host.Text(outcome.job == ExchangeOutcome::Job::Download ? DownloadDoneText
                                                                                 : UploadDoneText));
        emit LavoroFinito();
    } else if (outcome.kind == Kind::Stopped) {
        SetTestMode(false);
    } else {
        // Test mode's channel lost between polls: its readings are no more.
        if (outcome.kind == Kind::PortFailed && outcome.job == ExchangeOutcome::Job::Test &&
            outcome.started)
            ClearTestIndicators();
        SayFailure(outcome);
    }
    if (outcome.outputForced)
        ShowOutputMayBeForced();
}

bool ctlR570_2::EndTestBeforeClosing()
{
    if (!IsInTestMode())
        return true;
    SetManualOutput(false);
    if (m_exchange->Running() != ExchangeOutcome::Job::Test)
        return true;
    // The window is closing: it waits here for the stop sequence, up to its time.
    std::optional<ExchangeOutcome> ended;
    std::optional<ExchangeOutcome> overdue;
    QEventLoop wait;
    const QMetaObject::Connection endedSeen =
        connect(m_exchange, &ModuleExchange::ended, &wait, [&](const ExchangeOutcome& outcome) {
            ended = outcome;
            wait.quit();
        });
    const QMetaObject::Connection overdueSeen = connect(m_exchange, &ModuleExchange::stopOverdue,
                                                        &wait, [&](const ExchangeOutcome& outcome) {
                                                            overdue = outcome;
                                                            wait.quit();
                                                        });
    m_exchange->StopTestWithin(ClosingWait);
    if (!ended && !overdue)
        wait.exec();
    disconnect(endedSeen);
    disconnect(overdueSeen);
    if (!overdue)
        return ended && ended->succeeded();
    // A failure has been reported through JobEnded; a wait that ran out has not.
    m_host.Log(QStringLiteral("Test: ") + m_host.Text(NoStopText));
    if (overdue->outputForced)
        ShowOutputMayBeForced();
    return false;
}

void ctlR570_2::SayValuesNotHeld()
{
    const auto text = [this](int id) { return m_host.Text(id); };
    QStringList lines;
    for (const HeldValues::Change& change :
         HeldValues::Of(m_model.Value(), m_session->ReadRegisters(), text)) {
        lines << OutcomeMessage::NotHeld(change.key, change.module, change.held, text);
        m_host.Log(lines.last());
    }
    if (lines.isEmpty())
        return;
    // The boxes show what the editor holds, which is what an upload or a save sends.
    ApplyUploadClamps();
    DialogSeam::message(this, QMessageBox::Warning, Title,
                        text(NotHeldHeadingText) + QStringLiteral("\r\n") +
                            lines.join(QStringLiteral("\r\n")));
}

void ctlR570_2::ShowOutputMayBeForced()
{
    m_host.Log(m_host.Text(OutputForcedText));
    DialogSeam::message(this, QMessageBox::Warning, Title, m_host.Text(OutputForcedText));
}

void ctlR570_2::SayFailure(const ExchangeOutcome& outcome)
{
    const QString key = outcome.job == ExchangeOutcome::Job::Upload && outcome.field >= 0
                            ? UploadFieldOf(outcome.field).key
                            : QString();
    const OutcomeMessage said = OutcomeMessage::Of(
        outcome, [this](int id) { return m_host.Text(id); }, key);
    for (const QString& entry : said.log)
        m_host.Log(entry);
    if (!said.message.isEmpty())
        DialogSeam::message(this, said.critical ? QMessageBox::Critical : QMessageBox::Information,
                            Title, said.message);
    AbortJob();
}

void ctlR570_2::AbortJob()
{
    pb->setValue(0);
    if (IsInTestMode()) {
        ClearTestIndicators();
        // The exchange has released a forced output where the line allowed; a
        // forced output left behind is released by the next test's first reply.
        SetManualOutput(false);
        SetTestMode(false);
    } else {
        SetTestMode(false);
        ShowTestIdle();
    }
    emit LavoroFinito();
}
