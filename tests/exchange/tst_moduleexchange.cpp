#include "exchange/ModuleExchange.h"
#include "exchange/ModuleSession.h"
#include "link/ComByte.h"
#include "link/ModbusCrc.h"
#include "support/FakeCommControl.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A read reply of the given register values, its CRC added.
QByteArray readReply(std::initializer_list<uint16_t> values)
{
    QByteArray frame = hex("01 03");
    frame.append(char(2 * values.size()));
    for (uint16_t value : values)
        frame.append(char(value >> 8)).append(char(value & 0xFF));
    return frame + ModbusCrc(frame, int(frame.size()));
}

// The download's five requests and a module's replies to them (firmware 0x0312,
// offset 40, switches 0xF1A5, Pt100 block, R25 1234 and B 3000).
const char* const DownloadRequests[] = {"01 03 00 00 00 01 84 0A", "01 03 00 0C 00 01 44 09",
                                        "01 03 00 0D 00 01 15 C9", "01 03 00 0E 00 0C 24 0C",
                                        "01 03 00 1A 00 02 E5 CC"};
const char* const DownloadReplies[] = {
    "01 03 02 03 12 38 B9", "01 03 02 00 28 B8 5A", "01 03 02 F1 A5 3D AF",
    "01 03 18 03 E8 00 00 1F 40 00 00 20 D0 00 00 22 60 03 05 BD D0 03 20 02 BC 05 02 F2 F8",
    "01 03 04 04 D2 0B B8 5C 78"};

// What the module on the fake line does with request `index` (from 0): the reply
// bytes, nothing for silence.
using Module = std::function<QByteArray(const QByteArray& request, int index)>;

// The configured module: download replies in order, the switches all OFF, each
// write echoed.
QByteArray goodModule(const QByteArray& request, int index)
{
    if (request.at(1) == 6)
        return request;
    if (request == hex("01 03 00 0D 00 01 15 C9") && index == 0)
        return readReply({0});
    for (int i = 0; i < 5; ++i)
        if (request == hex(DownloadRequests[i]))
            return hex(DownloadReplies[i]);
    if (request == hex("01 03 00 09 00 02 14 09"))
        return readReply({5000, 4000});
    return readReply({0x0120}); // status: overflow and alarm
}

// Switch 3 of SW2 ON: the module would not use a written configuration.
QByteArray blockingSwitchesModule(const QByteArray& request, int index)
{
    return index == 0 ? readReply({0x0004}) : goodModule(request, index);
}

// The exchange on a fake serial control whose module answers as told; every
// reply leaves after the request has been sent, as on a real line.
class Bench : public QObject {
public:
    explicit Bench(Module module = goodModule) : m_module(std::move(module))
    {
        exchange.SetPort(3);
        exchange.SetAnswerTimeout(300);
        connect(&line, &FakeCommControl::frameSent, this, [this](const QByteArray& request) {
            const int index = m_answered++;
            const QByteArray reply = m_module(request, index);
            if (!reply.isEmpty())
                QMetaObject::invokeMethod(
                    this, [this, reply] { line.deliver(reply); }, Qt::QueuedConnection);
        });
        connect(&exchange, &ModuleExchange::logEntry, this,
                [this](const QString& text) { log << text; });
    }

    QStringList sent() const
    {
        QStringList frames;
        for (const QByteArray& frame : line.sent())
            frames << QString::fromLatin1(frame.toHex(' ').toUpper());
        return frames;
    }

    // Waits for the job's end; its outcome.
    ExchangeOutcome waitForEnd(QSignalSpy& ended)
    {
        if (ended.isEmpty() && !ended.wait(5000))
            return {ExchangeOutcome::Job::None, ExchangeOutcome::Kind::Stopped, -1};
        return ended.takeFirst().at(0).value<ExchangeOutcome>();
    }

