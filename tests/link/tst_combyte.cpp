/*
 * Drives ComByte over FakeCommControl, which records the frames sent and lets a test deliver bytes
 * and raise line events by hand. An exchange is an Invia followed by at most one Ricezione
 * delivery or one Errore. A Ricezione delivery is a buffer of BufferSize bytes plus the count of
 * bytes that are valid in it. Bytes are gathered until a pause of EndOfAnswerPause, and the
 * time-out covers only the wait for the first byte. Fast reply mode lets a check passed to Invia
 * end the wait as soon as the bytes gathered so far pass it.
 */
#include "link/ComByte.h"
#include "support/FakeCommControl.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// Ricezione also names the argument-less getter used below, so qOverload picks the signal that
// carries the bytes and their count.
const auto RicezioneEvent = qOverload<const QByteArray&, int16_t>(&ComByte::Ricezione);
// Request and Reply are a request frame and the 7-byte answer the tests deliver for it.
const QByteArray Request = QByteArray::fromHex("010300000001840A");
const QByteArray Reply = QByteArray::fromHex("010302000FF840");

// Fast reply mode's check for Request: a 7-byte reply, or a 5-byte exception, whose
// CRC checks (as the Modbus master hands it over).
bool sevenBytes(const QByteArray& received)
{
    // The 5-byte exception answer passes the check too, so the "exception" row can end its wait
    // early.
    const QByteArray exception = QByteArray::fromHex("018302C0F1");
    return received == Reply || received == exception;
}

// Delivers the chunks one after the other, at once, and tells whether the answer
// came before the 100 ms end-of-answer rule could have ended it.
bool answeredEarly(FakeCommControl& port, QSignalSpy& answers, const QList<QByteArray>& chunks)
{
    // The timer is 10 ms shorter than the end-of-answer pause, so it is still running only if the
    // answer arrived before the pause could have ended it.
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(ComByte::EndOfAnswerPause - 10);
    for (const QByteArray& chunk : chunks)
        port.deliver(chunk);
    // wait() runs the event loop, so the timer and the channel's own timers advance while it
    // waits.
    return answers.wait(2000) && pause.isActive();
}

// A channel on a fake port, opened as the editor opens it.
struct Channel {
    FakeCommControl port;
    ComByte comm;
    QSignalSpy answers{&comm, RicezioneEvent};
    QSignalSpy errors{&comm, &ComByte::Errore};

    // The default 5 s time-out keeps slow machines from timing out; tests that want a time-out
    // pass a short one.
    explicit Channel(int32_t timeout = 5000)
    {
        comm.Init(&port, QStringLiteral("9600,N,8,1"), 3, timeout);
    }
    // Ricezione carries the buffer as argument 0 and the valid byte count as argument 1; Errore
    // carries the kind as argument 0 and the text as argument 1.
    QByteArray answer(int k = 0) const { return answers.at(k).at(0).toByteArray(); }
    int size(int k = 0) const { return answers.at(k).at(1).toInt(); }
    QString error(int k = 0) const { return errors.at(k).at(1).toString(); }
    int kind(int k = 0) const { return errors.at(k).at(0).toInt(); }
};

} // namespace

class tst_ComByte : public QObject {
    Q_OBJECT
private slots:
    void initConfiguresAndOpensThePort();
    void openFailureIsRaisedBeforeInitReturns();
    void invalidPortNumberReachesTheCaller();
    void chunksAreDeliveredOnceAfterThePause();
    void twoAnswersInARowKeepLeftoverBytes();
    void sendWhileWaitingIsRefused();
    void bytesOutsideAWindowAreDiscarded();
    void noAnswerTimesOut();
    void partialAnswerIsDeliveredShortWithoutTimeOut();
    void timeOutCoversOnlyTheFirstByte();
    void lineEvents_data();
    void lineEvents();
    void bytesBeyondTheBufferAreDropped();
    void emptyReadGivesAnEmptyDelivery();
    void closedPortDropsFramesSilently();
    void closingThePortEndsThePendingExchange();
    void ownerMayReleaseTheChannelInItsHandlers();
    void portCloseDetachesThePort();
    void fastReplies_data();
    void fastReplies();
    void fastReplyKeepsTheFirstExchangesCheck();
};

