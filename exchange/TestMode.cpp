// Test mode: the module's measured value, status bits and output value polled in
// a chain of reads (each accepted reply sends the next request), with the manual
// output and the alarm toggle slipped in between two reads.

#include "editor/ctlR570_2.h"

#include "app/modMain.h"
#include "editor/ChoiceTables.h"
#include "editor/IndicatorDot.h"
#include "editor/NumberFormat.h"
#include "exchange/RegisterCoding.h"
#include "link/ModbusFrame.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QColor Black(0, 0, 0);
const QColor Red(255, 0, 0);
const QColor Grey(128, 128, 128);
const QColor Green(0, 255, 0);
const QColor White(255, 255, 255);

// A requested state waits for the next accepted read reply. TestReply then writes the command
// register and moves the state to On or Off.
enum ManualOutput { Off = 0, OnRequested = 1, On = 2, OffRequested = 3 };
// Only one command is kept. It is sent in place of the next read, and a later click before then
// replaces it.
enum TestCommand { NoCommand = 0, SendOutputValue = 1, ToggleAlarm = 2 };
// StopRequested turns the manual output off first; SwitchingOff ends test mode on the next
// accepted reply.
enum Stop { Running = 0, StopRequested = 1, SwitchingOff = 2 };

constexpr int16_t CommandRegister = 1;
constexpr int16_t MeasuredRegister = 9;
constexpr int16_t OutputRegister = 10;
constexpr uint16_t ManualControl = 0x4000;
constexpr uint16_t NormalOperation = 0x0000;
// The alarm bit in the low byte of the status word; SendAlarmToggle writes it inverted.
constexpr uint16_t AlarmBit = 0x20;

void setBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}

void setCaptionColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Reads a big-endian word as signed. For example, bytes 0xFF and 0x38 give 0xFF38, which is -200.
int16_t signedWord(const QByteArray& bbyte, int high)
{
    return int16_t(uint8_t(bbyte.at(high)) << 8 | uint8_t(bbyte.at(high + 1)));
}

} // namespace

void ctlR570_2::ConnectTestMode()
{
    connect(btnTestON, &QPushButton::clicked, this, &ctlR570_2::StartTest);
    connect(btnTestOFF, &QPushButton::clicked, this, &ctlR570_2::StopTest);
    // A hidden btnSetOut means the manual output is off, so a click asks for it on; when the
    // button is visible, a click asks for it off.
    connect(btnManOut, &QPushButton::clicked, this,
            [this] { SetManualOutput(btnSetOut->isHidden()); });
    connect(btnSetOut, &QPushButton::clicked, this,
            [this] { PendingTestCommand = SendOutputValue; });
    // The alarm toggle is only queued while the manual output is fully On, not while a request is
    // still pending.
    connect(btnSetFault, &QPushButton::clicked, this, [this] {
        if (IsInTestMode() && ManualOutputState == On)
            PendingTestCommand = ToggleAlarm;
    });
    connect(tmrTestMode, &QTimer::timeout, this, &ctlR570_2::BlinkTestCaption);
}

void ctlR570_2::SetTestMode(bool on)
{
    m_testMode = on;
    btnManOut->setEnabled(on);
    btnTestON->setEnabled(!on);
    btnTestOFF->setEnabled(on);
    if (on)
        tmrTestMode->start();
    else
        tmrTestMode->stop();
    setCaptionColour(gbTest, Black);
    // The signal carries !on: true when test mode ends and false when it starts.
    emit TestModeChanged(!on);
}

void ctlR570_2::BlinkTestCaption()
{
    // The caption was reset to black in SetTestMode, so each timer tick swaps black and red from
    // there.
    setCaptionColour(gbTest, gbTest->palette().color(QPalette::WindowText) == Black ? Red : Black);
}

