/*
 * Runs download and upload jobs on an exchange that other sessions may share, and passes on only
 * the signals of jobs this session started. Refused sets m_asked only when the line is free. The
 * blockRead handler folds each downloaded block into m_read and m_registers. The ended handler
 * clears m_asked and passes on the outcome of a Download or Upload. Compare is static and uses no
 * line: it encodes a project and sets the result against registers already read.
 */
#include "exchange/ModuleSession.h"

#include "exchange/ModuleExchange.h"
#include "model/HeldValues.h"

ModuleSession::ModuleSession(ModuleExchange& exchange, QObject* parent)
    : QObject(parent), m_exchange(exchange)
{
    connect(&exchange, &ModuleExchange::blockRead, this, [this](int step, const QByteArray& reply) {
        // Another session's download over the same line is not this one's.
        if (!m_asked || m_exchange.Running() != ExchangeOutcome::Job::Download)
            return;
        // Both the configuration values and the raw registers take each block, so Read() and
        // ReadRegisters() advance step by step together.
        ConfigurationCodec::TakeBlock(m_read, step, reply);
        ConfigurationCodec::TakeRegisters(m_registers, step, reply);
        // A block of an unknown input type is still stored, but no blockTaken is raised for it.
        if (!ModuleExchange::UnknownInputType(step, reply))
            emit blockTaken(step);
    });
    connect(&exchange, &ModuleExchange::ended, this, [this](const ExchangeOutcome& outcome) {
        // An ended() of any other job, such as a probe, passes by without clearing m_asked.
        if (!m_asked || (outcome.job != ExchangeOutcome::Job::Download &&
                         outcome.job != ExchangeOutcome::Job::Upload))
            return;
        // Cleared before the signal goes out. A slot that starts a new job sets m_asked again, and
        // clearing it afterwards would lose that.
        m_asked = false;
        emit ended(outcome);
    });
}

bool ModuleSession::Refused(ExchangeOutcome::Job asked)
{
    // The flag is set only on a free line, so a refused job never makes this session listen to
    // another's job.
    if (m_exchange.Running() == ExchangeOutcome::Job::None) {
        m_asked = true;
        return false;
    }
    // What this session read or wrote last stays as it was.
    emit ended(ExchangeOutcome(asked, ExchangeOutcome::Kind::Busy));
    return true;
}

bool ModuleSession::Download(const ModuleConfiguration& base)
{
    if (Refused(ExchangeOutcome::Job::Download))
        return false;
    // The read starts from base, so fields that no register holds keep base's values; registers
    // not yet read stay zero.
    m_read = base;
    m_registers = {};
    return m_exchange.Download();
}

bool ModuleSession::Upload(const ModuleConfiguration& configuration, const QString& unreadField)
{
    if (Refused(ExchangeOutcome::Job::Upload))
        return false;
    // The whole configuration is coded once, before anything is sent.
    const ConfigurationCodec::Coding coding =
        ConfigurationCodec::Encode(configuration, unreadField);
    // The exchange ends the job at the step that does not code, as it ends any
    // failed job, before anything is sent.
    return m_exchange.Upload([coding](int step) {
        // The lambda holds its own copy of coding, so it stays valid after Upload returns while
        // the exchange asks for one step after another.
        return step == coding.failedStep ? std::nullopt
                                         : std::optional<uint16_t>(coding.registers[size_t(step)]);
    });
}

std::optional<ConfigurationComparison> ModuleSession::Compare(const ModuleConfiguration& project,
                                                              const ConfigurationRegisters& module,
                                                              const ChoiceTables::TextLookup& text,
                                                              ConfigurationCodec::Coding* coding)
{
    // No unreadField is passed here, so only values that cannot be coded stop the comparison.
    const ConfigurationCodec::Coding coded = ConfigurationCodec::Encode(project);
    if (coding)
        *coding = coded;
    // An incomplete coding gives no comparison, but the caller's coding has already been filled in
    // to say which step failed.
    if (!coded.Complete())
        return std::nullopt;
    ConfigurationComparison comparison =
        ConfigurationComparison::Of(coded.registers, module, project.outputMode, text);
    // A difference is marked beyondEditor when its key is among the held-value changes for the
    // same project and registers.
    QStringList beyond;
    for (const HeldValues::Change& change : HeldValues::Of(project, module, text))
        beyond << change.key;
    for (ConfigurationComparison::Difference& difference : comparison.differences)
        difference.beyondEditor = beyond.contains(difference.key);
    return comparison;
}