void tst_ComByte::initConfiguresAndOpensThePort()
{
    // A channel that was never Init'd reports its port as closed.
    ComByte unattached;
    QVERIFY(!unattached.PortIsOpen());

    Channel c;
    QCOMPARE(c.port.Settings(), QStringLiteral("9600,N,8,1"));
    QCOMPARE(c.port.CommPort(), int16_t(3));
    QCOMPARE(c.port.InputLen(), int16_t(0));
    QCOMPARE(c.port.RThreshold(), int16_t(1));
    QCOMPARE(c.port.SThreshold(), int16_t(0));
    QCOMPARE(c.port.InputMode(), int16_t(1));
    QVERIFY(c.comm.PortIsOpen());
    QCOMPARE(c.comm.Timeout(), 5000);
    QCOMPARE(c.comm.CommPort(), int16_t(3));
    // Nothing is awaited until an Invia opens a receive window.
    QVERIFY(!c.comm.Ricezione());
    QCOMPARE(c.errors.count(), 0);
}

void tst_ComByte::openFailureIsRaisedBeforeInitReturns()
{
    FakeCommControl port;
    // The fake's next open fails, and the Errore is emitted inside Init with a text that names the
    // port number and the port's error.
    port.failNextOpen(8005, QStringLiteral("Port already open"));
    ComByte comm;
    QSignalSpy errors(&comm, &ComByte::Errore);
    comm.Init(&port, QStringLiteral("9600,N,8,1"), 7, 5000);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toInt(), int(ComByte::ErroreLinea));
    QCOMPARE(errors.at(0).at(1).toString(),
             QStringLiteral("Porta Seriale: 7\rErrore n. 8005: Port already open"));
    QVERIFY(!comm.PortIsOpen());

    // The channel stays usable: the next open succeeds.
    comm.PortOpen(true);
    QVERIFY(comm.PortIsOpen());
    QCOMPARE(errors.count(), 1);
}

void tst_ComByte::invalidPortNumberReachesTheCaller()
{
    FakeCommControl port;
    // Port numbers above 20 are invalid for the fake; the CommError from Init reaches the caller
    // and no Errore is emitted.
    port.setLastValidPort(20);
    ComByte comm;
    QSignalSpy errors(&comm, &ComByte::Errore);
    QVERIFY_THROWS_EXCEPTION(CommError, comm.Init(&port, QStringLiteral("9600,N,8,1"), 21, 5000));
    QCOMPARE(errors.count(), 0);
    QVERIFY(!comm.PortIsOpen());
    // Sending on the half-made channel does nothing.
    comm.Invia(Request, true);
    // A channel whose Init threw leaves the port untouched.
    QVERIFY(port.sent().isEmpty());
}

void tst_ComByte::chunksAreDeliveredOnceAfterThePause()
{
    Channel c;
    c.comm.Invia(Request, true);
    QCOMPARE(c.port.sent(), QList<QByteArray>{Request});
    QVERIFY(c.comm.Ricezione());

    QElapsedTimer sinceLastChunk;
    // The chunks come 10 ms apart, which is shorter than the pause, so they form one answer
    // delivered only a pause after the last chunk; 95 ms leaves timer slack below the pause.
    QTimer::singleShot(10, &c.port, [&] { c.port.deliver(QByteArray::fromHex("0103")); });
    QTimer::singleShot(20, &c.port, [&] { c.port.deliver(QByteArray::fromHex("02000F")); });
    QTimer::singleShot(30, &c.port, [&] {
        c.port.deliver(QByteArray::fromHex("F840"));
        sinceLastChunk.start();
    });
    QVERIFY(c.answers.wait(2000));
    QVERIFY2(sinceLastChunk.elapsed() >= 95, qPrintable(QString::number(sinceLastChunk.elapsed())));
    QCOMPARE(c.size(), 7);
    // The buffer always has BufferSize bytes; only the first size() bytes belong to this answer.
    QCOMPARE(c.answer().size(), ComByte::BufferSize);
    QCOMPARE(c.answer().left(7).toHex(), QByteArray("010302000ff840"));
    QVERIFY(!c.comm.Ricezione());
    // No second delivery follows the first for the same exchange.
    QVERIFY(!c.answers.wait(300));
    QCOMPARE(c.answers.count(), 1);
    QCOMPARE(c.errors.count(), 0);
}

