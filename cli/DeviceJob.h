#pragma once

#include <QEventLoop>
#include <QObject>
#include <QString>

class CliDialogs;
class ctlR570_2;

// A download or an upload run through the main window's command, as the
// program's toolbar starts it, until it has ended; its outcome as an exit status.
class DeviceJob : public QObject {
    Q_OBJECT
public:
    // command: "Download" or "Upload". progress: a percentage on standard error.
    DeviceJob(ctlR570_2* editor, const CliDialogs& dialogs, const QString& command, bool progress);

    int Run();

private:
    void JobEnded();
    void ShowProgress(int percent);

    ctlR570_2* m_editor;
    const CliDialogs& m_dialogs;
    QString m_command;
    int m_messagesBefore = 0;
    bool m_progressShown = false;
    QEventLoop m_loop;
};
