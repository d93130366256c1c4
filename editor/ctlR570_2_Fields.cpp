// The editor's fields: the one table that binds each field to its control,
// caption and unit label, the user's events on those controls handed to the
// editing model, and the render of what the model holds.

#include "editor/ctlR570_2.h"

#include "editor/EditorColours.h"
#include "editor/EditorHost.h"
#include "editor/FocusRules.h"
#include "editor/IndicatorDot.h"
#include "editor/TransferChart.h"
#include "editor/ctlDIP_Integer.h"
#include "exchange/ModuleExchange.h"
#include "model/ConfigurationFields.h"
#include "utility/VerificaTesto.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Pairs with checkState below, so a state sent to the model comes back as the same state when
// rendered.
int stateOf(Qt::CheckState state)
{
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
}

Qt::CheckState checkState(int state)
{
    return state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

// Render runs after every keystroke, so a label is written only when its text actually changes.
template <typename W>
void setTextQuietly(W* widget, const QString& text)
{
    if (widget->text() != text)
        widget->setText(text);
}

} // namespace

// ConnectFields connects and Render refreshes the controls in this order. Every key with a unit
// label must be found by ConfigurationFields::Find, whose result Render dereferences. The check
// boxes have no caption or unit.
QList<ctlR570_2::Binding> ctlR570_2::Bindings() const
{
    return {
        {QStringLiteral("Descrizione"), txtDescrizione, lblDescrizione, nullptr},
        {QStringLiteral("TipoIngresso"), cmbTipo, lblcbTipo, nullptr},
        {QStringLiteral("MinimoIN"), txtMinINModulo, lblMinIN, lblUnita3},
        {QStringLiteral("MassimoIN"), txtMaxINModulo, lblMaxIN, lblUnita4},
        {QStringLiteral("3o4_fili"), cmbFili, lblFili, nullptr},
        {QStringLiteral("Reiezione"), cmbReiezione, lblReiezione, nullptr},
        {QStringLiteral("ReiezioneAbilitata"), chkReiezione, nullptr, nullptr},
        {QStringLiteral("Risoluzione"), cmbRisoluzione, lblRisoluzione, lblBit},
        {QStringLiteral("R25"), txtR25, lblR25, lblOhm},
        {QStringLiteral("ParB"), txtParB, lblParB, nullptr},
        {QStringLiteral("ModoUscita"), cmbModo, lblModo, nullptr},
        {QStringLiteral("FS_OUT"), txtMaxRangeOUTModulo, lblMaxRangeOut, lblUnita6},
        {QStringLiteral("IS_OUT"), txtMinRangeOUTModulo, lblMinRangeOut, lblUnita5},
        {QStringLiteral("MinimoOUT"), txtMinOUTModulo, lblMinOUT, lblUnita7},
        {QStringLiteral("MassimoOUT"), txtMaxOUTModulo, lblMaxOUT, lblUnita8},
        {QStringLiteral("ValoreFAULT"), txtFault, lblFault, lblUnita9},
        {QStringLiteral("FiltroUscita"), cmbFiltro, lblFiltro, lblSecFiltro},
        {QStringLiteral("Linearizzazione"), chkLinearizzazione, nullptr, nullptr},
        {QStringLiteral("SogliaAllarme"), txtSoglia, lblSoglia, lblUnita10},
        {QStringLiteral("IsteresiAllarme"), txtIsteresi, lblIsteresi, lblUnita11},
        {QStringLiteral("ScattoAllarme"), txtScatto, lblScatto, lblSecScatto},
        {QStringLiteral("RientroAllarme"), txtRientro, lblRientro, lblSecRientro},
        {QStringLiteral("TipoAllarme1"), cmbTipoAll1, lblTipoAll1, nullptr},
        {QStringLiteral("TipoAllarme2"), cmbTipoAll2, lblTipoAll2, nullptr},
        {QStringLiteral("AzioneFAULT"), cmbRele, lblRele, nullptr},
    };
}