void ctlR570_2::StartTest()
{
    if (IsInTestMode())
        return;
    SetTestMode(true);
    try {
        // A port that does not open is reported through Comm_Errore, which leaves
        // test mode again.
        OpenChannel();
    } catch (const std::exception&) {
        AbortJob();
        return;
    }
    // Checked again because a port that failed to open left test mode through Comm_Errore.
    if (IsInTestMode()) {
        LogText(QStringLiteral("Test ---> START"));
        PollTestValues();
    }
}

void ctlR570_2::StopTest()
{
    if (!IsInTestMode())
        return;
    // Nothing stops at once; the next accepted reply in TestReply acts on StopRequested.
    StopState = StopRequested;
    SetManualOutput(false);
}

void ctlR570_2::SetManualOutput(bool on)
{
    ManualOutputState = on ? OnRequested : OffRequested;
    setBackground(lblManOut, on ? Green : Grey);
    btnSetFault->setVisible(on);
    btnSetOut->setVisible(on);
}

void ctlR570_2::PollTestValues()
{
    try {
        if (!Comm)
            InitCom();
        // A request is already waiting for its reply; a second one would overlap it on the line.
        if (ExchangeBusy)
            return;
        ExchangeBusy = true;
        // Reads alternate: a status read of register 1 (one register), then a values read of
        // registers 9 and 10 (two registers).
        if (PollStatusNext)
            m_master.ReadRegisters(Comm.get(), ModbusFrame::SlaveAddress, CommandRegister, 1);
        else
            m_master.ReadRegisters(Comm.get(), ModbusFrame::SlaveAddress, MeasuredRegister, 2);
    } catch (const std::exception&) {
        ClearTestIndicators();
        LogText(QStringLiteral("Test: ") + LocalText(75));
        AbortJob();
    }
}

void ctlR570_2::TestReply(const QByteArray& bbyte, int16_t dimensione)
{
    using ModbusFrame::TestRead;
    // The reply is checked against the kind of read that was last sent.
    if (!ModbusFrame::AcceptTestReply(bbyte, dimensione,
                                      PollStatusNext ? TestRead::Status : TestRead::Values)) {
        RejectReply();
        return;
    }
    // The answer to a test-mode write: on with the next read.
    if (uint8_t(bbyte.at(1)) == ModbusFrame::WriteSingleRegister) {
        PollTestValues();
        return;
    }

    if (PollStatusNext) {
        // Status word: 0x01 is overflow, 0x02 underflow and 0x04 fault in the high byte; the alarm
        // bit sits in the low byte.
        const uint8_t high = uint8_t(bbyte.at(3));
        const uint8_t low = uint8_t(bbyte.at(4));
        shOverflow->SetColour(high & 0x01 ? Red : Grey);
        shUnderflow->SetColour(high & 0x02 ? Red : Grey);
        shFault->SetColour(high & 0x04 ? Red : Grey);
        shAllarme->SetColour(low & AlarmBit ? Red : Grey);
        // Kept so the alarm toggle can write the opposite of the module's current alarm bit.
        LastStatusWord = uint16_t(high << 8 | low);
    } else {
        // The measured value is scaled between the typed minimum and maximum; if either text is
        // unreadable, #ERROR is shown.
        const std::optional<double> maximum = NumberFormat::Read(txtMaxINModulo->text());
        const std::optional<double> minimum = NumberFormat::Read(txtMinINModulo->text());
        if (maximum && minimum)
            lblValoreMis->setText(NumberFormat::Format(
                RegisterCoding::MeasuredValue(signedWord(bbyte, 3), cmbTipo->currentIndex(),
                                              *minimum, *maximum),
                InputFormat));
        else
            lblValoreMis->setText(QStringLiteral("#ERROR"));
        // While the manual output is on, the output field is left alone, so the value typed for it
        // is not overwritten.
        if (ManualOutputState == Off) {
            const double offset = NumberFormat::Read(lblOffset->text()).value_or(0);
            // Combo index 1 selects output mode entry 1; any other index selects entry 0.
            const int counts =
                ChoiceTables::OutputModes()[cmbModo->currentIndex() == 1 ? 1 : 0].countsPerUnit;
            txtOUT->setText(NumberFormat::Format(
                RegisterCoding::OutputValue(signedWord(bbyte, 5), offset, counts),
                ChoiceTables::OutputFormat));
        }
    }
    // Flipped only after an accepted read reply, because a write's echo returned earlier.
    PollStatusNext = !PollStatusNext;

    if (StopState == StopRequested) {
        StopState = SwitchingOff;
        if (ManualOutputState != Off) {
            // Its answer leads to one more read, whose reply ends test mode.
            ManualOutputState = Off;
            m_master.WriteRegister(Comm.get(), ModbusFrame::SlaveAddress, CommandRegister,
                                   RegisterCoding::Bytes(NormalOperation), true);
            setBackground(lblManOut, Grey);
            return;
        }
    }
    // This point is reached on the same reply if the manual output was already off, or else on the
    // read that follows the switch-off write.
    if (StopState == SwitchingOff) {
        StopState = Running;
        SetTestMode(false);
        LogText(QStringLiteral("Test ---> STOP"));
        Comm->PortOpen(false);
        return;
    }

    // Manual-output changes come before queued commands. Each sends one write, and that write's
    // echo resumes polling.
    switch (ManualOutputState) {
    case OnRequested:
        ManualOutputState = On;
        m_master.WriteRegister(Comm.get(), ModbusFrame::SlaveAddress, CommandRegister,
                               RegisterCoding::Bytes(ManualControl), true);
        return;
    case OffRequested:
        ManualOutputState = Off;
        m_master.WriteRegister(Comm.get(), ModbusFrame::SlaveAddress, CommandRegister,
                               RegisterCoding::Bytes(NormalOperation), true);
        return;
    default: break;
    }
    // With nothing to write, the chain goes on with the next read.
    switch (PendingTestCommand) {
    case SendOutputValue:
        PendingTestCommand = NoCommand;
        SendManualOutput();
        break;
    case ToggleAlarm:
        PendingTestCommand = NoCommand;
        SendAlarmToggle();
        break;
    default: PollTestValues(); break;
    }
}

