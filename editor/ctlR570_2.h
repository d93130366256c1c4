#pragma once

#include <QWidget>

// The module editor of the R570UNI2: the configuration of one module, held in
// its own controls.
class ctlR570_2 : public QWidget {
    Q_OBJECT
public:
    explicit ctlR570_2(QWidget* parent = nullptr);

    // Fills the lists and sets the default values.
    void Init();

signals:
    // true when the test mode has just ended, false when it has just begun.
    void TestModeChanged(bool ended);
    // A download or upload has ended, whatever its outcome.
    void LavoroFinito();
};
