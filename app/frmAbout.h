#pragma once

#include <QDialog>

class ProgramTexts;
class QLabel;
class QPushButton;

// The program's about box: product picture, name, version and a button for the
// platform's system information program.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout(QWidget* owner, const ProgramTexts& texts);

    QLabel* lblTitle = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

    // "major.minor.revision" of the program.
    static QString ProgramVersion();

private:
    void StartSysInfo();

    const ProgramTexts& m_texts;
};
