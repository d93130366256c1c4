#pragma once

#include "exchange/ExchangeOutcome.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the program says when a download, an upload or test mode has failed: the
// log's entries and the message shown (in a box, or on standard error), in the
// user's language. The window and the command line say the same.
struct OutcomeMessage {
    QStringList log;
    QString message; // empty: nothing to show
    // An upload's value that cannot be sent: its project-file key, else empty.
    QString key;
    // The module may still drive its output with the manual value.
    bool outputForced = false;
    // A failure the technician must act on (shown as an error), rather than the
    // line's own report.
    bool critical = false;

    using TextLookup = std::function<QString(int id)>;
    // fieldKey: the project-file key of the upload step that did not code (the
    // outcome's field), as its caller knows it.
    static OutcomeMessage Of(const ExchangeOutcome& outcome, const TextLookup& text,
                             const QString& fieldKey = {});

    // The caption of a field as the editor shows it, without its colon.
    static QString Caption(const QString& key, const TextLookup& text);
};
