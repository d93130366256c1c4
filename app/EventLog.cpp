/*
 * Owns the library log between Open and Close. Every other call is skipped while no log is open,
 * and a second Open replaces the log already held.
 */
#include "app/EventLog.h"

#include "program/AppPaths.h"
#include "utility/KsLog.h"

EventLog::EventLog() = default;

EventLog::~EventLog() = default;

void EventLog::Open(const QString& title)
{
    m_log = std::make_unique<KsLog>();
    m_log->setTitolo(title);
    int16_t entries = 1000;
    m_log->InitDataTesto(AppPaths::LogFile(), true, entries, true, nullptr);
}

void EventLog::Close()
{
    m_log.reset();
}

void EventLog::LogText(const QString& text)
{
    if (m_log)
        m_log->AddDataTesto(text);
}

void EventLog::SetTitle(const QString& title)
{
    if (m_log)
        m_log->setTitolo(title);
}

void EventLog::Show()
{
    if (m_log)
        m_log->Mostra();
}
