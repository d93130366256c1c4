#include "app/UserSettings.h"

#include "app/EventLog.h"
#include "app/ProgramTexts.h"
#include "program/AppPaths.h"
#include "program/ProgramSettings.h"
#include "utility/DialogSeam.h"
#include "utility/Ini.h"

namespace {

const QString SettingsSection = QStringLiteral("SETTINGS");
const QString LinkSection = QStringLiteral("LINK");
const QString FastRepliesKey = QStringLiteral("FastReplies");

} // namespace

bool UserSettings::LoadSettings()
{
    const ProgramSettings settings = ProgramSettings::Read(AppPaths::SettingsFile());
    m_fastReplies = settings.fastReplies;
    m_recent.Read(AppPaths::SettingsFile());
    m_texts.SetLanguageIndex(settings.language);
    if (!settings.readable) {
        // The log does not exist yet: the message box is what reaches the user.
        DialogSeam::message(nullptr, QMessageBox::Warning, QStringLiteral(" Tarnix2"),
                            m_texts.LocalText(61));
        return false;
    }
    m_comPort = settings.comPort;
    m_comPortChosen = settings.comPortChosen;
    m_workDir = settings.workDir;
    return true;
}

void UserSettings::SaveSettings() const
{
    // One replacement of the file: a failure leaves the old settings whole. The
    // user's first settings file starts from the preset, so that its other
    // sections ([PORTS]) stay in force.
    Ini ini;
    ini.setFile(AppPaths::SettingsFile());
    ini.setSezione(LinkSection);
    // A file that never had fast replies on is left without the section.
    const bool linkKept = m_fastReplies || !ini.LeggiChiave(FastRepliesKey).isEmpty();
    QList<Ini::Key> keys{
        {SettingsSection, QStringLiteral("Language"), QString::number(m_texts.LanguageIndex())},
        {SettingsSection, QStringLiteral("ComPort"), QString::number(m_comPort)},
        {SettingsSection, QStringLiteral("WorkDir"), m_workDir},
    };
    if (linkKept)
        keys.append({LinkSection, FastRepliesKey,
                     m_fastReplies ? QStringLiteral("1") : QStringLiteral("0")});
    keys.append(m_recent.Keys());
    ini.setFile(AppPaths::UserSettingsFile());
    if (!ini.WriteKeys(keys, AppPaths::SettingsFile()))
        m_log.LogText(m_texts.LocalText(62));
}

QString UserSettings::UntitledPath() const
{
    QString path = m_workDir;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + m_texts.LocalText(54);
}
