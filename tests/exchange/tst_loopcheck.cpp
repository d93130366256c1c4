/*
 * Tests the loop check: it turns a list of points into output counts, then drives one request at a
 * time through Start, Reply, Failed, Cancel and Respond. The pure tests stand in for the line with
 * echo and record each LineRequest as text through shown. Whole sequences can then be compared,
 * down to the closing write of 0 to register 1. The last tests run the same job through
 * ModuleExchange against the virtual module over a serial device. They check refusals while a job
 * or test mode holds the line, and that whatever ends the check leaves the output released.
 */
#include "exchange/LoopCheck.h"
#include "exchange/ModuleExchange.h"
#include "link/SerialPortControl.h"
#include "model/LoopPoints.h"
#include "model/RegisterMap.h"
#include "support/VirtualModule.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

using Kind = ExchangeOutcome::Kind;
using Request = LineRequest::Kind;

// A request as text, to compare whole sequences: "W1=4000", "R9+2", "end".
QString shown(const LineRequest& request)
{
    // A read shows its first register and count, so reading registers 9 and 10 is "R9+2".
    switch (request.kind) {
    case Request::Read: return QStringLiteral("R%1+%2").arg(request.reg).arg(request.count);
    case Request::Write:
        // Write values are four lowercase hex digits, zero padded, so 4000 shows as "0fa0" and
        // 0x4020 as "4020".
        return QStringLiteral("W%1=%2")
            .arg(request.reg)
            .arg(request.value, 4, 16, QLatin1Char('0'));
    case Request::End: break;
    }
    // End leaves the switch through its break and shows as "end", the text the loops compare
    // against to stop.
    return QStringLiteral("end");
}

// Volt, output scale 0..10 V, offset 0.
ModuleConfiguration volt()
{
    ModuleConfiguration configuration;
    configuration.outputScaleStart = 0;
    configuration.outputScaleEnd = 10;
    configuration.offset = 0;
    return configuration;
}

// Builds the job's points and test scale from the same module, so the raw counts match those
// asserted in points().
LoopCheck::Settings settings(const QString& points, const ModuleConfiguration& module = volt())
{
    LoopCheck::Settings settings;
    settings.points = LoopPoints::Of(points, module).points;
    settings.scale = TestScale::Of(module);
    return settings;
}

// A reply to a request as a module that takes everything gives it: a write's
// echo, a read of register 1 alarm bit `alarm`, a read of 9..10 `output`.
QList<uint16_t> echo(const LineRequest& request, uint16_t output, bool alarm = false)
{
    // A write is answered with its own value, as an echo.
    if (request.kind == Request::Write)
        return {request.value};
    if (request.reg == RegisterMap::Command)
        return {alarm ? RegisterMap::AlarmBit : uint16_t(0)};
    // Any other read gets two registers, 500 for register 9 and `output` for register 10, so only
    // register 10 decides the read-back value.
    return {500, output};
}

} // namespace

// The loop check as a job of its own steps: what it asks the line for, how each
// point passes, and that every ending gives the output and the relay back.
class tst_LoopCheck : public QObject {
    Q_OBJECT
private slots:
    void points_data();
    void points();
    void heldPointsAndRelay();
    void operatorAnswers_data();
    void operatorAnswers();
    void everyEndingReleases_data();
    void everyEndingReleases();
    void onTheVirtualModule_data();
    void onTheVirtualModule();
    void secondJobIsBusy();
};