void tst_ComByte::twoAnswersInARowKeepLeftoverBytes()
{
    Channel c;
    c.comm.Invia(Request, true);
    // The first answer is 9 bytes. The second answer's buffer still holds its last 2 bytes after
    // the 7 new ones, because the buffer is reused without being cleared and only the count marks
    // the valid part.
    c.port.deliver(QByteArray::fromHex("01030400010002ABCD"));
    QVERIFY(c.answers.wait(2000));
    c.comm.Invia(Request, true);
    c.port.deliver(QByteArray::fromHex("010302000FF840"));
    QVERIFY(c.answers.wait(2000));
    QCOMPARE(c.size(1), 7);
    QCOMPARE(c.answer(1).left(9).toHex(), QByteArray("010302000ff840abcd"));
}

void tst_ComByte::sendWhileWaitingIsRefused()
{
    Channel c;
    c.comm.Invia(Request, true);
    // A send while an answer is awaited is refused with ErroreSequenza, and its frame never
    // reaches the port.
    c.comm.Invia(QByteArray::fromHex("01060001000119CA"), true);
    QCOMPARE(c.errors.count(), 1);
    QCOMPARE(c.kind(), int(ComByte::ErroreSequenza));
    QCOMPARE(c.error(), QStringLiteral("Invio non abilitato, in attesa di ricezione"));
    QCOMPARE(c.port.sent(), QList<QByteArray>{Request});
    // The first exchange goes on.
    c.port.deliver(QByteArray::fromHex("010302000FF840"));
    QVERIFY(c.answers.wait(2000));
    QCOMPARE(c.size(), 7);
}

void tst_ComByte::bytesOutsideAWindowAreDiscarded()
{
    Channel c;
    // With false as the second argument no receive window opens. Bytes that arrive anyway raise
    // ErroreSequenza and are read off the port, so nothing stays waiting.
    c.comm.Invia(Request, false);
    QVERIFY(!c.comm.Ricezione());
    c.port.deliver(QByteArray::fromHex("0103"));
    QCOMPARE(c.errors.count(), 1);
    QCOMPARE(c.kind(), int(ComByte::ErroreSequenza));
    QCOMPARE(c.error(), QStringLiteral("Ricevuti caratteri non in Ricezione"));
    QVERIFY(c.port.waiting().isEmpty());
    QVERIFY(!c.answers.wait(300));
}

void tst_ComByte::noAnswerTimesOut()
{
    // With a 300 ms time-out, the Timeout error comes no earlier than 290 ms and only once, and it
    // leaves the channel free for the next send.
    Channel c(300);
    QElapsedTimer clock;
    clock.start();
    c.comm.Invia(Request, true);
    QVERIFY(c.errors.wait(3000));
    QVERIFY2(clock.elapsed() >= 290, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(c.kind(), int(ComByte::ErroreTimeout));
    QCOMPARE(c.error(), QStringLiteral("Timeout"));
    QVERIFY(!c.comm.Ricezione());
    QVERIFY(!c.errors.wait(500));
    // The next exchange may start.
    c.comm.Invia(Request, true);
    QCOMPARE(c.port.sent().size(), 2);
    QCOMPARE(c.errors.count(), 1);
}

void tst_ComByte::partialAnswerIsDeliveredShortWithoutTimeOut()
{
    Channel c(300);
    c.comm.Invia(Request, true);
    // The 2 bytes arrive at 50 ms, inside the 300 ms time-out. They are delivered with a count of
    // 2 after the pause, and no Timeout follows.
    QTimer::singleShot(50, &c.port, [&] { c.port.deliver(QByteArray::fromHex("0103")); });
    QVERIFY(c.answers.wait(2000));
    QCOMPARE(c.size(), 2);
    QVERIFY(!c.errors.wait(600));
}

void tst_ComByte::timeOutCoversOnlyTheFirstByte()
{
    // Bytes arrive at 20, 100, 180, 260, 340 and 420 ms. Each 80 ms gap is shorter than the pause,
    // so all six form one answer even though the last one comes after the 200 ms time-out, which
    // stops counting at the first byte.
    Channel c(200);
    c.comm.Invia(Request, true);
    // Six chunks 80 ms apart: the answer lasts well past the time-out.
    for (int k = 0; k < 6; ++k)
        QTimer::singleShot(20 + 80 * k, &c.port,
                           [&c, k] { c.port.deliver(QByteArray(1, char(k))); });
    QVERIFY(c.answers.wait(3000));
    QCOMPARE(c.size(), 6);
    QCOMPARE(c.answer().left(6).toHex(), QByteArray("000102030405"));
    QCOMPARE(c.errors.count(), 0);
}

void tst_ComByte::lineEvents_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("text");
    QTest::newRow("1001") << 1001 << "A Break was received";
    QTest::newRow("1004") << 1004 << "Framing Error";
    QTest::newRow("1006") << 1006 << "Data Lost";
    QTest::newRow("1008") << 1008 << "Receive buffer overflow";
    QTest::newRow("1009") << 1009 << "Parity Error";
    QTest::newRow("1010") << 1010 << "Transmit buffer full";
    QTest::newRow("1011") << 1011 << "Unexpected error retrieving DCB";
    // Any event code not listed above raises no Errore.
    for (int ignored : {1, 3, 4, 5, 6, 7, 1002, 1003, 1005})
        QTest::addRow("%d ignored", ignored) << ignored << QString();
}