void ctlR570_2::SendManualOutput()
{
    const double offset = NumberFormat::Read(lblOffset->text()).value_or(0);
    // Full scale is 20 for mode index 1 and 10 otherwise. For example, typing 25 in mode 1 sends
    // 20 and shows 20.
    const double fullScale = cmbModo->currentIndex() == 1 ? 20 : 10;
    const std::optional<double> typed = NumberFormat::Read(txtOUT->text());
    std::optional<int16_t> raw;
    if (typed) {
        double value = *typed;
        if (value > fullScale) {
            value = fullScale;
            txtOUT->setText(QString::number(fullScale));
        } else if (!(value >= 0)) {
            value = 0;
            txtOUT->setText(QStringLiteral("0"));
        }
        raw = RegisterCoding::ManualOutputRaw(value, fullScale, offset);
    }
    // Unreadable text, or a value that ManualOutputRaw cannot code, ends the job with nothing
    // written.
    if (!raw) {
        LogText(LocalText(63));
        AbortJob();
        return;
    }
    m_master.WriteRegister(Comm.get(), ModbusFrame::SlaveAddress, OutputRegister,
                           RegisterCoding::Bytes(uint16_t(*raw)), true);
}

void ctlR570_2::SendAlarmToggle()
{
    // If the status word was 0x0020 (alarm on), this writes 0x4000; if it was 0x0000, it writes
    // 0x4020.
    const uint16_t value = ManualControl | (~LastStatusWord & AlarmBit);
    m_master.WriteRegister(Comm.get(), ModbusFrame::SlaveAddress, CommandRegister,
                           RegisterCoding::Bytes(value), true);
}

void ctlR570_2::ClearTestIndicators()
{
    // White marks the indicators as holding no reading, unlike the grey and red of a read status.
    for (IndicatorDot* dot : {shUnderflow, shAllarme, shFault, shOverflow})
        dot->SetColour(White);
    lblValoreMis->setText(QStringLiteral("#ERROR"));
}
