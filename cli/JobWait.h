#pragma once

#include "exchange/ExchangeOutcome.h"

#include <QEventLoop>
#include <QObject>

#include <functional>
#include <optional>

// How the command line waits for the line: it starts a job, then runs an event
// loop of its own until the job's end is signalled, at once when the start
// already ended it. The line and its jobs never wait; only a command does.
namespace JobWait {

template <typename Sender, typename... Args>
void Until(Sender* sender, void (Sender::*signal)(Args...), const std::function<void()>& start)
{
    bool raised = false;
    QEventLoop loop;
    const QMetaObject::Connection seen = QObject::connect(sender, signal, &loop, [&] {
        raised = true;
        loop.quit();
    });
    start();
    if (!raised)
        loop.exec();
    QObject::disconnect(seen);
}

// The outcome the sender's ended signal carries for the job start begins.
template <typename Sender>
ExchangeOutcome Outcome(Sender* sender, void (Sender::*ended)(const ExchangeOutcome&),
                        const std::function<void()>& start)
{
    std::optional<ExchangeOutcome> outcome;
    const QMetaObject::Connection taken =
        QObject::connect(sender, ended, sender, [&](const ExchangeOutcome& end) { outcome = end; });
    Until(sender, ended, start);
    QObject::disconnect(taken);
    return *outcome;
}

} // namespace JobWait
