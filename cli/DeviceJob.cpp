#include "cli/DeviceJob.h"

#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "editor/ctlR570_2.h"
#include "exchange/ModuleExchange.h"

DeviceJob::DeviceJob(ctlR570_2* editor, ModuleExchange* exchange, Command command, bool progress)
    : m_editor(editor), m_exchange(exchange), m_command(command)
{
    connect(exchange, &ModuleExchange::ended, this, [this](const ExchangeOutcome& outcome) {
        m_outcome = outcome;
        m_loop.exit();
    });
    if (progress)
        connect(exchange, &ModuleExchange::progress, this, &DeviceJob::ShowProgress);
}

int DeviceJob::Run()
{
    if (m_command == Command::Download)
        m_editor->Download();
    else
        m_editor->Upload();
    // A job that could not start has already ended.
    if (!m_outcome)
        m_loop.exec();
    Console::ErrEndLine();
    // The message names the field by its caption; a batch script needs the key
    // of the project file to mend.
    if (m_outcome->kind == ExchangeOutcome::Kind::FieldNotCoded && m_outcome->field >= 0)
        Console::Err(m_editor->UploadFieldOf(m_outcome->field).key);
    return ExitStatusOf(*m_outcome);
}

int DeviceJob::ExitStatusOf(const ExchangeOutcome& outcome)
{
    using Kind = ExchangeOutcome::Kind;
    switch (outcome.kind) {
    case Kind::Success:
    case Kind::Stopped: return ExitSuccess;
    case Kind::NoAnswer:
    case Kind::LineError:
    case Kind::PortFailed: return ExitNoAnswer;
    case Kind::Declined: return ExitDeclined;
    case Kind::RejectedReply: return ExitRejectedReply;
    // An upload's field: the project file is what cannot be sent. The manual
    // output value of test mode is the command line's own, checked before.
    case Kind::FieldNotCoded:
        return outcome.job == ExchangeOutcome::Job::Upload ? ExitFileError : ExitRejectedReply;
    }
    return ExitRejectedReply;
}

void DeviceJob::ShowProgress(int percent)
{
    if (percent <= 0)
        return;
    Console::ErrOverwrite(QStringLiteral("%1 %2%")
                              .arg(m_command == Command::Download ? QStringLiteral("Download")
                                                                  : QStringLiteral("Upload"))
                              .arg(percent, 3));
}
