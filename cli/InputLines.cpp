/*
 * Hands out standard input one line per Next() call, reading only while a line is wanted. The
 * notifier is on only while no whole line is buffered and input has not ended. It is switched off
 * as soon as a line or the end is delivered.
 */
#include "cli/InputLines.h"

#include <QSocketNotifier>

#include <unistd.h>

InputLines::InputLines(QObject* parent)
    : QObject(parent), m_notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    m_notifier->setEnabled(false);
    connect(m_notifier, &QSocketNotifier::activated, this, &InputLines::Read);
}

void InputLines::Next()
{
    m_wanted = true;
    if (!Deliver())
        m_notifier->setEnabled(!m_input.Ended());
}

void InputLines::Read()
{
    m_input.ReadOnce();
    if (m_input.Ended())
        m_notifier->setEnabled(false);
    Deliver();
}

bool InputLines::Deliver()
{
    if (!m_wanted)
        return true;
    const std::optional<QString> text = m_input.TakeLine();
    if (!text) {
        if (!m_input.Ended())
            return false;
        m_wanted = false;
        emit ended();
        return true;
    }
    m_wanted = false;
    m_notifier->setEnabled(false);
    emit line(*text);
    return true;
}
