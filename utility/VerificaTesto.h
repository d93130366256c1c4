#pragma once

#include "utility/KsExport.h"
#include "utility/KsTypes.h"

#include <QObject>
#include <QString>

#include <cstdint>

// Checks of typed input in text boxes:
// - a per-keystroke character filter (VerificaCarattere, SoloNumeri);
// - the locale's decimal separator, which the message's examples and the keypad's
//   decimal key use;
// - a number check that takes the point and the comma alike as the decimal
//   separator, without digit grouping, and shows the library's message on a
//   rejected text;
// - selecting the whole text of a box.
//
// Character codes are a character's UTF-16 code unit held in a signed 16-bit value,
// as a key press delivers it; 0 means the key is dropped.
//
// State: the keypad decimal flag, set by VerificaKeyCode. While it is set, every
// VerificaCarattere call turns the typed character into the decimal separator.
class KSUTILITY_EXPORT VerificaTesto : public QObject {
    Q_OBJECT
public:
    // The key code of the numeric keypad's decimal-point key.
    static constexpr int16_t KeypadDecimalKey = 110;

    VerificaTesto() = default;

    // Remembers whether KeyCode is the keypad's decimal-point key; Shift is not used.
    void VerificaKeyCode(int16_t KeyCode, int16_t Shift);
    QString SeparatoreDecimale() const;
    // The character to keep (KeyAscii, or the separator after the keypad's decimal
    // key, which is also written back to KeyAscii), or 0 when SetCar refuses it.
    int16_t VerificaCarattere(SetCaratteri SetCar, int16_t& KeyAscii) const;
    // True when str is not a number (the message is shown),
    // false when it is one. Validate handlers use the result as their cancel flag.
    bool TextIsDouble(const QString& str) const;
    // TextIsDouble on the text of a QLineEdit, whose whole text is selected afterwards;
    // false without any check for other objects. (With the library's forms.)
    bool TextBoxIsDouble(QObject* tb) const;
    // Selects the whole text of a QLineEdit; other objects are left alone. (With the
    // library's forms.)
    void SelezioneTesto(QObject* ctl) const;
    // KeyAscii for a decimal digit, ".", carriage return or backspace; else 0.
    int16_t SoloNumeri(int16_t KeyAscii) const;

    static VerificaTesto& Default();

private:
    bool rejectUnlessDouble(const QString& str, QObject* parent) const;

    bool m_keypadDecimal = false;
};
