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
    // An upload failed after its first write: the message and the log say that
    // the module may hold part of the new configuration.
    bool partlyWritten = false;
    // A failure (shown as an error, the same for every job and cause), rather
    // than a job that did not start because the line is taken.
    bool critical = false;

    using TextLookup = std::function<QString(int id)>;
    // fieldKey: the project-file key of the upload step that did not code (the
    // outcome's field), as its caller knows it.
    static OutcomeMessage Of(const ExchangeOutcome& outcome, const TextLookup& text,
                             const QString& fieldKey = {});

    // The caption of a field as the editor shows it, without its colon.
    static QString Caption(const QString& key, const TextLookup& text);
    // A module's value that the editor cannot hold, which a download replaced:
    // the field by its caption, the module's value, the value held instead.
    static QString NotHeld(const QString& key, const QString& module, const QString& held,
                           const TextLookup& text);
    // A comparison's line of such a field, marked as outside the editor's limits.
    static QString OutsideLimits(const QString& line, const TextLookup& text);

private:
    // What the outcome's kind alone says.
    static OutcomeMessage Failure(const ExchangeOutcome& outcome, const TextLookup& text,
                                  const QString& fieldKey);
};