    // A session's job started, and its outcome once it has ended.
    static ExchangeOutcome sessionJob(ModuleSession& session, const std::function<void()>& start)
    {
        QSignalSpy ended(&session, &ModuleSession::ended);
        start();
        if (ended.isEmpty() && !ended.wait(10000))
            return {ExchangeOutcome::Job::None, ExchangeOutcome::Kind::Stopped, -1};
        return ended.takeFirst().at(0).value<ExchangeOutcome>();
    }

    FakeCommControl line;
    ModuleExchange exchange{&line};
    QStringList log;

private:
    Module m_module;
    int m_answered = 0;
};

QList<int> values(const QSignalSpy& spy)
{
    QList<int> list;
    for (const QList<QVariant>& call : spy)
        list << call.at(0).toInt();
    return list;
}

} // namespace

// Download, upload and test mode over a fake serial control: every frame, its
// order and the ways a job ends beside a faulty module (see tst_faulttable).
class tst_ModuleExchange : public QObject {
    Q_OBJECT
private slots:
    void download();
    void upload();
    void dipQuestion_data();
    void dipQuestion();
    void answerAfterAnAbortSendsNothing();
    void fieldThatCannotBeCoded();
    void sessionOverTheExchange();
    void portThatCannotBeSetUp();
    void testMode();
    void failedTestReleasesTheOutput_data();
    void failedTestReleasesTheOutput();
    void oneJobAtATime();
    void probeIsQuiet();
    void stopBeforeClosing_data();
    void stopBeforeClosing();
};

void tst_ModuleExchange::download()
{
    Bench bench;
    QSignalSpy ended(&bench.exchange, &ModuleExchange::ended);
    QSignalSpy progress(&bench.exchange, &ModuleExchange::progress);
    QSignalSpy blocks(&bench.exchange, &ModuleExchange::blockRead);
    QList<qsizetype> sentAtBlock;
    connect(&bench.exchange, &ModuleExchange::blockRead, &bench,
            [&] { sentAtBlock << bench.line.sent().size(); });

    QVERIFY(bench.exchange.Download());
    const ExchangeOutcome outcome = bench.waitForEnd(ended);

    QCOMPARE(outcome.kind, ExchangeOutcome::Kind::Success);
    QCOMPARE(outcome.job, ExchangeOutcome::Job::Download);
    QStringList expected;
    for (const char* request : DownloadRequests)
        expected << QString::fromLatin1(request);
    QCOMPARE(bench.sent(), expected);
    QCOMPARE(values(blocks), (QList<int>{0, 1, 2, 3, 4}));
    // A block is handed on once the next request is on its way.
    QCOMPARE(sentAtBlock, (QList<qsizetype>{2, 3, 4, 5, 5}));
    QCOMPARE(blocks.at(3).at(1).toByteArray(), hex(DownloadReplies[3]));
    QCOMPARE(values(progress), (QList<int>{25, 50, 75, 100, 0}));
    QCOMPARE(bench.log.first(), QStringLiteral(" <--- Download"));
    QCOMPARE(bench.log.at(1), QStringLiteral("=> 1-3-0-0-0-1-84-A"));
    QCOMPARE(bench.log.at(2), QStringLiteral("<= 1-3-2-3-12-38-B9"));
    QCOMPARE(bench.log.size(), 11);
    // A complete job lets go of the port and of its channel.
    QVERIFY(!bench.line.PortOpen());
    QVERIFY(!bench.exchange.Channel());
    QCOMPARE(bench.exchange.Running(), ExchangeOutcome::Job::None);
}

