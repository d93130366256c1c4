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
        if (std::optional<QString> line = TakeLine())
            return line;
        if (m_ended)
            return std::nullopt;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (::poll(&input, 1, StopCheck) <= 0)
            continue;
        char bytes[256];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count > 0) {
            m_read.append(bytes, count);
        } else {
            // The end of the input: a last line without its end still counts.
            m_ended = true;
            if (!m_read.trimmed().isEmpty())
                m_read.append('\n');
        }
    }
    return std::nullopt;
}

std::optional<QString> SerialPrompt::TakeLine()
{
    const qsizetype end = m_read.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    const QByteArray line = m_read.left(end);
    m_read.remove(0, end + 1);
    return QString::fromUtf8(line).trimmed();
}
