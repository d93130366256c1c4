#pragma once

#include "utility/DialogSeam.h"

#include <QList>
#include <QStringList>

#include <deque>
#include <functional>

class QDialog;

// Answers every message box and dialog of the library and the program while it
// lives, from a queue of scripted answers, and records what was asked.
// Unscripted: a message box gets OK (or Cancel, No), a file dialog is cancelled
// and a modal dialog is rejected.
class ScriptedDialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs();

    void answer(QMessageBox::StandardButton button);
    void answerPath(const QString& path);
    // The handler works the dialog (sets fields, clicks buttons) and returns its result.
    void answerDialog(std::function<int(QDialog*)> handler);

    const QList<DialogSeam::Request>& requests() const { return m_requests; }
    // Texts of the message boxes shown, in order.
    QStringList messages() const;
    void clear() { m_requests.clear(); }

private:
    DialogSeam::Answer respond(const DialogSeam::Request& request);

    QList<DialogSeam::Request> m_requests;
    std::deque<QMessageBox::StandardButton> m_buttons;
    std::deque<QString> m_paths;
    std::deque<std::function<int(QDialog*)>> m_dialogs;
};
