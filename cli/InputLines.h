#pragma once

#include "cli/InputBuffer.h"

#include <QObject>
#include <QString>

class QSocketNotifier;

// Lines of standard input, one at a time when asked for, read on the event
// loop so that the line to the module goes on meanwhile. Lines typed ahead (or
// a script's answers, all at once) wait their turn.
class InputLines : public QObject {
    Q_OBJECT
public:
    explicit InputLines(QObject* parent = nullptr);

    // line() with the next line, without its end, now or once it is typed;
    // ended() when the input has ended before it.
    void Next();

signals:
    void line(const QString& text);
    void ended();

private:
    void Read();
    // Hands out the line asked for, if there is one.
    bool Deliver();

    QSocketNotifier* m_notifier = nullptr;
    InputBuffer m_input;
    bool m_wanted = false;
};
