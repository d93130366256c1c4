// Typed and stored numbers: the editor's readers and patterns in each of the
// program's locales, and the text check of the boxes.

#include "fuzz/FuzzProgram.h"
#include "model/NumberFormat.h"
#include "utility/VerificaTesto.h"

#include <QLocale>

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzProgram::Editor(); // the application and the answered message boxes
    static const QLocale locales[] = {
        QLocale(QLocale::Italian, QLocale::Italy), QLocale(QLocale::English, QLocale::UnitedStates),
        QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France)};
    static const QString patterns[] = {QStringLiteral("##0.000"), QStringLiteral("##0.00"),
                                       QStringLiteral("##0.0"), QString()};
    // Taken from the end of the input: the locale, the pattern; the rest is the text.
    FuzzedDataProvider input(data, size);
    QLocale::setDefault(locales[input.ConsumeIntegralInRange(0, 3)]);
    const QString& pattern = patterns[input.ConsumeIntegralInRange(0, 3)];
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));

    const std::optional<double> value = NumberFormat::Read(text);
    if (value) {
        // What the editor shows of a number it read is a number again, and a
        // project's number shown with the locale's separator reads as the same.
        if (!std::isfinite(*value) || !NumberFormat::Read(NumberFormat::Format(*value, pattern)) ||
            NumberFormat::Read(NumberFormat::Localized(text)) != value)
            std::abort();
    }
    (void)NumberFormat::ReadWhole(text);
    VerificaTesto check;
    // A box refuses exactly the texts that the editor cannot read as a number.
    if (check.TextIsDouble(text) == value.has_value())
        std::abort();
    for (const QChar c : text.left(8)) {
        int16_t key = int16_t(c.unicode());
        (void)check.VerificaCarattere(SetCaratteri(key & 3), key);
        (void)check.SoloNumeri(int16_t(c.unicode()));
    }
    return 0;
}
