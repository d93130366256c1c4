#pragma once

#include <QString>

#include <functional>

// The program's log file as the command line writes it: the same entries as the
// window's log (a date stamp, the text), appended one at a time; with --verbose
// each entry also goes to standard error. A log that cannot be written is said
// once on standard error and the command goes on.
class CliLog {
public:
    CliLog(const QString& file, bool echo);

    void Add(const QString& text);

private:
    QString m_file;
    bool m_echo;
    bool m_failed = false;
};
