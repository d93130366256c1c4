// Test mode: the buttons start and stop the exchange's polling of the module's
// measured value, status bits and output value, and switch the manual output;
// each reading is shown in the test frame.

#include "editor/ctlR570_2.h"

#include "editor/EditorColours.h"
#include "editor/EditorHost.h"
#include "editor/IndicatorDot.h"
#include "editor/TransferChart.h"
#include "exchange/ModuleExchange.h"
#include "exchange/ModuleSession.h"
#include "exchange/TestReading.h"
#include "model/ChoiceTables.h"
#include "model/NumberFormat.h"
#include "model/TestScale.h"
#include "utility/VerificaTesto.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using namespace EditorColours;

// Texts of the string table beyond the module's original ones.
constexpr int TestModuleText = 4450;
constexpr int TestModuleTipText = 4451;
constexpr int TestOffsetText = 4452;

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

} // namespace

void ctlR570_2::ConnectTestMode()
{
    connect(btnTestON, &QPushButton::clicked, this, &ctlR570_2::StartTest);
    connect(btnTestOFF, &QPushButton::clicked, this, &ctlR570_2::StopTest);
    connect(btnManOut, &QPushButton::clicked, this, [this] { SetManualOutput(!m_manualOutput); });
    connect(btnSetOut, &QPushButton::clicked, this, &ctlR570_2::SendManualOutput);
    connect(btnSetFault, &QPushButton::clicked, this, [this] {
        if (IsInTestMode())
            m_exchange->RequestAlarmToggle();
    });
    connect(tmrTestMode, &QTimer::timeout, this, &ctlR570_2::BlinkTestCaption);
}

void ctlR570_2::SetTestMode(bool on)
{
    m_testMode = on;
    btnManOut->setEnabled(on);
    btnTestON->setEnabled(!on);
    // A disabled button hands its focus down the chain, to a box where one key
    // press would replace the text: STOP hands it to START instead.
    if (!on && btnTestOFF->hasFocus())
        btnTestON->setFocus();
    btnTestOFF->setEnabled(on);
    if (on)
        tmrTestMode->start();
    else
        tmrTestMode->stop();
    EditorColours::SetCaption(gbTest, Black);
    if (!on)
        transferChart->ClearReading();
    emit TestModeChanged(!on);
}

void ctlR570_2::BlinkTestCaption()
{
    EditorColours::SetCaption(
        gbTest, gbTest->palette().color(QPalette::WindowText) == Readable(Black) ? Red : Black);
}

void ctlR570_2::StartTest()
{
    if (IsInTestMode())
        return;
    SetTestMode(true);
    m_stopBeforePolling = false;
    m_outputValuePending = false;
    m_testModule.reset();
    Render();
    // The readings mean what the module's configuration makes them mean, which
    // may not be the editor's: it is read first. What no register holds (the
    // output mode) keeps the editor's. A read that fails ends test mode again.
    WaitForModule();
    m_testRead->Download(m_model.Value());
}

void ctlR570_2::TestModuleRead(const ExchangeOutcome& outcome)
{
    EndWaiting();
    if (!IsInTestMode())
        return;
    if (!outcome.succeeded()) {
        SayFailure(outcome);
        return;
    }
    m_testModule = m_testRead->Read();
    Render();
    if (m_stopBeforePolling) {
        SetTestMode(false);
        ShowTestIdle();
        return;
    }
    // The read's channel is let go once its event has returned; polling opens the next.
    QTimer::singleShot(0, this, [this] {
        // A port that does not open ends the exchange's job, which leaves test mode again.
        if (!IsInTestMode() || m_stopBeforePolling ||
            !m_exchange->StartTest([this] { return ManualOutputRaw(); }))
            return;
        // What the technician asked for while the module was read.
        if (m_manualOutput) {
            m_exchange->SetManualOutput(true);
            if (m_outputValuePending)
                m_exchange->RequestOutputValue();
        }
        m_outputValuePending = false;
    });
}

void ctlR570_2::StopTest()
{
    if (!IsInTestMode())
        return;
    if (m_exchange->Running() != ExchangeOutcome::Job::Test) {
        // Still reading the module (or about to poll): nothing is forced yet.
        m_stopBeforePolling = true;
        if (m_exchange->Running() == ExchangeOutcome::Job::None) {
            SetTestMode(false);
            ShowTestIdle();
        }
        return;
    }
    m_exchange->StopTest();
    SetManualOutput(false);
}

