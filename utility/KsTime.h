#pragma once

#include "utility/KsExport.h"
#include "utility/KsTypes.h"

#include <QDateTime>
#include <QObject>

#include <cstdint>
#include <functional>

// Date arithmetic on the library's date-time values (see DateSerial.h: days since
// 30 December 1899, the time as fraction). Members given a value outside 1 January
// 100 to 31 December 9999, or producing one, throw std::out_of_range; SerialToDate
// answers false instead.
class KSUTILITY_EXPORT KsTime : public QObject {
    Q_OBJECT
public:
    // The source of the local time; the system clock unless set.
    using Clock = std::function<QDateTime()>;

    KsTime() = default;

    SYSTEMTIME LocalTime() const;
    // Year, month and day plus hours, minutes and seconds; weekday and milliseconds
    // are ignored, parts out of range roll over.
    double SystemTimeToDate(const SYSTEMTIME& st) const;
    // With checkLimiti any part outside its calendar range gives false; without,
    // parts roll over (month 13 is January of the next year). d changes only on true.
    bool SerialToDate(double& d, int16_t anno, int16_t mese, int16_t Giorno, int16_t ora,
                      int16_t minuto, int16_t secondo, bool checkLimiti = true) const;
    double PrimoDelMese(double Data) const;
    double GiornoPrec(double Data) const;
    double GiornoSucc(double Data) const;
    double Giorno(double Data) const;
    // Midnight of the 15th of the month before or after.
    double MesePrec(double Data) const;
    double MeseSucc(double Data) const;
    int32_t SecondiDaPrimoDelMese(double Data) const;
    // The last day of the month at 23:59:59.
    double FineDelMese(double Data) const;
    int32_t SecondiDelMese(double Data) const;

    void setClock(Clock clock);

    static KsTime& Default();

private:
    Clock m_clock;
};
