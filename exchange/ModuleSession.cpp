#include "exchange/ModuleSession.h"

#include "exchange/ModuleExchange.h"
#include "model/HeldValues.h"

#include <QEventLoop>

ModuleSession::ModuleSession(ModuleExchange& exchange, QObject* parent)
    : QObject(parent), m_exchange(exchange)
{
    connect(&exchange, &ModuleExchange::blockRead, this,
            [this](int step, const QByteArray& reply) {
        if (m_exchange.Running() != ExchangeOutcome::Job::Download)
            return;
        ConfigurationCodec::TakeBlock(m_read, step, reply);
        ConfigurationCodec::TakeRegisters(m_registers, step, reply);
        if (!ModuleExchange::UnknownInputType(step, reply))
            emit blockTaken(step);
    });
    connect(&exchange, &ModuleExchange::ended, this, [this](const ExchangeOutcome& outcome) {
        if (outcome.job != ExchangeOutcome::Job::Download &&
            outcome.job != ExchangeOutcome::Job::Upload)
            return;
        m_outcome = outcome;
        emit ended(outcome);
    });
}

bool ModuleSession::Download(const ModuleConfiguration& base)
{
    m_read = base;
    m_registers = {};
    m_outcome.reset();
    return m_exchange.Download();
}

bool ModuleSession::Upload(const ModuleConfiguration& configuration, const QString& unreadField)
{
    const ConfigurationCodec::Coding coding =
        ConfigurationCodec::Encode(configuration, unreadField);
    m_outcome.reset();
    // The exchange ends the job at the step that does not code, as it ends any
    // failed job, before anything is sent.
    return m_exchange.Upload([coding](int step) {
        return step == coding.failedStep ? std::nullopt
                                         : std::optional<uint16_t>(coding.registers[size_t(step)]);
    });
}

ExchangeOutcome ModuleSession::RunDownload(const ModuleConfiguration& base)
{
    return Wait(Download(base));
}

ExchangeOutcome ModuleSession::RunUpload(const ModuleConfiguration& configuration,
                                         const QString& unreadField)
{
    return Wait(Upload(configuration, unreadField));
}

ExchangeOutcome ModuleSession::Wait(bool started)
{
    if (started && !m_outcome) {
        QEventLoop loop;
        connect(this, &ModuleSession::ended, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return *m_outcome;
}

std::optional<ConfigurationComparison>
ModuleSession::Compare(const ModuleConfiguration& project, const ConfigurationRegisters& module,
                       const ChoiceTables::TextLookup& text, ConfigurationCodec::Coding* coding)
{
    const ConfigurationCodec::Coding coded = ConfigurationCodec::Encode(project);
    if (coding)
        *coding = coded;
    if (!coded.Complete())
        return std::nullopt;
    ConfigurationComparison comparison =
        ConfigurationComparison::Of(coded.registers, module, project.outputMode, text);
    QStringList beyond;
    for (const HeldValues::Change& change : HeldValues::Of(project, module, text))
        beyond << change.key;
    for (ConfigurationComparison::Difference& difference : comparison.differences)
        difference.beyondEditor = beyond.contains(difference.key);
    return comparison;
}
