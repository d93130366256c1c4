// The rules of the output frame (mode, scale, clip limits, FAULT value, filter),
// the span warnings, and the handlers of the description, the square-root box,
// the alarm boxes and the test output box.

#include "editor/ctlR570_2.h"

#include "editor/EditorHost.h"

#include "exchange/ModuleExchange.h"

#include "editor/FocusRules.h"
#include "editor/IndicatorDot.h"
#include "model/ChoiceTables.h"
#include "model/NumberFormat.h"
#include "utility/VerificaTesto.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

QString outputText(double value)
{
    return NumberFormat::Format(value, ChoiceTables::OutputFormat);
}

// Whether two output boxes, shown in thousandths, lie closer than the span. The
// texts are compared in whole thousandths, so that a span shown as exactly the
// minimum (4.100 to 3.600 for 0.500) raises no warning.
bool narrowerThan(const QLineEdit* upper, const QLineEdit* lower, double span)
{
    const auto thousandths = [](double value) { return std::llround(value * 1000); };
    const double a = NumberFormat::Read(upper->text()).value_or(0);
    const double b = NumberFormat::Read(lower->text()).value_or(0);
    return std::llabs(thousandths(a) - thousandths(b)) < thousandths(span);
}

bool boxIsRejected(QLineEdit* box)
{
    return VerificaTesto::Default().TextBoxIsDouble(box);
}

} // namespace

void ctlR570_2::ConnectOutputRules()
{
    const auto mark = [this] { m_host.MarkModified(); };

    connect(cmbModo, &QComboBox::currentIndexChanged, this, [this] {
        RefreshOutputSection(false);
        m_host.MarkModified();
    });
    connect(cmbFiltro, &QComboBox::currentIndexChanged, this, mark);
    connect(txtDescrizione, &QLineEdit::textChanged, this, mark);

    // Every numeric box of the output and alarm frames: the character filter, the
    // number check on leaving, and a refresh once the focus has left.
    const auto numberBox =
        [&](QLineEdit* box, const FocusRules::KeyRule& keys, bool input, bool upper) {
        FocusRules::Install(
            box, keys, [box] { return boxIsRejected(box); },
            [this, input, upper] {
            if (input)
                RefreshInputSection(false);
            else
                RefreshOutputSection(upper);
            });
    };

    for (QLineEdit* box : {txtMinRangeOUTModulo, txtMaxRangeOUTModulo, txtSoglia, txtIsteresi,
                           txtScatto, txtRientro})
        connect(box, &QLineEdit::textChanged, this, mark);
    KeepCopy(txtMinOUTModulo, MinimoOUT);
    KeepCopy(txtMaxOUTModulo, MassimoOUT);
    KeepCopy(txtFault, ValoreFAULT);

    numberBox(txtMinRangeOUTModulo, FocusRules::DropsRealNumberKey, false, false);
    numberBox(txtMaxRangeOUTModulo, FocusRules::DropsRealNumberKey, false, true);
    numberBox(txtMinOUTModulo, FocusRules::DropsRealNumberKey, false, false);
    numberBox(txtMaxOUTModulo, FocusRules::DropsRealNumberKey, false, true);
    numberBox(txtFault, FocusRules::DropsRealNumberKey, false, false);
    numberBox(txtSoglia, FocusRules::DropsRealNumberKey, true, false);
    numberBox(txtIsteresi, FocusRules::DropsRealNumberKey, true, false);
    numberBox(txtScatto, FocusRules::DropsRealNumberKey, true, false);
    numberBox(txtRientro, FocusRules::DropsRealNumberKey, true, false);

    // The test output box filters keys only while manual output is on in test
    // mode, where Enter asks the test cycle to send the typed value.
    FocusRules::Install(
        txtOUT,
        [this](const QKeyEvent& event) {
        if (!IsInTestMode() || m_exchange->ManualOutputState() != ModuleExchange::ManualOutput::On)
            return false;
        if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
            m_exchange->RequestOutputValue();
            return true;
        }
        return FocusRules::DropsRealNumberKey(event);
        },
        [this] { return boxIsRejected(txtOUT); }, {});
}

