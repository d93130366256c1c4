#pragma once

#include "utility/KsExport.h"

#include <QByteArray>
#include <QString>

// The one way the library and the program replace a file's content.
//
// The new content goes to a copy in the file's folder that takes the file's place
// only once it is complete and on disk, so a failure or a killed process leaves the
// old or the new content, never a mix. The copy is an unnamed file where the file
// system allows it; otherwise it is named ".<name>.saving-XXXXXX" and locked while
// it is written, and the next save of the same file removes such copies that nobody
// holds any more.
//
// The file keeps its identity: a new file gets the mode that open(2) would give it
// (0666 minus the umask), an existing one keeps its mode and, where the user may
// set them, its owner and group; a symbolic link is followed and stays in place.
// When the folder does not let a copy be created or put in place, an existing
// writable file is written in place instead.
namespace FileSave {

// False when the content could not be saved, errno then saying why. The file then
// holds its old content, unless the write in place itself failed (a full disk) and
// left it part-written.
KSUTILITY_EXPORT bool Replace(const QString& path, const QByteArray& content);

} // namespace FileSave
