/*
 * Routes each message box, file dialog and modal dialog to the responder given to setResponder, or
 * else to the real toolkit dialog. The responder lives in one function-local static shared by all
 * members. File and folder requests go through askPath, which fills a Request and reads back only
 * the Answer's path. Loading this file also installs, during static initialisation, the box shower
 * for library messages and QDesktopServices as the fallback opener.
 */
#include "utility/DialogSeam.h"

#include "utility/DesktopSeam.h"
#include "utility/LibraryMessage.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>

#include <cstdio>

namespace {
DialogSeam::Responder& responder()
{
    static DialogSeam::Responder current;
    return current;
}

// Where the forms are loaded, the library's own messages are boxes like any other.
const bool libraryMessagesInBoxes = [] {
    LibraryMessage::SetShower(
        [](QObject* parent, LibraryMessage::Icon icon, const QString& title, const QString& text) {
        // The library's icon value is cast straight to QMessageBox::Icon, so this relies on the
        // two enumerations sharing their values.
        DialogSeam::message(qobject_cast<QWidget*>(parent), static_cast<QMessageBox::Icon>(icon),
                            title, text);
    });
    return true;
}();

// And the toolkit's opener, which needs the GUI application a window program has.
const bool toolkitOpenerInstalled =
    (DesktopSeam::setToolkitOpener(&QDesktopServices::openUrl), true);

} // namespace

void DialogSeam::setResponder(Responder r)
{
    responder() = std::move(r);
}

bool DialogSeam::hasResponder()
{
    return bool(responder());
}

QMessageBox::StandardButton DialogSeam::message(QWidget* parent, QMessageBox::Icon icon,
                                                const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::StandardButton defaultButton)
{
    if (responder()) {
        Request request;
        request.kind = Kind::Message;
        request.parent = parent;
        request.icon = icon;
        request.title = title;
        request.text = text;
        request.buttons = buttons;
        request.defaultButton = defaultButton;
        // Only the answer's button is read; a responder that leaves it unset answers NoButton.
        return responder()(request).button;
    }
    // A program without widgets (a command line) has no one to show a box to: the
    // message goes to standard error, and a question is not answered.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        // Cancel wins over No, and Ok is given only when neither is offered; for example, Yes|No
        // gives No.
        return (buttons & QMessageBox::Cancel) ? QMessageBox::Cancel
               : (buttons & QMessageBox::No)   ? QMessageBox::No
                                               : QMessageBox::Ok;
    }
    QMessageBox box(icon, title, text, buttons, parent);
    // With NoButton the box chooses its own default.
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

static QString askPath(DialogSeam::Kind kind, QWidget* parent, const QString& title,
                       const QString& directory, const QString& filter,
                       const std::function<QString()>& show)
{
    if (responder()) {
        DialogSeam::Request request;
        request.kind = kind;
        request.parent = parent;
        request.title = title;
        request.directory = directory;
        request.filter = filter;
        // With a responder set, the show callback is never run.
        return responder()(request).path;
    }
    return show();
}

QString DialogSeam::openFileName(QWidget* parent, const QString& title, const QString& directory,
                                 const QString& filter)
{
    return askPath(Kind::OpenFile, parent, title, directory, filter,
                   [&] { return QFileDialog::getOpenFileName(parent, title, directory, filter); });
}

QString DialogSeam::saveFileName(QWidget* parent, const QString& title, const QString& directory,
                                 const QString& filter)
{
    // The program asks its own overwrite question, so the toolkit's is turned off.
    return askPath(Kind::SaveFile, parent, title, directory, filter, [&] {
        return QFileDialog::getSaveFileName(parent, title, directory, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    });
}

QString DialogSeam::existingFolder(QWidget* parent, const QString& title, const QString& directory)
{
    return askPath(Kind::Folder, parent, title, directory, QString(),
                   [&] { return QFileDialog::getExistingDirectory(parent, title, directory); });
}

int DialogSeam::exec(QDialog* dialog)
{
    if (responder()) {
        Request request;
        request.kind = Kind::Dialog;
        // The dialog itself is passed, so the responder can work its widgets before it answers.
        request.parent = dialog->parentWidget();
        request.title = dialog->windowTitle();
        request.dialog = dialog;
        const int result = responder()(request).result;
        // done is called only when the result differs, so a dialog the responder already accepted
        // or rejected is not finished a second time.
        if (dialog->result() != result)
            dialog->done(result);
        return result;
    }
    return dialog->exec();
}
