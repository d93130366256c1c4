/*
 * Runs the loop check from the command line. Run opens the project when one is given, reads the
 * module for its output scale, keeps the as-found differences, builds the LoopCheck settings from
 * the options and asks for a go-ahead unless --yes is set. It then hands the check to the module
 * exchange and blocks in m_loop until the exchange reports that the loop-check job ended. While
 * the check runs, its question signal drives Ask, each input line goes to Answered, which responds
 * to the check, and Checked prints each finished step. m_asking holds the step awaiting an answer,
 * or -1 when there is none, and the results feed the optional certificate and the exit status.
 */
#include "cli/LoopCheckCommand.h"

#include "cli/CliContext.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "cli/InputLines.h"
#include "cli/InterruptNotifier.h"
#include "cli/JsonLine.h"
#include "cli/ReportLibrary.h"
#include "cli/WorkFacts.h"
#include "exchange/ModuleExchange.h"
#include "exchange/ModuleSession.h"
#include "program/ProductIdentity.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// Texts of the string table.
constexpr int GoOnText = 4400;
constexpr int PointQuestionText = 4401;
constexpr int RelayQuestionText = 4402;
constexpr int RelayOnText = 4403;
constexpr int RelayOffText = 4404;
constexpr int LimitedText = 4405;
constexpr int PassText = 4419;
constexpr int FailedText = 4420;
constexpr int NotJudgedText = 4421;
constexpr int OkText = 503;
constexpr int FailButtonText = 4425;
constexpr int RelayStepText = 4426;
constexpr int LimitedMarkText = 4427;

// An empty optional becomes JSON null, so a step with no read-back or no reading still carries the
// key.
QJsonValue orNull(const std::optional<double>& value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// Gives the answer's name for the JSON "answer" key and the text line. None gives an empty text,
// but both callers test for None before calling.
QString answerName(LoopCheck::Answer answer)
{
    switch (answer) {
    case LoopCheck::Answer::Ok: return QStringLiteral("ok");
    case LoopCheck::Answer::Reading: return QStringLiteral("reading");
    case LoopCheck::Answer::Fail: return QStringLiteral("fail");
    case LoopCheck::Answer::None: break;
    }
    return QString();
}

} // namespace

LoopCheckCommand::LoopCheckCommand(CliContext& context)
    : m_context(context), m_input(new InputLines(this))
{
    const CliOptions& options = context.Options();
    // This name is stamped on every JSON step line and on the certificate.
    m_operator = options.operatorName.isEmpty() ? WorkFacts::LoginName() : options.operatorName;
    connect(m_input, &InputLines::line, this, &LoopCheckCommand::Answered);
    // No more answers: the check stops, the output given back.
    connect(m_input, &InputLines::ended, this, [this] {
        // m_check is null until Run creates it, so an end of input before the check starts does
        // nothing here. GoOn listens for that end itself.
        if (m_check)
            m_check->Cancel();
    });
}

LoopCheckCommand::~LoopCheckCommand() = default;

