/*
 * Turns a list of configuration differences into message lines and shows them in a dialog. Lines
 * formats each difference through the caller's template and gives each side's value the unit of
 * that side's presentation. Show puts those lines under a heading, or gives one information
 * message when the list is empty.
 */
#include "app/DifferenceMessage.h"

#include "model/ConfigurationFields.h"
#include "model/ConfigurationRules.h"
#include "utility/DialogSeam.h"

namespace {

constexpr int DifferenceSecondsText = 1161;

// The unit follows the field's declared kind. Input and output units come from the given side's
// presentation, so two sides with different input types can show one key with different units. An
// unknown key, or Unit::None, gives an empty unit.
QString differenceUnit(const QString& key, const ConfigurationRules::Presentation& shown,
               const OutcomeMessage::TextLookup& text)
{
    using Unit = ConfigurationFields::Unit;
    const ConfigurationFields::Field* field = ConfigurationFields::Find(key);
    switch (field ? field->unit : Unit::None) {
    case Unit::Input: return shown.inputUnit;
    case Unit::Output: return shown.outputUnit;
    case Unit::Seconds: return text(DifferenceSecondsText);
    case Unit::Ohm: return QStringLiteral("ohm");
    case Unit::None: break;
    }
    return QString();
}

// An empty unit leaves the value bare; otherwise a space joins them, so "12" and "ohm" give "12
// ohm".
QString valueWithUnit(const QString& value, const QString& unit)
{
    return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
}

} // namespace

namespace DifferenceMessage {

QStringList Lines(const QList<ConfigurationComparison::Difference>& differences,
                  const ModuleConfiguration& first, const ModuleConfiguration& second,
                  const QString& line, const OutcomeMessage::TextLookup& text)
{
    // Each side's presentation is worked out once, before the loop, and is shared by all of that
    // side's values.
    const ConfigurationRules::Presentation firstShown = ConfigurationRules::PresentationOf(first);
    const ConfigurationRules::Presentation secondShown =
        ConfigurationRules::PresentationOf(second);
    QStringList lines;
    for (const ConfigurationComparison::Difference& difference : differences) {
        const QString shown =
            line.arg(OutcomeMessage::Caption(difference.key, text),
                     valueWithUnit(difference.project, differenceUnit(difference.key, firstShown, text)),
                     valueWithUnit(difference.module, differenceUnit(difference.key, secondShown, text)));
        // For a value beyond the editor's range, the whole formatted line goes through
        // OutsideLimits, not just the value.
        lines << (difference.beyondEditor ? OutcomeMessage::OutsideLimits(shown, text) : shown);
    }
    return lines;
}

void Show(QWidget* window, const QList<ConfigurationComparison::Difference>& differences,
          const ModuleConfiguration& first, const ModuleConfiguration& second,
          const Texts& texts, const OutcomeMessage::TextLookup& text)
{
    if (differences.isEmpty()) {
        DialogSeam::message(window, QMessageBox::Information, QStringLiteral("Tarnix2"), texts.same);
        return;
    }
    const QStringList lines = Lines(differences, first, second, texts.line, text);
    DialogSeam::message(window, QMessageBox::Warning, QStringLiteral("Tarnix2"),
                        texts.different + QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n")));
}

} // namespace DifferenceMessage
