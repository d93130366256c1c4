#pragma once

#include "exchange/TestReading.h"
#include "model/TestScale.h"

#include <QDateTime>
#include <QString>

class QIODevice;

// Test-mode readings as comma-separated values, for spreadsheets and scripts: a
// header line, then one line a reading with its time (ISO 8601, milliseconds and
// the offset from UTC), the measured value and unit, the output value and unit,
// and underflow, overflow, FAULT and alarm as 0 or 1. Numbers take a decimal point
// whatever the language, so that the commas only ever part the columns.
class ReadingCsv {
public:
    // Writes the header line at once.
    explicit ReadingCsv(QIODevice& device);

    // Writes the reading's line, flushed at once to a file; false once writing
    // has failed.
    bool Write(const QDateTime& time, const TestReading& reading, const TestScale& scale);
    bool Ok() const { return m_ok; }

    static QString Header();
    static QString Line(const QDateTime& time, const TestReading& reading, const TestScale& scale);

private:
    bool WriteLine(const QString& line);

    QIODevice& m_device;
    bool m_ok = true;
};
