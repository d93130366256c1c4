/*
 * Copies the built tarnix2-cli, the libraries named for it and the report's bmp and wmf pictures
 * from the build folder into a test folder, returning the first problem as text.
 */
#include "support/CliFolder.h"

#include <QDir>
#include <QFile>

namespace CliFolder {

QString Install(const QString& folder)
{
    const QDir bin(QStringLiteral(TARNIX2_BIN_DIR));
    const QDir target(folder);
    const QString program = QStringLiteral("tarnix2-cli");
    const QStringList files =
        bin.entryList({program, "libKestraUtility20.so*", "libKestraUtility20Smb.so",
                       "libtarnix2-network.so", "libtarnix2-cli-report.so", "*.bmp", "*.wmf"},
                      QDir::Files);
    // Checked before copying, so a build without the program gives a reason rather than a folder
    // missing it.
    if (!files.contains(program))
        return program + QStringLiteral(" is not built");
    for (const QString& name : files)
        if (!QFile::copy(bin.filePath(name), target.filePath(name)))
            return QStringLiteral("cannot copy ") + name;
    // The copied program takes the built program's permissions, so the copy can be started like
    // the original.
    QFile::setPermissions(target.filePath(program), QFile::permissions(bin.filePath(program)));
    return QString();
}

} // namespace CliFolder
