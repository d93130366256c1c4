/*
 * Scales a window's controls in proportion to the window's inner size. setSourceForm chooses the
 * window and forgets any earlier recording. ReInitialise walks the widget tree and stores each
 * control with its geometry, together with the window's inner size at that moment. ResizeControls
 * always scales from that stored geometry, never from the present one, so repeated resizes do not
 * pile up rounding errors. SizeFormToScreen records the layout if needed, places the window on its
 * screen, and then scales the controls.
 */
#include "utility/Resize.h"

#include "utility/KsLibrary.h"

#include <QFrame>
#include <QGroupBox>
#include <QScreen>
#include <QWidget>

#include <cmath>

KS_REGISTER_CLASS(Resize)

namespace {

// The metaobject must match exactly, so subclasses do not count. A QLabel or QScrollArea (both
// QFrame subclasses) is collected as one control, and its inner widgets are not.
bool isPlainContainer(const QWidget* widget)
{
    const QMetaObject* type = widget->metaObject();
    return type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject ||
           type == &QGroupBox::staticMetaObject;
}

// Depth first: each container enters the list before its own children. A child that is a separate
// window, such as a dialog parented to the form, is skipped along with its whole subtree.
void collectControls(QWidget* container, QList<QWidget*>& controls)
{
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        controls << child;
        if (isPlainContainer(child))
            collectControls(child, controls);
    }
}

// Rounds to the nearest integer, ties to even under the default rounding mode. For example, 5 ×
// 1.5 = 7.5 gives 8, and 3 × 1.5 = 4.5 gives 4.
int scaled(int value, double ratio)
{
    return int(std::nearbyint(value * ratio));
}

} // namespace

void Resize::setSourceForm(QObject* form)
{
    auto* widget = qobject_cast<QWidget*>(form);
    // Passing the same window again keeps the recording it already has.
    if (!widget || !widget->isWindow() || widget == m_form)
        return;
    m_form = widget;
    m_controls.clear();
    // With m_recorded false, ResizeControls does nothing until ReInitialise records again.
    m_recorded = false;
}

void Resize::ReInitialise()
{
    if (!m_form)
        return;
    QList<QWidget*> widgets;
    collectControls(m_form, widgets);
    m_controls.clear();
    for (QWidget* widget : widgets)
        m_controls << Control{widget, widget->geometry()};
    // The inner size, without the frame, is the denominator of every later ratio.
    m_formSize = m_form->size();
    m_recorded = true;
}

void Resize::SizeFormToScreen(uint8_t Percent)
{
    if (!m_form)
        return;
    if (!m_recorded)
        ReInitialise();
    const QRect screen = m_form->screen()->geometry();
    // Example: a 1920×1080 screen at Percent 80 gives an outer size of 1536×864.
    const QSize outer(scaled(screen.width(), Percent / 100.0),
                      scaled(screen.height(), Percent / 100.0));
    // The frame's thickness is taken off, so the outer size rather than the inner one matches the
    // percentage. expandedTo keeps the result from going negative.
    const QSize frame = m_form->frameGeometry().size() - m_form->size();
    m_form->resize((outer - frame).expandedTo(QSize(0, 0)));
    // Continuing the example, the window's left edge is screen.x() + (1920 − 1536) / 2, that is
    // 192 pixels in.
    m_form->move(screen.x() + (screen.width() - outer.width()) / 2,
                 screen.y() + (screen.height() - outer.height()) / 2);
    ResizeControls();
}

void Resize::ResizeControls()
{
    // An empty recorded size would divide by zero in the ratios below.
    if (!m_form || !m_recorded || m_controls.isEmpty() || m_form->isMinimized() ||
        m_formSize.isEmpty())
        return;
    // Example: recorded 400 wide, now 600, so ratioX is 1.5. A control recorded at left 10 and
    // width 100 goes to left 15 and width 150.
    const double ratioX = double(m_form->width()) / m_formSize.width();
    const double ratioY = double(m_form->height()) / m_formSize.height();
    // Painting is held off while every control moves, so the window repaints once after all of
    // them are placed.
    m_form->setUpdatesEnabled(false);
    for (const Control& control : std::as_const(m_controls)) {
        QWidget* widget = control.widget;
        // The QPointer becomes null when the control was deleted after the recording.
        if (!widget)
            continue;
        const Parts parts = TagParts(widget->property("Tag").toString());
        const QRect& from = control.geometry;
        QRect to = widget->geometry();
        // A part that is not selected keeps the control's present value, not its recorded one.
        to.moveLeft(parts & ScaleLeft ? scaled(from.left(), ratioX) : to.left());
        to.moveTop(parts & ScaleTop ? scaled(from.top(), ratioY) : to.top());
        to.setWidth(parts & ScaleWidth ? scaled(from.width(), ratioX) : to.width());
        to.setHeight(parts & ScaleHeight ? scaled(from.height(), ratioY) : to.height());
        widget->setGeometry(to);
    }
    m_form->setUpdatesEnabled(true);
}

// Example: "@lw" becomes "@LW", giving ScaleLeft | ScaleWidth. "@" alone selects nothing. The
// letters may stand anywhere after the "@".
Resize::Parts Resize::TagParts(const QString& tag)
{
    const QString upper = tag.toUpper();
    if (!upper.startsWith(QLatin1Char('@')))
        return ScaleLeft | ScaleTop | ScaleWidth | ScaleHeight;
    Parts parts;
    if (upper.contains(QLatin1Char('L')))
        parts |= ScaleLeft;
    if (upper.contains(QLatin1Char('T')))
        parts |= ScaleTop;
    if (upper.contains(QLatin1Char('W')))
        parts |= ScaleWidth;
    if (upper.contains(QLatin1Char('H')))
        parts |= ScaleHeight;
    return parts;
}
