// The rules that keep the input section and the alarm values consistent: the
// input type, the scale, the wires, rejection and square-root options, the
// thermistor parameters, and the alarm trip and release values and delays.

#include "editor/ctlR570_2.h"

#include "editor/EditorColours.h"
#include "editor/EditorHost.h"

#include "editor/FocusRules.h"
#include "model/ChoiceTables.h"
#include "model/ConfigurationRules.h"
#include "model/NumberFormat.h"
#include "utility/VerificaTesto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace {

bool textIsRejected(const QLineEdit* box)
{
    return VerificaTesto::Default().TextIsDouble(box->text());
}

} // namespace

bool ctlR570_2::MarkNumberCaption(const QLineEdit* box, QLabel* caption)
{
    const bool number = NumberFormat::Read(box->text()).has_value();
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText,
                     EditorColours::Readable(number ? EditorColours::Black : EditorColours::Red));
    caption->setPalette(palette);
    return number;
}

void ctlR570_2::KeepCopy(QLineEdit* box, double& copy)
{
    connect(box, &QLineEdit::textChanged, this, [this, &copy](const QString& text) {
        if (const std::optional<double> value = NumberFormat::Read(text))
            copy = *value;
        m_host.MarkModified();
    });
}

void ctlR570_2::ConnectInputRules()
{
    const auto mark = [this] { m_host.MarkModified(); };

    connect(cmbTipo, &QComboBox::currentIndexChanged, this, [this] {
        RefreshInputSection(false);
        m_host.MarkModified();
    });

    // Scale start and end: the copy follows the text while it is a number.
    const auto scaleBox = [&](QLineEdit* box, double& copy, bool upper) {
        KeepCopy(box, copy);
        FocusRules::Install(
            box, FocusRules::DropsRealNumberKey, [box] { return FocusRules::RejectsNumber(box); },
            [this, upper] { RefreshInputSection(upper); });
    };
    scaleBox(txtMinINModulo, MinimoIN, false);
    scaleBox(txtMaxINModulo, MassimoIN, true);

    connect(cmbFili, &QComboBox::currentIndexChanged, this, mark);
    connect(chkReiezione, &QCheckBox::stateChanged, this, [this] {
        const bool on = ConfigurationRules::PresentationOf(Configuration()).rejectionEnabled;
        cmbReiezione->setEnabled(on);
        lblReiezione->setEnabled(on);
        m_host.MarkModified();
    });
    connect(chkLinearizzazione, &QCheckBox::stateChanged, this, mark);

    const auto thermistorBox = [&](QLineEdit* box, ConfigurationRules::Thermistor parameter) {
        connect(box, &QLineEdit::textChanged, this, mark);
        FocusRules::Install(
            box, FocusRules::DropsRealNumberKey, [box] { return textIsRejected(box); },
            [this, box, parameter] {
            ModuleConfiguration configuration = Configuration();
            if (const std::optional<QString> shown =
                    ConfigurationRules::LeaveThermistor(configuration, parameter))
                box->setText(*shown);
            });
    };
    thermistorBox(txtR25, ConfigurationRules::Thermistor::R25);
    thermistorBox(txtParB, ConfigurationRules::Thermistor::B);
}

void ctlR570_2::RefreshInputSection(bool EditedUpper)
{
    if (const ChoiceTables::InputType* type = ChoiceTables::InputTypeAt(cmbTipo->currentIndex()))
        InputDivisor = type->divisor;
    InputFormat = ChoiceTables::InputFormat(InputDivisor);

    // The section as the value stands, and the same after the input rules.
    const ModuleConfiguration shown = Configuration();
    ModuleConfiguration ruled = shown;
    ConfigurationRules::ApplyInputRules(ruled, EditedUpper);

    // A list without a choice shows the first type's unit and limits.
    const ConfigurationRules::Presentation presentation = ConfigurationRules::PresentationOf(shown);
    for (QLabel* label :
         {lblUnita1, lblUnita2, lblUnita3, lblUnita4, lblUnita10, lblUnita11, lblUnita12})
        label->setText(presentation.inputUnit);
    lblMinRangeModulo->setText(NumberFormat::Format(presentation.lowestInput, InputFormat));
    lblMaxRangeModulo->setText(NumberFormat::Format(presentation.highestInput, InputFormat));

    for (QWidget* control : {static_cast<QWidget*>(lblR25), static_cast<QWidget*>(txtR25),
                             static_cast<QWidget*>(lblOhm), static_cast<QWidget*>(lblParB),
                             static_cast<QWidget*>(txtParB)})
        control->setEnabled(presentation.thermistorEnabled);
    // R25 and B shown "n/a" where the type has none, and their value where the type
    // takes them up; a value being typed stays as typed.
    for (const auto& [box, value] : {std::pair{txtR25, ruled.r25}, std::pair{txtParB, ruled.b}}) {
        if (!value)
            box->setText(QStringLiteral("n/a"));
        else if (box->text() == QLatin1String("n/a"))
            box->setText(QString::number(*value));
    }
    cmbFili->setEnabled(presentation.wiresEnabled);
    lblFili->setEnabled(presentation.wiresEnabled);
    chkLinearizzazione->setEnabled(presentation.squareRootEnabled);

    // A scale box that holds no number leaves the scale and the alarm values as
    // they are, its caption red.
    if (!MarkNumberCaption(txtMaxINModulo, lblMaxIN) ||
        !MarkNumberCaption(txtMinINModulo, lblMinIN))
        return;
    txtMinINModulo->setText(NumberFormat::Format(ruled.inputScaleStart, InputFormat));
    txtMaxINModulo->setText(NumberFormat::Format(ruled.inputScaleEnd, InputFormat));
    // The alarm values written in the type's notation and the delays as whole
    // numbers; a box that holds no number is left as it is.
    for (const auto& [box, value] :
         {std::pair{txtIsteresi, ruled.alarmRelease}, std::pair{txtSoglia, ruled.alarmTrip}}) {
        if (NumberFormat::Read(box->text()))
            box->setText(NumberFormat::Format(value, InputFormat));
    }
    for (const auto& [box, seconds] :
         {std::pair{txtRientro, ruled.releaseDelay}, std::pair{txtScatto, ruled.tripDelay}}) {
        if (NumberFormat::ReadWhole(box->text()))
            box->setText(QString::number(seconds));
    }
}
