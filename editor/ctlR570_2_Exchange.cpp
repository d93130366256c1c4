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

void ctlR570_2::Download()
{
    if (IsInTestMode()) {
        DialogSeam::message(this, QMessageBox::Information, Title, m_host.Text(76));
        return;
    }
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

void ctlR570_2::Upload()
{
    if (IsInTestMode()) {
        DialogSeam::message(this, QMessageBox::Information, Title, m_host.Text(76));
        return;
    }
    RefreshInputSection(false);
    RefreshOutputSection(false);
    btnTestON->setEnabled(false);
    btnTestOFF->setEnabled(false);
    m_exchange->Upload([this](int step) { return SetParams(step); });
}

void ctlR570_2::JobEnded(const ExchangeOutcome& outcome)
{
    using Kind = ExchangeOutcome::Kind;
    switch (outcome.kind) {
    case Kind::Success: emit LavoroFinito(); break;
    case Kind::Stopped: SetTestMode(false); break;
    case Kind::NoAnswer:
    case Kind::LineError: Comm_Errore(outcome.number, outcome.text); break;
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
    case Kind::FieldNotCoded:
        m_host.Log(m_host.Text(outcome.TextNumber()));
        pb->setValue(0);
        AbortJob();
        break;
    case Kind::Declined: AbortJob(); break;
    }
}

void ctlR570_2::FailedStart()
{
    DialogSeam::message(this, QMessageBox::Critical, Title, m_host.Text(56));
    m_host.Log(m_host.Text(56));
    AbortJob();
}

void ctlR570_2::Comm_Errore(int32_t, const QString& str)
{
    m_host.Log(str);
    DialogSeam::message(this, QMessageBox::NoIcon, Title, str);
    AbortJob();
}

void ctlR570_2::AbortJob()
{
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
