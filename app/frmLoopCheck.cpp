/*
 * Runs a loop check on a module and shows it step by step in a grid. Start checks the points list
 * against the edited project and hands that project to the module session. ModuleRead takes what
 * the session read, records the as-found differences, derives the scale and points, asks for
 * confirmation, then builds a LoopCheck and runs it on the exchange line. The check's signals
 * drive the dialog: Forced adds a row, ReadBack and Checked fill it by step number, and Asked
 * enables the answer widgets. Ended returns the phase from Checking to Idle. ReleaseOutput cancels
 * a running check and waits for it before the dialog closes.
 */
#include "app/frmLoopCheck.h"

#include "app/DifferenceMessage.h"
#include "report/LoopCertificate.h"
#include "report/ReportHost.h"

#include "editor/EditorHost.h"
#include "exchange/ModuleExchange.h"
#include "exchange/ModuleSession.h"
#include "program/OutcomeMessage.h"
#include "program/ProjectDocument.h"
#include "utility/DialogSeam.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cerrno>

namespace {

const QString MessageTitle = QStringLiteral("Tarnix2");

// Texts of the string table.
constexpr int OkText = 503;
constexpr int GoOnText = 4400;
constexpr int RelayOnText = 4403;
constexpr int RelayOffText = 4404;
constexpr int LimitedText = 4405;
constexpr int TitleText = 4406;
constexpr int PointsText = 4407;
constexpr int HoldText = 4408;
constexpr int ConfirmText = 4409;
constexpr int ToleranceText = 4410;
constexpr int RelayText = 4411;
constexpr int StartText = 4412;
constexpr int StopText = 4413;
constexpr int FirstColumnText = 4414; // and the four columns after it
constexpr int PassText = 4419;
constexpr int FailedText = 4420;
constexpr int NotJudgedText = 4421;
constexpr int PointQuestionText = 4422;
constexpr int RelayQuestionText = 4423;
constexpr int ReadingButtonText = 4424;
constexpr int FailButtonText = 4425;
constexpr int RelayStepText = 4426;
constexpr int LimitedMarkText = 4427;
constexpr int EndedText = 4428;
constexpr int StoppedText = 4429;
constexpr int ReadingModuleText = 4430;
constexpr int PointsHelpText = 4431;
constexpr int DifferenceLineText = 122;
constexpr int SerialText = 4434;
constexpr int OperatorText = 4442;
constexpr int CertificateText = 4445;
constexpr int CertificateFailedText = 4446;

// Order of the grid's columns. Columns is their count, which sizes the table, takes the header
// texts and copies each row into the certificate.
enum Column { StepColumn, SetColumn, ReadBackColumn, ReadingColumn, ResultColumn, Columns };

// A widget caption is the text id written in decimal, e.g. 4412 gives "4412".
QString captionOf(int text)
{
    return QString::number(text);
}

} // namespace