void tst_ModuleExchange::upload()
{
    Bench bench;
    QSignalSpy ended(&bench.exchange, &ModuleExchange::ended);
    QSignalSpy progress(&bench.exchange, &ModuleExchange::progress);
    QSignalSpy applied(&bench.exchange, &ModuleExchange::applySent);
    QSignalSpy switches(&bench.exchange, &ModuleExchange::dipSwitchesRead);
    QList<int> asked;
    QList<qsizetype> sentAtProgress;
    connect(&bench.exchange, &ModuleExchange::progress, &bench,
            [&] { sentAtProgress << bench.line.sent().size(); });

    // Register 78 + step holds 0x0100 + step.
    QVERIFY(bench.exchange.Upload([&asked](int step) {
        asked << step;
        return std::optional<uint16_t>(0x0100 + step);
    }));
    QCOMPARE(bench.waitForEnd(ended).kind, ExchangeOutcome::Kind::Success);

    const QStringList sent = bench.sent();
    QCOMPARE(sent.size(), 16);
    QCOMPARE(sent.first(), QStringLiteral("01 03 00 0D 00 01 15 C9"));
    for (int step = 0; step < 14; ++step)
        QVERIFY2(sent.at(1 + step).startsWith(QStringLiteral("01 06 00 %1 01 %2")
                                                  .arg(78 + step, 2, 16, QLatin1Char('0'))
                                                  .arg(step, 2, 16, QLatin1Char('0'))
                                                  .toUpper()),
                 qPrintable(sent.at(1 + step)));
    // The apply command: register 1 = 1.
    QCOMPARE(sent.last(), QStringLiteral("01 06 00 01 00 01 19 CA"));
    QCOMPARE(asked, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    QCOMPARE(values(progress),
             (QList<int>{7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 98, 100, 0}));
    // The progress of a frame is shown once the frame is on its way.
    QCOMPARE(sentAtProgress,
             (QList<qsizetype>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 16}));
    QCOMPARE(applied.count(), 1);
    QCOMPARE(values(switches), QList<int>{0});
    // The switches' reply is not logged; every other frame is.
    QCOMPARE(bench.log.filter(QRegularExpression("^<= ")).size(), 15);
    QVERIFY(!bench.exchange.Channel());
}

void tst_ModuleExchange::dipQuestion_data()
{
    QTest::addColumn<bool>("goOn");
    QTest::newRow("No writes nothing") << false;
    QTest::newRow("Yes, answered later, goes on") << true;
}

void tst_ModuleExchange::dipQuestion()
{
    QFETCH(bool, goOn);
    Bench bench(blockingSwitchesModule);
    QSignalSpy ended(&bench.exchange, &ModuleExchange::ended);
    QSignalSpy question(&bench.exchange, &ModuleExchange::dipQuestion);
    bench.exchange.Upload([](int) { return std::optional<uint16_t>(0); });
    QVERIFY(question.wait(2000));
    QCOMPARE(question.first().at(0).toInt(), 4);
    QTest::qWait(50);
    QCOMPARE(bench.sent().size(), 1);

    bench.exchange.AnswerDipQuestion(goOn);
    const ExchangeOutcome outcome = bench.waitForEnd(ended);
    QCOMPARE(outcome.kind, goOn ? ExchangeOutcome::Kind::Success : ExchangeOutcome::Kind::Declined);
    QCOMPARE(bench.sent().size(), goOn ? 16 : 1);
    QVERIFY(!bench.line.PortOpen());
}

void tst_ModuleExchange::answerAfterAnAbortSendsNothing()
{
    Bench bench(blockingSwitchesModule);
    QSignalSpy ended(&bench.exchange, &ModuleExchange::ended);
    QSignalSpy question(&bench.exchange, &ModuleExchange::dipQuestion);
    bench.exchange.Upload([](int) { return std::optional<uint16_t>(0); });
    QVERIFY(question.wait(2000));
    // The line fails while the question is open.
    bench.line.raiseEvent(CommControl::EventFrame);
    QCOMPARE(bench.waitForEnd(ended).kind, ExchangeOutcome::Kind::LineError);

    bench.exchange.AnswerDipQuestion(true);
    QTest::qWait(50);
    QCOMPARE(bench.sent().size(), 1);
    QVERIFY(ended.isEmpty());
}

