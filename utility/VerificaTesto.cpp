#include "utility/VerificaTesto.h"

#include "utility/InitDLL.h"
#include "utility/KsLibrary.h"
#include "utility/LibraryMessage.h"

#include <QLocale>

#include <cmath>

KS_REGISTER_CLASS(VerificaTesto)

namespace {

constexpr char16_t Backspace = 8;
constexpr char16_t CarriageReturn = 13;

const QString alphanumerics = QStringLiteral("0123456789"
                                             "abcdefghijklmnopqrstuvwxyz_"
                                             "ABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The examples carry both decimal marks the boxes accept, the locale's first.
QString rejectedText(const QString& separator)
{
    const QString other =
        separator == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    return TestoLibreria(TestoValoreErrato) + QStringLiteral("\r\n\r\n") +
           TestoLibreria(TestoEsempi) + QStringLiteral("\r\n  123\r\n -123") + separator +
           QStringLiteral("56\r\n -123") + other + QStringLiteral("56\r\n  0") + separator +
           QStringLiteral("03E-2\r\n");
}

QChar toChar(int16_t code)
{
    return QChar(static_cast<char16_t>(static_cast<uint16_t>(code)));
}

} // namespace

void VerificaTesto::VerificaKeyCode(int16_t KeyCode, int16_t /*Shift*/)
{
    m_keypadDecimal = KeyCode == KeypadDecimalKey;
}

QString VerificaTesto::SeparatoreDecimale() const
{
    return QLocale().decimalPoint();
}

int16_t VerificaTesto::VerificaCarattere(SetCaratteri SetCar, int16_t& KeyAscii) const
{
    if (m_keypadDecimal)
        KeyAscii = static_cast<int16_t>(SeparatoreDecimale().at(0).unicode());

    QString accepted;
    switch (SetCar) {
    case AlfanumericiSenzaSpazio: accepted = alphanumerics; break;
    case AlfanumericiConSpazio: accepted = alphanumerics + u' '; break;
    // Both separators, whatever the locale: a comma or point dropped as typed
    // would turn 2,5 into 25 without a word.
    case NumeriReali: accepted = QStringLiteral("0123456789+-Ee.,"); break;
    case TuttiCaratteri: return KeyAscii;
    }
    accepted += QChar(Backspace);
    return accepted.contains(toChar(KeyAscii), Qt::CaseSensitive) ? KeyAscii : int16_t{0};
}

bool VerificaTesto::TextIsDouble(const QString& str) const
{
    return rejectUnlessDouble(str, nullptr);
}

int16_t VerificaTesto::SoloNumeri(int16_t KeyAscii) const
{
    const QChar c = toChar(KeyAscii);
    const bool keep = c == u'.' || c == QChar(CarriageReturn) || c == QChar(Backspace) ||
                      (c >= u'0' && c <= u'9');
    return keep ? KeyAscii : int16_t{0};
}

VerificaTesto& VerificaTesto::Default()
{
    static VerificaTesto instance;
    return instance;
}

bool VerificaTesto::rejectUnlessDouble(const QString& str, QObject* parent) const
{
    // The point and the comma are both the decimal separator, with no digit
    // grouping, as the project files write numbers.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(QString(str).replace(u',', u'.'), &ok);
    // The parser takes "inf" and "nan" as numbers: no box may hold them, nor a
    // value so near the largest double that its text to 15 digits would be inf.
    if (ok && std::isfinite(value) && std::isfinite(QString::number(value, 'g', 15).toDouble()))
        return false;
    LibraryMessage::Show(parent, LibraryMessage::Icon::Information, TestoLibreria(TestoAttenzione),
                         rejectedText(SeparatoreDecimale()));
    return true;
}
