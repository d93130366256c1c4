/*
 * Keeps a module configuration (m_value) and what the editor shows of it (m_view) in step as a
 * user types, chooses, leaves boxes or downloads blocks, and hands each result to the
 * ProjectDocument. Box text always passes through SetText, which stores the text and, when it
 * reads, writes the field through member-pointer tables keyed by project-file keys. RefreshInput
 * and RefreshOutput apply ConfigurationRules to a copy and write the ruled values back as text, so
 * fields reach m_value only by being read again. Edits end in Publish, which reports the value and
 * the first draft; Start, New and Open then replace the document's project.
 */
#include "program/ConfigurationEditor.h"

#include "model/ProjectFile.h"

#include "model/ChoiceTables.h"
#include "model/ConfigurationFields.h"
#include "model/ConfigurationRules.h"
#include "model/NumberFormat.h"
#include "model/RegisterMap.h"
#include "program/ProjectDocument.h"

#include <utility>

namespace {

const QString Description = QStringLiteral("Descrizione");
const QString R25 = QStringLiteral("R25");
const QString B = QStringLiteral("ParB");
// Shown in R25 and B when the input type takes neither; RefreshInput compares a box against this
// text to know when to put a value back.
const QString NotApplicable = QStringLiteral("n/a");

// The two alarm delays are whole seconds: they read with ReadWhole and go to tripDelay and
// releaseDelay rather than through numberMember.
bool isDelay(const QString& key)
{
    return key == QLatin1String("ScattoAllarme") || key == QLatin1String("RientroAllarme");
}

// The members behind the lists and check boxes.
int ModuleConfiguration::* choiceMember(const QString& key)
{
    static const QHash<QString, int ModuleConfiguration::*> members{
        {QStringLiteral("TipoIngresso"), &ModuleConfiguration::inputType},
        {QStringLiteral("3o4_fili"), &ModuleConfiguration::wires},
        {QStringLiteral("Reiezione"), &ModuleConfiguration::rejection},
        {QStringLiteral("ReiezioneAbilitata"), &ModuleConfiguration::rejectionOn},
        {QStringLiteral("Risoluzione"), &ModuleConfiguration::resolution},
        {QStringLiteral("ModoUscita"), &ModuleConfiguration::outputMode},
        {QStringLiteral("FiltroUscita"), &ModuleConfiguration::filter},
        {QStringLiteral("Linearizzazione"), &ModuleConfiguration::squareRoot},
        {QStringLiteral("TipoAllarme1"), &ModuleConfiguration::alarmLevel},
        {QStringLiteral("TipoAllarme2"), &ModuleConfiguration::alarmMemory},
        {QStringLiteral("AzioneFAULT"), &ModuleConfiguration::faultAction},
    };
    // Null for a key not in the table; Choice, Start and Choose dereference it unchecked, so their
    // key must be one of Choices().
    return members.value(key, nullptr);
}

double ModuleConfiguration::* numberMember(const QString& key)
{
    static const QHash<QString, double ModuleConfiguration::*> members{
        {QStringLiteral("MinimoIN"), &ModuleConfiguration::inputScaleStart},
        {QStringLiteral("MassimoIN"), &ModuleConfiguration::inputScaleEnd},
        {QStringLiteral("FS_OUT"), &ModuleConfiguration::outputScaleEnd},
        {QStringLiteral("IS_OUT"), &ModuleConfiguration::outputScaleStart},
        {QStringLiteral("MinimoOUT"), &ModuleConfiguration::outputMinimum},
        {QStringLiteral("MassimoOUT"), &ModuleConfiguration::outputMaximum},
        {QStringLiteral("ValoreFAULT"), &ModuleConfiguration::faultValue},
        {QStringLiteral("SogliaAllarme"), &ModuleConfiguration::alarmTrip},
        {QStringLiteral("IsteresiAllarme"), &ModuleConfiguration::alarmRelease},
    };
    // Null for the description, R25, B and the delays; Leave tests for null to tell a number
    // field, and SetText dereferences it for any other key, which must therefore be listed here.
    return members.value(key, nullptr);
}

QString fieldText(const QString& key, const ModuleConfiguration& configuration)
{
    // The field is dereferenced unchecked, so the key must be one ConfigurationFields knows.
    return ConfigurationFields::Find(key)->text(configuration);
}

QString outputText(double value)
{
    return NumberFormat::Format(value, ChoiceTables::OutputFormat);
}

// A box holds no line break or other control character, whichever way text
// comes in (a project file, the command line, a paste): the project file could
// never hold it.
QString singleLine(QString text)
{
    // Replaced in place, one character for one, so the length is kept: a tab between two words
    // becomes a space.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return text;
}

} // namespace