void tst_ModuleExchange::fieldThatCannotBeCoded()
{
    Bench bench;
    QSignalSpy ended(&bench.exchange, &ModuleExchange::ended);
    bench.exchange.Upload(
        [](int step) { return step == 6 ? std::nullopt : std::optional<uint16_t>(step); });
    const ExchangeOutcome outcome = bench.waitForEnd(ended);
    QCOMPARE(outcome.kind, ExchangeOutcome::Kind::FieldNotCoded);
    QCOMPARE(outcome.field, 6);
    QCOMPARE(outcome.TextNumber(), 63);
    // Every value is coded before anything is sent: not even the switches are read.
    QVERIFY(bench.sent().isEmpty());
    QVERIFY(!bench.line.PortOpen());
    QCOMPARE(bench.exchange.Running(), ExchangeOutcome::Job::None);
}

// The session's download tells of each block once its values are in Read(); its
// upload of a configuration with a field that could not be read ends as a value
// that does not code, at that field's register, before the line is used.
void tst_ModuleExchange::sessionOverTheExchange()
{
    Bench bench;
    ModuleSession session(bench.exchange);
    QList<int> taken;
    connect(&session, &ModuleSession::blockTaken, &bench, [&](int step) { taken << step; });
    QList<std::optional<int16_t>> offsetAtBlock;
    connect(&session, &ModuleSession::blockTaken, &bench,
            [&] { offsetAtBlock << session.Read().offset; });
    ModuleConfiguration base;
    base.description = QStringLiteral("Pump 3");
    QCOMPARE(Bench::sessionJob(session, [&] { session.Download(base); }).kind,
             ExchangeOutcome::Kind::Success);
    QCOMPARE(taken, (QList<int>{0, 1, 2, 3, 4}));
    QVERIFY(!offsetAtBlock.at(0));
    QCOMPARE(offsetAtBlock.at(1), std::optional<int16_t>(40));
    QCOMPARE(session.Read().firmware, QStringLiteral("18.00"));
    QCOMPARE(session.Read().description, QStringLiteral("Pump 3"));

    const qsizetype sentBefore = bench.sent().size();
    bench.log.clear();
    const ExchangeOutcome outcome = Bench::sessionJob(
        session, [&] { session.Upload(session.Read(), QStringLiteral("ValoreFAULT")); });
    QCOMPARE(outcome.kind, ExchangeOutcome::Kind::FieldNotCoded);
    QCOMPARE(outcome.job, ExchangeOutcome::Job::Upload);
    QCOMPARE(outcome.field, 6);
    QCOMPARE(bench.sent().size(), sentBefore);
    QCOMPARE(bench.log, QStringList{QStringLiteral(" ---> Upload")});
}

void tst_ModuleExchange::portThatCannotBeSetUp()
{
    Bench bench;
    QSignalSpy ended(&bench.exchange, &ModuleExchange::ended);
    bench.line.setLastValidPort(2); // port 3 names no device
    QVERIFY(!bench.exchange.Download());
    ExchangeOutcome outcome = bench.waitForEnd(ended);
    QCOMPARE(outcome.kind, ExchangeOutcome::Kind::PortFailed);
    QCOMPARE(outcome.number, int32_t(CommControl::InvalidPortNumber));
    QCOMPARE(outcome.TextNumber(), 56);
    QVERIFY(!bench.exchange.Channel());

    // A port that does not open is the channel's line error; a new port works.
    bench.line.setLastValidPort(255);
    bench.line.failNextOpen(CommControl::AccessDenied, QStringLiteral("Permission denied"));
    QVERIFY(!bench.exchange.Download());
    outcome = bench.waitForEnd(ended);
    QCOMPARE(outcome.kind, ExchangeOutcome::Kind::LineError);
    QVERIFY(outcome.text.contains(QStringLiteral("8016: Permission denied")));
    QVERIFY(bench.exchange.Channel());
    bench.exchange.SetPort(4);
    QVERIFY(!bench.exchange.Channel());
    QVERIFY(bench.exchange.Download());
    QCOMPARE(bench.waitForEnd(ended).kind, ExchangeOutcome::Kind::Success);
    QCOMPARE(bench.line.CommPort(), int16_t(4));
}

