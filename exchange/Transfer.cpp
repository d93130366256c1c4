// Download and upload: chains of single Modbus requests over the editor's serial
// channel, each accepted reply sending the next request; the reply and error
// handlers of the channel; and the one way a failed job ends, AbortJob.

#include "editor/ctlR570_2.h"

#include "app/frmMain.h"
#include "app/modMain.h"
#include "link/ModbusFrame.h"
#include "link/SerialPortControl.h"
#include "utility/DialogSeam.h"
#include "utility/Kernel32.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <stdexcept>

namespace {

const QString Title = QStringLiteral("Tarnix2");
const QString LineSettings = QStringLiteral("9600,N,8,1");
constexpr int32_t AnswerTimeout = 5000;
constexpr int32_t EndOfDownloadPause = 200;

// Download blocks by step: first register, count, and the progress shown once
// the block is decoded (-1: unchanged).
struct Block {
    int16_t first;
    int16_t count;
    int progress;
};
constexpr Block DownloadBlocks[] = {
    {0, 1, 25}, {12, 1, 50}, {13, 1, 75}, {14, 12, -1}, {26, 2, 100}};
constexpr int LastDownloadStep = 4;
constexpr int16_t LastUploadStep = 14;
constexpr int16_t FirstWrittenRegister = 78;
constexpr int16_t CommandRegister = 1;
constexpr int16_t DipSwitchRegister = 13;

// A read reply of count registers has 5 + 2·count bytes.
int replyLength(int16_t count)
{
    return 5 + 2 * count;
}

} // namespace

void ctlR570_2::InitCom()
{
    if (!App().MainWindow)
        throw std::runtime_error("no serial-port control");
    if (!Comm) {
        Comm = std::make_unique<ComByte>();
        connect(Comm.get(), qOverload<const QByteArray&, int16_t>(&ComByte::Ricezione), this,
                &ctlR570_2::Comm_Ricezione);
        connect(Comm.get(), &ComByte::Errore, this, &ctlR570_2::Comm_Errore);
    }
    try {
        Comm->setFastReplies(App().FastReplies);
        Comm->Init(App().MainWindow->MSComm(), LineSettings, GetComPort(), AnswerTimeout);
    } catch (...) {
        // A port number the control refuses leaves the channel half made: the next
        // job builds a new one rather than open whatever port the control holds.
        Comm.reset();
        throw;
    }
}

void ctlR570_2::Download()
{
    if (IsInTestMode()) {
        DialogSeam::message(this, QMessageBox::Information, Title, LocalText(76));
        return;
    }
    try {
        LogText(QStringLiteral(" <--- Download"));
        btnTestON->setEnabled(false);
        btnTestOFF->setEnabled(false);
        if (!OpenChannel())
            return;
        ExchangeBusy = true;
        RequestDownloadBlock();
    } catch (const std::exception&) {
        FailedStart();
    }
}

bool ctlR570_2::OpenChannel()
{
    // A new channel opens its port; a kept one is opened again. A port that does
    // not open has been reported through Comm_Errore, which ended the job.
    if (!Comm)
        InitCom();
    else if (!Comm->PortIsOpen())
        Comm->PortOpen(true);
    return Comm->PortIsOpen();
}

void ctlR570_2::FailedStart()
{
    DialogSeam::message(this, QMessageBox::Critical, Title, LocalText(56));
    LogText(LocalText(56));
    AbortJob();
}

void ctlR570_2::RequestDownloadBlock()
{
    if (DownloadStep < 0 || DownloadStep > LastDownloadStep)
        return;
    const Block& block = DownloadBlocks[DownloadStep];
    m_master.ReadRegisters(Comm.get(), ModbusFrame::SlaveAddress, block.first, block.count);
    if (DownloadStep == LastDownloadStep) {
        btnTestON->setEnabled(true);
        btnTestOFF->setEnabled(true);
        lblMessConfig->setVisible((m_dipMask & ConfigurationSwitches) != 0);
    }
}

void ctlR570_2::Upload()
{
    if (IsInTestMode()) {
        DialogSeam::message(this, QMessageBox::Information, Title, LocalText(76));
        return;
    }
    try {
        RefreshInputSection(false);
        RefreshOutputSection(false);
        btnTestON->setEnabled(false);
        btnTestOFF->setEnabled(false);
        LogText(QStringLiteral(" ---> Upload"));
        if (!OpenChannel())
            return;
        ExchangeBusy = true;
        DipCheckPending = true;
        SendUploadStep();
    } catch (const std::exception&) {
        FailedStart();
    }
}

