#pragma once

#include "exchange/ExchangeOutcome.h"
#include "exchange/LoopCheck.h"
#include "model/ModuleConfiguration.h"
#include "model/TestScale.h"

#include <QDialog>

#include <memory>
#include <optional>

class EditorHost;
class ReportHost;
class ModuleExchange;
class ModuleSession;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// Tools > Loop check: the points, the hold time or the operator's confirmation,
// the tolerance and the relay step; Start reads the module over the program's
// line (its output scale and offset give the points), asks before the output is
// forced, then runs the loop check on the same line, the table filling as each
// step is forced, read back and judged. Closing the dialog (or the program) while
// the check runs cancels it and waits for the release, so the output is never
// left forced.
class frmLoopCheck : public QDialog {
    Q_OBJECT
public:
    // report: the certificate's texts, files and project path.
    frmLoopCheck(QWidget* owner, EditorHost& host, ReportHost& report, ModuleExchange& line);
    ~frmLoopCheck() override;

    // The check under way or the module being read for it.
    bool Running() const { return m_phase != Phase::Idle; }
    // How the last check ended; none before the first has ended.
    const std::optional<ExchangeOutcome>& Outcome() const { return m_outcome; }
    // The steps of the last check, as they ended.
    QList<LoopCheck::Result> Results() const;

    QLineEdit* txtPoints = nullptr;
    QRadioButton* optHold = nullptr;
    QDoubleSpinBox* spnHold = nullptr;
    QRadioButton* optConfirm = nullptr;
    QCheckBox* chkTolerance = nullptr;
    QDoubleSpinBox* spnTolerance = nullptr;
    QCheckBox* chkRelay = nullptr;
    QTableWidget* grdSteps = nullptr;
    QLabel* lblQuestion = nullptr;
    QLineEdit* txtReading = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdReading = nullptr;
    QPushButton* cmdFail = nullptr;
    QPushButton* cmdStart = nullptr;
    QPushButton* cmdStop = nullptr;
    QLabel* lblStatus = nullptr;
    QLineEdit* txtSerial = nullptr;
    QLineEdit* txtOperator = nullptr;
    QPushButton* cmdCertificate = nullptr;

public slots:
    void Start();
    // Ends the check at the module's next reply, with the release.
    void Stop();
    // The certificate of the last check, in a PDF file chosen.
    void Certificate();
    // Cancels a running check and waits for its release before the dialog goes.
    void reject() override;

signals:
    // The module is read or the check runs (true), or neither any more.
    void running(bool on);

private:
    enum class Phase { Idle, Reading, Checking };

    void SetPhase(Phase phase);
    void ModuleRead(const ExchangeOutcome& outcome);
    void Ended(const ExchangeOutcome& outcome);
    // A failed outcome said as every job's is: the log, and a message box.
    void Said(const ExchangeOutcome& outcome);
    void Forced(int step);
    void Asked(int step);
    void ReadBack(int step, double value);
    void Checked(const LoopCheck::Result& result);
    void Answer(LoopCheck::Answer answer);
    // The question's buttons, enabled while a step waits for them.
    void ShowQuestion(const QString& question);
    // The step's name in the table: the point as given, or the relay's state.
    QString StepName(int step) const;
    QString Value(double value) const;
    // The relay's state, or the output in its unit.
    QString ReadBackText(int step, double value) const;
    // Waits for a check cancelled to end, its release answered or failed.
    void ReleaseOutput();

    EditorHost& m_host;
    ReportHost& m_report;
    ModuleExchange& m_line;
    ModuleSession* m_session;
    Phase m_phase = Phase::Idle;
    bool m_closing = false;
    bool m_asking = false;
    TestScale m_scale;
    // The module as read before the check, and how it differed from the project.
    ModuleConfiguration m_module;
    QStringList m_asFound;
    QList<LoopPoints::Point> m_points;
    std::unique_ptr<LoopCheck> m_check;
    std::optional<ExchangeOutcome> m_outcome;
};