void tst_LoopCheck::points_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("outputMode");
    QTest::addColumn<double>("scaleStart");
    QTest::addColumn<double>("scaleEnd");
    QTest::addColumn<int>("offset");
    // Each point: value forced, limited (0/1), register 10; empty for an error.
    QTest::addColumn<QList<QList<double>>>("expected");

    // On 0..10 V one volt is 800 counts: 25% is 2.5 V and 2000 counts, 100% is 10 V and 8000.
    QTest::newRow("percent of 0..10 V")
        << "0%,25%,100%" << 0 << 0.0 << 10.0 << 0
        << QList<QList<double>>{{0, 0, 0}, {2.5, 0, 2000}, {10, 0, 8000}};
    // On 4..20 mA one milliampere is 400 counts, plus the offset: 4 mA is 1600 + 40 = 1640, and 12
    // mA is 4800 + 40 = 4840. Spaces around items are accepted.
    QTest::newRow("percent of 4..20 mA, with the offset")
        << "0%, 50% ,100%" << 1 << 4.0 << 20.0 << 40
        << QList<QList<double>>{{4, 0, 1640}, {12, 0, 4840}, {20, 0, 8040}};
    // Values outside 0..10 are clamped and marked limited: 12.5 becomes 10 at 8000 counts, and -1
    // becomes 0. 2.0004 is only rounded, to 1600 counts, and is not limited.
    QTest::newRow("unit values, beyond the manual range")
        << "12.5,-1,2.0004" << 0 << 0.0 << 10.0 << 0
        << QList<QList<double>>{{10, 1, 8000}, {0, 1, 0}, {2, 0, 1600}};
    // 110% of 4..20 would be 21.6 mA, so it is clamped to 20 mA at 8000 counts.
    QTest::newRow("a scale beyond the range")
        << "110%" << 1 << 4.0 << 20.0 << 0 << QList<QList<double>>{{20, 1, 8000}};
    // One bad item fails the whole list: no points come back, only an error.
    QTest::newRow("not a number") << "0,five" << 0 << 0.0 << 10.0 << 0 << QList<QList<double>>{};
    QTest::newRow("empty item") << "0,,5" << 0 << 0.0 << 10.0 << 0 << QList<QList<double>>{};
}

void tst_LoopCheck::points()
{
    QFETCH(QString, list);
    QFETCH(int, outputMode);
    QFETCH(double, scaleStart);
    QFETCH(double, scaleEnd);
    QFETCH(int, offset);
    QFETCH(QList<QList<double>>, expected);
    ModuleConfiguration module;
    module.outputMode = outputMode;
    module.outputScaleStart = scaleStart;
    module.outputScaleEnd = scaleEnd;
    module.offset = int16_t(offset);
    const LoopPoints::Parsed parsed = LoopPoints::Of(list, module);
    // The error text and the points exclude each other: rows with expected points must have no
    // error.
    QCOMPARE(parsed.error.isEmpty(), !expected.isEmpty());
    QCOMPARE(parsed.points.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(parsed.points[i].value, expected[i][0]);
        QCOMPARE(parsed.points[i].limited, expected[i][1] != 0);
        // The raw count is compared as int16_t, the type the register holds.
        QCOMPARE(parsed.points[i].raw, int16_t(expected[i][2]));
    }
}

// Without an operator: each point held, read back and judged by what the
// module reads back; the relay on and off judged by the alarm bit.
void tst_LoopCheck::heldPointsAndRelay()
{
    // Two points plus relay on and off make four judged steps.
    LoopCheck::Settings given = settings("0%,50%");
    given.relay = true;
    LoopCheck check(given);
    QSignalSpy checked(&check, &LoopCheck::stepChecked);
    QStringList requests;
    // The job is stepped by hand: each Reply returns the next request until End.
    LineRequest request = check.Start();
    // The module reads the second point back one count low; its relay follows
    // the alarm bit written.
    uint16_t output = 0;
    bool alarm = false;
    while (request.kind != Request::End) {
        requests << shown(request);
        if (request.kind == Request::Write && request.reg == RegisterMap::Output)
            output = request.value == 4000 ? 3999 : request.value;
        if (request.kind == Request::Write && request.reg == RegisterMap::Command)
            alarm = request.value & RegisterMap::AlarmToggle;
        // The alarm bit read back follows the toggle last written to register 1, so both relay
        // steps see the state they asked for.
        request = check.Reply(echo(request, output, alarm));
    }
    // Manual control first, each point written to register 10 and read back from 9..10, then relay
    // on, relay off, and the release of register 1 last.
    QCOMPARE(requests, (QStringList{"W1=4000", "W10=0000", "R9+2", "W10=0fa0", "R9+2", "W1=4020",
                                    "R1+1", "W1=4000", "R1+1", "W1=0000"}));
    QCOMPARE(checked.size(), 4);
    const QList<LoopCheck::Result>& results = check.Results();
    QCOMPARE(results[0].pass, std::optional<bool>(true));
    // 3999 / 800 = 4.99875 V, and this one count short of 5 V fails the point.
    QCOMPARE(results[1].readBack, std::optional<double>(4.99875));
    QCOMPARE(results[1].pass, std::optional<bool>(false));
    QVERIFY(results[2].relayStep && results[2].relayOn);
    QCOMPARE(results[2].pass, std::optional<bool>(true));
    QVERIFY(results[3].relayStep && !results[3].relayOn);
    QCOMPARE(results[3].pass, std::optional<bool>(true));
    // Released and !outputForced both show that the closing write of 0 to register 1 was answered.
    QVERIFY(check.Released());
    const ExchangeOutcome outcome = check.Outcome();
    QCOMPARE(outcome.kind, Kind::Success);
    QCOMPARE(outcome.job, ExchangeOutcome::Job::LoopCheck);
    QVERIFY(!outcome.outputForced);
}