void tst_ModuleExchange::testMode()
{
    Bench bench;
    QSignalSpy ended(&bench.exchange, &ModuleExchange::ended);
    QSignalSpy readings(&bench.exchange, &ModuleExchange::testReading);
    QSignalSpy taken(&bench.exchange, &ModuleExchange::outputValueTaken);
    QVERIFY(bench.exchange.StartTest([] { return std::optional<int16_t>(4640); }));

    QVERIFY(readings.wait(2000));
    const TestReading reading = readings.first().at(0).value<TestReading>();
    QCOMPARE(reading.measured, int16_t(5000));
    QCOMPARE(reading.output, int16_t(4000));
    QCOMPARE(reading.status, uint16_t(0x0120));
    QVERIFY(reading.overflow() && reading.alarm() && !reading.underflow() && !reading.fault());

    bench.exchange.SetManualOutput(true);
    bench.exchange.RequestOutputValue();
    QVERIFY(taken.wait(2000));
    QCOMPARE(bench.exchange.ManualOutputState(), ModuleExchange::ManualOutput::On);
    bench.exchange.RequestAlarmToggle();
    // Manual control on, then the toggle: the alarm bit was on, so it is written off.
    QTRY_COMPARE(bench.sent().filter(QRegularExpression("^01 06 00 01 40 00 ")).size(), 2);

    bench.exchange.StopTest();
    QCOMPARE(bench.waitForEnd(ended).kind, ExchangeOutcome::Kind::Stopped);
    const QStringList sent = bench.sent();
    // Manual output off (register 1 = 0), one more read, then the end.
    const int off = sent.lastIndexOf(QStringLiteral("01 06 00 01 00 00 D8 0A"));
    QVERIFY(off > 0);
    QCOMPARE(sent.size(), off + 2);
    QCOMPARE(bench.log.last(), QStringLiteral("Test ---> STOP"));
    // The manual output value, 4640 counts, went to register 10.
    QCOMPARE(sent.filter(QRegularExpression("^01 06 00 0A 12 20 ")).size(), 1);
    QVERIFY(!bench.line.PortOpen());
    QVERIFY(bench.exchange.Channel());
}

