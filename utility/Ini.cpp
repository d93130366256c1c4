/*
 * Every call works on the file itself. A read loads all its bytes and lets IniProfile find the
 * value. A write checks each key with IniProfile::canWrite, applies the keys in turn to the
 * current bytes and hands the result to FileSave::Replace. The typed readers pass their default in
 * as text, so it and a stored value are parsed alike, and text that does not parse gives the
 * default. A date and time is kept as six keys, baseKey followed by Year through Second; an
 * unusable part makes the read return the current time to the second.
 */
#include "utility/Ini.h"

#include "utility/FileSave.h"
#include "utility/IniNumber.h"
#include "utility/IniProfile.h"
#include "utility/KsLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>
#include <limits>
#include <optional>

KS_REGISTER_CLASS(Ini)

namespace {

using IniNumber::toNumber;
using IniNumber::toWhole;

// The file's bytes; nothing when it is missing or cannot be read.
std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return content;
}

std::optional<bool> toBool(const QString& text)
{
    // Words come first, in any case; then any number, non-zero being true, so the "1" and "0" that
    // ScriviChiaveBool writes read back.
    if (text.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    if (const std::optional<double> number = toNumber(text))
        return *number != 0;
    return std::nullopt;
}

QDateTime nowToTheSecond()
{
    QDateTime now = QDateTime::currentDateTime();
    return now.addMSecs(-now.time().msec());
}

bool inDateRange(const QDate& date)
{
    return date.isValid() && date.year() >= 100 && date.year() <= 9999;
}

// The calendar date of year, month and day, a month or day outside its range rolling
// over into the neighbouring months or years; a year below 100 lies in 1930-2029.
std::optional<QDate> calendarDate(int year, int month, int day)
{
    if (year < 0)
        return std::nullopt;
    // Two-digit years pivot at 30: 29 becomes 2029, 30 becomes 1930.
    if (year < 100)
        year += year < 30 ? 2000 : 1900;
    // Counting months from year zero rolls the month over: year 2024, month 14 gives 24301 months,
    // that is February 2025; month 0 gives December 2023.
    const int months = year * 12 + month - 1;
    if (months < 0)
        return std::nullopt;
    const QDate first(months / 12, months % 12 + 1, 1);
    if (!inDateRange(first))
        return std::nullopt;
    // The day rolls the same way: day 0 of March is the last day of February.
    const QDate date = first.addDays(day - 1);
    if (!inDateRange(date))
        return std::nullopt;
    return date;
}

} // namespace

int32_t Ini::ScriviChiave(const QString& chiave, const QString& valore)
{
    return WriteKeys({{m_section, chiave, valore}});
}

int32_t Ini::WriteKeys(const QList<Key>& keys, const QString& startFrom)
{
    if (m_file.isEmpty())
        return 0;
    // Every key is checked before the file is read, so one bad key stores none.
    for (const Key& key : keys)
        if (!IniProfile::canWrite(key.section, key.name, key.value))
            return 0;

    QByteArray content;
    const bool exists = QFileInfo::exists(m_file);
    // A file that exists but cannot be read fails the write instead of being replaced by the new
    // keys alone.
    if (exists || (!startFrom.isEmpty() && QFileInfo::exists(startFrom))) {
        const std::optional<QByteArray> existing = readFile(exists ? m_file : startFrom);
        if (!existing)
            return 0;
        content = *existing;
    }
    // Each key is applied to the previous result, so a section the first key creates takes the
    // next key of that section.
    for (const Key& key : keys)
        content = IniProfile::writeValue(content, key.section, key.name, key.value);
    return FileSave::Replace(m_file, content) ? 1 : 0;
}

QString Ini::LeggiChiave(const QString& chiave, const QString& valoreDefault)
{
    if (const std::optional<QByteArray> content = readFile(m_file)) {
        if (std::optional<QString> value = IniProfile::readValue(*content, m_section, chiave))
            return *value;
    }
    return valoreDefault.left(IniProfile::MaxReadLength);
}