void tst_LoopCheck::operatorAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<double>("reading");
    QTest::addColumn<double>("tolerance"); // negative: none
    QTest::addColumn<int>("pass");         // 1 pass, 0 fail, -1 not judged

    QTest::newRow("ok") << int(LoopCheck::Answer::Ok) << 0.0 << -1.0 << 1;
    QTest::newRow("fail") << int(LoopCheck::Answer::Fail) << 0.0 << 0.1 << 0;
    // The bound is inclusive: 5.1 against the held 5.0 is exactly 0.1 away and passes, while 4.85
    // is 0.15 away and fails.
    QTest::newRow("reading at the tolerance") << int(LoopCheck::Answer::Reading) << 5.1 << 0.1 << 1;
    QTest::newRow("reading beyond it") << int(LoopCheck::Answer::Reading) << 4.85 << 0.1 << 0;
    // With no tolerance, a reading answer is recorded but the step stays unjudged (an empty
    // optional).
    QTest::newRow("reading without a tolerance")
        << int(LoopCheck::Answer::Reading) << 5.0 << -1.0 << -1;
}

// With confirm, a step reads on until the operator answers; the answer judges it.
void tst_LoopCheck::operatorAnswers()
{
    QFETCH(int, answer);
    QFETCH(double, reading);
    QFETCH(double, tolerance);
    QFETCH(int, pass);
    LoopCheck::Settings given = settings("5");
    given.confirm = true;
    if (tolerance >= 0)
        given.tolerance = tolerance;
    LoopCheck check(given);
    QSignalSpy asked(&check, &LoopCheck::question);
    LineRequest request = check.Start();
    // Answering the manual-control write brings the point's write of 4000 counts for 5 V.
    request = check.Reply(echo(request, 0));
    QCOMPARE(shown(request), QStringLiteral("W10=0fa0"));
    request = check.Reply(echo(request, 0));
    // The question is raised once, with the first read of the hold, and not again on later reads.
    QCOMPARE(asked.size(), 1);
    // No answer yet: it goes on reading.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(shown(request), QStringLiteral("R9+2"));
        request = check.Reply(echo(request, 4000));
    }
    // The answer is only acted on at the next Reply, which ends the single step and goes straight
    // to the release.
    check.Respond(LoopCheck::Answer(answer), reading);
    request = check.Reply(echo(request, 4000));
    QCOMPARE(shown(request), QStringLiteral("W1=0000"));
    QCOMPARE(check.Results().size(), 1);
    const LoopCheck::Result& result = check.Results().first();
    QCOMPARE(result.readBack, std::optional<double>(5.0));
    // A pass of -1 expects an empty optional rather than false.
    QCOMPARE(result.pass, pass < 0 ? std::optional<bool>() : std::optional<bool>(pass == 1));
    if (answer == int(LoopCheck::Answer::Reading))
        QCOMPARE(result.reading, std::optional<double>(reading));
}

