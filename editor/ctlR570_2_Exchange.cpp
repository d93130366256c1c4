// The editor's device commands: Download and Upload start the exchange's jobs,
// and what the exchange reports is applied through the controls; the one way a
// failed job ends, AbortJob.

#include "editor/ctlR570_2.h"

#include "editor/EditorHost.h"

#include "exchange/ModuleExchange.h"
#include "model/RegisterMap.h"
#include "utility/DialogSeam.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

const QString Title = QStringLiteral("Tarnix2");
// Texts of the string table beyond the module's original ones.
constexpr int FieldNotSentText = 91;
constexpr int OutputForcedText = 92;
constexpr int NoStopText = 93;
constexpr int LineHintText = 94;
constexpr int DeviceGoneText = 99;
constexpr int DownloadDoneText = 95;
constexpr int UploadDoneText = 96;

} // namespace

void ctlR570_2::SetExchange(ModuleExchange* exchange)
{
    if (m_exchange)
        m_exchange->disconnect(this);
    m_exchange = exchange;
    if (!exchange)
        return;
    connect(exchange, &ModuleExchange::logEntry, this,
            [this](const QString& text) { m_host.Log(text); });
    connect(exchange, &ModuleExchange::progress, pb, &QProgressBar::setValue);
    connect(exchange, &ModuleExchange::blockRead, this, [this](int step, const QByteArray& reply) {
        GetParams(step, reply);
        if (step == RegisterMap::ConfigurationStep)
            ApplyConfigurationBlockEnd();
    });
    connect(exchange, &ModuleExchange::dipSwitchesRead, this, &ctlR570_2::ShowDipSwitches);
    connect(exchange, &ModuleExchange::dipQuestion, this, [this] {
        const QMessageBox::StandardButton answer =
            DialogSeam::message(this, QMessageBox::NoIcon, Title,
                                m_host.Text(78) + QStringLiteral("\r\n") + m_host.Text(82),
                                QMessageBox::Yes | QMessageBox::No);
        m_exchange->AnswerDipQuestion(answer == QMessageBox::Yes);
    });
    connect(exchange, &ModuleExchange::applySent, this, [this] {
        // The toolbar comes back as soon as the apply command is on its way.
        btnTestON->setEnabled(true);
        btnTestOFF->setEnabled(true);
        emit LavoroFinito();
    });
    connect(exchange, &ModuleExchange::testValuesRead, this, &ctlR570_2::ShowTestValues);
    connect(exchange, &ModuleExchange::testStatusRead, this, &ctlR570_2::ShowTestStatus);
    connect(exchange, &ModuleExchange::manualOutputOff, this, &ctlR570_2::ShowManualOutputOff);
    connect(exchange, &ModuleExchange::ended, this, &ctlR570_2::JobEnded);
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
    m_exchange->Download();
}

void ctlR570_2::ApplyConfigurationBlockEnd()
{
    // The last block is on its way: test mode may start once it has come.
    btnTestON->setEnabled(true);
    btnTestOFF->setEnabled(true);
    lblMessConfig->setVisible((m_dipMask & RegisterMap::ConfigurationSwitches) != 0);
}

ctlR570_2::UploadCoding ctlR570_2::CodeUpload()
{
    ApplyUploadClamps();
    UploadCoding coding;
    for (int step = 0; step < RegisterMap::UploadWrites && coding.failedStep < 0; ++step) {
        if (const std::optional<uint16_t> value = SetParams(step))
            coding.registers[size_t(step)] = *value;
        else
            coding.failedStep = step;
    }
    return coding;
}

void ctlR570_2::ApplyUploadClamps()
{
    RefreshInputSection(false);
    RefreshOutputSection(false);
}

void ctlR570_2::Upload()
{
    if (!ReadyForJob())
        return;
    ApplyUploadClamps();
    btnTestON->setEnabled(false);
    btnTestOFF->setEnabled(false);
    m_exchange->Upload([this](int step) { return SetParams(step); });
}

