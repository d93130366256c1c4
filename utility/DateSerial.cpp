/*
 * Converts between the serial value and Qt dates through milliseconds since the 30 December 1899
 * base, laid on a straight line where negative counts lie before it. toMsecs unfolds the value's
 * backward-counting whole part, fromMsecs folds it back, and both range-check through checked.
 */
#include "utility/DateSerial.h"

#include <cmath>
#include <stdexcept>

namespace {

constexpr qint64 MsecsPerDay = 86400000;

const QDate& base()
{
    static const QDate day(1899, 12, 30);
    return day;
}

qint64 firstMsecs()
{
    return base().daysTo(QDate(100, 1, 1)) * MsecsPerDay;
}

qint64 lastMsecs()
{
    // One day past the start of 31 December 9999, less one millisecond: that day's last
    // millisecond.
    return (base().daysTo(QDate(9999, 12, 31)) + 1) * MsecsPerDay - 1;
}

qint64 checked(qint64 msecs)
{
    if (msecs < firstMsecs() || msecs > lastMsecs())
        throw std::out_of_range("date outside 1 January 100 to 31 December 9999");
    return msecs;
}

// Milliseconds since the base on a straight line, whatever the sign of the value.
qint64 toMsecs(double value)
{
    // Beyond 3.0e6 days the value is far outside the range, so the cast to qint64 below cannot
    // overflow.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        throw std::out_of_range("not a date value");
    const double days = std::trunc(value);
    // For -1.25, days is -1 and the fraction gives 21600000, so -86400000 + 21600000 = -64800000:
    // 29 December, 06:00.
    const qint64 timeOfDay = std::llround(std::fabs(value - days) * MsecsPerDay);
    return checked(qint64(days) * MsecsPerDay + timeOfDay);
}

double fromMsecs(qint64 msecs)
{
    checked(msecs);
    qint64 days = msecs / MsecsPerDay;
    qint64 timeOfDay = msecs % MsecsPerDay;
    // Division truncates toward zero, so -64800000 gives day 0 and -64800000 ms; this moves it to
    // day -1 with 21600000, and the result is -1 - 0.25 = -1.25.
    if (timeOfDay < 0) {
        --days;
        timeOfDay += MsecsPerDay;
    }
    const double fraction = double(timeOfDay) / MsecsPerDay;
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

} // namespace

QDate DateSerial::DatePart(double value)
{
    // Floor rather than truncation, so a negative count lands on the day before the base.
    return base().addDays(std::floor(double(toMsecs(value)) / MsecsPerDay));
}

QTime DateSerial::TimePart(double value)
{
    const qint64 msecs = toMsecs(value);
    return QTime::fromMSecsSinceStartOfDay(
        int(((msecs % MsecsPerDay) + MsecsPerDay) % MsecsPerDay));
}

double DateSerial::Make(const QDate& date, const QTime& time)
{
    if (!date.isValid() || !time.isValid())
        throw std::out_of_range("invalid date or time");
    return fromMsecs(base().daysTo(date) * MsecsPerDay + time.msecsSinceStartOfDay());
}

double DateSerial::AddSeconds(double value, qint64 seconds)
{
    return fromMsecs(toMsecs(value) + seconds * 1000);
}

qint64 DateSerial::SecondsBetween(double from, double to)
{
    return std::llround(double(toMsecs(to) - toMsecs(from)) / 1000.0);
}

QDateTime DateSerial::ToDateTime(double value)
{
    return QDateTime(DatePart(value), TimePart(value));
}

double DateSerial::FromDateTime(const QDateTime& dateTime)
{
    return Make(dateTime.date(), dateTime.time());
}