ConfigurationEditor::ConfigurationEditor(ProjectDocument& document) : m_document(document)
{
    // What the boxes hold before the lists have their entries.
    const QString start = QStringLiteral("##0.00");
    // Each SetText also writes the field when its text reads, so these placeholders are m_value's
    // starting values too, such as an input scale from -30 to 30.
    for (const auto& [key, text] :
         {std::pair{QStringLiteral("MinimoIN"), NumberFormat::Format(-30, start)},
          std::pair{QStringLiteral("MassimoIN"), NumberFormat::Format(30, start)},
          std::pair{QStringLiteral("FS_OUT"), NumberFormat::Format(10.5, QStringLiteral("##0.0"))},
          std::pair{QStringLiteral("MassimoOUT"),
                    NumberFormat::Format(10.5, QStringLiteral("##0.0"))},
          std::pair{R25, QStringLiteral("1000")}, std::pair{B, QStringLiteral("1000")},
          std::pair{Description, QString()}})
        SetText(key, text);
    // Every other box, the alarm values and delays among them, starts at 0, so no number box
    // begins as a draft.
    for (const QString& key : Boxes())
        if (!m_view.texts.contains(key))
            SetText(key, QStringLiteral("0"));
    // Units and limits shown before RefreshInput first runs; the limits repeat the scale's
    // placeholder texts.
    m_view.inputUnit = m_view.outputUnit = QStringLiteral("V");
    m_view.lowestInput = m_view.texts.value(QStringLiteral("MinimoIN"));
    m_view.highestInput = m_view.texts.value(QStringLiteral("MassimoIN"));
    m_value.inputType = -1;
    // Replace, not Publish: the document's project becomes this starting value.
    m_document.Replace(m_value);
}

const QStringList& ConfigurationEditor::Boxes()
{
    static const QStringList boxes{
        Description,       QStringLiteral("MinimoIN"),      QStringLiteral("MassimoIN"),
        R25,               B,                               QStringLiteral("FS_OUT"),
        QStringLiteral("IS_OUT"),          QStringLiteral("MinimoOUT"),
        QStringLiteral("MassimoOUT"),      QStringLiteral("ValoreFAULT"),
        QStringLiteral("SogliaAllarme"),   QStringLiteral("IsteresiAllarme"),
        QStringLiteral("ScattoAllarme"),   QStringLiteral("RientroAllarme")};
    // The project file's order; FirstDraft reports drafts in this order.
    return boxes;
}

const QStringList& ConfigurationEditor::NumberBoxes()
{
    // Built once: Boxes without the three text boxes, order kept.
    static const QStringList boxes = [] {
        QStringList numbers = Boxes();
        numbers.removeAll(Description);
        numbers.removeAll(R25);
        numbers.removeAll(B);
        return numbers;
    }();
    return boxes;
}

const QStringList& ConfigurationEditor::Choices()
{
    static const QStringList choices{
        QStringLiteral("TipoIngresso"), QStringLiteral("3o4_fili"),
        QStringLiteral("ModoUscita"),   QStringLiteral("FiltroUscita"),
        QStringLiteral("Reiezione"),    QStringLiteral("TipoAllarme1"),
        QStringLiteral("TipoAllarme2"), QStringLiteral("AzioneFAULT"),
        QStringLiteral("Risoluzione"),  QStringLiteral("ReiezioneAbilitata"),
        QStringLiteral("Linearizzazione")};
    return choices;
}

int ConfigurationEditor::Choice(const QString& key) const
{
    return m_value.*choiceMember(key);
}

void ConfigurationEditor::Start()
{
    for (const QString& key : Choices()) {
        // The two check boxes keep their states; every list goes to index 0 and the resolution to
        // a default configuration's value.
        if (key == QLatin1String("ReiezioneAbilitata") || key == QLatin1String("Linearizzazione"))
            continue;
        m_value.*choiceMember(key) =
            key == QLatin1String("Risoluzione") ? ModuleConfiguration().resolution : 0;
    }
    // The rules run after the choices, so units, limits and clamps follow the first input type and
    // output mode.
    RefreshInput(false);
    RefreshOutput(false);
    m_document.Replace(m_value);
}

