// The members of VerificaTesto that work on a text box: they belong to the library's
// forms, as the box is a widget.
#include "utility/VerificaTesto.h"

#include <QLineEdit>

bool VerificaTesto::TextBoxIsDouble(QObject* tb) const
{
    auto* box = qobject_cast<QLineEdit*>(tb);
    if (!box)
        return false;
    const bool rejected = rejectUnlessDouble(box->text(), box->window());
    SelezioneTesto(box);
    return rejected;
}

void VerificaTesto::SelezioneTesto(QObject* ctl) const
{
    if (auto* box = qobject_cast<QLineEdit*>(ctl))
        box->setSelection(0, box->text().length());
}