void ctlR570_2::RefreshOutputSection(bool EditedUpper)
{
    using ChoiceTables::OutputModes;
    const int m = cmbModo->currentIndex();
    const bool known = m >= 0 && m < ChoiceTables::OutputModeCount;
    if (known) {
        OutputLimit = OutputModes()[size_t(m)].limit;
        OutputCountsPerUnit = OutputModes()[size_t(m)].countsPerUnit;
    }

    // A scale that is not a number (only after a failed load) leaves the section
    // as it is.
    const std::optional<double> end = NumberFormat::Read(txtMaxRangeOUTModulo->text());
    const std::optional<double> start = NumberFormat::Read(txtMinRangeOUTModulo->text());
    if (!end || !start)
        return;
    const auto limitScale = [this](QLineEdit* box, double value) {
        if (value >= 0 && value > OutputLimit)
            box->setText(outputText(OutputLimit));
        else if (value < 0)
            box->setText(outputText(0));
    };
    limitScale(txtMaxRangeOUTModulo, *end);
    limitScale(txtMinRangeOUTModulo, *start);
    for (QLineEdit* box : {txtMinRangeOUTModulo, txtMaxRangeOUTModulo})
        box->setText(outputText(*NumberFormat::Read(box->text())));

    if (known) {
        const QString unit = QString::fromUtf8(OutputModes()[size_t(m)].unit);
        for (QLabel* label : {lblUnita5, lblUnita6, lblUnita7, lblUnita8, lblUnita9, lblUnita13})
            label->setText(unit);
    }

    if (!CheckOutputRange(EditedUpper))
        return;

    txtMinOUTModulo->setText(outputText(MinimoOUT));
    txtMaxOUTModulo->setText(outputText(MassimoOUT));
    txtFault->setText(outputText(ValoreFAULT));

    MinOutputSpan = known ? OutputModes()[size_t(m)].minSpan : 0;
    const bool narrowScale =
        narrowerThan(txtMaxRangeOUTModulo, txtMinRangeOUTModulo, MinOutputSpan);
    const bool narrowClip = narrowerThan(txtMaxOUTModulo, txtMinOUTModulo, MinOutputSpan);
    shWarnMaxMinRange->setVisible(narrowScale);
    shWarnMaxMin->setVisible(narrowClip);
    shWarning->setVisible(narrowScale || narrowClip);
    lblWarning->setVisible(narrowScale || narrowClip);
}

bool ctlR570_2::CheckOutputRange(bool EditedUpper)
{
    const std::optional<double> end = NumberFormat::Read(txtMaxRangeOUTModulo->text());
    const std::optional<double> start = NumberFormat::Read(txtMinRangeOUTModulo->text());
    if (!end || !start)
        return false;
    if (!MarkNumberCaption(txtMaxOUTModulo, lblMaxOUT) ||
        !MarkNumberCaption(txtMinOUTModulo, lblMinOUT) || !MarkNumberCaption(txtFault, lblFault))
        return false;

    // The order matters: the lower limit's own clamps come before the tie rule.
    if (MassimoOUT > OutputLimit)
        MassimoOUT = OutputLimit;
    if (MassimoOUT < *start)
        MassimoOUT = *start;
    if (MinimoOUT < 0)
        MinimoOUT = 0;
    if (MinimoOUT > *end)
        MinimoOUT = *end;
    if (!(ValoreFAULT >= 0))
        ValoreFAULT = 0;
    if (ValoreFAULT > OutputLimit)
        ValoreFAULT = OutputLimit;
    if (MinimoOUT > MassimoOUT) {
        if (EditedUpper)
            MinimoOUT = MassimoOUT;
        else
            MassimoOUT = MinimoOUT;
    }
    return true;
}
