#pragma once

#include "app/modMain.h"
#include "link/ComByte.h"
#include "link/ModbusMaster.h"

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class Ini;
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

// The module editor of the R570UNI2: the configuration of one module, held in
// its own controls. Lists hold indexes, boxes hold formatted texts, and five
// values also have a numeric copy.
class ctlR570_2 : public QWidget {
    Q_OBJECT
public:
    explicit ctlR570_2(QWidget* parent = nullptr);

    // Called once after the editor is shown: localizes the captions, fills the
    // lists and selects the start-up entries.
    void Init();
    // Resets the configuration to a new one, keeping the resolution, and marks
    // the project modified.
    void Nuovo();
    // The module's DIP switches: 4 on SW1 and 8 on SW2.
    int NumeroDipSwitches() const { return 12; }
    bool IsInTestMode() const { return m_testMode; }
    // Shows a freshly read DIP switch mask, with the warning when any of SW2's
    // first six switches is ON.
    void ShowDipSwitches(int mask);
    // The body of the configuration report, after the header that the Print
    // command has drawn: the rows of the configuration and the switch
    // positions; then sends the page. A failure shows and logs text 70.
    void Stampa();
    // Writes the configuration to a project file; true when every key was written.
    // An existing file keeps its other sections and keys, and is left as it was
    // when the save fails.
    bool Salva(const QString& path);
    // Reads the configuration from a project file whose "GENERALE" section the
    // caller has chosen; stops at the first bad key and returns false.
    bool Carica(Ini& ini);
    // Project-file code of the wires list (1 = 3 wires, 2 = 4 wires, 0 = no choice).
    int WiresCode() const;

    // Applies the chosen input type (units, limits, enabled extras, number
    // pattern), then clamps the scale into the limits and the alarm values and
    // delays into theirs. EditedUpper: the scale end was edited last, so the
    // start gives way when it lies above the end.
    void RefreshInputSection(bool EditedUpper);
    // Applies the chosen output mode, clamps the output scale, clip limits and
    // FAULT value, and shows the warnings of spans narrower than MinOutputSpan.
    // EditedUpper: an upper box was edited last, so the lower clip limit gives way.
    void RefreshOutputSection(bool EditedUpper);

    // Test mode's manual output (0 Off, 1 OnRequested, 2 On, 3 OffRequested) and
    // the command it sends at the next reply (0 none, 1 the value of txtOUT,
    // 2 the alarm toggle).
    int ManualOutputState = 0;
    int PendingTestCommand = 0;

    // Device exchange: the configuration read from the module block by block
    // (Download) and written to it register by register (Upload); each accepted
    // reply sends the next request. A failed job ends in AbortJob; every job ends
    // with LavoroFinito.
    void Download();
    void Upload();
    // Creates the serial channel on the port of the settings and opens it.
    void InitCom();
    // Decodes the reply of the current DownloadStep into the fields; a field that
    // does not decode keeps its value.
    void GetParams(const QByteArray& params);
    // The register value of the current UploadStep, high byte first; nothing when
    // a field cannot be coded.
    std::optional<QByteArray> SetParams();
    void Comm_Ricezione(const QByteArray& bbyte, int16_t dimensione);
    void Comm_Errore(int32_t TipoErrore, const QString& str);

    std::unique_ptr<ComByte> Comm;
    int DownloadStep = 0;
    int16_t UploadStep = 0;
    bool DipCheckPending = false;
    // A request is out and its reply not yet handled.
    bool ExchangeBusy = false;
    // Test mode: the next poll reads the status word (else the values), the last
    // status word read, and the stop sequence (0 running, 1 stop requested,
    // 2 switching manual output off before stopping).
    bool PollStatusNext = false;
    uint16_t LastStatusWord = 0;
    int StopState = 0;

    // SW2's first six switches: the module ignores the written configuration
    // unless they are all OFF.
    static constexpr int ConfigurationSwitches = 0xFC;

    // Numeric copies of five boxes.
    double MassimoIN = 20.0;
    double MinimoIN = -20.0;
    double MassimoOUT = 10.5;
    double MinimoOUT = 0.0;
    double ValoreFAULT = 0.0;

    // Working values of the chosen input type and output mode.
    int InputDivisor = 1000;
    QString InputFormat = QStringLiteral("##0.000");
    double OutputLimit = 10.5;
    int OutputCountsPerUnit = 800;
    double MinOutputSpan = 0.5;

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
    QTimer* tmrTestMode;

    // DIP switch frame.
    QGroupBox* gbDIPsw;
    ctlDIP_Integer* DipSwitches;
    QFrame* Line1;
    QLabel* lblSW1;
    QLabel* lblSW2;
    QLabel* lblMessConfig;

signals:
    // true when the test mode has just ended, false when it has just begun.
    void TestModeChanged(bool ended);
    // A download or upload has ended, whatever its outcome.
    void LavoroFinito();

private:
    void BuildOuterFrame();
    void BuildInputFrame();
    void BuildOutputFrame();
    void BuildAlarmFrame();
    void BuildTestFrame();
    void BuildDipFrame();
    void SetNumericCopies();
    // Handlers of the input, output and alarm controls.
    void ConnectInputRules();
    void ConnectOutputRules();
    // Clamp the numeric copies; false (nothing clamped) when a value to check is
    // not a number, its caption then shown red.
    bool CheckInputRange(bool EditedUpper);
    bool CheckOutputRange(bool EditedUpper);
    // Change rule of a box with a numeric copy: the copy takes the text while it
    // is a number, and the project is marked modified.
    void KeepCopy(QLineEdit* box, double& copy);
    // Colours the caption black when the box holds a number, red when it does not;
    // true for a number.
    static bool MarkNumberCaption(const QLineEdit* box, QLabel* caption);

    // Device exchange.
    // Creates or reopens the channel; true when its port is open.
    bool OpenChannel();
    // Text 56 shown and logged, then AbortJob.
    void FailedStart();
    void RequestDownloadBlock();
    void SendUploadStep();
    void CheckDipSwitches(const QByteArray& bbyte);
    void RejectReply();
    void EndOfJob();
    void AbortJob();
    // Test mode.
    void ConnectTestMode();
    void StartTest();
    void StopTest();
    void SetTestMode(bool on);
    void SetManualOutput(bool on);
    void PollTestValues();
    void TestReply(const QByteArray& bbyte, int16_t dimensione);
    void SendManualOutput();
    void SendAlarmToggle();
    void ClearTestIndicators();
    void BlinkTestCaption();

    bool m_testMode = false;
    ModbusMaster m_master{LogText};
    // The DIP switch mask of the download under way.
    int m_dipMask = 0;
};