void ctlR570_2::SendUploadStep()
{
    if (DipCheckPending) {
        m_master.ReadRegisters(Comm.get(), ModbusFrame::SlaveAddress, DipSwitchRegister, 1);
        return;
    }
    const std::optional<QByteArray> value = SetParams();
    if (!value) {
        // A field that cannot be coded: nothing is written for it.
        LogText(LocalText(63));
        pb->setValue(0);
        AbortJob();
        return;
    }
    if (UploadStep == LastUploadStep) {
        btnTestON->setEnabled(true);
        btnTestOFF->setEnabled(true);
        pb->setValue(100);
        pb->setValue(0);
        emit LavoroFinito();
    }
    const int16_t reg =
        UploadStep == LastUploadStep ? CommandRegister : int16_t(FirstWrittenRegister + UploadStep);
    m_master.WriteRegister(Comm.get(), ModbusFrame::SlaveAddress, reg, *value, true);
}

void ctlR570_2::Comm_Ricezione(const QByteArray& bbyte, int16_t dimensione)
{
    if (DipCheckPending) {
        CheckDipSwitches(bbyte);
        return;
    }
    ExchangeBusy = false;
    LogText(ModbusFrame::ReceivedLogLine(bbyte, dimensione));
    if (IsInTestMode()) {
        TestReply(bbyte, dimensione);
        return;
    }
    const bool upload = m_master.ExpectWriteReply();
    if (!ModbusFrame::AcceptReply(bbyte, dimensione, upload)) {
        RejectReply();
        return;
    }
    if (upload) {
        if (UploadStep < LastUploadStep) {
            ++UploadStep;
            SendUploadStep();
            return;
        }
        UploadStep = 0;
        EndOfJob();
        return;
    }

    // A reply too short for its block would be decoded from bytes of an earlier
    // answer.
    const Block& block = DownloadBlocks[std::clamp(DownloadStep, 0, LastDownloadStep)];
    if (dimensione < replyLength(block.count)) {
        RejectReply();
        return;
    }
    GetParams(bbyte.left(dimensione));
    if (block.progress >= 0)
        pb->setValue(block.progress);
    if (DownloadStep < LastDownloadStep) {
        ++DownloadStep;
        RequestDownloadBlock();
        return;
    }
    DownloadStep = 0;
    Kernel32::Default().Sleep(EndOfDownloadPause);
    pb->setValue(0);
    EndOfJob();
}

void ctlR570_2::CheckDipSwitches(const QByteArray& bbyte)
{
    DipCheckPending = false;
    // The channel hands over its whole reception buffer, so bytes 3 and 4 exist.
    const int mask = (uint8_t(bbyte.at(3)) & 0x0F) * 256 + uint8_t(bbyte.at(4));
    ShowDipSwitches(mask);
    if (mask & ConfigurationSwitches) {
        const QMessageBox::StandardButton answer = DialogSeam::message(
            this, QMessageBox::NoIcon, Title, LocalText(78) + QStringLiteral("\r\nContinuare?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes) {
            AbortJob();
            return;
        }
    }
    SendUploadStep();
}

void ctlR570_2::RejectReply()
{
    LogText(LocalText(63));
    pb->setValue(0);
    AbortJob();
}

void ctlR570_2::EndOfJob()
{
    Comm->PortOpen(false);
    emit LavoroFinito();
    // This runs inside the channel's own event: it lets go of the port at once and
    // is deleted once that event has returned.
    ComByte* channel = Comm.release();
    channel->disconnect(this);
    channel->PortClose();
    channel->deleteLater();
}

void ctlR570_2::Comm_Errore(int32_t, const QString& str)
{
    LogText(str);
    DialogSeam::message(this, QMessageBox::NoIcon, Title, str);
    AbortJob();
}

void ctlR570_2::AbortJob()
{
    ExchangeBusy = false;
    UploadStep = 0;
    DownloadStep = 0;
    DipCheckPending = false;
    if (IsInTestMode()) {
        ClearTestIndicators();
        QPalette manual = lblManOut->palette();
        manual.setColor(QPalette::Window, QColor(128, 128, 128));
        lblManOut->setPalette(manual);
        btnSetFault->hide();
        SetTestMode(false);
    } else {
        SetTestMode(false);
        btnTestOFF->setEnabled(true);
        btnTestON->setEnabled(true);
    }
    if (Comm)
        Comm->PortOpen(false);
    emit LavoroFinito();
}