void ctlR570_2::ConnectFields()
{
    for (const Binding& field : Bindings()) {
        // The key is copied so each lambda keeps it after the temporary list's Binding is gone.
        const QString key = field.key;
        if (auto* box = qobject_cast<QLineEdit*>(field.control)) {
            // Every keystroke goes to the model as raw text. Render then shows the model's text,
            // which may differ from what was typed.
            connect(box, &QLineEdit::textChanged, this, [this, key](const QString& text) {
                m_model.Type(key, text);
                Render();
            });
            if (key == QLatin1String("Descrizione")) {
                // The description takes any text: it has no key filter and no check, only the
                // model's leave rule when focus goes.
                FocusRules::Install(box, {}, {}, [this, key] {
                    m_model.Leave(key);
                    Render();
                });
                continue;
            }
            // R25 and B take "n/a" and are checked without the box's selection.
            const bool thermistor = key == QLatin1String("R25") || key == QLatin1String("ParB");
            // Other boxes drop keys that cannot belong to a real number and judge their text with
            // the second function. On leaving, the model applies its rule for that field.
            FocusRules::Install(
                box, FocusRules::DropsRealNumberKey,
                [box, thermistor] {
                return thermistor ? VerificaTesto::Default().TextIsDouble(box->text())
                                  : VerificaTesto::Default().TextBoxIsDouble(box);
                },
                [this, key] {
                m_model.Leave(key);
                Render();
                });
        } else if (auto* list = qobject_cast<QComboBox*>(field.control)) {
            // A list's choice goes to the model by index, and Render may then set another index if
            // the model's rules change it.
            connect(list, &QComboBox::currentIndexChanged, this, [this, key](int index) {
                m_model.Choose(key, index);
                Render();
            });
        } else if (auto* check = qobject_cast<QCheckBox*>(field.control)) {
            connect(check, &QCheckBox::stateChanged, this, [this, key](int state) {
                // stateChanged gives an int, which is turned back into a Qt::CheckState and coded
                // as 0, 1 or 2.
                m_model.Choose(key, stateOf(Qt::CheckState(state)));
                Render();
            });
        }
    }

    // The test output box filters keys only while manual output is on in test
    // mode, where Enter asks the test cycle to send the typed value.
    FocusRules::Install(
        txtOUT,
        [this](const QKeyEvent& event) {
        // Outside test mode, or with manual output not On, the filter returns false and the key
        // reaches the box unfiltered. The short-circuit leaves m_exchange unread when no test
        // runs.
        if (!IsInTestMode() || m_exchange->ManualOutputState() != ModuleExchange::ManualOutput::On)
            return false;
        if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
            SendManualOutput();
            return true;
        }
        return FocusRules::DropsRealNumberKey(event);
        },
        [this] { return VerificaTesto::Default().TextBoxIsDouble(txtOUT); }, {});
}

