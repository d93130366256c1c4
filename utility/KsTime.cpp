/*
 * Converts between the library's serial date values and calendar parts, using DateSerial for
 * serial arithmetic and QDate for calendar steps. rolledDate carries month overflow into years and
 * day overflow through addDays, then adds the time as seconds. This lets SystemTimeToDate and
 * SerialToDate accept parts out of range. The clock behind LocalTime can be replaced, and Default
 * gives one shared instance.
 */
#include "utility/KsTime.h"

#include "utility/DateSerial.h"
#include "utility/KsLibrary.h"

#include <stdexcept>

KS_REGISTER_CLASS(KsTime)

namespace {

constexpr int SecondsPerDay = 86400;

// The calendar date of year, month and day, each free to leave its range: months
// carry into years, days into months.
double rolledDate(int year, int month, int day, qint64 seconds)
{
    const int months = year * 12 + (month - 1);
    // Floor division, so negative month counts fall into earlier years. Example: year 2000, month
    // 13 gives 24012 months, y 2001, month 1. Year 1, month -1 gives 10 months and y 0, which
    // QDate rejects, so this throws.
    const int y = months >= 0 ? months / 12 : -((11 - months) / 12);
    const QDate first(y, months - y * 12 + 1, 1);
    if (!first.isValid())
        throw std::out_of_range("no such year");
    // Days count from the first of the month: day 0 is the last day of the previous month, and day
    // 32 of January is 1 February.
    return DateSerial::AddSeconds(DateSerial::Make(first.addDays(day - 1)), seconds);
}

qint64 timeSeconds(int hours, int minutes, int seconds)
{
    return qint64(hours) * 3600 + qint64(minutes) * 60 + seconds;
}

} // namespace

SYSTEMTIME KsTime::LocalTime() const
{
    const QDateTime now = m_clock ? m_clock() : QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    SYSTEMTIME st;
    st.anno = int16_t(date.year());
    st.mese = int16_t(date.month());
    // dayOfWeek runs from 1 for Monday to 7, so Monday stays 1.
    st.GiornoSettimana = int16_t(date.dayOfWeek() % 7); // Sunday is 0
    st.Giorno = int16_t(date.day());
    st.Ore = int16_t(time.hour());
    st.Minuti = int16_t(time.minute());
    st.Secondi = int16_t(time.second());
    st.Millisecondi = int16_t(time.msec());
    return st;
}

double KsTime::SystemTimeToDate(const SYSTEMTIME& st) const
{
    return rolledDate(st.anno, st.mese, st.Giorno, timeSeconds(st.Ore, st.Minuti, st.Secondi));
}

bool KsTime::SerialToDate(double& d, int16_t anno, int16_t mese, int16_t Giorno, int16_t ora,
                          int16_t minuto, int16_t secondo, bool checkLimiti) const
{
    if (checkLimiti &&
        (anno < 1 || anno > 9999 || mese < 1 || mese > 12 || Giorno < 1 || Giorno > 31 || ora < 0 ||
         ora > 23 || minuto < 0 || minuto > 59 || secondo < 0 || secondo > 59))
        return false;
    try {
        d = rolledDate(anno, mese, Giorno, timeSeconds(ora, minuto, secondo));
        return true;
    } catch (const std::out_of_range&) {
        return false;
    }
}

double KsTime::PrimoDelMese(double Data) const
{
    const QDate date = DateSerial::DatePart(Data);
    return DateSerial::Make(QDate(date.year(), date.month(), 1));
}

double KsTime::GiornoPrec(double Data) const
{
    return DateSerial::Make(DateSerial::DatePart(Data).addDays(-1));
}

double KsTime::GiornoSucc(double Data) const
{
    return DateSerial::Make(DateSerial::DatePart(Data).addDays(1));
}

double KsTime::Giorno(double Data) const
{
    return DateSerial::Make(DateSerial::DatePart(Data));
}

double KsTime::MesePrec(double Data) const
{
    const QDate date = DateSerial::DatePart(Data);
    // Day 15 exists in every month, so addMonths never has to clamp the day.
    return DateSerial::Make(QDate(date.year(), date.month(), 15).addMonths(-1));
}

double KsTime::MeseSucc(double Data) const
{
    const QDate date = DateSerial::DatePart(Data);
    return DateSerial::Make(QDate(date.year(), date.month(), 15).addMonths(1));
}

int32_t KsTime::SecondiDaPrimoDelMese(double Data) const
{
    // Example: the 2nd at 01:00 is 86400 + 3600 = 90000 seconds after midnight of the 1st.
    return int32_t(DateSerial::SecondsBetween(PrimoDelMese(Data), Data));
}

double KsTime::FineDelMese(double Data) const
{
    const QDate date = DateSerial::DatePart(Data);
    return DateSerial::Make(QDate(date.year(), date.month(), date.daysInMonth()),
                            QTime(23, 59, 59));
}

int32_t KsTime::SecondiDelMese(double Data) const
{
    // Whole days only: a 30-day month gives 2592000.
    return DateSerial::DatePart(Data).daysInMonth() * SecondsPerDay;
}

void KsTime::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

KsTime& KsTime::Default()
{
    // One instance shared by all its callers, so a clock set on it affects every user.
    static KsTime instance;
    return instance;
}
