#pragma once

#include "link/LinkFault.h"
#include "link/SerialPortList.h"

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// Asks several ports at once whether a module answers at address 1 at 9600 8N1:
// one probe job on each port's own line, a read of the firmware register with a
// short wait for the answer.
// Quiet: nothing is logged. A network port is connected to before the asking
// starts (up to NetworkLine::ConnectTimeout each).
class PortProbe : public QObject {
    Q_OBJECT
public:
    // The wait for an answer: a module answers a one-register read in a few
    // milliseconds at 9600 baud.
    static constexpr int32_t AnswerTimeout = 500;

    struct Result {
        enum class Answer { Module, NoAnswer, BadReply, NotOpened };
        SerialPortEntry entry;
        Answer answer = Answer::NoAnswer;
        // Register 0 of a module that answered.
        std::optional<uint16_t> firmware;
        // NotOpened, NoAnswer: why, with the port named as the entry names it.
        LinkFault fault;
    };

    explicit PortProbe(QObject* parent = nullptr);
    ~PortProbe() override;

    // Starts asking every port; finished() comes once all have answered or not.
    void Start(const QList<SerialPortEntry>& entries);
    bool Running() const { return m_pending > 0; }
    const QList<Result>& Results() const { return m_results; }

signals:
    void finished();

private:
    struct Line;
    void Done(int index, Result::Answer answer, const LinkFault& fault = {});

    std::vector<std::unique_ptr<Line>> m_lines;
    QList<Result> m_results;
    int m_pending = 0;
};