void ctlR570_2::JobEnded(const ExchangeOutcome& outcome)
{
    using Kind = ExchangeOutcome::Kind;
    // A network port's failure is said plainly, over the port's own message.
    if (const int network = outcome.NetworkTextNumber()) {
        QString plain = m_host.Text(network);
        QString detail = outcome.text;
        if (outcome.kind == Kind::RejectedReply) {
            plain = plain.arg(QStringLiteral("0x") +
                              QString::number(outcome.number, 16).toUpper().rightJustified(2, '0'));
            detail.clear();
        }
        m_host.Log(detail.isEmpty() ? plain : detail + QStringLiteral(": ") + plain);
        DialogSeam::message(this, QMessageBox::Critical, Title,
                            detail.isEmpty() ? plain : plain + QStringLiteral("\r\n") + detail);
        AbortJob();
        if (outcome.outputForced)
            ShowOutputMayBeForced();
        return;
    }
    switch (outcome.kind) {
    case Kind::Success:
        emit JobNotice(m_host.Text(outcome.job == ExchangeOutcome::Job::Download ? DownloadDoneText
                                                                                 : UploadDoneText));
        emit LavoroFinito();
        break;
    case Kind::Stopped: SetTestMode(false); break;
    case Kind::NoAnswer: Comm_Errore(outcome.number, outcome.text); break;
    case Kind::LineError:
        if (outcome.deviceGone)
            DeviceGone(outcome.text);
        else
            Comm_Errore(outcome.number, outcome.text);
        break;
    case Kind::PortFailed:
        if (outcome.job != ExchangeOutcome::Job::Test) {
            FailedStart();
        } else {
            if (outcome.started) {
                ClearTestIndicators();
                m_host.Log(QStringLiteral("Test: ") + m_host.Text(75));
            }
            AbortJob();
        }
        break;
    case Kind::RejectedReply:
    case Kind::FieldNotCoded: {
        const UploadField field = outcome.job == ExchangeOutcome::Job::Upload && outcome.field >= 0
                                      ? UploadFieldOf(outcome.field)
                                      : UploadField{};
        // A field named is the technician's to mend; the line is not at fault.
        const QString text = field.caption.isEmpty()
                                 ? m_host.Text(outcome.TextNumber())
                                 : m_host.Text(FieldNotSentText).arg(field.caption);
        m_host.Log(field.key.isEmpty() ? text : text + QStringLiteral(" (") + field.key + ')');
        DialogSeam::message(this, QMessageBox::Critical, Title,
                            field.key.isEmpty() ? WithLineHint(text) : text);
        AbortJob();
        break;
    }
    case Kind::Declined: AbortJob(); break;
    }
    if (outcome.outputForced)
        ShowOutputMayBeForced();
}

bool ctlR570_2::EndTestBeforeClosing()
{
    if (!IsInTestMode())
        return true;
    SetManualOutput(false);
    const ExchangeOutcome outcome = m_exchange->StopTestAndWait(ClosingWait);
    if (outcome.succeeded())
        return true;
    // A failure has been reported through JobEnded; a wait that ran out has not.
    if (m_exchange->Running() == ExchangeOutcome::Job::Test) {
        m_host.Log(QStringLiteral("Test: ") + m_host.Text(NoStopText));
        if (outcome.outputForced)
            ShowOutputMayBeForced();
    }
    return false;
}

QString ctlR570_2::WithLineHint(const QString& text) const
{
    return text + QStringLiteral("\r\n") + m_host.Text(LineHintText);
}

void ctlR570_2::ShowOutputMayBeForced()
{
    m_host.Log(m_host.Text(OutputForcedText));
    DialogSeam::message(this, QMessageBox::Warning, Title, m_host.Text(OutputForcedText));
}

void ctlR570_2::FailedStart()
{
    DialogSeam::message(this, QMessageBox::Critical, Title, WithLineHint(m_host.Text(56)));
    m_host.Log(m_host.Text(56));
    AbortJob();
}

void ctlR570_2::Comm_Errore(int32_t, const QString& str)
{
    m_host.Log(str);
    DialogSeam::message(this, QMessageBox::NoIcon, Title, WithLineHint(str));
    AbortJob();
}

void ctlR570_2::DeviceGone(const QString& str)
{
    // The general line hint would send the technician to the wiring; the port's
    // device itself is what vanished.
    const QString gone = m_host.Text(DeviceGoneText);
    m_host.Log(str);
    m_host.Log(gone);
    DialogSeam::message(this, QMessageBox::NoIcon, Title, str + QStringLiteral("\r\n") + gone);
    AbortJob();
}

void ctlR570_2::AbortJob()
{
    pb->setValue(0);
    if (IsInTestMode()) {
        ClearTestIndicators();
        ShowManualOutputOff();
        btnSetFault->hide();
        SetTestMode(false);
    } else {
        SetTestMode(false);
        btnTestOFF->setEnabled(true);
        btnTestON->setEnabled(true);
    }
    emit LavoroFinito();
}
