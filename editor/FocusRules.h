#pragma once

#include <QObject>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QWidget;

// The key, validate and lost-focus rules of one box, watched on the box itself.
//
// Key: each key press that types a printable character is offered to the key
// rule, which drops it by returning true; keys that type no character (arrows,
// Delete, Tab, Enter, shortcuts) reach the box unchecked unless the rule says
// otherwise.
//
// Focus: when the focus leaves the box for another control of the same window,
// the validate rule runs first. When it refuses (returns true) the focus goes
// back to the box and nothing else runs, not even the rules of the control that
// had the focus for that moment. Otherwise the lost-focus rule runs. A window
// losing activation, a popup, or a box that is hidden or disabled runs neither.
class FocusRules : public QObject {
    Q_OBJECT
public:
    using KeyRule = std::function<bool(const QKeyEvent&)>;
    using ValidateRule = std::function<bool()>;
    using LostFocusRule = std::function<void()>;

    // The rules live as long as the box. Any of them may be empty.
    static void Install(QLineEdit* box, KeyRule key, ValidateRule validate,
                        LostFocusRule lostFocus);

    // A command about to act on the fields (Save, Print, Download...): the rules
    // of the box that has the focus, when it has any, run as if the focus had left
    // it. False when its validate rule refuses; the focus then stays in the box.
    static bool FinishEdit(QWidget* focus);

    // Key rule of the numeric boxes: the character filter for real numbers. A
    // box of whole numbers takes a separator too and rounds when it is left, so
    // that no typed character is lost unseen.
    static bool DropsRealNumberKey(const QKeyEvent& event);
    // True for a key press that types a printable character, without a Control
    // or Meta shortcut.
    static bool TypesCharacter(const QKeyEvent& event);
    // Validate rule of the numeric boxes: true when the box's text is no number,
    // after the number message (the text check's own).
    static bool RejectsNumber(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The validate, then the lost-focus rule; false when the box refuses.
    bool Leave();
    FocusRules(QLineEdit* box, KeyRule key, ValidateRule validate, LostFocusRule lostFocus);

    QLineEdit* m_box;
    KeyRule m_key;
    ValidateRule m_validate;
    LostFocusRule m_lostFocus;

    // Set while a refused box takes the focus back.
    static bool s_refusing;
};
