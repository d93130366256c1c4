// Test mode: the buttons start and stop the exchange's polling of the module's
// measured value, status bits and output value, and switch the manual output;
// each reading is shown in the test frame.

#include "editor/ctlR570_2.h"

#include "editor/EditorColours.h"
#include "editor/IndicatorDot.h"
#include "editor/TransferChart.h"
#include "exchange/ModuleExchange.h"
#include "exchange/TestReading.h"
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
    // A port that does not open ends the exchange's job, which leaves test mode again.
    m_exchange->StartTest([this] { return ManualOutputRaw(); });
}

void ctlR570_2::StopTest()
{
    if (!IsInTestMode())
        return;
    m_exchange->StopTest();
    SetManualOutput(false);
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
    if (!VerificaTesto::Default().TextBoxIsDouble(txtOUT))
        m_exchange->RequestOutputValue();
}

void ctlR570_2::ShowTestIdle()
{
    btnTestON->setEnabled(true);
    btnTestOFF->setEnabled(false);
}

TestScale ctlR570_2::TestModeScale() const
{
    return m_model.TestModeScale();
}

void ctlR570_2::ShowTestValues(int16_t measured, int16_t output)
{
    const TestScale scale = TestModeScale();
    lblValoreMis->setText(scale.MeasuredText(measured));
    const ModuleExchange::ManualOutput manual = m_exchange->ManualOutputState();
    if (manual == ModuleExchange::ManualOutput::Off)
        txtOUT->setText(scale.OutputText(output));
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
    const TestScale::ManualOutput coded =
        TestScale::ManualOutputOf(*typed, m_model.Value().outputMode,
                                  m_model.Value().offset.value_or(0));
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
