/*
 * Collects raw bytes from standard input and cuts them into trimmed UTF-8 lines at each newline.
 */
#include "cli/InputBuffer.h"

#include <unistd.h>

void InputBuffer::ReadOnce()
{
    char bytes[256];
    const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count > 0) {
        m_read.append(bytes, count);
        return;
    }
    // A read of zero or an error both end the input.
    m_ended = true;
    // A trailing line made only of white space is dropped.
    if (!m_read.trimmed().isEmpty())
        m_read.append('\n');
}

std::optional<QString> InputBuffer::TakeLine()
{
    const qsizetype end = m_read.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    const QByteArray line = m_read.left(end);
    m_read.remove(0, end + 1);
    return QString::fromUtf8(line).trimmed();
}
