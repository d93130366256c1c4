#pragma once

#include <QString>

#include <memory>

class KsLog;

// The program's event log: its file and the library's log window, open from the
// main window's load to its close. Entries made while it is closed go nowhere.
class EventLog {
public:
    EventLog();
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Opens the program's log file, its window titled so.
    void Open(const QString& title);
    void Close();
    // Adds an entry, when the log is open.
    void LogText(const QString& text);
    void SetTitle(const QString& title);
    // Shows the log window.
    void Show();
    // None while the log is closed.
    KsLog* Log() const { return m_log.get(); }

private:
    std::unique_ptr<KsLog> m_log;
};
