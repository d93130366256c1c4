#include "cli/Monitor.h"

#include "cli/CliDialogs.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "editor/ChoiceTables.h"
#include "editor/IndicatorDot.h"
#include "editor/NumberFormat.h"
#include "editor/ctlR570_2.h"
#include "link/ModbusFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The answer to the status read of test mode: one register (byte count 2).
bool isStatusReply(const QByteArray& bbyte, int16_t dimensione)
{
    return dimensione >= 7 && uint8_t(bbyte.at(1)) == ModbusFrame::ReadHoldingRegisters &&
           uint8_t(bbyte.at(2)) == 2;
}

// The answer to the write of the output register (10).
bool isOutputWriteReply(const QByteArray& bbyte, int16_t dimensione)
{
    return dimensione >= 8 && uint8_t(bbyte.at(1)) == ModbusFrame::WriteSingleRegister &&
           bbyte.at(2) == 0 && bbyte.at(3) == 10;
}

QString flag(const IndicatorDot* dot)
{
    return dot->Colour() == QColor(255, 0, 0) ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

Monitor::Monitor(ctlR570_2* editor, const CliDialogs& dialogs, int count,
                 std::optional<double> manualOutput)
    : m_editor(editor), m_dialogs(dialogs), m_count(count), m_manualOutput(manualOutput)
{
    connect(editor, &ctlR570_2::TestModeChanged, this, &Monitor::TestModeChanged);
    // Only a failed exchange ends the test mode with LavoroFinito.
    connect(editor, &ctlR570_2::LavoroFinito, this, [this] { m_aborted = true; });
}

int Monitor::Run()
{
    m_messagesBefore = m_dialogs.messagesShown();
    m_editor->btnTestON->click();
    if (m_editor->IsInTestMode()) {
        // Connected after the editor, so the editor has handled each reply first.
        connect(m_editor->Comm.get(), qOverload<const QByteArray&, int16_t>(&ComByte::Ricezione),
                this, &Monitor::Reply);
        if (m_manualOutput) {
            m_editor->btnManOut->click();
            m_editor->txtOUT->setText(
                NumberFormat::Format(*m_manualOutput, ChoiceTables::OutputFormat));
            m_editor->btnSetOut->click();
        }
    }
    return m_loop.exec();
}

void Monitor::Stop()
{
    if (m_stopping || !m_editor->IsInTestMode())
        return;
    m_stopping = true;
    m_editor->btnTestOFF->click();
}

void Monitor::Reply(const QByteArray& bbyte, int16_t dimensione)
{
    if (m_aborted || m_stopping)
        return;
    // A forced output shows in the lines once the module has taken it.
    if (m_manualOutput && !m_outputForced) {
        m_outputForced = isOutputWriteReply(bbyte, dimensione);
        return;
    }
    if (!isStatusReply(bbyte, dimensione))
        return;
    Console::Out(Line());
    if (m_count > 0 && ++m_lines >= m_count)
        Stop();
}

QString Monitor::Line() const
{
    const ctlR570_2* e = m_editor;
    return QStringLiteral("%1 %2  underflow=%3 overflow=%4 FAULT=%5 alarm=%6  output=%7 %8")
        .arg(e->lblValoreMis->text(), e->lblUnita12->text(), flag(e->shUnderflow),
             flag(e->shOverflow), flag(e->shFault), flag(e->shAllarme), e->txtOUT->text(),
             e->lblUnita13->text());
}

void Monitor::TestModeChanged(bool ended)
{
    // AbortJob raises LavoroFinito only after it has left the test mode.
    if (ended)
        QTimer::singleShot(0, this, &Monitor::Ended);
}

void Monitor::Ended()
{
    if (!m_aborted)
        m_loop.exit(ExitSuccess);
    else
        m_loop.exit(m_dialogs.messagesShown() > m_messagesBefore ? ExitNoAnswer
                                                                 : ExitRejectedReply);
}
