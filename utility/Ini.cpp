#include "utility/Ini.h"

#include "utility/FileSave.h"
#include "utility/IniProfile.h"
#include "utility/KsLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>

#include <cmath>
#include <limits>
#include <optional>

KS_REGISTER_CLASS(Ini)

namespace {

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

// A number in the locale's notation; nothing for any other text.
std::optional<double> toNumber(const QString& text)
{
    bool ok = false;
    const double value = QLocale().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The nearest whole number, halves to even; nothing outside the type's range.
template <typename Whole> std::optional<Whole> toWhole(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(*value);
    if (rounded < std::numeric_limits<Whole>::min() || rounded > std::numeric_limits<Whole>::max())
        return std::nullopt;
    return static_cast<Whole>(rounded);
}

std::optional<bool> toBool(const QString& text)
{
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
    if (year < 100)
        year += year < 30 ? 2000 : 1900;
    const int months = year * 12 + month - 1;
    if (months < 0)
        return std::nullopt;
    const QDate first(months / 12, months % 12 + 1, 1);
    if (!inDateRange(first))
        return std::nullopt;
    const QDate date = first.addDays(day - 1);
    if (!inDateRange(date))
        return std::nullopt;
    return date;
}

// The form that a window-placement call addresses: a top-level widget.
QWidget* asForm(QObject* frm)
{
    auto* widget = qobject_cast<QWidget*>(frm);
    return widget && widget->isWindow() ? widget : nullptr;
}

constexpr double TwipsPerInch = 1440;

} // namespace

int32_t Ini::ScriviChiave(const QString& chiave, const QString& valore)
{
    return WriteKeys({{m_section, chiave, valore}});
}

int32_t Ini::WriteKeys(const QList<Key>& keys, const QString& startFrom)
{
    if (m_file.isEmpty())
        return 0;
    for (const Key& key : keys)
        if (!IniProfile::canWrite(key.section, key.name, key.value))
            return 0;

    QByteArray content;
    const bool exists = QFileInfo::exists(m_file);
    if (exists || (!startFrom.isEmpty() && QFileInfo::exists(startFrom))) {
        const std::optional<QByteArray> existing = readFile(exists ? m_file : startFrom);
        if (!existing)
            return 0;
        content = *existing;
    }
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
    constexpr qint64 Day = 24 * 3600;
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

void Ini::LeggiWindowState(QObject* frm, int16_t ws, float left, float top, float Width,
                           float Height)
{
    QWidget* form = asForm(frm);
    if (!form)
        return;

    // Twips to pixels at the screen's logical resolution.
    const QLocale locale;
    const auto pixels = [&](const QString& key, float fallback, int dpi) -> std::optional<int> {
        const std::optional<double> twips = toNumber(
            LeggiChiave(key, locale.toString(fallback, 'g', QLocale::FloatingPointShortest)));
        if (!twips || std::abs(*twips) > std::numeric_limits<float>::max())
            return std::nullopt;
        return toWhole<int>(float(*twips) * double(dpi) / TwipsPerInch);
    };
    const auto x = pixels(u"MainLeft"_qs, left, form->logicalDpiX());
    const auto y = pixels(u"MainTop"_qs, top, form->logicalDpiY());
    const auto width = pixels(u"MainWidth"_qs, Width, form->logicalDpiX());
    const auto height = pixels(u"MainHeight"_qs, Height, form->logicalDpiY());
    if (!x || !y || !width || !height || *width < 0 || *height < 0)
        return;
    form->move(*x, *y);
    form->resize(*width, *height);

    const auto state =
        toWhole<int16_t>(toNumber(LeggiChiave(u"WindowState"_qs, QString::number(ws))));
    if (!state || *state < 0 || *state > 2)
        return;
    static constexpr Qt::WindowState States[] = {Qt::WindowNoState, Qt::WindowMinimized,
                                                 Qt::WindowMaximized};
    form->setWindowState((form->windowState() & Qt::WindowActive) | States[*state]);
}

void Ini::ScriviWindowState(QObject* frm)
{
    QWidget* form = asForm(frm);
    if (!form)
        return;

    const int16_t state = form->isMinimized()                           ? 1
                          : form->isMaximized() || form->isFullScreen() ? 2
                                                                        : 0;
    ScriviChiaveInt(u"WindowState"_qs, state);
    if (state != 0)
        return;

    const auto twips = [](int pixels, int dpi) {
        return QString::number(toWhole<int32_t>(pixels * TwipsPerInch / dpi).value_or(0));
    };
    ScriviChiave(u"MainLeft"_qs, twips(form->x(), form->logicalDpiX()));
    ScriviChiave(u"MainTop"_qs, twips(form->y(), form->logicalDpiY()));
    ScriviChiave(u"MainWidth"_qs, twips(form->width(), form->logicalDpiX()));
    ScriviChiave(u"MainHeight"_qs, twips(form->height(), form->logicalDpiY()));
}