int LoopCheckCommand::Run()
{
    const CliOptions& options = m_context.Options();
    if (!options.projectFile.isEmpty()) {
        // Opening the project before the module is read makes a bad project file end with
        // ExitFileError before anything is asked of the module.
        if (!m_context.OpenProject({}))
            return ExitFileError;
    }
    // The points take the module's own output scale, mode and offset.
    const int status = m_context.ReadModule(false);
    // Any status other than success from the module read is passed on unchanged as the exit
    // status.
    if (status != ExitSuccess)
        return status;
    const ModuleConfiguration& module = m_context.Session().Read();
    m_scale = TestScale::Of(module);
    // As found: what an upload of the project would change, before the check.
    if (!options.projectFile.isEmpty()) {
        // The project is opened again, now against the module just read. If that fails or gives no
        // comparison, m_asFound holds one text from the string table instead of the difference
        // lines.
        const std::optional<ModuleConfiguration> project = m_context.OpenProject(module);
        const std::optional<ConfigurationComparison> comparison =
            project ? m_context.Compare(*project, m_context.Session().ReadRegisters())
                    : std::nullopt;
        m_asFound = comparison ? comparison->Lines(m_context.Text(122)) : QStringList{m_context.Text(63)};
    }
    LoopCheck::Settings settings;
    // The points are kept in m_points because Ask and Certificate index them by step. Steps past
    // the last point are relay steps.
    m_points = LoopPoints::Of(options.points, module).points;
    settings.points = m_points;
    settings.confirm = options.confirm;
    settings.holdMs = options.holdMs;
    settings.tolerance = options.tolerance;
    settings.relay = options.relay;
    settings.scale = m_scale;
    // Each point that was limited is reported on standard error, with the text the user gave and
    // the value actually set, before the go-ahead.
    for (const LoopPoints::Point& point : settings.points)
        if (point.limited)
            Console::Err(m_context.Text(LimitedText).arg(point.given, Value(point.value)));
    if (!options.projectFile.isEmpty())
        Console::Err(QStringLiteral("%1 %2").arg(QFileInfo(options.projectFile).fileName(),
                                                 WorkFacts::Sha256Of(options.projectFile)));
    // With --yes no question is asked. A refusal returns ExitDeclined before any output is forced.
    if (!options.yes && !GoOn())
        return ExitDeclined;

    // The check is created only after the go-ahead. From here on, the input-end handler and
    // Answered can act on it.
    m_check = std::make_unique<LoopCheck>(settings);
    connect(m_check.get(), &LoopCheck::question, this, &LoopCheckCommand::Ask);
    connect(m_check.get(), &LoopCheck::stepChecked, this, &LoopCheckCommand::Checked);
    ModuleExchange& exchange = m_context.Exchange();
    const QMetaObject::Connection ended =
        connect(&exchange, &ModuleExchange::ended, this, [this](const ExchangeOutcome& outcome) {
        // Endings of other jobs are ignored so that they do not wake m_loop. A refusal only stores
        // its outcome and does not exit the loop.
        if (outcome.job != ExchangeOutcome::Job::LoopCheck)
            return;
        m_outcome = outcome;
        m_loop.exit();
    });
    const QMetaObject::Connection refused =
        connect(&exchange, &ModuleExchange::refused, this, [this](const ExchangeOutcome& outcome) {
        m_outcome = outcome;
    });
    // The notifier lives only for this call, so Ctrl-C, SIGTERM and SIGHUP cancel the check only
    // while Run is in progress.
    InterruptNotifier interrupt;
    connect(&interrupt, &InterruptNotifier::interrupted, m_check.get(), &LoopCheck::Cancel);
    // The loop is entered only when the exchange took the job and no outcome arrived during Run
    // itself. Otherwise exec would wait for an ended signal that has already passed.
    if (exchange.Run(*m_check) && !m_outcome)
        m_loop.exec();
    disconnect(ended);
    disconnect(refused);

    const ExchangeOutcome outcome = *m_outcome;
    // An unsuccessful exchange is reported by Said, and its status is returned without judging any
    // result.
    if (!outcome.succeeded())
        return m_context.Said(outcome);
    const QList<LoopCheck::Result>& results = m_check->Results();
    // Only a pass that is explicitly false counts as a failure. Steps left unjudged (no pass
    // value) do not.
    const bool failed = std::any_of(results.begin(), results.end(), [](const auto& result) {
        return result.pass == std::optional<bool>(false);
    });
    // A certificate is written only when a file is named and at least one step has a result. A
    // write error's status takes precedence over the check's verdict.
    if (!options.certificateFile.isEmpty() && !results.isEmpty()) {
        const int written = ReportLibrary(m_context).Certificate(Certificate());
        if (written != ExitSuccess)
            return written;
    }
    // A check stopped before its end certifies nothing.
    return failed || m_check->Cancelled() ? ExitDiffers : ExitSuccess;
}