void ConfigurationEditor::New()
{
    ModuleConfiguration fresh;
    // The resolution is carried over here; firmware, switches and offset are kept by ShowFields.
    fresh.resolution = m_value.resolution;
    Show(fresh);
    // After Show has kept the old switches, they are set back to a new configuration's; firmware
    // and offset stay as they were.
    m_value.dipSwitches = fresh.dipSwitches;
    m_document.Replace(m_value);
}

void ConfigurationEditor::Open(const ModuleConfiguration& configuration)
{
    // Show publishes first; Replace then takes the value the rules have left.
    Show(configuration);
    m_document.Replace(m_value);
}

void ConfigurationEditor::Show(const ModuleConfiguration& configuration)
{
    // Fields before rules, so the rules clamp the configuration being shown rather than the
    // previous one.
    ShowFields(configuration);
    RefreshInput(false);
    RefreshOutput(false);
    Publish();
}

void ConfigurationEditor::ShowFields(const ModuleConfiguration& configuration)
{
    ModuleConfiguration shown = configuration;
    // The module's own values come from what the editor already holds, never from the
    // configuration shown.
    shown.firmware = m_value.firmware;
    shown.dipSwitches = m_value.dipSwitches;
    shown.offset = m_value.offset;
    m_value = shown;
    // Only 1 counts as enabled; the undetermined state 2 shows as disabled.
    m_view.rejectionEnabled = shown.rejectionOn == 1;
    // Each box gets its field's text, and SetText reads it back into m_value.
    for (const QString& key : Boxes())
        SetText(key, fieldText(key, shown));
}

void ConfigurationEditor::SetText(const QString& key, const QString& typed)
{
    const QString text = singleLine(typed);
    // The box always keeps the text; below, a field changes only when its text reads, except R25
    // and B, which take the optional result as is, so n/a or any unreadable text leaves them
    // empty.
    m_view.texts.insert(key, text);
    // The value holds the description as a project file gives it back, so that
    // what is saved is what reopens; the box keeps what is typed.
    if (key == Description)
        m_value.description = ProjectFile::ReadsBack(text);
    else if (key == R25)
        m_value.r25 = NumberFormat::Read(text);
    else if (key == B)
        m_value.b = NumberFormat::Read(text);
    else if (isDelay(key)) {
        // Text that does not read as a whole number leaves the delay at its last value, the box
        // then holding a draft.
        if (const std::optional<int64_t> seconds = NumberFormat::ReadWhole(text))
            (key == QLatin1String("ScattoAllarme") ? m_value.tripDelay : m_value.releaseDelay) =
                *seconds;
    } else if (const std::optional<double> number = NumberFormat::Read(text))
        m_value.*numberMember(key) = *number;
}

void ConfigurationEditor::Type(const QString& key, const QString& text)
{
    // No rule runs while typing, so a value outside its limits stays until the box is left.
    SetText(key, text);
    Publish();
}

void ConfigurationEditor::Choose(const QString& key, int choice)
{
    // Only the input type, the output mode and the rejection check box need more than the stored
    // value.
    m_value.*choiceMember(key) = choice;
    if (key == QLatin1String("TipoIngresso"))
        RefreshInput(false);
    else if (key == QLatin1String("ModoUscita"))
        RefreshOutput(false);
    else if (key == QLatin1String("ReiezioneAbilitata"))
        m_view.rejectionEnabled = ConfigurationRules::PresentationOf(m_value).rejectionEnabled;
    Publish();
}

void ConfigurationEditor::Leave(const QString& key)
{
    // The upper box of each pair; the rules then give way to it rather than to the lower box.
    const bool upper = key == QLatin1String("MassimoIN") || key == QLatin1String("FS_OUT") ||
                       key == QLatin1String("MassimoOUT");
    if (key == R25 || key == B) {
        // LeaveThermistor gives the text to show, or nothing to leave the box as typed.
        if (const std::optional<QString> shown = ConfigurationRules::LeaveThermistor(
                m_value, key == R25 ? ConfigurationRules::Thermistor::R25
                                    : ConfigurationRules::Thermistor::B))
            SetText(key, *shown);
    } else if (numberMember(key) && ConfigurationFields::Find(key)->unit ==
                                        ConfigurationFields::Unit::Output) {
        // Number fields in the output's unit run the output section's rules.
        RefreshOutput(upper);
    } else if (key == Description) {
        // Left, the box shows what a project file gives back.
        SetText(key, ProjectFile::ReadsBack(m_view.texts.value(key)));
    } else {
        // The input scale, the alarm values and the delays (which numberMember does not list) run
        // the input rules.
        RefreshInput(upper);
    }
    Publish();
}