void tst_ModuleExchange::oneJobAtATime()
{
    // Test mode holds the line; a comparison's session and the window's, and a
    // probe, ask for jobs of their own over the same exchange.
    Bench bench;
    ModuleSession window(bench.exchange);
    ModuleSession comparison(bench.exchange);
    QSignalSpy ended(&bench.exchange, &ModuleExchange::ended);
    QSignalSpy refused(&bench.exchange, &ModuleExchange::refused);
    QSignalSpy readings(&bench.exchange, &ModuleExchange::testReading);
    QSignalSpy windowEnded(&window, &ModuleSession::ended);
    QVERIFY(bench.exchange.StartTest([] { return std::optional<int16_t>(0); }));
    QVERIFY(readings.wait(2000));

    const QStringList logBefore = bench.log;
    const qsizetype sentBefore = bench.sent().size();
    ExchangeOutcome outcome = Bench::sessionJob(comparison, [&] { comparison.Download({}); });
    QCOMPARE(outcome.kind, ExchangeOutcome::Kind::Busy);
    QCOMPARE(outcome.job, ExchangeOutcome::Job::Download);
    QVERIFY(!outcome.succeeded());
    outcome = Bench::sessionJob(comparison, [&] { comparison.Upload(ModuleConfiguration()); });
    QCOMPARE(outcome.kind, ExchangeOutcome::Kind::Busy);
    QCOMPARE(outcome.job, ExchangeOutcome::Job::Upload);
    QVERIFY(windowEnded.isEmpty());
    QVERIFY(!bench.exchange.Probe(300));
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().at(0).value<ExchangeOutcome>().job, ExchangeOutcome::Job::Probe);
    // Nothing was sent for them, nothing logged, and test mode went on.
    QCOMPARE(bench.sent().size(), sentBefore);
    QCOMPARE(bench.log, logBefore);
    QCOMPARE(bench.exchange.Running(), ExchangeOutcome::Job::Test);
    QVERIFY(ended.isEmpty());
    const qsizetype readingsBefore = readings.size();
    QTRY_VERIFY(readings.size() > readingsBefore);
    for (const QString& frame : bench.sent())
        QVERIFY2(frame.startsWith(QStringLiteral("01 03 00 09 00 02")) ||
                     frame.startsWith(QStringLiteral("01 03 00 01 00 01")),
                 qPrintable(frame));

    bench.exchange.StopTest();
    QCOMPARE(bench.waitForEnd(ended).kind, ExchangeOutcome::Kind::Stopped);
    // Once the line is free, the comparison's session reads the module; the
    // window's session hears nothing of it.
    QCOMPARE(Bench::sessionJob(comparison, [&] { comparison.Download({}); }).kind,
             ExchangeOutcome::Kind::Success);
    QCOMPARE(comparison.Read().firmware, QStringLiteral("18.00"));
    QVERIFY(windowEnded.isEmpty());
}

void tst_ModuleExchange::probeIsQuiet()
{
    Bench bench;
    QSignalSpy ended(&bench.exchange, &ModuleExchange::ended);
    QSignalSpy firmware(&bench.exchange, &ModuleExchange::firmwareRead);
    QVERIFY(bench.exchange.Probe(300));
    QCOMPARE(bench.waitForEnd(ended).kind, ExchangeOutcome::Kind::Success);
    QCOMPARE(firmware.size(), 1);
    QCOMPARE(firmware.first().at(0).toUInt(), 0x0312u);
    QCOMPARE(bench.sent(), QStringList{QString::fromLatin1(DownloadRequests[0])});
    QVERIFY(bench.log.isEmpty());
    // The next job logs its frames as ever.
    QVERIFY(bench.exchange.Download());
    QCOMPARE(bench.waitForEnd(ended).kind, ExchangeOutcome::Kind::Success);
    QCOMPARE(bench.log.first(), QStringLiteral(" <--- Download"));
}

void tst_ModuleExchange::failedTestReleasesTheOutput_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("kind");
    QTest::newRow("value that does not code")
        << "value" << int(ExchangeOutcome::Kind::FieldNotCoded);
    QTest::newRow("exception reply") << "exception" << int(ExchangeOutcome::Kind::RejectedReply);
}

void tst_ModuleExchange::failedTestReleasesTheOutput()
{
    QFETCH(QString, fault);
    QFETCH(int, kind);
    bool failing = false;
    Bench bench([&](const QByteArray& request, int index) -> QByteArray {
        if (failing && fault == "exception" && request.at(1) == 3) {
            failing = false;
            const QByteArray reply = hex("01 83 04");
            return reply + ModbusCrc(reply, int(reply.size()));
        }
        return goodModule(request, index);
    });
    QSignalSpy ended(&bench.exchange, &ModuleExchange::ended);
    QSignalSpy taken(&bench.exchange, &ModuleExchange::outputValueTaken);
    std::optional<int16_t> value = 4640;
    QVERIFY(bench.exchange.StartTest([&] { return value; }));
    bench.exchange.SetManualOutput(true);
    bench.exchange.RequestOutputValue();
    QVERIFY(taken.wait(2000));

    failing = true;
    if (fault == "value") {
        value.reset();
        bench.exchange.RequestOutputValue();
    }
    const ExchangeOutcome outcome = bench.waitForEnd(ended);
    QCOMPARE(int(outcome.kind), kind);
    QCOMPARE(outcome.number, fault == "exception" ? 4 : 0);
    // The release went out last and was answered: the module drives its own output.
    QCOMPARE(bench.sent().last(), QStringLiteral("01 06 00 01 00 00 D8 0A"));
    QVERIFY(!outcome.outputForced);
    QVERIFY(!bench.line.PortOpen());
}

