/*
 * Writes test readings as comma-separated lines to a device. The constructor writes the header,
 * and each Write formats one line through Line and hands it to WriteLine. Once one write fails,
 * every later write is refused. Numbers come from the scale's own text methods in the C locale.
 */
#include "exchange/ReadingCsv.h"

#include <QFileDevice>
#include <QLocale>
#include <QStringList>

namespace {

// A unit is the editor's text: quoted should it ever hold a comma or a quote.
QString field(const QString& text)
{
    // Text is quoted only when it holds a comma, a quote or a newline. For example, m,s becomes
    // "m,s", and 2" becomes "2""" with the inner quote doubled.
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString bit(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

ReadingCsv::ReadingCsv(QIODevice& device) : m_device(device)
{
    WriteLine(Header());
}

QString ReadingCsv::Header()
{
    return QStringLiteral("time,measured,measured_unit,output,output_unit,underflow,overflow,"
                          "fault,alarm");
}

QString ReadingCsv::Line(const QDateTime& time, const TestReading& reading, const TestScale& scale)
{
    // The C locale always writes a decimal point, never a comma that would split a column.
    const QLocale c = QLocale::c();
    // The same instant is recast at its own fixed offset, so the ISO text ends with that offset
    // from UTC.
    return QStringList{time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs),
                       scale.MeasuredText(reading.measured, c),
                       field(scale.inputUnit),
                       scale.OutputText(reading.output, c),
                       field(scale.outputUnit),
                       bit(reading.underflow()),
                       bit(reading.overflow()),
                       bit(reading.fault()),
                       bit(reading.alarm())}
        .join(QLatin1Char(','));
}

bool ReadingCsv::Write(const QDateTime& time, const TestReading& reading, const TestScale& scale)
{
    return WriteLine(Line(time, reading, scale));
}

bool ReadingCsv::WriteLine(const QString& line)
{
    // After the first failure nothing more is written, so the file never continues past a gap.
    if (!m_ok)
        return false;
    const QByteArray bytes = line.toUtf8() + '\n';
    // A short write counts as a failure, just like an error.
    m_ok = m_device.write(bytes) == bytes.size();
    // A file is read while it grows (tail -f, a script): each line goes out whole.
    if (auto* file = qobject_cast<QFileDevice*>(&m_device); m_ok && file)
        m_ok = file->flush();
    return m_ok;
}
