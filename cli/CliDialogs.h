#pragma once

#include "utility/DialogSeam.h"

#include <QString>

// Answers the program's message boxes and dialogs while it lives, as a
// technician at the command line would: messages go to standard error, the DIP
// switch question (Yes/No) is answered Yes only when allowed, the report's
// confirmation and the question before an existing PDF file is replaced are
// answered OK, and the report's file dialog gets its PDF file.
class CliDialogs {
public:
    CliDialogs(bool answerYes, const QString& pdfFile);
    ~CliDialogs();
    CliDialogs(const CliDialogs&) = delete;
    CliDialogs& operator=(const CliDialogs&) = delete;

    // Messages shown so far (questions not counted).
    int messagesShown() const { return m_messages; }
    // A Yes/No question was answered No.
    bool declined() const { return m_declined; }

private:
    DialogSeam::Answer respond(const DialogSeam::Request& request);

    bool m_answerYes;
    QString m_pdfFile;
    int m_messages = 0;
    bool m_declined = false;
};
