#include "app/modMain.h"

#include "program/AppPaths.h"
#include "program/ProgramSettings.h"
#include "program/StringTable.h"
#include "utility/DialogSeam.h"
#include "utility/Ini.h"
#include "utility/KsLog.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>

#include <cmath>
#include <optional>

namespace {

AppState state;

const QString SettingsSection = QStringLiteral("SETTINGS");
const QString LinkSection = QStringLiteral("LINK");
const QString FastRepliesKey = QStringLiteral("FastReplies");

} // namespace

AppState& App()
{
    return state;
}

void ResetAppState()
{
    state = AppState();
}

bool LoadSettings()
{
    const ProgramSettings settings = ProgramSettings::Read(AppPaths::SettingsFile());
    state.FastReplies = settings.fastReplies;
    state.Recent.Read(AppPaths::SettingsFile());
    state.LanguageIndex = settings.language;
    if (!settings.readable) {
        // The log does not exist yet: the message box is what reaches the user.
        DialogSeam::message(nullptr, QMessageBox::Warning, QStringLiteral(" Tarnix2"),
                            LocalText(61));
        return false;
    }
    SetComPort(settings.comPort);
    state.WorkDir = settings.workDir;
    return true;
}

PortTable::PortMap SettingsPortMap()
{
    return ProgramSettings::PortMap();
}

void SaveSettings()
{
    // One replacement of the file: a failure leaves the old settings whole. The
    // user's first settings file starts from the preset, so that its other
    // sections ([PORTS]) stay in force.
    Ini ini;
    ini.setFile(AppPaths::SettingsFile());
    ini.setSezione(LinkSection);
    // A file that never had fast replies on is left without the section.
    const bool linkKept = state.FastReplies || !ini.LeggiChiave(FastRepliesKey).isEmpty();
    QList<Ini::Key> keys{
        {SettingsSection, QStringLiteral("Language"), QString::number(state.LanguageIndex)},
        {SettingsSection, QStringLiteral("ComPort"), QString::number(GetComPort())},
        {SettingsSection, QStringLiteral("WorkDir"), state.WorkDir},
    };
    if (linkKept)
        keys.append({LinkSection, FastRepliesKey,
                     state.FastReplies ? QStringLiteral("1") : QStringLiteral("0")});
    keys.append(state.Recent.Keys());
    ini.setFile(AppPaths::UserSettingsFile());
    const bool saved = ini.WriteKeys(keys, AppPaths::SettingsFile());
    if (!saved)
        LogText(LocalText(62));
}

void SetComPort(int16_t port)
{
    state.ComPort = port;
}

int16_t GetComPort()
{
    return state.ComPort;
}

void SetCurrentProjectPath(const QString& path)
{
    state.CurrentProjectPath = path;
}

QString GetCurrentProjectPath()
{
    return state.CurrentProjectPath;
}

void SetProjectModified(bool flag)
{
    state.ProjectModified = flag;
}

bool IsProjectModified()
{
    return state.ProjectModified;
}

QString UntitledPath()
{
    QString path = state.WorkDir;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + LocalText(54);
}

QString LocalText(int id)
{
    QString text;
    StringTable::Lookup(id + StringTable::BlockSize * state.LanguageIndex, &text);
    return text;
}

QString BlockZeroText(int id)
{
    QString text;
    StringTable::Lookup(id, &text);
    return text;
}

bool HasLocalText(int id)
{
    QString text;
    return StringTable::Lookup(id + StringTable::BlockSize * state.LanguageIndex, &text);
}

void LogText(const QString& text)
{
    if (state.Log)
        state.Log->AddDataTesto(text);
    if (state.LogEcho)
        state.LogEcho(text);
}

namespace {

// The caption's text identifier when it reads as a whole number of 16 bits.
std::optional<int> captionId(const QString& caption)
{
    bool ok = false;
    const short id = caption.toShort(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// The caption's identifier is kept on the control, so that a later language
// takes its own text of it.
const char* const CaptionIdProperty = "captionId";

template <typename Get, typename Set> void localizeCaption(QObject* control, Get get, Set set)
{
    const QVariant kept = control->property(CaptionIdProperty);
    const auto id = kept.isValid() ? std::optional<int>(kept.toInt()) : captionId(get());
    if (id && HasLocalText(*id)) {
        control->setProperty(CaptionIdProperty, *id);
        set(LocalText(*id));
    }
}

} // namespace

void LocalizeForm(QWidget* window)
{
    localizeCaption(
        window, [&] { return window->windowTitle(); },
        [&](const QString& t) { window->setWindowTitle(t); });
    // A menu's own action carries the menu's caption: the menu is localized once.
    for (QObject* control : window->findChildren<QObject*>()) {
        if (auto* menu = qobject_cast<QMenu*>(control))
            localizeCaption(
                menu, [&] { return menu->title(); }, [&](const QString& t) { menu->setTitle(t); });
        else if (auto* action = qobject_cast<QAction*>(control); action && !action->menu())
            localizeCaption(
                action, [&] { return action->text(); },
                [&](const QString& t) { action->setText(t); });
        else if (auto* label = qobject_cast<QLabel*>(control))
            localizeCaption(
                label, [&] { return label->text(); }, [&](const QString& t) { label->setText(t); });
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            localizeCaption(
                button, [&] { return button->text(); },
                [&](const QString& t) { button->setText(t); });
        else if (auto* group = qobject_cast<QGroupBox*>(control))
            localizeCaption(
                group, [&] { return group->title(); },
                [&](const QString& t) { group->setTitle(t); });
    }
}
