// The rules of the output frame (mode, scale, clip limits, FAULT value, filter),
// the span warnings, and the handlers of the description, the square-root box,
// the alarm boxes and the test output box.

#include "editor/ctlR570_2.h"

#include "editor/EditorHost.h"

#include "exchange/ModuleExchange.h"

#include "editor/FocusRules.h"
#include "editor/IndicatorDot.h"
#include "model/ChoiceTables.h"
#include "model/ConfigurationRules.h"
#include "model/NumberFormat.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

QString outputText(double value)
{
    return NumberFormat::Format(value, ChoiceTables::OutputFormat);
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
            box, keys, [box] { return FocusRules::RejectsNumber(box); },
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
        [this] { return FocusRules::RejectsNumber(txtOUT); }, {});
}

void ctlR570_2::RefreshOutputSection(bool EditedUpper)
{
    const ChoiceTables::OutputMode* mode = ChoiceTables::OutputModeAt(cmbModo->currentIndex());
    if (mode) {
        OutputLimit = mode->limit;
        OutputCountsPerUnit = mode->countsPerUnit;
    }

    // A scale that is not a number (only after a failed load) leaves the section
    // as it is.
    if (!NumberFormat::Read(txtMaxRangeOUTModulo->text()) ||
        !NumberFormat::Read(txtMinRangeOUTModulo->text()))
        return;
    // The section as the value stands, after the output rules.
    ModuleConfiguration ruled = Configuration();
    ConfigurationRules::ApplyOutputRules(ruled, EditedUpper);
    txtMaxRangeOUTModulo->setText(outputText(ruled.outputScaleEnd));
    txtMinRangeOUTModulo->setText(outputText(ruled.outputScaleStart));

    const ConfigurationRules::Presentation presentation = ConfigurationRules::PresentationOf(ruled);
    if (mode) {
        for (QLabel* label : {lblUnita5, lblUnita6, lblUnita7, lblUnita8, lblUnita9, lblUnita13})
            label->setText(presentation.outputUnit);
    }

    // A clip limit or FAULT value that holds no number leaves them as they are,
    // its caption red.
    if (!MarkNumberCaption(txtMaxOUTModulo, lblMaxOUT) ||
        !MarkNumberCaption(txtMinOUTModulo, lblMinOUT) || !MarkNumberCaption(txtFault, lblFault))
        return;
    txtMinOUTModulo->setText(outputText(ruled.outputMinimum));
    txtMaxOUTModulo->setText(outputText(ruled.outputMaximum));
    txtFault->setText(outputText(ruled.faultValue));

    MinOutputSpan = mode ? mode->minSpan : 0;
    const bool narrowScale = mode && presentation.narrowScale;
    const bool narrowClip = mode && presentation.narrowClip;
    shWarnMaxMinRange->setVisible(narrowScale);
    shWarnMaxMin->setVisible(narrowClip);
    shWarning->setVisible(narrowScale || narrowClip);
    lblWarning->setVisible(narrowScale || narrowClip);
}
