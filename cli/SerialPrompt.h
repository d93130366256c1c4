#pragma once

#include "cli/InputBuffer.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <optional>

// Asks on the terminal for the next module's serial number or label and reads
// the line typed (a barcode scanner types it and presses Enter) from standard
// input. Stations of one batch ask in turn, each question whole.
class SerialPrompt {
public:
    // stop: a batch being stopped ends a question at once.
    explicit SerialPrompt(const std::atomic<bool>& stop);

    // The line typed, without its end; none at the end of the input or on a stop.
    std::optional<QString> Ask(const QString& question);

private:
    const std::atomic<bool>& m_stop;
    QMutex m_turn;
    InputBuffer m_input;
};