// Builds the certificate from the module read (firmware, switches), the project name and hash, the
// as-found lines and the operator. Each result adds a row of five columns: step label, set value,
// read-back, the operator's reading and the verdict.
CertificateFacts LoopCheckCommand::Certificate() const
{
    const CliOptions& options = m_context.Options();
    const ModuleConfiguration& module = m_context.Session().Read();
    CertificateFacts facts;
    facts.model = ProductIdentity::ModelName();
    facts.firmware = module.firmware;
    facts.dipSwitches = module.dipSwitches;
    if (!options.projectFile.isEmpty()) {
        facts.projectFile = QFileInfo(options.projectFile).fileName();
        facts.projectSha256 = WorkFacts::Sha256Of(options.projectFile);
    }
    facts.asFound = m_asFound;
    const auto text = [this](int id) { return m_context.Text(id); };
    const int points = int(m_points.size());
    for (const LoopCheck::Result& result : m_check->Results()) {
        // With zero-based steps, the step equal to the point count is the relay-on step and any
        // later one is relay-off. For example, with 5 points, step 5 is relay on and step 6 is
        // relay off.
        const QString relay = text(result.step == points ? RelayOnText : RelayOffText);
        QString set = result.relayStep ? relay : Value(result.point.value);
        if (!result.relayStep && result.point.limited)
            set += QLatin1Char(' ') + text(LimitedMarkText);
        QString readBack;
        // A relay step's read-back is shown as on when it is nonzero and off otherwise. A point's
        // read-back is shown as a value with its unit.
        if (result.readBack)
            readBack = !result.relayStep ? Value(*result.readBack)
                                         : text(*result.readBack != 0 ? RelayOnText : RelayOffText);
        QString reading;
        switch (result.answer) {
        case LoopCheck::Answer::Ok: reading = text(OkText); break;
        case LoopCheck::Answer::Fail: reading = text(FailButtonText); break;
        case LoopCheck::Answer::Reading: reading = QLocale::c().toString(*result.reading); break;
        case LoopCheck::Answer::None: break;
        }
        // Ok and Fail take their texts from the string table. Every '&' is removed from the
        // reading column before the row is stored.
        reading.remove(QLatin1Char('&'));
        facts.steps << QStringList{
            result.relayStep ? text(RelayStepText).arg(relay) : result.point.given, set, readBack,
            reading, text(!result.pass ? NotJudgedText : *result.pass ? PassText : FailedText)};
    }
    facts.operatorName = m_operator;
    facts.when = QDateTime::currentDateTime();
    return facts;
}

// Prompts on standard error and accepts only "y" or "yes" in any case; any other text declines. An
// end of input quits the wait with no answer, which also declines.
bool LoopCheckCommand::GoOn()
{
    Console::Err(m_context.Text(GoOnText) + QStringLiteral(" [y/N]"));
    std::optional<QString> answer;
    QEventLoop wait;
    const auto taken = connect(m_input, &InputLines::line, &wait, [&](const QString& text) {
        answer = text;
        wait.quit();
    });
    const auto ended = connect(m_input, &InputLines::ended, &wait, &QEventLoop::quit);
    // Answered before the check's own answers are listened to.
    disconnect(m_input, &InputLines::line, this, &LoopCheckCommand::Answered);
    // Next may deliver the line at once, before the local loop starts. That is why the loop runs
    // only when no answer was captured yet.
    m_input->Next();
    if (!answer)
        wait.exec();
    disconnect(taken);
    disconnect(ended);
    // Reconnects Answered so the check's questions receive the following lines.
    connect(m_input, &InputLines::line, this, &LoopCheckCommand::Answered);
    const QString given = answer.value_or(QString()).toLower();
    return given == QLatin1String("y") || given == QLatin1String("yes");
}

// Stores the step so Answered can repeat the question. The prompt shows step+1 out of the step
// count, then the point's value or the relay state.
void LoopCheckCommand::Ask(int step)
{
    m_asking = step;
    const int count = m_check->StepCount();
    const int points = int(m_points.size());
    if (step < points) {
        const LoopPoints::Point& point = m_points[step];
        Console::Err(m_context.Text(PointQuestionText)
                         .arg(step + 1)
                         .arg(count)
                         .arg(Value(point.value)));
    } else {
        Console::Err(m_context.Text(RelayQuestionText)
                         .arg(step + 1)
                         .arg(count)
                         .arg(m_context.Text(step == points ? RelayOnText : RelayOffText)));
    }
    m_input->Next();
}

