#pragma once

#include "exchange/ExchangeOutcome.h"
#include "model/ConfigurationCodec.h"
#include "model/ModuleConfiguration.h"
#include "model/RegisterMap.h"
#include "model/TestScale.h"
#include "program/ConfigurationEditor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class EditorHost;
class ModuleExchange;
class ModuleSession;
class ctlDIP_Integer;
class IndicatorDot;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolButton;
class TransferChart;

// The module editor of the R570UNI2: a view of the project document's
// configuration. Each thing the user does to a control goes to the editing model
// (ConfigurationEditor), which applies the editing rules to the document's
// value; the controls then show what the model says.
class ctlR570_2 : public QWidget {
    Q_OBJECT
public:
    explicit ctlR570_2(EditorHost& host, QWidget* parent = nullptr);

    // Called once after the editor is shown: localizes the captions, fills the
    // lists and selects the start-up entries.
    void Init();
    // Shows a new configuration, keeping the resolution; the document's project
    // is replaced by it.
    void Nuovo();
    // The module's DIP switches: 4 on SW1 and 8 on SW2.
    int NumeroDipSwitches() const { return RegisterMap::SwitchCount; }
    bool IsInTestMode() const { return m_testMode; }
    // Shows a freshly read DIP switch mask, with the warning when any of SW2's
    // first six switches is ON.
    void ShowDipSwitches(int mask);
    // The configuration the editor shows: the document's edited value. A box
    // whose text is no number leaves its field at its last value.
    const ModuleConfiguration& Configuration() const { return m_model.Value(); }
    // After a change of the program's language: every caption and list entry in
    // the new language, each list keeping its choice.
    void Relabel();
    // Shows a configuration as an edit: every field, then the input and output
    // rules.
    void Show(const ModuleConfiguration& configuration);
    // Shows a configuration as opening a project does; the document's project is
    // replaced by what the editor then holds.
    void Open(const ModuleConfiguration& configuration);
    // Finishes the edit of the editor's box that has the focus, as leaving it
    // would (FocusRules::FinishEdit); false when the box refuses its text.
    bool FinishEdit() const;
    // Device exchange: the module's configuration read (Download) and written
    // (Upload) by the session given here, and test mode, run by the session's
    // exchange; these members start the jobs and show what they report through
    // the controls. Every download or upload ends with LavoroFinito, a failed
    // one through AbortJob.
    void SetSession(ModuleSession* session);
    ModuleExchange* Exchange() const { return m_exchange; }
    void Download();
    void Upload();
    // The field behind an upload step's register: its project-file key and its
    // caption as shown; both empty for the option bits, which always code.
    struct UploadField {
        QString key;
        QString caption;
    };
    UploadField UploadFieldOf(int step) const;
    // Every register an upload would write, coded as Upload codes them (the
    // editing rules' clamps applied first); failedStep is the upload step of the
    // first value that does not code, -1 when all do.
    struct UploadCoding {
        ConfigurationRegisters registers{};
        int failedStep = -1;
    };
    UploadCoding CodeUpload();
    // Download, Upload and a comparison may start: not in test mode (text 76
    // shown) and the focused box's edit finished (else the job ends at once).
    bool ReadyForJob();
    // A job on the line is about to wait for the module's first answer, which
    // takes up to the answer timeout when no module answers: a busy cursor and
    // WaitingForModule's text until the first reply or the job's end.
    void WaitForModule();
    // Test mode's reading of the measured and output registers: by the module's
    // configuration as START TEST read it, until a download or a new project;
    // before that, as the editor's boxes and units stand.
    TestScale TestModeScale() const;
    // Test mode, as its buttons start and stop it.
    void StartTest();
    void StopTest();
    // The program is closing: test mode, when it runs, ends through its stop
    // sequence (a manual output released first), waited for up to ClosingWait.
    // False when it did not end so; the failure has then been logged and shown.
    bool EndTestBeforeClosing();
    static constexpr int ClosingWait = 2000;
    // The width in pixels that the transfer curve's panel adds on the right of
    // the design's area: its fold button, and the chart while it is unfolded.
    int PanelWidth() const;

signals:
    // true when the test mode has just ended, false when it has just begun.
    void TestModeChanged(bool ended);
    // Test mode's manual output value was beyond the output's limits and was
    // clamped to this value.
    void ManualOutputClamped(double value);
    // A download or upload has ended, whatever its outcome.
    void LavoroFinito();
    // A short note on a job that succeeded, for the status bar.
    void JobNotice(const QString& text);
    // While the program waits for the module's first answer: what to show in
    // the status bar; empty once the wait is over.
    void WaitingForModule(const QString& text);
    // The transfer curve's panel was folded or unfolded: PanelWidth() changed.
    void panelToggled();

private:
    // The controls, found by their object names from outside.
    // Outer frame.
    QGroupBox* gbR570UNI2;
    QLabel* lblVersFirmware;
    QLabel* lblVersFirmwareModulo;
    QProgressBar* pb;
    QLabel* lblDescrizione;
    QLineEdit* txtDescrizione;
    QCheckBox* chkLinearizzazione;

