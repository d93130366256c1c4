#pragma once

#include "exchange/ExchangeOutcome.h"
#include "model/ChoiceTables.h"
#include "model/ConfigurationCodec.h"
#include "model/ConfigurationComparison.h"
#include "model/ModuleConfiguration.h"

#include <QObject>

#include <optional>

class ModuleExchange;

// The module's configuration over the line, as values: a download reads the
// module into a ModuleConfiguration, an upload writes one, and a check sets what
// an upload of a configuration would write against what a module holds. The
// window and the command line both work through it; the texts they show for
// its outcomes are their own. Several sessions may share one line's exchange:
// each hears only of the jobs it asked for, and one asked for while the line is
// busy ends at once as Busy, with nothing sent.
class ModuleSession : public QObject {
    Q_OBJECT
public:
    explicit ModuleSession(ModuleExchange& exchange, QObject* parent = nullptr);

    ModuleExchange& Exchange() const { return m_exchange; }

    // Reads the module's configuration over base: what no register holds (the
    // description, the output mode) keeps base's value; ended() follows the job.
    // False when the job has already ended.
    bool Download(const ModuleConfiguration& base);
    // Writes the configuration, every register coded before the first is sent:
    // a value that does not code ends the job at once (FieldNotCoded, its step),
    // before the line is used. unreadField: the key of a field whose edited text
    // is no number, which does not code either (ConfigurationCodec::Encode).
    bool Upload(const ModuleConfiguration& configuration, const QString& unreadField = {});

    // The configuration of the last download, as far as it was read, and its
    // configuration registers as the module holds them.
    const ModuleConfiguration& Read() const { return m_read; }
    const ConfigurationRegisters& ReadRegisters() const { return m_registers; }

    // What an upload of the project would write, set against a module's
    // registers, in the editor's notation, each module value the editor cannot
    // hold marked beyondEditor; nothing when a project value does not code
    // (coding then says which).
    static std::optional<ConfigurationComparison>
    Compare(const ModuleConfiguration& project, const ConfigurationRegisters& module,
            const ChoiceTables::TextLookup& text, ConfigurationCodec::Coding* coding = nullptr);

signals:
    // Download: a block's values have been taken into Read(). A block whose
    // input type this program does not know is not, and ends the job.
    void blockTaken(int step);
    void ended(const ExchangeOutcome& outcome);

private:
    // True, with ended() raised as Busy, when the line holds another job.
    bool Refused(ExchangeOutcome::Job asked);

    ModuleExchange& m_exchange;
    ModuleConfiguration m_read;
    ConfigurationRegisters m_registers{};
    // A job of this session's runs on the line.
    bool m_asked = false;
};
