#include "cli/SerialPrompt.h"

#include "cli/Console.h"

#include <poll.h>
#include <unistd.h>

namespace {

// How often a question waiting for its line looks whether the batch is stopping.
constexpr int StopCheck = 100;

} // namespace

SerialPrompt::SerialPrompt(const std::atomic<bool>& stop) : m_stop(stop) {}

std::optional<QString> SerialPrompt::Ask(const QString& question)
{
    const QMutexLocker turn(&m_turn);
    Console::Err(question);
    while (!m_stop) {
        if (std::optional<QString> line = m_input.TakeLine())
            return line;
        if (m_input.Ended())
            return std::nullopt;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, StopCheck) > 0)
            m_input.ReadOnce();
    }
    return std::nullopt;
}