    // Input frame.
    QGroupBox* gbIN;
    QLabel* lblcbTipo;
    QComboBox* cmbTipo;
    QLabel* lblMinIN;
    QLabel* lblMinRangeModulo;
    QLabel* lblUnita1;
    QLabel* lblMaxIN;
    QLabel* lblMaxRangeModulo;
    QLabel* lblUnita2;
    QLabel* lblMinRange;
    QLineEdit* txtMinINModulo;
    QLabel* lblUnita3;
    QLabel* lblMaxRange;
    QLineEdit* txtMaxINModulo;
    QLabel* lblUnita4;
    QLabel* lblFili;
    QComboBox* cmbFili;
    QLabel* lblReiezione;
    QComboBox* cmbReiezione;
    QCheckBox* chkReiezione;
    QLabel* lblRisoluzione;
    QComboBox* cmbRisoluzione;
    QLabel* lblBit;
    QLabel* lblR25;
    QLineEdit* txtR25;
    QLabel* lblOhm;
    QLabel* lblParB;
    QLineEdit* txtParB;

    // Output frame.
    QGroupBox* gbOUT;
    QLabel* lblModo;
    QComboBox* cmbModo;
    QLabel* lblMinRangeOut;
    QLineEdit* txtMinRangeOUTModulo;
    QLabel* lblUnita5;
    QLabel* lblMaxRangeOut;
    QLineEdit* txtMaxRangeOUTModulo;
    QLabel* lblUnita6;
    QLabel* lblMinOUT;
    QLineEdit* txtMinOUTModulo;
    QLabel* lblUnita7;
    QLabel* lblMaxOUT;
    QLineEdit* txtMaxOUTModulo;
    QLabel* lblUnita8;
    QLabel* lblOffsetOut;
    QLabel* lblOffset;
    QLabel* lblFault;
    QLineEdit* txtFault;
    QLabel* lblUnita9;
    QLabel* lblFiltro;
    QComboBox* cmbFiltro;
    QLabel* lblSecFiltro;
    IndicatorDot* shWarnMaxMinRange;
    IndicatorDot* shWarnMaxMin;
    IndicatorDot* shWarning;
    QLabel* lblWarning;

    // Alarm frame.
    QGroupBox* gbAllarmi;
    QLabel* lblSoglia;
    QLineEdit* txtSoglia;
    QLabel* lblUnita10;
    QLabel* lblIsteresi;
    QLineEdit* txtIsteresi;
    QLabel* lblUnita11;
    QLabel* lblScatto;
    QLineEdit* txtScatto;
    QLabel* lblSecScatto;
    QLabel* lblRientro;
    QLineEdit* txtRientro;
    QLabel* lblSecRientro;
    QLabel* lblTipoAll1;
    QComboBox* cmbTipoAll1;
    QLabel* lblTipoAll2;
    QComboBox* cmbTipoAll2;
    QLabel* lblRele;
    QComboBox* cmbRele;

    // Test frame.
    QGroupBox* gbTest;
    QLabel* lblMisura;
    QLabel* lblValoreMis;
    QLabel* lblUnita12;
    QLabel* lblUnderflow;
    IndicatorDot* shUnderflow;
    QLabel* lblOverflow;
    IndicatorDot* shOverflow;
    QLabel* lblFaultStato;
    IndicatorDot* shFault;
    QLabel* lblAllarme;
    IndicatorDot* shAllarme;
    QLabel* lblOut;
    QLineEdit* txtOUT;
    QLabel* lblUnita13;
    QPushButton* btnSetOut;
    QPushButton* btnSetFault;
    QPushButton* btnTestON;
    QPushButton* btnTestOFF;
    QPushButton* btnManOut;
    QLabel* lblManOut;
    // Above the test frame's rows: the module's configuration the test reads by,
    // shown while it differs from the editor's.
    QLabel* lblTestModule;
    QTimer* tmrTestMode;

