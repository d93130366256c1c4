#pragma once

#include "exchange/ExchangeOutcome.h"
#include "exchange/LoopCheck.h"
#include "model/CertificateFacts.h"

#include <QEventLoop>
#include <QObject>

#include <memory>
#include <optional>

class CliContext;
class InputLines;

// loopcheck: the module's configuration read for its output scale, the
// technician asked before the output is forced (unless --yes), then the loop
// check run on the line to its end, one line (or JSON object) a step as each
// ends. Ctrl-C, SIGTERM, SIGHUP and the end of the answers cancel it; the job
// gives the output and the relay back to the module whatever ends it.
class LoopCheckCommand : public QObject {
    Q_OBJECT
public:
    explicit LoopCheckCommand(CliContext& context);
    ~LoopCheckCommand() override;

    // Its exit status.
    int Run();

private:
    // The answer to the question before the output is forced.
    bool GoOn();
    void Ask(int step);
    void Answered(const QString& text);
    void Checked(const LoopCheck::Result& result);
    QString Value(double value) const;
    // The certificate of the check, from what its lines said.
    CertificateFacts Certificate() const;

    CliContext& m_context;
    QString m_operator;
    InputLines* m_input;
    std::unique_ptr<LoopCheck> m_check;
    TestScale m_scale;
    QList<LoopPoints::Point> m_points;
    // The differences between module and project before the check.
    QStringList m_asFound;
    int m_asking = -1;
    std::optional<ExchangeOutcome> m_outcome;
    QEventLoop m_loop;
};
