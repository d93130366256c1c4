#pragma once

#include "cli/CliLog.h"
#include "cli/CliOptions.h"
#include "exchange/ExchangeOutcome.h"
#include "model/ConfigurationCodec.h"
#include "model/ConfigurationComparison.h"
#include "model/ModuleConfiguration.h"
#include "program/ProgramSettings.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CommControl;
class ModuleExchange;
class ModuleLine;
class ModuleSession;

// What the commands of the command line work with, made once from the options:
// the program's settings, the texts of the language, the log, the serial-port
// control on the port given, the exchange and its session. And what the device
// commands share: reading the module, opening the project over what it holds,
// writing it, setting the two side by side, and saying how a job ended.
class CliContext : public QObject {
    Q_OBJECT
public:
    explicit CliContext(const CliOptions& options);
    ~CliContext() override;

    const CliOptions& Options() const { return m_options; }
    QString Text(int id) const;
    void Log(const QString& text) { m_log.Add(text); }
    CommControl& Control() const { return *m_control; }
    ModuleExchange& Exchange() const;
    ModuleSession& Session() const { return *m_session; }

    // Reads the module's configuration over a new one; its exit status, a
    // failure said on standard error and in the log. progress: a percentage on
    // standard error while it runs (on a terminal).
    int ReadModule(bool progress);
    // The same before an upload: a module whose input type this program does not
    // know is said so, read as far as it goes, and taken as read (success) so
    // that the project is written over it.
    int ReadModuleToWrite();
    // The configuration the last download read, as the editor holds it; each
    // module value that it cannot hold as read is said (log, standard error).
    ModuleConfiguration HeldRead();
    // The project file opened over base, as the window's Open opens it; none
    // when it is refused (said on standard error and in the log).
    std::optional<ModuleConfiguration> OpenProject(const ModuleConfiguration& base);
    // Another project file, opened the same way.
    std::optional<ModuleConfiguration> OpenProject(const ModuleConfiguration& base,
                                                   const QString& path);
    // Writes the configuration; its exit status, a failure said (a value that
    // cannot be sent by its caption, and its project key last).
    int Upload(const ModuleConfiguration& configuration, bool progress);
    // Whether every value of the configuration codes; when one does not, said
    // as an upload says it.
    bool Codes(const ModuleConfiguration& configuration);
    // Writes the configuration, then reads the module back and sets it against
    // what was written: the one upload-and-check of upload --verify and batch.
    // Its exit status, a failure said; on success readBack holds the comparison.
    int UploadAndReadBack(const ModuleConfiguration& configuration, bool progress,
                          std::optional<ConfigurationComparison>& readBack);
    // What an upload of the project would write set against the module's
    // registers; none when a value does not code (said as an upload says it).
    std::optional<ConfigurationComparison> Compare(const ModuleConfiguration& project,
                                                   const ConfigurationRegisters& module);

    // Says how a job ended (standard error and log), as the window says it; its
    // exit status.
    int Said(const ExchangeOutcome& outcome, const ModuleConfiguration& coded = {});
    // The exit status of an outcome.
    static int ExitStatusOf(const ExchangeOutcome& outcome);

private:
    // Starts a job of the session and waits for its end.
    ExchangeOutcome SessionJob(const std::function<void()>& start);
    int Job(const ExchangeOutcome& outcome, const ModuleConfiguration& coded);
    void ShowProgress(const QString& job, int percent);

    CliOptions m_options;
    ProgramSettings m_settings;
    int m_language;
    CliLog m_log;
    std::unique_ptr<CommControl> m_control;
    // The one line to the module's port, which every job of the command asks.
    std::unique_ptr<ModuleLine> m_line;
    std::unique_ptr<ModuleSession> m_session;
};
