/*
 * Enlarges top-level windows to a minimum outer size given in twips, through a shared KsForm
 * instance and the by-name factory.
 */
#include "utility/KsForm.h"

#include "utility/KsLibrary.h"
#include "utility/TwipsScale.h"

#include <QWidget>

KS_REGISTER_CLASS(KsForm)

void KsForm::SetFormMinSize(QObject* frm, int32_t Height, int32_t Width) const
{
    auto* form = qobject_cast<QWidget*>(frm);
    if (!form || !form->isWindow() || form->isMinimized())
        return;
    // The sizes count the window's frame, as a window's Height and Width do.
    const QSize outer = form->frameGeometry().size();
    // Each shortfall is measured on the frame but added to the inner size that resize sets, and a
    // dimension that is already large enough grows by 0.
    const int growHeight = qMax(0, TwipsScale::ToPixelsY(Height, form) - outer.height());
    const int growWidth = qMax(0, TwipsScale::ToPixelsX(Width, form) - outer.width());
    if (growHeight > 0 || growWidth > 0)
        form->resize(form->width() + growWidth, form->height() + growHeight);
}

KsForm& KsForm::Default()
{
    static KsForm instance;
    return instance;
}