void ctlR570_2::RenderTestModule()
{
    const ModuleConfiguration& editor = m_model.Value();
    const bool differs =
        m_testModule && (m_testModule->inputType != editor.inputType ||
                         m_testModule->inputScaleStart != editor.inputScaleStart ||
                         m_testModule->inputScaleEnd != editor.inputScaleEnd ||
                         m_testModule->offset.value_or(0) != editor.offset.value_or(0));
    lblTestModule->setVisible(differs);
    if (!differs)
        return;
    const ModuleConfiguration& module = *m_testModule;
    const TestScale scale = TestScale::Of(module);
    const QStringList types =
        ChoiceTables::InputTypeEntries([this](int id) { return m_host.Text(id); });
    QString what =
        QStringLiteral("%1 %2…%3 %4")
            .arg(types.value(module.inputType),
                 NumberFormat::Format(module.inputScaleStart, scale.inputFormat),
                 NumberFormat::Format(module.inputScaleEnd, scale.inputFormat), scale.inputUnit)
            .trimmed();
    if (module.offset.value_or(0) != editor.offset.value_or(0))
        what += QStringLiteral(", ") + m_host.Text(TestOffsetText).arg(module.offset.value_or(0));
    const QString line = m_host.Text(TestModuleText).arg(what);
    lblTestModule->setText(
        lblTestModule->fontMetrics().elidedText(line, Qt::ElideRight, lblTestModule->width()));
    lblTestModule->setToolTip(line + QStringLiteral("\n") + m_host.Text(TestModuleTipText));
}

void ctlR570_2::SetManualOutput(bool on)
{
    m_manualOutput = on;
    m_exchange->SetManualOutput(on);
    setBackground(lblManOut, on ? Green : Grey);
    btnSetFault->setVisible(on);
    btnSetOut->setVisible(on);
}

void ctlR570_2::SendManualOutput()
{
    if (VerificaTesto::Default().TextBoxIsDouble(txtOUT))
        return;
    if (m_exchange->Running() == ExchangeOutcome::Job::Test)
        m_exchange->RequestOutputValue();
    else
        m_outputValuePending = true;
}

void ctlR570_2::ShowTestIdle()
{
    btnTestON->setEnabled(true);
    btnTestOFF->setEnabled(false);
}

TestScale ctlR570_2::TestModeScale() const
{
    if (!m_testModule)
        return m_model.TestModeScale();
    // The module does not report its output mode: the editor's stands for it.
    ModuleConfiguration module = *m_testModule;
    module.outputMode = m_model.Value().outputMode;
    return TestScale::Of(module);
}

void ctlR570_2::ShowTestValues(int16_t measured, int16_t output)
{
    const TestScale scale = TestModeScale();
    lblValoreMis->setText(scale.MeasuredText(measured));
    const ModuleExchange::ManualOutput manual = m_exchange->ManualOutputState();
    if (manual == ModuleExchange::ManualOutput::Off)
        txtOUT->setText(scale.OutputText(output));
    // The curve is the editor's: a module set otherwise has no point on it.
    if (!lblTestModule->isHidden()) {
        transferChart->ClearReading();
        return;
    }
    // Under manual control the module's output is the value forced: the point
    // leaves the curve, which shows what the module would output.
    transferChart->ShowReading(scale.MeasuredValue(measured), scale.OutputValue(output),
                               manual == ModuleExchange::ManualOutput::On);
}

void ctlR570_2::ShowManualOutputOff()
{
    setBackground(lblManOut, Grey);
}

void ctlR570_2::ShowTestStatus(uint16_t status)
{
    const TestReading reading{0, 0, status};
    shOverflow->SetColour(reading.overflow() ? Red : Grey);
    shUnderflow->SetColour(reading.underflow() ? Red : Grey);
    shFault->SetColour(reading.fault() ? Red : Grey);
    shAllarme->SetColour(reading.alarm() ? Red : Grey);
}

std::optional<int16_t> ctlR570_2::ManualOutputRaw()
{
    const std::optional<double> typed = NumberFormat::Read(txtOUT->text());
    if (!typed)
        return std::nullopt;
    // Coded with the offset of the module the test reads, in the editor's output mode.
    const TestScale::ManualOutput coded =
        TestScale::ManualOutputOf(*typed, m_model.Value().outputMode, TestModeScale().offset);
    if (coded.clampedTo) {
        txtOUT->setText(NumberFormat::Format(*coded.clampedTo, {}));
        emit ManualOutputClamped(*coded.clampedTo);
    }
    return coded.raw;
}

void ctlR570_2::ClearTestIndicators()
{
    for (IndicatorDot* dot : {shUnderflow, shAllarme, shFault, shOverflow})
        dot->SetColour(White);
    lblValoreMis->setText(QStringLiteral("#ERROR"));
}
