#pragma once

#include "exchange/ExchangeOutcome.h"

#include <QEventLoop>
#include <QObject>
#include <QString>

#include <optional>

class ctlR570_2;
class ModuleExchange;

// A download or an upload started through the editor's own command, as the
// program's toolbar starts it, until the exchange reports its end; its outcome
// as an exit status.
class DeviceJob : public QObject {
    Q_OBJECT
public:
    enum class Command { Download, Upload };
    // progress: a percentage on standard error.
    DeviceJob(ctlR570_2* editor, ModuleExchange* exchange, Command command, bool progress);

    int Run();
    // The exit status of an exchange's outcome.
    static int ExitStatusOf(const ExchangeOutcome& outcome);

private:
    void ShowProgress(int percent);

    ctlR570_2* m_editor;
    ModuleExchange* m_exchange;
    Command m_command;
    std::optional<ExchangeOutcome> m_outcome;
    QEventLoop m_loop;
};
