#include "cli/CliDialogs.h"

#include "cli/Console.h"

#include <QDialog>

namespace {

QString plain(QString text)
{
    // A bare carriage return would send a terminal back over the line's start.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

CliDialogs::CliDialogs(bool answerYes, const QString& pdfFile)
    : m_answerYes(answerYes), m_pdfFile(pdfFile)
{
    DialogSeam::setResponder(
        [this](const DialogSeam::Request& request) { return respond(request); });
}

CliDialogs::~CliDialogs()
{
    DialogSeam::setResponder({});
}

DialogSeam::Answer CliDialogs::respond(const DialogSeam::Request& request)
{
    DialogSeam::Answer answer;
    switch (request.kind) {
    case DialogSeam::Kind::Message:
        if (request.buttons & QMessageBox::Yes) {
            answer.button = m_answerYes ? QMessageBox::Yes : QMessageBox::No;
            m_declined = !m_answerYes;
            Console::Err(plain(request.text) + (m_answerYes ? QStringLiteral(" -> Yes (--yes)")
                                                            : QStringLiteral(" -> No")));
        } else if (request.buttons & QMessageBox::Cancel) {
            // The confirmation before the report and the question before its PDF file
            // is replaced: the command and its --pdf asked for both.
            answer.button = QMessageBox::Ok;
        } else {
            ++m_messages;
            Console::Err(plain(request.text));
            answer.button = QMessageBox::Ok;
        }
        break;
    case DialogSeam::Kind::SaveFile: answer.path = m_pdfFile; break;
    case DialogSeam::Kind::OpenFile:
    case DialogSeam::Kind::Folder: break;
    case DialogSeam::Kind::Dialog: answer.result = QDialog::Rejected; break;
    }
    return answer;
}