void ConfigurationEditor::ApplyClamps()
{
    // No box counts as edited, so no rule gives way to an upper value.
    RefreshInput(false);
    RefreshOutput(false);
    Publish();
}

bool ConfigurationEditor::MarkCaption(const QString& key)
{
    // Recorded on every check: true shows the caption black, false red.
    const bool number = NumberFormat::Read(m_view.texts.value(key)).has_value();
    m_view.numberCaptions.insert(key, number);
    return number;
}

bool ConfigurationEditor::HoldsNumber(const QString& key) const
{
    const QString text = m_view.texts.value(key);
    // The delays must read as whole numbers, the other boxes as any number.
    return isDelay(key) ? NumberFormat::ReadWhole(text).has_value()
                        : NumberFormat::Read(text).has_value();
}

QString ConfigurationEditor::FirstDraft() const
{
    // With drafts in MinimoOUT and SogliaAllarme, MinimoOUT comes first in Boxes and is returned.
    for (const QString& key : NumberBoxes())
        if (!HoldsNumber(key))
            return key;
    return {};
}

void ConfigurationEditor::RefreshInput(bool editedUpper)
{
    // The current input type's notation, used for the limits and every input value written below.
    const QString pattern = ConfigurationFields::InputPattern(m_value);
    ModuleConfiguration ruled = m_value;
    // The rules run on a copy; m_value takes their results only through the SetText calls below,
    // for boxes that hold numbers.
    ConfigurationRules::ApplyInputRules(ruled, editedUpper);

    // A list without a choice shows the first type's unit and limits.
    const ConfigurationRules::Presentation presentation =
        ConfigurationRules::PresentationOf(m_value);
    m_view.inputUnit = presentation.inputUnit;
    m_view.lowestInput = NumberFormat::Format(presentation.lowestInput, pattern);
    m_view.highestInput = NumberFormat::Format(presentation.highestInput, pattern);
    m_view.thermistorEnabled = presentation.thermistorEnabled;
    m_view.wiresEnabled = presentation.wiresEnabled;
    m_view.squareRootEnabled = presentation.squareRootEnabled;

    // R25 and B shown "n/a" where the type has none, and their value where the
    // type takes them up; a value being typed stays as typed.
    for (const auto& [key, value] : {std::pair{R25, ruled.r25}, std::pair{B, ruled.b}}) {
        // An empty value shows n/a; a value is written only over n/a, so a typed text is not
        // replaced.
        if (!value)
            SetText(key, NotApplicable);
        else if (m_view.texts.value(key) == NotApplicable)
            SetText(key, QString::number(*value));
    }

    // A scale box that holds no number leaves the scale and the alarm values as
    // they are, its caption red.
    if (!MarkCaption(QStringLiteral("MassimoIN")) || !MarkCaption(QStringLiteral("MinimoIN")))
        return;
    // Reached only when both scale boxes read; MassimoIN is checked first, so when it fails
    // MinimoIN's caption keeps its previous colour.
    SetText(QStringLiteral("MinimoIN"), NumberFormat::Format(ruled.inputScaleStart, pattern));
    SetText(QStringLiteral("MassimoIN"), NumberFormat::Format(ruled.inputScaleEnd, pattern));
    // The alarm values in the type's notation and the delays as whole numbers; a
    // box that holds no number is left as it is.
    for (const auto& [key, value] :
         {std::pair{QStringLiteral("IsteresiAllarme"), ruled.alarmRelease},
          std::pair{QStringLiteral("SogliaAllarme"), ruled.alarmTrip}}) {
        if (HoldsNumber(key))
            SetText(key, NumberFormat::Format(value, pattern));
    }
    for (const auto& [key, seconds] :
         {std::pair{QStringLiteral("RientroAllarme"), ruled.releaseDelay},
          std::pair{QStringLiteral("ScattoAllarme"), ruled.tripDelay}}) {
        if (HoldsNumber(key))
            SetText(key, QString::number(seconds));
    }
}