void tst_LoopCheck::everyEndingReleases_data()
{
    QTest::addColumn<int>("replies");    // replies before the ending
    QTest::addColumn<QString>("ending"); // cancel, fail, fail twice
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("forced");

    // With 0 replies the pending request is still the manual-control write; with 3 a point is
    // being read.
    QTest::newRow("cancel before manual control is answered")
        << 0 << "cancel" << int(Kind::Stopped) << false;
    QTest::newRow("cancel while a point holds") << 3 << "cancel" << int(Kind::Stopped) << false;
    QTest::newRow("no answer mid-check") << 3 << "fail" << int(Kind::NoAnswer) << false;
    QTest::newRow("no answer to manual control") << 0 << "fail" << int(Kind::NoAnswer) << false;
    QTest::newRow("the release fails too") << 3 << "fail twice" << int(Kind::NoAnswer) << true;
}

void tst_LoopCheck::everyEndingReleases()
{
    QFETCH(int, replies);
    QFETCH(QString, ending);
    QFETCH(int, kind);
    QFETCH(bool, forced);
    LoopCheck::Settings given = settings("5");
    given.confirm = true;
    LoopCheck check(given);
    LineRequest request = check.Start();
    for (int i = 0; i < replies; ++i)
        request = check.Reply(echo(request, 4000));
    ExchangeOutcome noAnswer(ExchangeOutcome::Job::LoopCheck, Kind::NoAnswer);
    // Cancel does not return a request by itself: the outstanding reply still has to come in
    // before the release is issued.
    if (ending == "cancel") {
        check.Cancel();
        request = check.Reply(echo(request, 4000));
    } else {
        // A failed exchange goes straight to the release write, without another reply.
        request = check.Failed(noAnswer);
    }
    QCOMPARE(shown(request), QStringLiteral("W1=0000"));
    // If the release itself fails, the job still ends; the output is then reported forced and not
    // released.
    if (ending == "fail twice")
        request = check.Failed(ExchangeOutcome(ExchangeOutcome::Job::LoopCheck, Kind::LineError));
    else
        request = check.Reply(echo(request, 0));
    QCOMPARE(shown(request), QStringLiteral("end"));
    // The first failure's kind is kept, so a later LineError on the release still reports
    // NoAnswer.
    QCOMPARE(int(check.Outcome().kind), kind);
    QCOMPARE(check.Outcome().outputForced, forced);
    QCOMPARE(check.Released(), !forced);
    // No ending that is not a success keeps results, even with a point already held.
    QVERIFY(check.Results().isEmpty());
}

void tst_LoopCheck::onTheVirtualModule_data()
{
    QTest::addColumn<QStringList>("module");
    QTest::addColumn<int>("kind");
    // The fifth request (the first hold's second read) goes unanswered.
    QTest::newRow("normal end") << QStringList{} << int(Kind::Success);
    QTest::newRow("no answer mid-check")
        << QStringList{"--fault", "silent@5"} << int(Kind::NoAnswer);
    QTest::newRow("rejected reply mid-check")
        << QStringList{"--fault", "badcrc@5"} << int(Kind::RejectedReply);
}

// Over the line to the virtual module: whatever ends the check, the last write
// the module received gives it back its output (register 1 = 0).
void tst_LoopCheck::onTheVirtualModule()
{
    QFETCH(QStringList, module);
    QFETCH(int, kind);
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    VirtualModule virtualModule(QStringList{"--measured", "500"} + module);
    QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));
    const QString device = virtualModule.path();
    // The resolver returns the virtual module's device for every port number, so SetPort(4)
    // reaches it.
    SerialPortControl control(nullptr, [device](int16_t) { return device; });
    ModuleExchange exchange(&control);
    exchange.SetPort(4);
    // A 500 ms answer timeout bounds each unanswered request, so the silent fault ends the check
    // well within the 20 s wait.
    exchange.SetAnswerTimeout(500);
    exchange.SetFastReplies(true);
    LoopCheck::Settings given = settings("2.5,7.5");
    given.holdMs = 300;
    given.relay = true;
    LoopCheck check(given);
    QSignalSpy ended(&exchange, &ModuleExchange::ended);
    QVERIFY(exchange.Run(check));
    QVERIFY(ended.wait(20000));
    // The outcome travels as the first argument of ended, wrapped in a QVariant.
    const ExchangeOutcome outcome = ended.first().first().value<ExchangeOutcome>();
    QCOMPARE(int(outcome.kind), kind);
    QVERIFY(!outcome.outputForced);
    QCOMPARE(exchange.Running(), ExchangeOutcome::Job::None);
    // Writes may be logged after ended fires, so the check waits until at least one has arrived.
    QTRY_VERIFY(!virtualModule.writesReceived().isEmpty());
    const QStringList writes = virtualModule.writesReceived();
    // The frame of the closing write (unit 1, function 06, register 1, value 0) must be the last
    // one the module saw.
    QVERIFY2(writes.last().startsWith(QStringLiteral("01 06 00 01 00 00")),
             qPrintable(writes.join('\n')));
    if (kind == int(Kind::Success)) {
        // Two points plus relay on and off; with six writes: manual control, two points, relay on,
        // relay off, release.
        QCOMPARE(check.Results().size(), 4);
        for (const LoopCheck::Result& result : check.Results())
            QCOMPARE(result.pass, std::optional<bool>(true));
        QCOMPARE(writes.size(), 6);
    } else {
        QVERIFY(check.Results().isEmpty());
    }
}

