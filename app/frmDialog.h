#pragma once

#include <QDialog>
#include <QList>
#include <QPersistentModelIndex>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QPushButton;
class QTreeView;
class CommControl;
class PortProbe;
class ProgramTexts;
class UserSettings;

// The settings dialog: working folder, language and serial port. The port box
// takes what the command line's --port takes: a COM number, a device path or a
// network address (tcp://, modbus-tcp://); the list shows each port's device and
// what its adapter says of itself. OK puts the choices in the program's settings
// and texts; a port it cannot take is refused with the dialog left open.
class frmDialog : public QDialog {
    Q_OBJECT
public:
    // The control tries the ports; the dialog takes ownership of it.
    frmDialog(QWidget* owner, CommControl* control, ProgramTexts& texts, UserSettings& settings);
    ~frmDialog() override;

    QList<int16_t> FindSerialPorts();
    bool TryOpenPort(int16_t port);

    QGroupBox* gbDirWork = nullptr;
    QTreeView* dirWork = nullptr;
    QComboBox* cmbLingua = nullptr;
    QComboBox* cmbCOMs = nullptr;
    QCheckBox* chkFastReplies = nullptr;
    // Asks the listed ports whether a module answers and selects the first that does.
    QPushButton* cmdFindModule = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The folder selected in the tree.
    QString SelectedFolder() const;
    void SelectFolder(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillSettingsDialog();
    void AddPort(int16_t port, const QString& device, const QString& description);
    // Starts asking the ports; ModuleFound() takes their answers.
    void FindModule();
    void ModuleFound();
    // The port number a device path or a network address typed in the port box
    // takes: the one that already names it (the fixed table or the settings), else
    // the first free one above the fixed table, mapped to it in the settings
    // ([PORTS]); 0 when none can be.
    int16_t MappedPort(const QString& device);
    // How the port box shows a port: its address or device where the user gave
    // one, else "COM" and its number.
    QString PortShown(int16_t port) const;
    void Ok();
    void ShowPortDevice();
    void KeepSelectedFolderInView();

    CommControl* m_control;
    ProgramTexts& m_texts;
    UserSettings& m_settings;
    // The ports asked by Find module, while they are.
    PortProbe* m_probe = nullptr;
    QFileSystemModel* m_folders = nullptr;
    // The folder the tree keeps in view while it loads, until the user works it.
    QPersistentModelIndex m_followedFolder;
};