void LoopCheckCommand::Answered(const QString& text)
{
    // Lines that arrive when no question is pending, or before the check exists, are dropped.
    if (m_asking < 0 || !m_check)
        return;
    const QString answer = text.toLower();
    bool number = false;
    const double reading = QLocale::c().toDouble(text, &number);
    // Matching is case-insensitive, so "OK" becomes "ok" and responds Ok. Any other text must
    // parse as a finite number in the C locale to be taken as a reading.
    if (answer == QLatin1String("ok"))
        m_check->Respond(LoopCheck::Answer::Ok);
    else if (answer == QLatin1String("fail"))
        m_check->Respond(LoopCheck::Answer::Fail);
    else if (number && std::isfinite(reading))
        m_check->Respond(LoopCheck::Answer::Reading, reading);
    else {
        // Asked again until it reads.
        Ask(m_asking);
        return;
    }
    // Cleared after a response, so lines arriving before the next question are ignored.
    m_asking = -1;
}

// Uses the C locale with three decimals and the module's output unit. For example, 12.5 with unit
// mA gives "12.500 mA".
QString LoopCheckCommand::Value(double value) const
{
    return QLocale::c().toString(value, 'f', 3) + QLatin1Char(' ') + m_scale.outputUnit;
}

void LoopCheckCommand::Checked(const LoopCheck::Result& result)
{
    const QString verdict = !result.pass    ? QStringLiteral("not judged")
                            : *result.pass ? QStringLiteral("pass")
                                           : QStringLiteral("FAIL");
    // With --json, each step becomes one object. Relay steps give 1 or 0 for requested and set,
    // and a null unit, since they carry no point value.
    if (m_context.Options().json) {
        const bool relay = result.relayStep;
        JsonLine::Out(
            {{QStringLiteral("step"), result.step + 1},
             {QStringLiteral("point"), relay ? (result.relayOn ? QStringLiteral("relay on")
                                                               : QStringLiteral("relay off"))
                                             : result.point.given},
             {QStringLiteral("requested"),
              relay ? QJsonValue(result.relayOn ? 1 : 0) : QJsonValue(result.point.requested)},
             {QStringLiteral("set"),
              relay ? QJsonValue(result.relayOn ? 1 : 0) : QJsonValue(result.point.value)},
             {QStringLiteral("limited"), !relay && result.point.limited},
             {QStringLiteral("unit"), relay ? QJsonValue(QJsonValue::Null)
                                            : QJsonValue(m_scale.outputUnit)},
             {QStringLiteral("read_back"), orNull(result.readBack)},
             {QStringLiteral("answer"), result.answer == LoopCheck::Answer::None
                                            ? QJsonValue(QJsonValue::Null)
                                            : QJsonValue(answerName(result.answer))},
             {QStringLiteral("reading"), orNull(result.reading)},
             {QStringLiteral("pass"),
              result.pass ? QJsonValue(*result.pass) : QJsonValue(QJsonValue::Null)},
             {QStringLiteral("operator"), m_operator}});
        return;
    }
    QString line;
    if (result.relayStep) {
        // A relay step shows the alarm bit it read back, or 0 when nothing was read.
        line = QStringLiteral("relay %1: alarm bit %2")
                   .arg(result.relayOn ? QStringLiteral("on") : QStringLiteral("off"))
                   .arg(result.readBack.value_or(0));
    } else {
        line = QStringLiteral("%1: set %2, read back %3")
                   .arg(result.point.given, Value(result.point.value),
                        result.readBack ? Value(*result.readBack) : QStringLiteral("-"));
        if (result.point.limited)
            line += QStringLiteral(" (limited)");
    }
    // A numeric answer is shown as its reading. Ok and fail appear by name, and a step with no
    // answer adds nothing.
    if (result.answer == LoopCheck::Answer::Reading)
        line += QStringLiteral(", reading %1").arg(QLocale::c().toString(*result.reading));
    else if (result.answer != LoopCheck::Answer::None)
        line += QStringLiteral(", answer %1").arg(answerName(result.answer));
    Console::Out(line + QStringLiteral(": ") + verdict);
}
