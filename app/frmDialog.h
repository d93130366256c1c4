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

// The settings dialog: working folder, language and serial port.
class frmDialog : public QDialog {
    Q_OBJECT
public:
    // The control tries the ports; the dialog takes ownership of it.
    explicit frmDialog(QWidget* owner, CommControl* control);
    ~frmDialog() override;

    QList<int16_t> FindSerialPorts();
    bool TryOpenPort(int16_t port);

    QGroupBox* gbDirWork = nullptr;
    QTreeView* dirWork = nullptr;
    QComboBox* cmbLingua = nullptr;
    QComboBox* cmbCOMs = nullptr;
    QCheckBox* chkFastReplies = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;

    // The folder selected in the tree.
    QString SelectedFolder() const;
    void SelectFolder(const QString& folder);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillSettingsDialog();
    void Ok();
    void ShowPortDevice();
    void KeepSelectedFolderInView();

    CommControl* m_control;
    QFileSystemModel* m_folders = nullptr;
    // The folder the tree keeps in view while it loads, until the user works it.
    QPersistentModelIndex m_followedFolder;
};
