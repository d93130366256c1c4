#include "app/ModuleComparison.h"

#include "editor/EditorHost.h"
#include "exchange/LinkFaultText.h"
#include "exchange/ModuleExchange.h"
#include "exchange/ModuleSession.h"
#include "utility/DialogSeam.h"

namespace {

const QString Title = QStringLiteral("Tarnix2");
// Texts of the string table beyond the module's original ones.
constexpr int LineHintText = 94;
constexpr int SameText = 120;
constexpr int DifferentText = 121;
constexpr int DifferenceText = 122;

} // namespace

ModuleComparison::ModuleComparison(QWidget* window, EditorHost& host, CommControl* control,
                                   int16_t port, bool fastReplies,
                                   const ModuleConfiguration& project)
    : QObject(window), m_window(window), m_host(host),
      m_exchange(new ModuleExchange(control, this)),
      m_session(new ModuleSession(*m_exchange, this)), m_project(project)
{
    m_exchange->SetPort(port);
    m_exchange->SetFastReplies(fastReplies);
    connect(m_exchange, &ModuleExchange::logEntry, this,
            [this](const QString& text) { m_host.Log(text); });
    connect(m_session, &ModuleSession::ended, this, &ModuleComparison::Ended);
}

void ModuleComparison::Start()
{
    m_session->Download({});
}

void ModuleComparison::Ended(const ExchangeOutcome& outcome)
{
    if (!outcome.succeeded()) {
        const auto text = [this](int id) { return m_host.Text(id); };
        if (outcome.TextNumber()) {
            m_host.Log(text(outcome.TextNumber()));
            DialogSeam::message(m_window, QMessageBox::Critical, Title,
                                text(outcome.TextNumber()) + QStringLiteral("\r\n") +
                                    text(LineHintText));
        } else {
            m_host.Log(LinkFaultText::LogLine(outcome.fault, text));
            DialogSeam::message(m_window, QMessageBox::Critical, Title,
                                LinkFaultText::Message(outcome.fault, text));
        }
    } else {
        const ConfigurationComparison comparison = *ModuleSession::Compare(
            m_project, m_session->ReadRegisters(), [this](int id) { return m_host.Text(id); });
        if (comparison.Agrees())
            DialogSeam::message(m_window, QMessageBox::Information, Title, m_host.Text(SameText));
        else
            DialogSeam::message(
                m_window, QMessageBox::Warning, Title,
                m_host.Text(DifferentText) + QStringLiteral("\r\n") +
                    comparison.Lines(m_host.Text(DifferenceText)).join(QStringLiteral("\r\n")));
    }
    emit finished();
}