void tst_ModuleExchange::stopBeforeClosing_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("wait"); // the channel's answer time-out is 300 ms
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("forced");
    using Kind = ExchangeOutcome::Kind;
    QTest::newRow("module answers: output released")
        << "good" << 2000 << int(Kind::Stopped) << false;
    QTest::newRow("module silent: the wait runs out")
        << "silent" << 150 << int(Kind::NoAnswer) << true;
    QTest::newRow("line fails") << "lineerror" << 2000 << int(Kind::LineError) << true;
}

void tst_ModuleExchange::stopBeforeClosing()
{
    QFETCH(QString, line);
    QFETCH(int, wait);
    QFETCH(int, kind);
    QFETCH(bool, forced);
    bool broken = false;
    Bench* benchPointer = nullptr;
    Bench bench([&](const QByteArray& request, int index) -> QByteArray {
        if (!broken)
            return goodModule(request, index);
        if (line == QLatin1String("lineerror"))
            QMetaObject::invokeMethod(
                benchPointer, [&] { benchPointer->line.raiseEvent(CommControl::EventFrame); },
                Qt::QueuedConnection);
        return line == QLatin1String("good") ? goodModule(request, index) : QByteArray();
    });
    benchPointer = &bench;
    QSignalSpy taken(&bench.exchange, &ModuleExchange::outputValueTaken);
    QVERIFY(bench.exchange.StartTest([] { return std::optional<int16_t>(4640); }));
    bench.exchange.SetManualOutput(true);
    bench.exchange.RequestOutputValue();
    QVERIFY(taken.wait(2000));

    broken = true;
    // What is told first, and whether test mode still ran when it was.
    std::optional<ExchangeOutcome> told;
    ExchangeOutcome::Job runningThen = ExchangeOutcome::Job::None;
    const auto tell = [&](const ExchangeOutcome& outcome) {
        if (told)
            return;
        told = outcome;
        runningThen = bench.exchange.Running();
    };
    connect(&bench.exchange, &ModuleExchange::ended, &bench, tell);
    connect(&bench.exchange, &ModuleExchange::stopOverdue, &bench, tell);
    QSignalSpy ended(&bench.exchange, &ModuleExchange::ended);
    QSignalSpy overdue(&bench.exchange, &ModuleExchange::stopOverdue);
    bench.exchange.StopTestWithin(wait);
    QTRY_VERIFY_WITH_TIMEOUT(told.has_value(), 10000);
    QCOMPARE(int(told->kind), kind);
    QCOMPARE(told->job, ExchangeOutcome::Job::Test);
    QCOMPARE(told->outputForced, forced);
    if (!forced)
        QCOMPARE(bench.sent().filter(QStringLiteral("01 06 00 01 00 00 D8 0A")).size(), 1);
    // The wait that ran out leaves the job to the channel's own time-out, which
    // ends it in turn; that end is no stop overdue.
    QCOMPARE(runningThen, line == QLatin1String("silent") ? ExchangeOutcome::Job::Test
                                                          : ExchangeOutcome::Job::None);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
    QCOMPARE(int(ended.first().at(0).value<ExchangeOutcome>().kind), kind);
    QCOMPARE(overdue.size(), line == QLatin1String("silent") ? 1 : 0);
}

QTEST_MAIN(tst_ModuleExchange)
#include "tst_moduleexchange.moc"
