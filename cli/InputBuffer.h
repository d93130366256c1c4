#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What has been read of standard input, handed out a line at a time.
class InputBuffer {
public:
    // One read of what standard input holds now (it may wait for it); at its
    // end, a last line without its end still counts.
    void ReadOnce();
    // A whole line, without its end and trimmed, if one has been read.
    std::optional<QString> TakeLine();
    bool Ended() const { return m_ended; }

private:
    QByteArray m_read;
    bool m_ended = false;
};