void tst_ComByte::lineEvents()
{
    QFETCH(int, event);
    QFETCH(QString, text);
    Channel c;
    c.comm.Invia(Request, true);
    c.port.raiseEvent(int16_t(event));
    if (text.isEmpty()) {
        QCOMPARE(c.errors.count(), 0);
        return;
    }
    QCOMPARE(c.errors.count(), 1);
    QCOMPARE(c.kind(), int(ComByte::ErroreLinea));
    QCOMPARE(c.error(), text);
}

void tst_ComByte::bytesBeyondTheBufferAreDropped()
{
    Channel c;
    c.comm.Invia(Request, true);
    QByteArray bytes;
    // 300 bytes arrive in two chunks; the delivery keeps only the first 256 and reports a count of
    // 256, which is also BufferSize, as the check of answer() shows.
    for (int k = 0; k < 300; ++k)
        bytes.append(char(k));
    c.port.deliver(bytes.left(200));
    c.port.deliver(bytes.mid(200));
    QVERIFY(c.answers.wait(2000));
    QCOMPARE(c.size(), 256);
    QCOMPARE(c.answer(), bytes.left(256));
}

void tst_ComByte::emptyReadGivesAnEmptyDelivery()
{
    Channel c;
    c.comm.Invia(Request, true);
    // A receive event with no bytes waiting still ends the exchange, with a count of 0.
    c.port.raiseEvent(CommControl::EvReceive);
    QVERIFY(c.answers.wait(2000));
    QCOMPARE(c.size(), 0);
}

void tst_ComByte::closedPortDropsFramesSilently()
{
    Channel c(200);
    // With the port closed, Invia sends nothing and setRicezione(true) does not take. No time-out
    // fires within 400 ms, although the time-out is 200 ms.
    c.comm.PortOpen(false);
    QVERIFY(!c.comm.PortIsOpen());
    c.comm.Invia(Request, true);
    c.comm.setRicezione(true);
    QVERIFY(!c.comm.Ricezione());
    QVERIFY(c.port.sent().isEmpty());
    QVERIFY(!c.errors.wait(400));
}

void tst_ComByte::closingThePortEndsThePendingExchange()
{
    // A job that ends on a line error closes the port with the answer still awaited:
    // no late "Timeout" follows, and the next job can send at once.
    Channel c(300);
    c.comm.Invia(Request, true);
    // The frame error gives the only Errore. Closing the port cancels the awaited answer, so
    // reopening allows an immediate send.
    c.port.raiseEvent(CommControl::EventFrame);
    c.comm.PortOpen(false);
    QVERIFY(!c.errors.wait(600));
    QCOMPARE(c.errors.count(), 1);
    c.comm.PortOpen(true);
    c.comm.Invia(Request, true);
    QCOMPARE(c.port.sent().size(), 2);
    QCOMPARE(c.errors.count(), 1);
}

void tst_ComByte::ownerMayReleaseTheChannelInItsHandlers()
{
    FakeCommControl port;
    // The handler deletes the channel from inside its own Ricezione emission; the QPointer turning
    // null shows the delete ran, and seen holds the 2 valid bytes.
    QPointer<ComByte> answered = new ComByte;
    QByteArray seen;
    connect(answered, RicezioneEvent, this, [&](const QByteArray& bbyte, int16_t dimensione) {
        delete answered;
        seen = bbyte.left(dimensione);
    });
    answered->Init(&port, QStringLiteral("9600,N,8,1"), 1, 5000);
    answered->Invia(Request, true);
    port.deliver(QByteArray::fromHex("0103"));
    QTRY_VERIFY_WITH_TIMEOUT(answered.isNull(), 2000);
    QCOMPARE(seen.toHex(), QByteArray("0103"));

    QPointer<ComByte> timedOut = new ComByte;
    connect(timedOut, &ComByte::Errore, this, [&] { delete timedOut; });
    // With a 100 ms time-out, the Timeout Errore's handler deletes the channel.
    timedOut->Init(&port, QStringLiteral("9600,N,8,1"), 1, 100);
    timedOut->Invia(Request, true);
    QTRY_VERIFY_WITH_TIMEOUT(timedOut.isNull(), 2000);
    // The port goes on without the released channels.
    port.deliver(QByteArray::fromHex("01"));
}

