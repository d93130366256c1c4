#include "app/ManualOpener.h"

#include "program/AppPaths.h"
#include "utility/DesktopSeam.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace {
constexpr const char* LanguageFolders[] = {"it", "en", "de", "fr"};

bool openFile(const QString& path)
{
    const QFileInfo file(path);
    return file.isFile() && DesktopSeam::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}
} // namespace

ManualOpener::ManualOpener(QString helpFile, QString startPage)
    : m_helpFile(std::move(helpFile)), m_startPage(std::move(startPage))
{
}

ManualOpener ManualOpener::ForLanguage(int languageIndex, const QString& helpFileName)
{
    const int index = languageIndex >= 0 && languageIndex < 4 ? languageIndex : 1;
    return ManualOpener(
        AppPaths::ProgramFile(helpFileName),
        AppPaths::ProgramFile(
            QStringLiteral("manual/%1/index.html").arg(QLatin1String(LanguageFolders[index]))));
}

ManualOpened ManualOpener::Open() const
{
    // Without a registered viewer the desktop would offer a program chooser or
    // nothing at all for a help file, so the pages go to the browser instead.
    const QString helpType =
        QMimeDatabase().mimeTypeForFile(m_helpFile, QMimeDatabase::MatchExtension).name();
    if (QFileInfo(m_helpFile).isFile() && DesktopSeam::hasViewer(helpType) && openFile(m_helpFile))
        return ManualOpened::HelpFile;
    if (openFile(m_startPage))
        return ManualOpened::StartPage;
    return ManualOpened::Nothing;
}