    // DIP switch frame.
    QGroupBox* gbDIPsw;
    ctlDIP_Integer* DipSwitches;
    QFrame* Line1;
    QLabel* lblSW1;
    QLabel* lblSW2;
    QLabel* lblMessConfig;

    // Transfer curve panel.
    QToolButton* btnTransferPanel;
    TransferChart* transferChart;

    void BuildOuterFrame();
    void BuildInputFrame();
    void BuildOutputFrame();
    void BuildAlarmFrame();
    void BuildTestFrame();
    void BuildDipFrame();
    // The transfer curve, right of the design's area, in a panel that folds.
    void BuildTransferPanel();
    void ShowTransferPanel(bool shown);
    // A field's control with its caption and unit label, by the field's
    // project-file key: the one place fields meet controls.
    struct Binding {
        QString key;
        QWidget* control;
        QLabel* caption;
        QLabel* unit;
    };
    QList<Binding> Bindings() const;
    // Each control's user events, one call into the editing model each.
    void ConnectFields();
    // The controls as the editing model says.
    void Render();

    // Each list with its entries in the program's language.
    QList<std::pair<QComboBox*, QStringList>> ListEntries() const;
    // Device exchange.
    void JobEnded(const ExchangeOutcome& outcome);
    // The editing rules' limits applied to the fields an upload codes.
    void ApplyUploadClamps();
    // A failed job said (log and message, in the user's language), then AbortJob.
    void SayFailure(const ExchangeOutcome& outcome);
    // The note that the module's output may still be forced, logged and shown.
    void ShowOutputMayBeForced();
    // After a download: each module value the editor cannot hold as read, logged
    // and shown with what the editor holds instead, which its boxes then show.
    void SayValuesNotHeld();
    void AbortJob();
    // The module answered or the job ended: the cursor and the status bar as before.
    void EndWaiting();
    void ApplyConfigurationBlockEnd();
    // Test mode.
    void ConnectTestMode();
    void SetTestMode(bool on);
    // START TEST's read of the module's configuration has ended: polling starts
    // by what was read, unless STOP came meanwhile or the read failed.
    void TestModuleRead(const ExchangeOutcome& outcome);
    // The line above the test frame, as the module read and the editor stand.
    void RenderTestModule();
    void SetManualOutput(bool on);
    // S or Enter in the manual output box: a number is sent at the next reply,
    // any other text gets the number message and nothing is sent.
    void SendManualOutput();
    // No test runs and no job holds the line: START TEST alone is enabled.
    void ShowTestIdle();
    void ShowTestValues(int16_t measured, int16_t output);
    void ShowTestStatus(uint16_t status);
    // The manual output lamp grey.
    void ShowManualOutputOff();
    // The value of txtOUT, clamped to the output's full scale, as register 10
    // takes it; nothing when it cannot be coded.
    std::optional<int16_t> ManualOutputRaw();
    void ClearTestIndicators();
    // The last measured and output values, which another configuration would
    // read in other units, gone.
    void ClearTestValues();
    void BlinkTestCaption();

    EditorHost& m_host;
    ConfigurationEditor m_model;
    bool m_testMode = false;
    // Manual output as the technician last set it with its button.
    bool m_manualOutput = false;
    ModuleExchange* m_exchange = nullptr;
    ModuleSession* m_session = nullptr;
    // START TEST reads the module by a session of its own, so the editor keeps
    // its configuration; what it read stays with the values the test showed.
    ModuleSession* m_testRead = nullptr;
    std::optional<ModuleConfiguration> m_testModule;
    // STOP TEST came while the module's configuration was being read, or S: the
    // manual output value is sent once polling starts.
    bool m_stopBeforePolling = false;
    bool m_outputValuePending = false;
    // The busy cursor is set for a wait for the module.
    bool m_waiting = false;
};