void ConfigurationEditor::RefreshOutput(bool editedUpper)
{
    // A scale that is not a number leaves the section as it is.
    if (!HoldsNumber(QStringLiteral("FS_OUT")) || !HoldsNumber(QStringLiteral("IS_OUT")))
        return;
    // Reached only when both output scale boxes read; otherwise even the captions keep their
    // colours. Without a mode from OutputModeAt, the unit and narrow flags are not taken from the
    // presentation.
    const ChoiceTables::OutputMode* mode = ChoiceTables::OutputModeAt(m_value.outputMode);
    ModuleConfiguration ruled = m_value;
    ConfigurationRules::ApplyOutputRules(ruled, editedUpper);
    // The scale goes back as text first, so m_value holds the ruled scale before the limits are
    // checked.
    SetText(QStringLiteral("FS_OUT"), outputText(ruled.outputScaleEnd));
    SetText(QStringLiteral("IS_OUT"), outputText(ruled.outputScaleStart));

    // Unlike the input side, the presentation here is that of the ruled copy.
    const ConfigurationRules::Presentation presentation = ConfigurationRules::PresentationOf(ruled);
    if (mode)
        m_view.outputUnit = presentation.outputUnit;

    // A clip limit or FAULT value that holds no number leaves them as they are,
    // its caption red.
    if (!MarkCaption(QStringLiteral("MassimoOUT")) || !MarkCaption(QStringLiteral("MinimoOUT")) ||
        !MarkCaption(QStringLiteral("ValoreFAULT")))
        return;
    // Reached only when all three boxes read; otherwise the limits, the FAULT value and both
    // narrow flags keep their previous state.
    SetText(QStringLiteral("MinimoOUT"), outputText(ruled.outputMinimum));
    SetText(QStringLiteral("MassimoOUT"), outputText(ruled.outputMaximum));
    SetText(QStringLiteral("ValoreFAULT"), outputText(ruled.faultValue));
    m_view.narrowScale = mode && presentation.narrowScale;
    m_view.narrowClip = mode && presentation.narrowClip;
}

void ConfigurationEditor::TakeBlock(int step, const ModuleConfiguration& read)
{
    switch (step) {
    // Firmware, offset and switches each come only from their own block.
    case RegisterMap::FirmwareStep: m_value.firmware = read.firmware; break;
    case RegisterMap::OffsetStep: m_value.offset = read.offset; break;
    case RegisterMap::SwitchStep: m_value.dipSwitches = read.dipSwitches; break;
    case RegisterMap::ConfigurationStep:
        m_value.filter = read.filter;
        // The input type first: its rules run on its change, and it chooses the
        // notation of the input values.
        if (m_value.inputType != read.inputType) {
            m_value.inputType = read.inputType;
            RefreshInput(false);
        }
        // Through SetText each box and its field match the module and any draft is replaced; R25
        // and B come with the thermistor block.
        for (const char* key : {"FS_OUT", "IS_OUT", "MassimoIN", "MinimoIN", "MassimoOUT",
                                "MinimoOUT", "ValoreFAULT", "SogliaAllarme", "IsteresiAllarme",
                                "ScattoAllarme", "RientroAllarme"})
            SetText(QLatin1String(key), fieldText(QLatin1String(key), read));
        // The choices are copied without running their rules, so the module's values stay as read.
        m_value.wires = read.wires;
        // Any value but 1 becomes 0, so a download never leaves a check box undetermined.
        m_value.rejectionOn = read.rejectionOn == 1 ? 1 : 0;
        m_view.rejectionEnabled = m_value.rejectionOn == 1;
        m_value.rejection = read.rejection;
        m_value.resolution = read.resolution;
        m_value.squareRoot = read.squareRoot == 1 ? 1 : 0;
        m_value.alarmLevel = read.alarmLevel;
        m_value.alarmMemory = read.alarmMemory;
        m_value.faultAction = read.faultAction;
        break;
    case RegisterMap::ThermistorStep:
        SetText(R25, fieldText(R25, read));
        SetText(B, fieldText(B, read));
        break;
    // An unknown step changes nothing but still publishes.
    default: break;
    }
    Publish();
}

void ConfigurationEditor::TakeSwitches(int mask)
{
    m_value.dipSwitches = mask;
    Publish();
}

TestScale ConfigurationEditor::TestModeScale() const
{
    // The scale and alarm values come from the texts: a box that does not read gives an empty
    // value, not the field's last one.
    TestScale scale = TestScale::Of(m_value);
    const auto number = [this](const char* key) {
        return NumberFormat::Read(m_view.texts.value(QLatin1String(key)));
    };
    scale.minimumIN = number("MinimoIN");
    scale.maximumIN = number("MassimoIN");
    scale.trip = number("SogliaAllarme");
    scale.release = number("IsteresiAllarme");
    return scale;
}

void ConfigurationEditor::Publish()
{
    // The value goes to the document with the first draft, empty for none.
    m_document.SetEdited(m_value, FirstDraft());
}
