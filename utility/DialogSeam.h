#pragma once

#include "utility/KsExport.h"

#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Every message box, file dialog and modal dialog of the library and the program
// goes through here, so that tests can answer them without a person.
class KSUTILITY_EXPORT DialogSeam {
public:
    enum class Kind { Message, OpenFile, SaveFile, Folder, Dialog };

    struct Request {
        Kind kind = Kind::Message;
        QWidget* parent = nullptr;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QString directory;         // file and folder dialogs: initial folder or file
        QString filter;            // file dialogs: the toolkit's filter text
        QDialog* dialog = nullptr; // Kind::Dialog: the dialog about to be run
    };

    struct Answer {
        QMessageBox::StandardButton button = QMessageBox::NoButton; // Message
        QString path;   // OpenFile, SaveFile, Folder: "" means cancelled
        int result = 0; // Dialog: QDialog::Accepted or Rejected
    };

    using Responder = std::function<Answer(const Request&)>;

    // With a responder set, nothing is shown: the responder answers instead.
    static void setResponder(Responder responder);
    static bool hasResponder();

    static QMessageBox::StandardButton
    message(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QString openFileName(QWidget* parent, const QString& title, const QString& directory,
                                const QString& filter);
    static QString saveFileName(QWidget* parent, const QString& title, const QString& directory,
                                const QString& filter);
    static QString existingFolder(QWidget* parent, const QString& title, const QString& directory);
    // Runs a modal dialog; a responder may work the dialog's widgets, then answers
    // with the dialog's result (accept or reject is applied for it).
    static int exec(QDialog* dialog);
};
