#include "exchange/ModuleSession.h"

#include "exchange/ModuleExchange.h"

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

bool ModuleSession::Upload(const ModuleConfiguration& configuration)
{
    const ConfigurationCodec::Coding coding = ConfigurationCodec::Encode(configuration);
    m_outcome.reset();
    if (!coding.Complete()) {
        ExchangeOutcome outcome(ExchangeOutcome::Job::Upload, ExchangeOutcome::Kind::FieldNotCoded);
        outcome.field = coding.failedStep;
        m_outcome = outcome;
        emit ended(outcome);
        return false;
    }
    const ConfigurationRegisters registers = coding.registers;
    return m_exchange.Upload(
        [registers](int step) { return std::optional<uint16_t>(registers[size_t(step)]); });
}

ExchangeOutcome ModuleSession::RunDownload(const ModuleConfiguration& base)
{
    return Wait(Download(base));
}

ExchangeOutcome ModuleSession::RunUpload(const ModuleConfiguration& configuration)
{
    return Wait(Upload(configuration));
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
    return ConfigurationComparison::Of(coded.registers, module, project.outputMode, text);
}
