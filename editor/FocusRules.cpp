/*
 * Attaches one box's key, validate and lost-focus rules as an event filter on the box, and lets a
 * command run those rules on demand. Install parents a FocusRules to the box, so the box owns and
 * destroys it. eventFilter sends key presses to the key rule and focus-outs to Leave, and
 * FinishEdit reaches the same Leave by finding the box's direct FocusRules child. The static
 * s_refusing is shared by every instance, so the focus-outs caused by taking the focus back run no
 * rules anywhere.
 */
#include "editor/FocusRules.h"

#include "utility/VerificaTesto.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>

bool FocusRules::s_refusing = false;

FocusRules::FocusRules(QLineEdit* box, KeyRule key, ValidateRule validate, LostFocusRule lostFocus)
    : QObject(box), m_box(box), m_key(std::move(key)), m_validate(std::move(validate)),
      m_lostFocus(std::move(lostFocus))
{
    box->installEventFilter(this);
}

void FocusRules::Install(QLineEdit* box, KeyRule key, ValidateRule validate,
                         LostFocusRule lostFocus)
{
    new FocusRules(box, std::move(key), std::move(validate), std::move(lostFocus));
}

bool FocusRules::TypesCharacter(const QKeyEvent& event)
{
    // Control or Meta combinations count as shortcuts, whatever text they carry.
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

bool FocusRules::DropsRealNumberKey(const QKeyEvent& event)
{
    if (!TypesCharacter(event))
        return false;
    const QString text = event.text();
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        // The UTF-16 unit goes to the text check as a signed 16-bit code; one character the check
        // answers 0 for drops the whole key press.
        int16_t code = int16_t(c.unicode());
        return VerificaTesto::Default().VerificaCarattere(NumeriReali, code) == 0;
    });
}

bool FocusRules::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box)
        return false;
    if (event->type() == QEvent::KeyPress)
        return m_key && m_key(*static_cast<QKeyEvent*>(event));
    // While s_refusing is set, a focus-out from any box passes untouched, including one from the
    // control that held the focus for a moment.
    if (event->type() != QEvent::FocusOut || s_refusing)
        return false;

    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        !m_box->isVisible() || !m_box->isEnabled())
        return false;

    if (!Leave()) {
        // The focus comes back; whatever control held it meanwhile runs no rule.
        s_refusing = true;
        m_box->setFocus(Qt::OtherFocusReason);
        s_refusing = false;
        // The box keeps its state (the selection above all) as if it never lost the focus.
        return true;
    }
    return false;
}

bool FocusRules::Leave()
{
    if (m_validate && m_validate())
        return false;
    if (m_lostFocus)
        m_lostFocus();
    return true;
}

bool FocusRules::FinishEdit(QWidget* focus)
{
    auto* box = qobject_cast<QLineEdit*>(focus);
    if (!box || !box->isVisible() || !box->isEnabled())
        return true;
    // Only the direct child that Install created is looked up; a box without rules lets the
    // command go on.
    auto* rules = box->findChild<FocusRules*>(QString(), Qt::FindDirectChildrenOnly);
    return !rules || rules->Leave();
}

bool FocusRules::RejectsNumber(QLineEdit* box)
{
    return VerificaTesto::Default().TextBoxIsDouble(box);
}
