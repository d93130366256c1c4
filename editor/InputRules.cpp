// The rules that keep the input section and the alarm values consistent: the
// input type, the scale, the wires, rejection and square-root options, the
// thermistor parameters, and the alarm trip and release values and delays.

#include "editor/ctlR570_2.h"

#include "editor/EditorColours.h"
#include "editor/EditorHost.h"

#include "editor/FocusRules.h"
#include "model/ChoiceTables.h"
#include "model/NumberFormat.h"
#include "utility/VerificaTesto.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

// Trip and release values lie within this many stored units of zero.
constexpr double AlarmValueLimit = 30000;
constexpr int64_t MaxDelay = 255;

// A trip or release value clamped to ±limit and written in the pattern; a box
// that holds no number is left as it is.
void clampAlarmValue(QLineEdit* box, double limit, const QString& pattern)
{
    const std::optional<double> value = NumberFormat::Read(box->text());
    if (!value)
        return;
    box->setText(NumberFormat::Format(std::clamp(*value, -limit, limit), pattern));
}

// A whole-number box shows the whole number it stands for (a typed fraction is
// rounded, a half to the even one), within the bounds; a text that is no number
// is left as typed.
void clampWhole(QLineEdit* box, int64_t minimum, int64_t maximum)
{
    if (const std::optional<int64_t> value = NumberFormat::ReadWhole(box->text()))
        box->setText(QString::number(std::clamp(*value, minimum, maximum)));
}

// A delay in whole seconds, 0 to 255.
void clampDelay(QLineEdit* box)
{
    clampWhole(box, 0, MaxDelay);
}

bool textIsRejected(const QLineEdit* box)
{
    return VerificaTesto::Default().TextIsDouble(box->text());
}

bool boxIsRejected(QLineEdit* box)
{
    return VerificaTesto::Default().TextBoxIsDouble(box);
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
            box, FocusRules::DropsRealNumberKey, [box] { return boxIsRejected(box); },
            [this, upper] { RefreshInputSection(upper); });
    };
    scaleBox(txtMinINModulo, MinimoIN, false);
    scaleBox(txtMaxINModulo, MassimoIN, true);

    connect(cmbFili, &QComboBox::currentIndexChanged, this, mark);
    connect(chkReiezione, &QCheckBox::stateChanged, this, [this](int state) {
        const bool on = state == Qt::Checked;
        cmbReiezione->setEnabled(on);
        lblReiezione->setEnabled(on);
        m_host.MarkModified();
    });
    connect(chkLinearizzazione, &QCheckBox::stateChanged, this, mark);

    const auto thermistorBox = [&](QLineEdit* box, int maximum) {
        connect(box, &QLineEdit::textChanged, this, mark);
        FocusRules::Install(
            box, FocusRules::DropsRealNumberKey, [box] { return textIsRejected(box); },
            [box, maximum] { clampWhole(box, 1000, maximum); });
    };
    thermistorBox(txtR25, 25000);
    thermistorBox(txtParB, 6000);
}

void ctlR570_2::RefreshInputSection(bool EditedUpper)
{
    using ChoiceTables::InputTypes;
    const int t = cmbTipo->currentIndex();
    const bool known = t >= 0 && t < ChoiceTables::InputTypeCount;
    if (known)
        InputDivisor = InputTypes()[size_t(t)].divisor;

    // A list without a choice shows the first type's unit and limits.
    const ChoiceTables::InputType& type = InputTypes()[size_t(known ? t : 0)];
    const QString unit = QString::fromUtf8(type.unit);
    for (QLabel* label :
         {lblUnita1, lblUnita2, lblUnita3, lblUnita4, lblUnita10, lblUnita11, lblUnita12})
        label->setText(unit);
    lblMinRangeModulo->setText(NumberFormat::Format(double(type.storedMin) / InputDivisor, {}));
    lblMaxRangeModulo->setText(NumberFormat::Format(double(type.storedMax) / InputDivisor, {}));

    const bool thermistor = known && type.thermistor;
    for (QWidget* control : {static_cast<QWidget*>(lblR25), static_cast<QWidget*>(txtR25),
                             static_cast<QWidget*>(lblOhm), static_cast<QWidget*>(lblParB),
                             static_cast<QWidget*>(txtParB)})
        control->setEnabled(thermistor);
    for (QLineEdit* box : {txtR25, txtParB}) {
        if (!thermistor)
            box->setText(QStringLiteral("n/a"));
        else if (box->text() == QLatin1String("n/a"))
            box->setText(QStringLiteral("1000"));
    }

    InputFormat = ChoiceTables::InputFormat(InputDivisor);
    for (QLabel* limit : {lblMinRangeModulo, lblMaxRangeModulo})
        limit->setText(NumberFormat::Format(*NumberFormat::Read(limit->text()), InputFormat));

    const bool wires = known && type.wires;
    cmbFili->setEnabled(wires);
    lblFili->setEnabled(wires);
    chkLinearizzazione->setEnabled(known && type.root);

    if (!CheckInputRange(EditedUpper))
        return;

    txtMinINModulo->setText(NumberFormat::Format(MinimoIN, InputFormat));
    txtMaxINModulo->setText(NumberFormat::Format(MassimoIN, InputFormat));
    const double alarmLimit = AlarmValueLimit / InputDivisor;
    clampAlarmValue(txtIsteresi, alarmLimit, InputFormat);
    clampDelay(txtRientro);
    clampDelay(txtScatto);
    clampAlarmValue(txtSoglia, alarmLimit, InputFormat);
}

bool ctlR570_2::CheckInputRange(bool EditedUpper)
{
    if (InputDivisor == 1) {
        // The default rounding mode takes a half to the even neighbour.
        MinimoIN = std::nearbyint(MinimoIN);
        MassimoIN = std::nearbyint(MassimoIN);
    }
    const std::optional<double> lowest = NumberFormat::Read(lblMinRangeModulo->text());
    const std::optional<double> highest = NumberFormat::Read(lblMaxRangeModulo->text());
    if (!lowest || !highest)
        return false;
    if (!MarkNumberCaption(txtMaxINModulo, lblMaxIN) ||
        !MarkNumberCaption(txtMinINModulo, lblMinIN))
        return false;

    if (MassimoIN > *highest)
        MassimoIN = *highest;
    if (MassimoIN < *lowest)
        MassimoIN = *lowest;
    if (MinimoIN < *lowest)
        MinimoIN = *lowest;
    if (MinimoIN > *highest)
        MinimoIN = *highest;
    if (MinimoIN > MassimoIN) {
        if (EditedUpper)
            MinimoIN = MassimoIN;
        else
            MassimoIN = MinimoIN;
    }
    return true;
}
