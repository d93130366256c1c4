#include "cli/DeviceJob.h"

#include "app/frmMain.h"
#include "app/modMain.h"
#include "cli/CliDialogs.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "editor/ctlR570_2.h"

#include <QProgressBar>
#include <QTimer>

DeviceJob::DeviceJob(ctlR570_2* editor, const CliDialogs& dialogs, const QString& command,
                     bool progress)
    : m_editor(editor), m_dialogs(dialogs), m_command(command)
{
    // The editor reports a job's end before its channel lets go of the port: the
    // outcome is read once that has happened.
    connect(editor, &ctlR570_2::LavoroFinito, this,
            [this] { QTimer::singleShot(0, this, &DeviceJob::JobEnded); });
    if (progress)
        connect(editor->pb, &QProgressBar::valueChanged, this, &DeviceJob::ShowProgress);
}

int DeviceJob::Run()
{
    m_messagesBefore = m_dialogs.messagesShown();
    App().MainWindow->ToolbarClick(m_command);
    const int status = m_loop.exec();
    if (m_progressShown)
        Console::Err(QString());
    return status;
}

void DeviceJob::JobEnded()
{
    if (!m_loop.isRunning())
        return;
    // An upload reports its end once before its last write is answered.
    if (m_editor->Comm && m_editor->Comm->PortIsOpen())
        return;
    if (m_dialogs.declined())
        m_loop.exit(ExitDeclined);
    else if (m_dialogs.messagesShown() > m_messagesBefore)
        m_loop.exit(ExitNoAnswer);
    else if (m_editor->Comm)
        // A job that ended in AbortJob without a message: a reply was rejected.
        m_loop.exit(ExitRejectedReply);
    else
        // A complete job releases its channel.
        m_loop.exit(ExitSuccess);
}

void DeviceJob::ShowProgress(int percent)
{
    if (percent <= 0)
        return;
    Console::ErrOverwrite(QStringLiteral("%1 %2%").arg(m_command).arg(percent, 3));
    m_progressShown = true;
}