void tst_ComByte::portCloseDetachesThePort()
{
    Channel c;
    c.comm.Invia(Request, true);
    // PortClose closes the fake port and sets Timeout to 0. Reopening the fake by hand and
    // delivering bytes then reaches the channel neither as an answer nor as an error.
    c.comm.PortClose();
    QVERIFY(!c.port.PortOpen());
    QVERIFY(!c.comm.PortIsOpen());
    QCOMPARE(c.comm.Timeout(), 0);
    c.port.setPortOpen(true);
    c.port.deliver(QByteArray::fromHex("0103"));
    QVERIFY(!c.answers.wait(300));
    QCOMPARE(c.errors.count(), 0);
}

void tst_ComByte::fastReplies_data()
{
    QTest::addColumn<bool>("fast");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<int>("dimensione");
    QTest::addColumn<bool>("early");

    // The columns are: fast mode on, whether a check is passed, the chunks delivered, the expected
    // count and whether the answer must come before the pause.
    const QByteArray exception = QByteArray::fromHex("018302C0F1");
    QTest::newRow("complete") << true << true << QList<QByteArray>{Reply} << 7 << true;
    QTest::newRow("complete in chunks")
        << true << true << QList<QByteArray>{Reply.left(2), Reply.mid(2, 3), Reply.mid(5)} << 7
        << true;
    QTest::newRow("exception") << true << true << QList<QByteArray>{exception} << 5 << true;
    // A wrong CRC fails the check, so the 7 bytes wait for the pause.
    QTest::newRow("bad CRC") << true << true
                             << QList<QByteArray>{QByteArray::fromHex("010302000FF841")} << 7
                             << false;
    QTest::newRow("short") << true << true << QList<QByteArray>{Reply.left(3)} << 3 << false;
    QTest::newRow("longer") << true << true << QList<QByteArray>{Reply + "\xAA\x55\xAA"} << 10
                            << false;
    // The row expects one late answer of 8 bytes, so a reply that passes the check does not end
    // the wait while another byte is already in.
    QTest::newRow("a byte right after a complete reply")
        << true << true << QList<QByteArray>{Reply, QByteArray("\xAA")} << 8 << false;
    QTest::newRow("fast mode off") << false << true << QList<QByteArray>{Reply} << 7 << false;
    QTest::newRow("send without a check")
        << true << false << QList<QByteArray>{Reply} << 7 << false;
}

void tst_ComByte::fastReplies()
{
    QFETCH(bool, fast);
    QFETCH(bool, checked);
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(int, dimensione);
    QFETCH(bool, early);
    Channel c;
    c.comm.setFastReplies(fast);
    // nullptr sends without a check, so even in fast mode the answer waits for the pause.
    c.comm.Invia(Request, true, checked ? ComByte::AnswerCheck(sevenBytes) : nullptr);
    QCOMPARE(answeredEarly(c.port, c.answers, chunks), early);
    QCOMPARE(c.answers.count(), 1);
    QCOMPARE(c.size(), dimensione);
    // The valid part of the buffer is exactly the delivered chunks joined, for every row.
    QCOMPARE(c.answer().left(dimensione), chunks.join());
    QVERIFY(!c.comm.Ricezione());
    QCOMPARE(c.errors.count(), 0);
}

void tst_ComByte::fastReplyKeepsTheFirstExchangesCheck()
{
    // A refused send does not change what the awaited answer is checked against.
    Channel c;
    c.comm.setFastReplies(true);
    c.comm.Invia(Request, true, sevenBytes);
    // The refused send's always-false check is dropped; the awaited answer is still checked with
    // sevenBytes and arrives early.
    c.comm.Invia(QByteArray::fromHex("01060001000119CA"), true,
                 [](const QByteArray&) { return false; });
    QCOMPARE(c.error(), QStringLiteral("Invio non abilitato, in attesa di ricezione"));
    QVERIFY(answeredEarly(c.port, c.answers, {Reply}));
    QCOMPARE(c.size(), 7);
}

QTEST_MAIN(tst_ComByte)
#include "tst_combyte.moc"
