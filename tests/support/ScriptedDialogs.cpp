/*
 * Stands in for every dialog the code under test opens, by installing itself as the DialogSeam
 * responder for its lifetime. Each request is recorded and then answered from the queue for its
 * kind, oldest answer first. Message boxes, file and folder dialogs, and modal dialogs each have
 * their own queue, so an answer of one kind is never used for another.
 */
#include "support/ScriptedDialogs.h"

#include <QDialog>

ScriptedDialogs::ScriptedDialogs()
{
    DialogSeam::setResponder([this](const DialogSeam::Request& r) { return respond(r); });
}

ScriptedDialogs::~ScriptedDialogs()
{
    DialogSeam::setResponder({});
}

void ScriptedDialogs::answer(QMessageBox::StandardButton button)
{
    m_buttons.push_back(button);
}

void ScriptedDialogs::answerPath(const QString& path)
{
    m_paths.push_back(path);
}

void ScriptedDialogs::answerDialog(std::function<int(QDialog*)> handler)
{
    m_dialogs.push_back(std::move(handler));
}

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const auto& r : m_requests)
        if (r.kind == DialogSeam::Kind::Message)
            texts << r.text;
    return texts;
}

DialogSeam::Answer ScriptedDialogs::respond(const DialogSeam::Request& request)
{
    // Recorded before it is answered, so requests() lists unscripted requests too; clear empties
    // only this record, not the answer queues.
    m_requests << request;
    DialogSeam::Answer answer;
    switch (request.kind) {
    case DialogSeam::Kind::Message:
        if (!m_buttons.empty()) {
            answer.button = m_buttons.front();
            m_buttons.pop_front();
        } else {
            // With no scripted button, the answer is the first of Ok, Cancel and No that the box
            // offers; for example, a Yes/No box gets No.
            for (auto b : {QMessageBox::Ok, QMessageBox::Cancel, QMessageBox::No})
                if (request.buttons.testFlag(b)) {
                    answer.button = b;
                    break;
                }
        }
        break;
    case DialogSeam::Kind::OpenFile:
    case DialogSeam::Kind::SaveFile:
    case DialogSeam::Kind::Folder:
        if (!m_paths.empty()) {
            answer.path = m_paths.front();
            m_paths.pop_front();
        }
        break;
    case DialogSeam::Kind::Dialog:
        answer.result = QDialog::Rejected;
        if (!m_dialogs.empty()) {
            // The handler is taken off the queue before it runs, so a dialog the handler opens in
            // turn gets the next handler.
            auto handler = std::move(m_dialogs.front());
            m_dialogs.pop_front();
            answer.result = handler(request.dialog);
        }
        break;
    }
    return answer;
}
