#pragma once

#include "utility/KsExport.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// The date-time value of the library's interfaces: days since 30 December 1899 as a
// double, the time of day as the fraction. Before that day the whole part counts
// backwards while the fraction still counts forward (-1.25 is 29 December 1899,
// 06:00). Values are local wall-clock times without a time zone; arithmetic on them
// ignores daylight-saving changes.
//
// Valid values run from 1 January 100 to 31 December 9999 23:59:59.999; every
// member throws std::out_of_range for a value or date outside, or for NaN.
class KSUTILITY_EXPORT DateSerial {
public:
    static QDate DatePart(double value);
    // The time of day to the millisecond.
    static QTime TimePart(double value);
    static double Make(const QDate& date, const QTime& time = QTime(0, 0));

    static double AddSeconds(double value, qint64 seconds);
    // Whole seconds from one value to another, rounded to the nearest.
    static qint64 SecondsBetween(double from, double to);

    // As local time.
    static QDateTime ToDateTime(double value);
    static double FromDateTime(const QDateTime& dateTime);
};
