/*
 * Reads the program's settings from an INI file: fast replies, language, serial port and work
 * folder, marking the settings unreadable when the language or port is not a number. PortMap gives
 * a function that looks a port's entry up in the PORTS section of the settings file in use, on
 * each call.
 */
#include "program/ProgramSettings.h"

#include "program/AppPaths.h"
#include "program/StringTable.h"
#include "utility/Ini.h"

#include <QDir>
#include <QLocale>

#include <cmath>
#include <optional>

namespace {

// Decimal text to a signed 16-bit integer, a fraction rounded half to even;
// nothing when the text is not a number in that range.
std::optional<int16_t> toInt16(const QString& text)
{
    bool ok = false;
    // C notation first, then the system's, so a comma decimal reads where the system locale uses
    // one.
    double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        value = QLocale::system().toDouble(text.trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    // Half to even under the default rounding mode: 2.5 gives 2, 3.5 gives 4; the range is checked
    // after rounding.
    value = std::nearbyint(value);
    if (value < -32768.0 || value > 32767.0)
        return std::nullopt;
    return static_cast<int16_t>(value);
}

} // namespace

ProgramSettings ProgramSettings::Read(const QString& path)
{
    ProgramSettings settings;
    Ini ini;
    ini.setFile(path);
    ini.setSezione(QStringLiteral("LINK"));
    settings.fastReplies = ini.LeggiChiave(QStringLiteral("FastReplies")).trimmed() == "1";
    ini.setSezione(QStringLiteral("SETTINGS"));
    const auto language = toInt16(ini.LeggiChiave(QStringLiteral("Language"), QStringLiteral("1")));
    const auto port = language
                          ? toInt16(ini.LeggiChiave(QStringLiteral("ComPort"), QStringLiteral("2")))
                          : std::nullopt;
    // Only a hand-edited file holds another value: such a language does not exist.
    if (language)
        settings.language = (*language >= 0 && *language < StringTable::LanguageCount)
                                ? *language
                                : int16_t(1);
    // With either unreadable, port and work folder stay at their defaults.
    if (!language || !port) {
        settings.readable = false;
        return settings;
    }
    settings.comPort = *port;
    // The default 2 above cannot tell an absent key from a chosen one; this does.
    settings.comPortChosen = !ini.LeggiChiave(QStringLiteral("ComPort")).trimmed().isEmpty();
    settings.workDir = ini.LeggiChiave(QStringLiteral("WorkDir"), QDir::homePath());
    return settings;
}

PortTable::PortMap ProgramSettings::PortMap()
{
    // The file is read again on each call, so port 3 looks up COM3 as the file stands then.
    return [](int16_t port) {
        Ini settings;
        settings.setFile(AppPaths::SettingsFile());
        settings.setSezione(QStringLiteral("PORTS"));
        return settings.LeggiChiave(QStringLiteral("COM%1").arg(port));
    };
}
