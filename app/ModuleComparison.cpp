#include "app/ModuleComparison.h"

#include "app/DifferenceMessage.h"
#include "editor/EditorHost.h"
#include "exchange/ModuleSession.h"
#include "program/OutcomeMessage.h"
#include "utility/DialogSeam.h"

namespace {

const QString Title = QStringLiteral("Tarnix2");
// Texts of the string table beyond the module's original ones.
constexpr int SameText = 120;
constexpr int DifferentText = 121;
constexpr int DifferenceText = 122;

} // namespace

ModuleComparison::ModuleComparison(QWidget* window, EditorHost& host, ModuleExchange& line,
                                   const ModuleConfiguration& project)
    : QObject(window), m_window(window), m_host(host), m_session(new ModuleSession(line, this)),
      m_project(project)
{
    connect(m_session, &ModuleSession::ended, this, &ModuleComparison::Ended);
}

void ModuleComparison::Start()
{
    m_session->Download({});
}

void ModuleComparison::Ended(const ExchangeOutcome& outcome)
{
    const auto text = [this](int id) { return m_host.Text(id); };
    if (!outcome.succeeded()) {
        // As a download says it.
        const OutcomeMessage said = OutcomeMessage::Of(outcome, text);
        for (const QString& entry : said.log)
            m_host.Log(entry);
        DialogSeam::message(m_window, QMessageBox::Critical, Title, said.message);
    } else {
        // Both values read with the project's input type and output mode, as a
        // download over it reads the module.
        const ConfigurationComparison comparison =
            *ModuleSession::Compare(m_project, m_session->ReadRegisters(), text);
        DifferenceMessage::Show(m_window, comparison.differences, m_project, m_project,
                                {text(SameText), text(DifferentText), text(DifferenceText)}, text);
    }
    emit finished();
}
