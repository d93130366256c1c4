/*
 * Folder picking goes through DialogSeam, so a responder set for tests answers in place of a real
 * dialog.
 */
#include "utility/BrowseFolder.h"

#include "utility/DialogSeam.h"
#include "utility/KsLibrary.h"

#include <QFileInfo>

KS_REGISTER_CLASS(BrowseFolder)

QString BrowseFolder::BrowseForFolder(QWidget* hWndOwner, const QString& sPrompt) const
{
    const QString folder = DialogSeam::existingFolder(hWndOwner, sPrompt, QString());
    // An empty answer means cancelled and stays empty; any other answer is made an absolute path.
    return folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath();
}

BrowseFolder& BrowseFolder::Default()
{
    static BrowseFolder instance;
    return instance;
}