frmLoopCheck::frmLoopCheck(QWidget* owner, EditorHost& host, ReportHost& report,
                           ModuleExchange& line)
    : QDialog(owner), m_host(host), m_report(report), m_line(line),
      m_session(new ModuleSession(line, this))
{
    setObjectName(QStringLiteral("frmLoopCheck"));
    setWindowTitle(captionOf(TitleText));

    txtPoints = new QLineEdit(LoopPoints::DefaultList, this);
    txtPoints->setObjectName(QStringLiteral("txtPoints"));
    txtPoints->setToolTip(m_host.Text(PointsHelpText));
    optHold = new QRadioButton(captionOf(HoldText), this);
    optHold->setObjectName(QStringLiteral("optHold"));
    optHold->setChecked(true);
    spnHold = new QDoubleSpinBox(this);
    spnHold->setObjectName(QStringLiteral("spnHold"));
    // The hold is in seconds with one decimal; ModuleRead multiplies it by 1000, so the default 2
    // becomes 2000 ms.
    spnHold->setRange(0, 3600);
    spnHold->setDecimals(1);
    spnHold->setValue(2);
    optConfirm = new QRadioButton(captionOf(ConfirmText), this);
    optConfirm->setObjectName(QStringLiteral("optConfirm"));
    chkTolerance = new QCheckBox(captionOf(ToleranceText), this);
    chkTolerance->setObjectName(QStringLiteral("chkTolerance"));
    spnTolerance = new QDoubleSpinBox(this);
    spnTolerance->setObjectName(QStringLiteral("spnTolerance"));
    spnTolerance->setRange(0, 20);
    spnTolerance->setDecimals(3);
    spnTolerance->setValue(0.1);
    spnTolerance->setEnabled(false);
    // These connections follow the user's clicks; SetPhase applies the same rule and also takes
    // the running state into account.
    connect(chkTolerance, &QCheckBox::toggled, spnTolerance, &QWidget::setEnabled);
    connect(optHold, &QRadioButton::toggled, spnHold, &QWidget::setEnabled);
    chkRelay = new QCheckBox(captionOf(RelayText), this);
    chkRelay->setObjectName(QStringLiteral("chkRelay"));

    auto* settings = new QFormLayout;
    auto* pointsLabel = new QLabel(captionOf(PointsText), this);
    pointsLabel->setBuddy(txtPoints);
    settings->addRow(pointsLabel, txtPoints);
    settings->addRow(optHold, spnHold);
    settings->addRow(optConfirm);
    settings->addRow(chkTolerance, spnTolerance);
    settings->addRow(chkRelay);
    txtSerial = new QLineEdit(this);
    txtSerial->setObjectName(QStringLiteral("txtSerial"));
    // The operator field starts with the USER environment variable, and is empty where that
    // variable is unset.
    txtOperator = new QLineEdit(qEnvironmentVariable("USER"), this);
    txtOperator->setObjectName(QStringLiteral("txtOperator"));
    settings->addRow(captionOf(SerialText), txtSerial);
    settings->addRow(captionOf(OperatorText), txtOperator);

    grdSteps = new QTableWidget(0, Columns, this);
    grdSteps->setObjectName(QStringLiteral("grdSteps"));
    // Cells are written only by the check's signals, never typed in.
    grdSteps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdSteps->verticalHeader()->hide();
    grdSteps->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    QStringList headers;
    // Column 0 takes text 4414, column 4 takes 4418.
    for (int column = 0; column < Columns; ++column)
        headers << m_host.Text(FirstColumnText + column);
    grdSteps->setHorizontalHeaderLabels(headers);

    lblQuestion = new QLabel(this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setWordWrap(true);
    txtReading = new QLineEdit(this);
    txtReading->setObjectName(QStringLiteral("txtReading"));
    cmdOk = new QPushButton(captionOf(OkText), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdReading = new QPushButton(captionOf(ReadingButtonText), this);
    cmdReading->setObjectName(QStringLiteral("cmdReading"));
    cmdFail = new QPushButton(captionOf(FailButtonText), this);
    cmdFail->setObjectName(QStringLiteral("cmdFail"));
    connect(cmdOk, &QPushButton::clicked, this, [this] { Answer(LoopCheck::Answer::Ok); });
    connect(cmdReading, &QPushButton::clicked, this, [this] { Answer(LoopCheck::Answer::Reading); });
    // Return in the reading field clicks cmdReading, so a typed value is sent as a Reading answer.
    connect(txtReading, &QLineEdit::returnPressed, cmdReading, &QPushButton::click);
    connect(cmdFail, &QPushButton::clicked, this, [this] { Answer(LoopCheck::Answer::Fail); });
    auto* answers = new QHBoxLayout;
    answers->addWidget(txtReading);
    answers->addWidget(cmdReading);
    answers->addWidget(cmdOk);
    answers->addWidget(cmdFail);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    cmdStart = new QPushButton(captionOf(StartText), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStop = new QPushButton(captionOf(StopText), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    connect(cmdStart, &QPushButton::clicked, this, &frmLoopCheck::Start);
    connect(cmdStop, &QPushButton::clicked, this, &frmLoopCheck::Stop);
    cmdCertificate = new QPushButton(captionOf(CertificateText), this);
    cmdCertificate->setObjectName(QStringLiteral("cmdCertificate"));
    connect(cmdCertificate, &QPushButton::clicked, this, &frmLoopCheck::Certificate);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->addButton(cmdStart, QDialogButtonBox::ActionRole);
    buttons->addButton(cmdStop, QDialogButtonBox::ActionRole);
    buttons->addButton(cmdCertificate, QDialogButtonBox::ActionRole);
    // Close goes through the overridden reject(), which releases a running check first.
    connect(buttons, &QDialogButtonBox::rejected, this, &frmLoopCheck::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(settings);
    layout->addWidget(grdSteps, 1);
    layout->addWidget(lblQuestion);
    layout->addLayout(answers);
    layout->addWidget(lblStatus);
    layout->addWidget(buttons);
    resize(620, 460);

    m_host.Localize(this);
    connect(m_session, &ModuleSession::ended, this, &frmLoopCheck::ModuleRead);
    // The line raises ended for each of its jobs, so only the loop-check job's ending, and only
    // while this dialog is checking, ends the check.
    connect(&m_line, &ModuleExchange::ended, this, [this](const ExchangeOutcome& outcome) {
        if (outcome.job == ExchangeOutcome::Job::LoopCheck && m_phase == Phase::Checking)
            Ended(outcome);
    });
    // Refused is raised inside Run() for the job just asked for, and for any other
    // job refused while the check holds the line, which is not this dialog's.
    connect(&m_line, &ModuleExchange::refused, this, [this](const ExchangeOutcome& outcome) {
        if (m_asking)
            Ended(outcome);
    });
    // The dialog starts with no question, so the answer widgets are disabled.
    ShowQuestion({});
    SetPhase(Phase::Idle);
}

frmLoopCheck::~frmLoopCheck()
{
    // The line holds the job until it ends.
    ReleaseOutput();
}

QList<LoopCheck::Result> frmLoopCheck::Results() const
{
    // The list is empty until ModuleRead has created a check.
    return m_check ? m_check->Results() : QList<LoopCheck::Result>{};
}

void frmLoopCheck::SetPhase(Phase phase)
{
    // The running state is taken before the change, so running is emitted only when Running()
    // actually flips.
    const bool was = Running();
    m_phase = phase;
    for (QWidget* setting : std::initializer_list<QWidget*>{txtPoints, optHold, optConfirm,
                                                             chkTolerance, chkRelay, cmdStart})
        setting->setEnabled(!Running());
    // Each spin box needs both an idle dialog and its own option chosen.
    spnHold->setEnabled(!Running() && optHold->isChecked());
    spnTolerance->setEnabled(!Running() && chkTolerance->isChecked());
    cmdStop->setEnabled(m_phase == Phase::Checking);
    // A certificate can be made only while idle, and only after a check has produced results.
    cmdCertificate->setEnabled(!Running() && !Results().isEmpty());
    if (was != Running())
        emit running(Running());
}

void frmLoopCheck::Start()
{
    if (Running())
        return;
    // The list is checked before the line is used; its percentages take the
    // module's scale once it has been read.
    if (!LoopPoints::Of(txtPoints->text(), m_host.Document().Edited()).error.isEmpty()) {
        DialogSeam::message(this, QMessageBox::Warning, MessageTitle, m_host.Text(PointsHelpText));
        return;
    }
    // ReadBack and Checked address rows by step number, so the grid is emptied here and each
    // Forced then appends the next row.
    m_check.reset();
    m_outcome.reset();
    grdSteps->setRowCount(0);
    // ReleaseOutput sets this flag; ModuleRead checks it so a close during the read does not start
    // a check.
    m_closing = false;
    lblStatus->setText(m_host.Text(ReadingModuleText));
    SetPhase(Phase::Reading);
    // What no register holds (the output mode) is the project's.
    m_session->Download(m_host.Document().Edited());
}

void frmLoopCheck::ModuleRead(const ExchangeOutcome& outcome)
{
    lblStatus->clear();
    // A failed read is reported. A read that ends after closing just returns the dialog to Idle
    // without a message.
    if (!outcome.succeeded() || m_closing) {
        SetPhase(Phase::Idle);
        if (!outcome.succeeded())
            Said(outcome);
        return;
    }
    const ModuleConfiguration& module = m_session->Read();
    m_module = module;
    // As found: what an upload of the editor's project would change.
    const auto text = [this](int id) { return m_host.Text(id); };
    const ModuleConfiguration project = m_host.Document().Edited();
    // When Compare gives no comparison, the as-found record is the single line of text 63.
    const std::optional<ConfigurationComparison> comparison =
        ModuleSession::Compare(project, m_session->ReadRegisters(), text);
    m_asFound = comparison ? DifferenceMessage::Lines(comparison->differences, project, project,
                                                      text(DifferenceLineText), text)
                           : QStringList{text(63)};
    // The points are parsed again, now against the module that was read, so they use its scale.
    m_scale = TestScale::Of(module);
    m_points = LoopPoints::Of(txtPoints->text(), module).points;
    QString question = m_host.Text(GoOnText);
    // Each point flagged limited adds a line with its text as typed and its value with the unit.
    for (const LoopPoints::Point& point : std::as_const(m_points))
        if (point.limited)
            question += QLatin1Char('\n') + m_host.Text(LimitedText).arg(point.given, Value(point.value));
    // No is the default answer; anything but Yes returns to Idle without creating a check.
    if (DialogSeam::message(this, QMessageBox::Question, MessageTitle, question,
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        SetPhase(Phase::Idle);
        return;
    }

    LoopCheck::Settings settings;
    settings.points = m_points;
    settings.confirm = optConfirm->isChecked();
    // Example: 2.5 s becomes 2500 ms; std::lround rounds half away from zero.
    settings.holdMs = int(std::lround(spnHold->value() * 1000));
    // When the box is unticked, the tolerance is left unset.
    if (chkTolerance->isChecked())
        settings.tolerance = spnTolerance->value();
    settings.relay = chkRelay->isChecked();
    settings.scale = m_scale;
    m_check = std::make_unique<LoopCheck>(settings);
    // The signals are connected before Run(), so the first step's signals already reach the grid.
    connect(m_check.get(), &LoopCheck::stepForced, this, &frmLoopCheck::Forced);
    connect(m_check.get(), &LoopCheck::question, this, &frmLoopCheck::Asked);
    connect(m_check.get(), &LoopCheck::readBack, this, &frmLoopCheck::ReadBack);
    connect(m_check.get(), &LoopCheck::stepChecked, this, &frmLoopCheck::Checked);
    SetPhase(Phase::Checking);
    // m_asking is true only for the duration of Run(); the refused handler uses it to tell this
    // job's refusal from another job's.
    m_asking = true;
    m_line.Run(*m_check);
    m_asking = false;
}

void frmLoopCheck::Stop()
{
    // Stop only asks the check to cancel; Ended reports the stop once the line ends the job.
    if (m_phase == Phase::Checking && m_check)
        m_check->Cancel();
}

void frmLoopCheck::Ended(const ExchangeOutcome& outcome)
{
    m_outcome = outcome;
    ShowQuestion({});
    SetPhase(Phase::Idle);
    if (!outcome.succeeded()) {
        Said(outcome);
        return;
    }
    // m_check exists here: the ended handler needs the Checking phase, which is set only after
    // m_check is created, and refused needs m_asking, which is set later still.
    if (m_check->Cancelled()) {
        lblStatus->setText(m_host.Text(StoppedText));
        return;
    }
    const QList<LoopCheck::Result>& results = m_check->Results();
    // Only a pass of true counts. For example, five results with four true and one not judged give
    // "4" and "5" for EndedText.
    const auto passed = std::count_if(results.begin(), results.end(), [](const auto& result) {
        return result.pass == std::optional<bool>(true);
    });
    lblStatus->setText(m_host.Text(EndedText).arg(passed).arg(results.size()));
}

void frmLoopCheck::Said(const ExchangeOutcome& outcome)
{
    // Each log entry goes to the host's log; a message box appears only when the outcome carries a
    // message.
    const OutcomeMessage said = OutcomeMessage::Of(outcome, [this](int text) {
        return m_host.Text(text);
    });
    for (const QString& entry : said.log)
        m_host.Log(entry);
    if (!said.message.isEmpty())
        DialogSeam::message(this, QMessageBox::Critical, MessageTitle, said.message);
}

// Steps below the point count are points, the next step is relay on, and any later step is relay
// off. With three points, steps 0 to 2 are points, 3 is relay on and 4 is relay off.
QString frmLoopCheck::StepName(int step) const
{
    if (step < m_points.size())
        return m_points[step].given;
    return m_host.Text(RelayStepText)
        .arg(m_host.Text(step == m_points.size() ? RelayOnText : RelayOffText));
}

QString frmLoopCheck::Value(double value) const
{
    // Three decimals in the user's locale, then a space and the output unit; 12.5 in an English
    // locale gives "12.500 " followed by the unit.
    return QLocale().toString(value, 'f', 3) + QLatin1Char(' ') + m_scale.outputUnit;
}

QString frmLoopCheck::ReadBackText(int step, double value) const
{
    if (step < m_points.size())
        return Value(value);
    // For a relay step, any non-zero read-back shows as on.
    return m_host.Text(value != 0 ? RelayOnText : RelayOffText);
}

void frmLoopCheck::Forced(int step)
{
    const int row = grdSteps->rowCount();
    grdSteps->insertRow(row);
    QString set;
    if (step < m_points.size()) {
        set = Value(m_points[step].value);
        if (m_points[step].limited)
            set += QLatin1Char(' ') + m_host.Text(LimitedMarkText);
    } else {
        set = m_host.Text(step == m_points.size() ? RelayOnText : RelayOffText);
    }
    grdSteps->setItem(row, StepColumn, new QTableWidgetItem(StepName(step)));
    grdSteps->setItem(row, SetColumn, new QTableWidgetItem(set));
    // Empty items are created here so that ReadBack and Checked can set their text later.
    for (int column : {ReadBackColumn, ReadingColumn, ResultColumn})
        grdSteps->setItem(row, column, new QTableWidgetItem);
    grdSteps->scrollToItem(grdSteps->item(row, StepColumn));
}

void frmLoopCheck::ReadBack(int step, double value)
{
    // The row is looked up by step number; a step without a row is ignored.
    if (QTableWidgetItem* item = grdSteps->item(step, ReadBackColumn))
        item->setText(ReadBackText(step, value));
}

void frmLoopCheck::Asked(int step)
{
    // Steps are shown counting from 1, so step 0 of 5 reads "1" and "5".
    const QString count = QString::number(m_check->StepCount());
    if (step < m_points.size())
        ShowQuestion(m_host.Text(PointQuestionText)
                         .arg(QString::number(step + 1), count, Value(m_points[step].value)));
    else
        ShowQuestion(m_host.Text(RelayQuestionText)
                         .arg(QString::number(step + 1), count,
                              m_host.Text(step == m_points.size() ? RelayOnText : RelayOffText)));
    txtReading->setFocus();
}

void frmLoopCheck::ShowQuestion(const QString& question)
{
    lblQuestion->setText(question);
    // The answer widgets are enabled only while a question is shown; Answer also refuses when the
    // label is empty.
    for (QWidget* answer : std::initializer_list<QWidget*>{txtReading, cmdOk, cmdReading, cmdFail})
        answer->setEnabled(!question.isEmpty());
    if (question.isEmpty())
        txtReading->clear();
}

void frmLoopCheck::Answer(LoopCheck::Answer answer)
{
    if (!m_check || lblQuestion->text().isEmpty())
        return;
    std::optional<double> reading;
    if (answer == LoopCheck::Answer::Reading) {
        // The reading as the technician's language writes numbers, or with a point.
        bool number = false;
        // The user's locale is tried first, e.g. "4,5" where the decimal separator is a comma. The
        // C locale, which reads a point, is tried only if the first parse fails.
        double value = QLocale().toDouble(txtReading->text().trimmed(), &number);
        if (!number)
            value = QLocale::c().toDouble(txtReading->text().trimmed(), &number);
        // An unreadable, infinite or NaN value keeps the question open and selects the text for
        // retyping.
        if (!number || !std::isfinite(value)) {
            txtReading->selectAll();
            txtReading->setFocus();
            return;
        }
        reading = value;
    }
    m_check->Respond(answer, reading);
    // Clearing the question disables the answers until the check asks again.
    ShowQuestion({});
}

void frmLoopCheck::Checked(const LoopCheck::Result& result)
{
    const int row = result.step;
    QString reading;
    switch (result.answer) {
    case LoopCheck::Answer::Ok: reading = m_host.Text(OkText); break;
    case LoopCheck::Answer::Fail: reading = m_host.Text(FailButtonText); break;
    case LoopCheck::Answer::Reading: reading = QLocale().toString(*result.reading); break;
    case LoopCheck::Answer::None: break;
    }
    // The Ok and Fail texts are button captions; their '&' accelerator marks are removed so the
    // cell shows plain text.
    reading.remove(QLatin1Char('&'));
    if (result.readBack)
        grdSteps->item(row, ReadBackColumn)->setText(ReadBackText(row, *result.readBack));
    grdSteps->item(row, ReadingColumn)->setText(reading);
    // An unset pass shows as not judged, true as passed and false as failed.
    grdSteps->item(row, ResultColumn)
        ->setText(m_host.Text(!result.pass ? NotJudgedText : *result.pass ? PassText : FailedText));
}

void frmLoopCheck::Certificate()
{
    if (Running() || Results().isEmpty())
        return;
    QString path = DialogSeam::saveFileName(this, m_host.Text(TitleText), QString(),
                                            QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    // A name without a suffix gets ".pdf", so "report" becomes "report.pdf"; "report.v1" is kept
    // as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    LoopCertificate::Facts facts;
    facts.model = m_report.ModelName();
    facts.firmware = m_module.firmware;
    facts.serial = txtSerial->text().trimmed();
    facts.dipSwitches = m_module.dipSwitches;
    // The project as its file holds it; one never saved has no file to sum.
    const QString project = m_report.ProjectPath();
    facts.projectFile = QFileInfo(project).fileName();
    QFile file(project);
    QCryptographicHash sum(QCryptographicHash::Sha256);
    // The sum is "-" when the project file cannot be opened or read, such as when no path is set.
    facts.projectSha256 = file.open(QIODevice::ReadOnly) && sum.addData(&file)
                              ? QString::fromLatin1(sum.result().toHex())
                              : QStringLiteral("-");
    facts.asFound = m_asFound;
    // The steps are copied from the grid's cells, so the certificate shows what the grid shows.
    for (int row = 0; row < grdSteps->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < Columns; ++column)
            cells << grdSteps->item(row, column)->text();
        facts.steps << cells;
    }
    facts.operatorName = txtOperator->text().trimmed();
    facts.when = QDateTime::currentDateTime();
    if (!LoopCertificate::WritePdf(path, m_report, facts)) {
        const QString said = m_host.Text(CertificateFailedText).arg(path, qt_error_string(errno));
        m_host.Log(said);
        DialogSeam::message(this, QMessageBox::Critical, MessageTitle, said);
    }
}

void frmLoopCheck::ReleaseOutput()
{
    m_closing = true;
    // There is nothing to release unless a check is running on the line.
    if (m_phase != Phase::Checking || !m_check)
        return;
    m_check->Cancel();
    // The job ends at the module's next reply or when the line gives up on it;
    // either way its release has then been answered or tried.
    QEventLoop wait;
    // SetPhase emits running when Running() changes, e.g. when Ended sets Idle, and that quits the
    // wait.
    connect(this, &frmLoopCheck::running, &wait, &QEventLoop::quit);
    // The phase is checked again after Cancel(): had the check already ended, running was emitted
    // before this connection and the wait would never end.
    if (m_phase == Phase::Checking)
        wait.exec();
}

void frmLoopCheck::reject()
{
    // The running check is released before the dialog hides, so the dialog never closes while the
    // line still holds the job.
    ReleaseOutput();
    QDialog::reject();
}
