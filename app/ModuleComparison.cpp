#include "app/ModuleComparison.h"

#include "editor/EditorHost.h"
#include "exchange/ModuleSession.h"
#include "model/ConfigurationFields.h"
#include "model/ConfigurationRules.h"
#include "program/OutcomeMessage.h"
#include "utility/DialogSeam.h"

namespace {

const QString Title = QStringLiteral("Tarnix2");
// Texts of the string table beyond the module's original ones.
constexpr int SecondsText = 1161;
constexpr int SameText = 120;
constexpr int DifferentText = 121;
constexpr int DifferenceText = 122;

// The differences as the editor shows the fields: each by its caption, its
// values with the unit beside the box (the project's input type and output mode
// read both values); a module value the editor cannot hold is marked.
QStringList shownLines(const ConfigurationComparison& comparison,
                       const ModuleConfiguration& project, const OutcomeMessage::TextLookup& text)
{
    using Unit = ConfigurationFields::Unit;
    const ConfigurationRules::Presentation shown = ConfigurationRules::PresentationOf(project);
    QStringList lines;
    for (const ConfigurationComparison::Difference& difference : comparison.differences) {
        const ConfigurationFields::Field* field = ConfigurationFields::Find(difference.key);
        QString unit;
        switch (field ? field->unit : Unit::None) {
        case Unit::Input: unit = shown.inputUnit; break;
        case Unit::Output: unit = shown.outputUnit; break;
        case Unit::Seconds: unit = text(SecondsText); break;
        case Unit::Ohm: unit = QStringLiteral("ohm"); break;
        case Unit::None: break;
        }
        const auto withUnit = [&unit](const QString& value) {
            return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
        };
        const QString line = text(DifferenceText)
                                 .arg(OutcomeMessage::Caption(difference.key, text),
                                      withUnit(difference.project), withUnit(difference.module));
        lines << (difference.beyondEditor ? OutcomeMessage::OutsideLimits(line, text) : line);
    }
    return lines;
}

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
        const ConfigurationComparison comparison =
            *ModuleSession::Compare(m_project, m_session->ReadRegisters(), text);
        if (comparison.Agrees())
            DialogSeam::message(m_window, QMessageBox::Information, Title, m_host.Text(SameText));
        else
            DialogSeam::message(
                m_window, QMessageBox::Warning, Title,
                m_host.Text(DifferentText) + QStringLiteral("\r\n") +
                    shownLines(comparison, m_project, text)
                        .join(QStringLiteral("\r\n")));
    }
    emit finished();
}