void ctlR570_2::Render()
{
    // Every control is set from the model's view, never from its own state, so Render can follow
    // any event.
    const EditorView& view = m_model.View();
    const ModuleConfiguration& value = m_model.Value();
    for (const Binding& field : Bindings()) {
        // The control's signals are blocked while it is set, so the setters below do not call Type
        // or Choose and re-enter Render.
        const QSignalBlocker quiet(field.control);
        if (auto* box = qobject_cast<QLineEdit*>(field.control)) {
            const QString text = view.texts.value(field.key);
            if (box->text() != text) {
                // A character the box cannot hold was replaced: the cursor stays.
                const int cursor = box->cursorPosition();
                const bool sameLength = box->text().size() == text.size();
                box->setText(text);
                if (sameLength)
                    box->setCursorPosition(cursor);
            }
        } else if (auto* list = qobject_cast<QComboBox*>(field.control)) {
            list->setCurrentIndex(m_model.Choice(field.key));
        } else if (auto* check = qobject_cast<QCheckBox*>(field.control)) {
            check->setCheckState(checkState(m_model.Choice(field.key)));
        }
        // Only keys the view reports on get a coloured caption: black when the box holds a number,
        // red when it does not.
        if (const auto caption = view.numberCaptions.constFind(field.key);
            caption != view.numberCaptions.cend())
            EditorColours::SetCaption(field.caption,
                             *caption ? EditorColours::Black : EditorColours::Red);
        if (!field.unit)
            continue;
        const ConfigurationFields::Unit unit = ConfigurationFields::Find(field.key)->unit;
        // Only input-unit and output-unit labels follow the view; other unit labels keep the text
        // they were given.
        if (unit == ConfigurationFields::Unit::Input)
            setTextQuietly(field.unit, view.inputUnit);
        else if (unit == ConfigurationFields::Unit::Output)
            setTextQuietly(field.unit, view.outputUnit);
    }
    // The limits' units, and the test frame's as the test reads the module.
    for (QLabel* label : {lblUnita1, lblUnita2})
        setTextQuietly(label, view.inputUnit);
    // The test frame's units come from TestModeScale, which may read by the module's configuration
    // rather than by the editor's boxes.
    const TestScale test = TestModeScale();
    setTextQuietly(lblUnita12, test.inputUnit);
    setTextQuietly(lblUnita13, test.outputUnit);
    RenderTestModule();
    setTextQuietly(lblMinRangeModulo, view.lowestInput);
    setTextQuietly(lblMaxRangeModulo, view.highestInput);

    // R25, B and their labels are enabled or disabled together by one flag of the view.
    for (QWidget* control : {static_cast<QWidget*>(lblR25), static_cast<QWidget*>(txtR25),
                             static_cast<QWidget*>(lblOhm), static_cast<QWidget*>(lblParB),
                             static_cast<QWidget*>(txtParB)})
        control->setEnabled(view.thermistorEnabled);
    cmbFili->setEnabled(view.wiresEnabled);
    lblFili->setEnabled(view.wiresEnabled);
    chkLinearizzazione->setEnabled(view.squareRootEnabled);
    cmbReiezione->setEnabled(view.rejectionEnabled);
    lblReiezione->setEnabled(view.rejectionEnabled);

    shWarnMaxMinRange->setVisible(view.narrowScale);
    shWarnMaxMin->setVisible(view.narrowClip);
    // The shared warning lamp and text show whenever either narrow-range lamp does.
    shWarning->setVisible(view.narrowScale || view.narrowClip);
    lblWarning->setVisible(view.narrowScale || view.narrowClip);

    // The module's own values, as the last download read them.
    setTextQuietly(lblVersFirmwareModulo, value.firmware);
    setTextQuietly(lblOffset, value.offset ? QString::number(*value.offset) : QString());
    // The DIP switch display is rewritten only when the mask differs from the one it shows.
    if (DipSwitches->Stato() != value.dipSwitches)
        DipSwitches->setStato(value.dipSwitches);

    // A box the curve draws from that holds a draft: its field keeps its last
    // value, which the box no longer shows.
    static const QStringList curveFields{
        QStringLiteral("MinimoIN"),   QStringLiteral("MassimoIN"),     QStringLiteral("IS_OUT"),
        QStringLiteral("FS_OUT"),     QStringLiteral("MinimoOUT"),     QStringLiteral("MassimoOUT"),
        QStringLiteral("ValoreFAULT"), QStringLiteral("SogliaAllarme"),
        QStringLiteral("IsteresiAllarme")};
    // Draft is true when any of the nine curve fields holds no number, such as a MinimoIN box
    // holding the text abc. The chart still draws from the value's last numbers.
    const bool draft = std::any_of(curveFields.begin(), curveFields.end(),
                                   [this](const QString& key) { return !m_model.HoldsNumber(key); });
    transferChart->Draw(value, draft);
}

void ctlR570_2::Show(const ModuleConfiguration& configuration)
{
    // The model takes the value first, then the controls are rendered from it. Show and Open
    // differ only in the model call they make.
    m_model.Show(configuration);
    Render();
}

void ctlR570_2::Open(const ModuleConfiguration& configuration)
{
    m_model.Open(configuration);
    Render();
}

bool ctlR570_2::FinishEdit() const
{
    QWidget* focus = QApplication::focusWidget();
    // A focused widget in another window, or no focus at all, counts as a finished edit.
    return !focus || !isAncestorOf(focus) || FocusRules::FinishEdit(focus);
}