// While the check runs, another job is refused with nothing sent, and the
// check goes on to its release; a check asked for during test mode is refused.
void tst_LoopCheck::secondJobIsBusy()
{
    if (!VirtualModule::isAvailable())
        QSKIP("the virtual module is not built");
    VirtualModule virtualModule({"--measured", "500"});
    QVERIFY2(virtualModule.start(), qPrintable(virtualModule.errorString()));
    const QString device = virtualModule.path();
    SerialPortControl control(nullptr, [device](int16_t) { return device; });
    ModuleExchange exchange(&control);
    exchange.SetPort(4);
    exchange.SetFastReplies(true);
    LoopCheck::Settings given = settings("5");
    given.confirm = true;
    LoopCheck check(given);
    QSignalSpy refused(&exchange, &ModuleExchange::refused);
    QSignalSpy ended(&exchange, &ModuleExchange::ended);
    QSignalSpy asked(&check, &LoopCheck::question);
    QVERIFY(exchange.Run(check));
    // The question means the point is written and held, so the line is busy.
    QVERIFY(asked.wait(10000));

    LoopCheck second(given);
    // Both refusals come back at once and send nothing on the line.
    QVERIFY(!exchange.Run(second));
    QVERIFY(!exchange.Download());
    QCOMPARE(refused.size(), 2);
    QCOMPARE(refused[0].first().value<ExchangeOutcome>().kind, Kind::Busy);
    QCOMPARE(refused[1].first().value<ExchangeOutcome>().job, ExchangeOutcome::Job::Download);
    check.Respond(LoopCheck::Answer::Ok);
    QVERIFY(ended.wait(10000));
    QCOMPARE(ended.first().first().value<ExchangeOutcome>().kind, Kind::Success);
    // Three writes: manual control, the 5 V point, and the release after the answer.
    QTRY_COMPARE(virtualModule.writesReceived().size(), 3);
    QVERIFY(virtualModule.writesReceived().last().startsWith(QStringLiteral("01 06 00 01 00 00")));

    // Test mode holds the line: the check sends nothing.
    QVERIFY(exchange.StartTest([] { return std::optional<int16_t>(0); }));
    LoopCheck during(given);
    QVERIFY(!exchange.Run(during));
    QCOMPARE(refused.size(), 3);
    // Stopping test mode ends that job as Stopped.
    exchange.StopTest();
    QVERIFY(ended.wait(10000));
    QCOMPARE(ended.last().first().value<ExchangeOutcome>().kind, Kind::Stopped);
    // Test mode's own stop wrote normal operation; no manual control came after.
    QTRY_COMPARE(virtualModule.writesReceived().size(), 4);
    // Only one write follows the check's three, and it is register 1 = 0, so the refused check
    // sent no manual control.
    QVERIFY(virtualModule.writesReceived().last().startsWith(QStringLiteral("01 06 00 01 00 00")));
}

QTEST_MAIN(tst_LoopCheck)
#include "tst_loopcheck.moc"