void Ini::ScriviDateTime(const QDateTime& Data, const QString& baseKey)
{
    if (!Data.isValid())
        return;
    const QDate date = Data.date();
    const QTime time = Data.time();
    ScriviChiave(baseKey + u"Year"_qs, QString::number(date.year()));
    ScriviChiave(baseKey + u"Month"_qs, QString::number(date.month()));
    ScriviChiave(baseKey + u"Day"_qs, QString::number(date.day()));
    ScriviChiave(baseKey + u"Hour"_qs, QString::number(time.hour()));
    ScriviChiave(baseKey + u"Minute"_qs, QString::number(time.minute()));
    ScriviChiave(baseKey + u"Second"_qs, QString::number(time.second()));
}

QDateTime Ini::LeggiDateTime(const QString& baseKey)
{
    const QDateTime now = nowToTheSecond();
    // A missing part defaults to the current one: with only Year stored, the month, day and time
    // are today's.
    const auto part = [&](const QString& name, int nowPart) {
        return toNumber(LeggiChiave(baseKey + name, QString::number(nowPart)));
    };

    const auto year = toWhole<int16_t>(part(u"Year"_qs, now.date().year()));
    const auto month = toWhole<int16_t>(part(u"Month"_qs, now.date().month()));
    const auto day = toWhole<int16_t>(part(u"Day"_qs, now.date().day()));
    if (!year || !month || !day)
        return nowToTheSecond();
    const std::optional<QDate> date = calendarDate(*year, *month, *day);
    if (!date)
        return nowToTheSecond();

    // Hour and minute may be fractional and carry into seconds: Hour 1.5 gives 5400 seconds.
    const std::optional<double> hour = part(u"Hour"_qs, now.time().hour());
    const std::optional<double> minute = part(u"Minute"_qs, now.time().minute());
    const auto seconds = toWhole<int16_t>(part(u"Second"_qs, now.time().second()));
    if (!hour || !minute || !seconds)
        return nowToTheSecond();
    const auto hourSeconds = toWhole<int32_t>(*hour * 3600);
    const auto minuteSeconds = toWhole<int32_t>(*minute * 60);
    if (!hourSeconds || !minuteSeconds)
        return nowToTheSecond();

    // Calendar arithmetic on the wall clock: whole days, then the time of that day.
    const qint64 total = qint64(*hourSeconds) + *minuteSeconds + *seconds;
    constexpr qint64 Day = qint64(24) * 3600;
    // Floor division: -30 seconds gives days -1 and 86370 seconds, that is 23:59:30 of the day
    // before; 90000 gives the next day at 01:00.
    const qint64 days = total >= 0 ? total / Day : -((-total + Day - 1) / Day);
    const QDate resultDate = date->addDays(days);
    if (!inDateRange(resultDate))
        return nowToTheSecond();
    return QDateTime(resultDate, QTime::fromMSecsSinceStartOfDay(int(total - days * Day) * 1000));
}

bool Ini::LeggiChiaveBool(const QString& chiave, bool valoreDefault)
{
    return toBool(LeggiChiave(chiave, valoreDefault ? u"True"_qs : u"False"_qs))
        .value_or(valoreDefault);
}

int16_t Ini::LeggiChiaveInt(const QString& chiave, int16_t valoreDefault)
{
    // Halves round to even, so "2.5" reads 2; a number outside int16, such as 40000, gives the
    // default.
    return toWhole<int16_t>(toNumber(LeggiChiave(chiave, QString::number(valoreDefault))))
        .value_or(valoreDefault);
}

int32_t Ini::ScriviChiaveBool(const QString& chiave, bool valore)
{
    return ScriviChiave(chiave, valore ? u"1"_qs : u"0"_qs);
}

int32_t Ini::ScriviChiaveInt(const QString& chiave, int16_t valore)
{
    return ScriviChiave(chiave, QString::number(valore));
}
