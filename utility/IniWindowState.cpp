// The members of Ini that read and write a window's placement: they belong to the
// library's forms, as the window is a widget.
#include "utility/Ini.h"

#include "utility/IniNumber.h"
#include "utility/TwipsScale.h"

#include <QLocale>
#include <QWidget>

namespace {

using IniNumber::toNumber;
using IniNumber::toWhole;

// The form that a window-placement call addresses: a top-level widget.
QWidget* asForm(QObject* frm)
{
    auto* widget = qobject_cast<QWidget*>(frm);
    // Anything but a top-level widget makes both placement calls do nothing.
    return widget && widget->isWindow() ? widget : nullptr;
}

} // namespace

void Ini::LeggiWindowState(QObject* frm, int16_t ws, float left, float top, float Width,
                           float Height)
{
    QWidget* form = asForm(frm);
    if (!form)
        return;

    // Twips to pixels at the screen's logical resolution.
    const QLocale locale;
    // The fallback goes in as locale text so it parses back through the same toNumber as a stored
    // value; twips scale to pixels by dpi over TwipsPerInch.
    const auto pixels = [&](const QString& key, float fallback, int dpi) -> std::optional<int> {
        const std::optional<double> twips = toNumber(
            LeggiChiave(key, locale.toString(fallback, 'g', QLocale::FloatingPointShortest)));
        // Values beyond float's range are refused before the narrowing to float.
        if (!twips || std::abs(*twips) > std::numeric_limits<float>::max())
            return std::nullopt;
        return toWhole<int>(float(*twips) * double(dpi) / TwipsScale::TwipsPerInch);
    };
    const auto x = pixels(u"MainLeft"_qs, left, form->logicalDpiX());
    const auto y = pixels(u"MainTop"_qs, top, form->logicalDpiY());
    const auto width = pixels(u"MainWidth"_qs, Width, form->logicalDpiX());
    const auto height = pixels(u"MainHeight"_qs, Height, form->logicalDpiY());
    // All four must read and the size must not be negative, or the window is left as it is.
    if (!x || !y || !width || !height || *width < 0 || *height < 0)
        return;
    form->move(*x, *y);
    form->resize(*width, *height);

    const auto state =
        toWhole<int16_t>(toNumber(LeggiChiave(u"WindowState"_qs, QString::number(ws))));
    // Only 0, 1 and 2 are states; any other value keeps the placement just applied and the current
    // state.
    if (!state || *state < 0 || *state > 2)
        return;
    static constexpr Qt::WindowState States[] = {Qt::WindowNoState, Qt::WindowMinimized,
                                                 Qt::WindowMaximized};
    // The active flag is kept while the other state bits are replaced.
    form->setWindowState((form->windowState() & Qt::WindowActive) | States[*state]);
}

void Ini::ScriviWindowState(QObject* frm)
{
    QWidget* form = asForm(frm);
    if (!form)
        return;

    // Full screen is stored as maximized.
    const int16_t state = form->isMinimized()                           ? 1
                          : form->isMaximized() || form->isFullScreen() ? 2
                                                                        : 0;
    ScriviChiaveInt(u"WindowState"_qs, state);
    // A minimized or maximized window leaves the stored placement keys as they are.
    if (state != 0)
        return;

    const auto twips = [](int pixels, int dpi) {
        // Pixels go back to twips, rounded; a result outside int32 is written as 0.
        return QString::number(toWhole<int32_t>(pixels * TwipsScale::TwipsPerInch / dpi).value_or(0));
    };
    ScriviChiave(u"MainLeft"_qs, twips(form->x(), form->logicalDpiX()));
    ScriviChiave(u"MainTop"_qs, twips(form->y(), form->logicalDpiY()));
    ScriviChiave(u"MainWidth"_qs, twips(form->width(), form->logicalDpiX()));
    ScriviChiave(u"MainHeight"_qs, twips(form->height(), form->logicalDpiY()));
}
