#pragma once

#include "app/ProgramHost.h"
#include "model/ProjectFile.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>

class QAction;
class QComboBox;
class QLabel;
class QTimer;
class QToolBar;
class ReportPrinter;
class ctlR570_2;
class frmLoopCheck;
class EventLog;
class ModuleExchange;
class ProgramTexts;
class ProjectDocument;
class ModuleSession;
class SerialPortControl;
class TrendRun;
class TrendWindow;
class UserSettings;

// The program's document window: menus, toolbar, the module editor and the
// status bar with the project path, date and time. It shows the program's texts,
// settings, project document and log, and works the module through its serial
// control and session: the program owns them all.
class frmMain : public QMainWindow {
    Q_OBJECT
public:
    frmMain(ProgramTexts& texts, UserSettings& settings, ProjectDocument& document, EventLog& log,
            SerialPortControl& serial, ModuleSession& session, QWidget* parent = nullptr);
    ~frmMain() override;

    // The load handler: caption, captions of the language, module list, log, path.
    void InitMainWindow();
    // After a change of the program's language: every open window, its menus,
    // captions, tooltips and lists, in the new language at once.
    void Relocalize();

    ctlR570_2* ModuleEditor() const { return m_editor; }
    // The editor of the module chosen in the module list; none when no editor
    // knows that module.
    ctlR570_2* CurrentEditor() const { return m_current; }
    // The serial-port control that the editor's channel drives.
    SerialPortControl* MSComm() const { return m_comm; }
    // Download, upload and test mode over that control, for the editor.
    ModuleExchange* Exchange() const { return m_exchange; }
    // The report's printer and the printer setup of this window.
    ReportPrinter* Printer() const { return m_printer; }
    // Test mode's readings, kept for the trend window from the start.
    TrendRun* Trend() const { return m_trendRun; }
    QString StatusPath() const;
    // The project's path, kept and shown in the status bar.
    void SetCurrentProjectPath(const QString& path);
    // The project's modified mark, shown as " *" after the window's caption.
    void ShowModifiedMark(bool modified);
    // The port of the settings, which the next exchange opens.
    void SetComPort(int16_t port);

    void EnableDeviceCommands(bool enabled);
    // Tools > Compare with module, for the editor shown.
    void CompareWithModule();
    // A toolbar button of the given key was clicked.
    void ToolbarClick(const QString& key);

    QAction* MenuItem(const QString& name) const;
    QAction* ToolbarButton(const QString& key) const;
    QToolBar* Toolbar() const { return m_toolbar; }
    QComboBox* ModuleList() const { return m_moduleList; }

    // The image list: 16 x 16 pictures by key.
    QIcon Picture(const QString& key) const { return m_pictures.value(key); }

    // Project commands.
    enum class SaveOutcome { Saved, Cancelled, Failed };
    void New();
    void Open();
    // File > Open of a file already chosen: the project opened, or text 53 shown.
    bool OpenFile(const QString& path);
    // An entry of the recent-projects list: File > Open of that file; a file that
    // is gone is said so and leaves the list.
    void OpenRecent(const QString& path);
    SaveOutcome Save();
    SaveOutcome SaveAs();
    // File > Compare with project: a project file chosen, opened as Open opens
    // it (the editor left as it is), and set against the editor's project.
    void CompareWithProject();
    // Outcomes go to the log; true when the project was opened or saved.
    // A file refused for a key that no field takes names it in `refused`, as
    // "key=value", when given. A save that fails says the system's reason.
    bool OpenProject(const QString& path, QString* refused = nullptr);
    ProjectFile::Saving SaveProject(const QString& path);
    static bool ProjectFileExists(const QString& path);

public slots:
    void ShowLogger();
    void Settings();
    void Manual();
    void About();
    // Tools > Trend: the trend window shown (made at the first call).
    TrendWindow* ShowTrend();
    // Tools > Loop check: its dialog shown (made at the first call).
    frmLoopCheck* ShowLoopCheck();
    void Exit();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The editor and the window sized to the editor's area and its curve panel.
    void FitEditor();
    // The question before a modified project is replaced or closed: true to go on.
    bool AskBeforeReplacing();
    // Text 53 for a file that does not open, with the file and the key refused.
    QString OpenFailedText(const QString& path, const QString& refused) const;
    // What is saved is what the screen shows once the edit under way is done; a
    // box that refuses its text stops the command.
    bool EditFinished() const;
    SaveOutcome SaveWithDialog(const QString& presetName);
    // A save of a command: a failure is shown, with the path and the reason.
    SaveOutcome SaveShown(const QString& path);
    void BuildMenus();
    void BuildRecentMenu();
    void ShowRecentProjects();
    void BuildToolbar();
    void BuildStatusBar();
    void ModuleListChanged(int index);
    // The editor of this model of module, or none.
    ctlR570_2* CreateModuleEditor(const QString& modelName) const;
    void UpdateClock();

    ProgramTexts& m_texts;
    UserSettings& m_settings;
    ProjectDocument& m_document;
    EventLog& m_log;
    ProgramHost m_host{m_texts, m_log, m_document, this};
    ReportPrinter* m_printer = nullptr;
    ctlR570_2* m_editor = nullptr;
    ctlR570_2* m_current = nullptr;
    SerialPortControl* m_comm;
    ModuleExchange* m_exchange;
    TrendRun* m_trendRun = nullptr;
    TrendWindow* m_trend = nullptr;
    frmLoopCheck* m_loopCheck = nullptr;
    QComboBox* m_moduleList = nullptr;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_pathPanel = nullptr;
    QLabel* m_datePanel = nullptr;
    QLabel* m_timePanel = nullptr;
    QTimer* m_clock = nullptr;
    QHash<QString, QIcon> m_pictures;
    QHash<QString, QAction*> m_buttons;
    QHash<QAction*, int> m_tooltips;
    QList<QAction*> m_recent;
    QAction* m_recentSeparator = nullptr;
};
