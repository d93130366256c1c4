/*
 * Table-driven QtTest checks of the Modbus RTU framing helpers, plus the master that sends through
 * a ComByte channel. Each *_data slot builds rows of frames, byte counts and expected outcomes,
 * and the matching slot fetches one row and compares a single ModbusFrame function's result. Most
 * reply checks get a reception buffer padded to ComByte::BufferSize with stale filler, so the
 * function under test must look only at the received count. The last two slots drive ModbusMaster
 * over a FakeCommControl and check the log lines, the frames written, and when a reception ends in
 * fast mode.
 */
#include "link/ComByte.h"
#include "link/ModbusCrc.h"
#include "link/ModbusFrame.h"
#include "link/ModbusMaster.h"
#include "support/FakeCommControl.h"

#include <QtTest>

using ModbusFrame::TestRead;

namespace {
// A 256-byte reception buffer holding `reply` at its start and `stale` bytes after it.
QByteArray receptionBuffer(const QByteArray& reply, char stale = '\x77')
{
    // The buffer is always BufferSize long, whatever the reply's length, and the filler stands for
    // bytes left by an earlier reception, so a helper that reads past the count sees wrong data.
    QByteArray buffer(ComByte::BufferSize, stale);
    // Replacing reply.size() bytes with reply.size() bytes overwrites in place without changing
    // the size.
    buffer.replace(0, reply.size(), reply);
    return buffer;
}
} // namespace

class tst_ModbusFrame : public QObject {
    Q_OBJECT
private slots:
    void crc_data();
    void crc();
    void requests_data();
    void requests();
    void receivedLogLine_data();
    void receivedLogLine();
    void acceptReply_data();
    void acceptReply();
    void checkReply_data();
    void checkReply();
    void acceptTestReply_data();
    void acceptTestReply();
    void completeReply_data();
    void completeReply();
    void masterLogsAndSends();
    void masterTellsTheChannelTheReplyLength();
};

// The covered column is how many leading bytes the CRC spans. The expected CRC is given in wire
// order, low byte first, so the standard check value 0x4B37 appears as 37 4B.
void tst_ModbusFrame::crc_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("covered");
    QTest::addColumn<QByteArray>("crc");
    QTest::newRow("check value 0x4B37")
        << QByteArray("123456789") << 9 << QByteArray::fromHex("374B");
    QTest::newRow("read reg 0: 0x0A84")
        << QByteArray::fromHex("010300000001") << 6 << QByteArray::fromHex("840A");
    QTest::newRow("first n bytes only")
        << QByteArray::fromHex("010300000001FFFF") << 6 << QByteArray::fromHex("840A");
    // Covering no bytes is expected to give the initial register value FF FF unchanged.
    QTest::newRow("nothing covered")
        << QByteArray::fromHex("01") << 0 << QByteArray::fromHex("FFFF");
    // A count of 40 over 9 bytes must give the same CRC as 9, so the count is expected to stop at
    // the data's end.
    QTest::newRow("n beyond the bytes")
        << QByteArray("123456789") << 40 << QByteArray::fromHex("374B");
    // One byte i gives the tables' entries: first = 0xFF ^ A[i ^ 0xFF], second = B[i ^ 0xFF].
    QTest::newRow("table start A[1],B[1]")
        << QByteArray::fromHex("FE") << 1 << QByteArray::fromHex("3EC0");
    QTest::newRow("table start A[7],B[7]")
        << QByteArray::fromHex("F8") << 1 << QByteArray::fromHex("BEC2");
    QTest::newRow("table A[0],B[0]")
        << QByteArray::fromHex("FF") << 1 << QByteArray::fromHex("FF00");
}

void tst_ModbusFrame::crc()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, covered);
    QFETCH(QByteArray, crc);
    // Comparing hex text makes a failure print readable bytes.
    QCOMPARE(ModbusCrc(bytes, covered).toHex(), crc.toHex());
}

// ReadRequest takes address, first register and count; WriteRequest takes address, register and
// two value bytes. The log line is "=> " followed by each byte, CRC included, in upper-case hex
// without leading zeros, joined by '-', so 0x0A prints as "A" and 0x1A as "1A".
void tst_ModbusFrame::requests_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("logLine");
    using namespace ModbusFrame;
    QTest::newRow("read register 0")
        << ReadRequest(1, 0, 1) << QByteArray::fromHex("010300000001840A") << "=> 1-3-0-0-0-1-84-A";
    // First register 14 is 0x000E and count 12 is 0x000C, each sent high byte first.
    QTest::newRow("read 14..25") << ReadRequest(1, 14, 12)
                                 << QByteArray::fromHex("0103000E000C240C")
                                 << "=> 1-3-0-E-0-C-24-C";
    QTest::newRow("read 26..27") << ReadRequest(1, 26, 2) << QByteArray::fromHex("0103001A0002E5CC")
                                 << "=> 1-3-0-1A-0-2-E5-CC";
    QTest::newRow("write 1 = 0x0001")
        << WriteRequest(1, 1, QByteArray::fromHex("0001"))
        << QByteArray::fromHex("01060001000119CA") << "=> 1-6-0-1-0-1-19-CA";
    QTest::newRow("write 1 = 0x4000")
        << WriteRequest(1, 1, QByteArray::fromHex("4000"))
        << QByteArray::fromHex("010600014000E9CA") << "=> 1-6-0-1-40-0-E9-CA";
    // Register 78 = 0x4E, value -20000 = 0xB1E0: high bytes of negative numbers.
    QTest::newRow("write 78 = -20000")
        << WriteRequest(1, 78, QByteArray::fromHex("B1E0"))
        << QByteArray::fromHex("0106004EB1E09C05") << "=> 1-6-0-4E-B1-E0-9C-5";
}

void tst_ModbusFrame::requests()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, logLine);
    // Spacing the hex by byte makes a mismatch point at the byte that differs.
    QCOMPARE(frame.toHex(' '), bytes.toHex(' '));
    QCOMPARE(ModbusFrame::SentLogLine(frame), logLine);
}

// The received log line prints only the first dimensione bytes of the buffer after "<= ", so the
// stale filler never appears.
void tst_ModbusFrame::receivedLogLine_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("dimensione");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("reply value 0x000F")
        << receptionBuffer(QByteArray::fromHex("01030200 0FF840")) << 7 << "<= 1-3-2-0-F-F8-40";
    QTest::newRow("0-0 and A") << receptionBuffer(QByteArray::fromHex("00000A")) << 3 << "<= 0-0-A";
    // A count of zero leaves only the prefix, trailing space included.
    QTest::newRow("empty delivery") << receptionBuffer({}) << 0 << "<= ";
    // The count runs past a two-byte buffer and is expected to stop at the buffer's end.
    QTest::newRow("count past the buffer") << QByteArray::fromHex("0103") << 9 << "<= 1-3";
}

void tst_ModbusFrame::receivedLogLine()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, dimensione);
    QFETCH(QString, logLine);
    QCOMPARE(ModbusFrame::ReceivedLogLine(buffer, dimensione), logLine);
}

// A reply is expected to pass only when it comes from address 1, carries function 6 if a write
// reply is expected or 3 otherwise, and its CRC checks over exactly dimensione bytes.
void tst_ModbusFrame::acceptReply_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("dimensione");
    QTest::addColumn<bool>("expectWriteReply");
    QTest::addColumn<bool>("accepted");
    const QByteArray read1 = QByteArray::fromHex("010302000FF840");
    const QByteArray write1 = QByteArray::fromHex("01060001000119CA");
    QTest::newRow("read reply") << receptionBuffer(read1) << 7 << false << true;
    QTest::newRow("write echo") << receptionBuffer(write1) << 8 << true << true;
    QTest::newRow("read reply while a write is expected")
        << receptionBuffer(read1) << 7 << true << false;
    QTest::newRow("write echo while a read is expected")
        << receptionBuffer(write1) << 8 << false << false;
    // Function 0x83 is 0x03 with the exception bit set, in a five-byte frame that is rejected.
    QTest::newRow("exception reply 01 83 02 C0 F1")
        << receptionBuffer(QByteArray::fromHex("018302C0F1")) << 5 << false << false;
    const QByteArray fromTwo = QByteArray::fromHex("020302000FBC40");
    QTest::newRow("address 2 with a right CRC") << receptionBuffer(fromTwo) << 7 << false << false;
    QTest::newRow("bad CRC") << receptionBuffer(QByteArray::fromHex("010302000FF841")) << 7 << false
                             << false;
    // The two extra bytes make the CRC run over nine bytes, where it fails even though the first
    // seven form a good frame.
    QTest::newRow("CRC checked at dimensione")
        << receptionBuffer(read1 + QByteArray::fromHex("1234")) << 9 << false << false;
    // Counts of 0, 1 and 2 are rejected even though the buffer still holds a valid reply from
    // before.
    QTest::newRow("no byte") << receptionBuffer(read1) << 0 << false << false;
    QTest::newRow("one byte") << receptionBuffer(read1) << 1 << false << false;
    QTest::newRow("two bytes") << receptionBuffer(read1) << 2 << false << false;
    QTest::newRow("count past a short buffer")
        << QByteArray::fromHex("0103") << 7 << false << false;
}

void tst_ModbusFrame::acceptReply()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, dimensione);
    QFETCH(bool, expectWriteReply);
    QFETCH(bool, accepted);
    QCOMPARE(ModbusFrame::AcceptReply(buffer, dimensione, expectWriteReply), accepted);
}

// CheckReply takes the padded buffer, the frame's length and a request description {write, count,
// anyEcho}, and returns the decoded register values or no value.
void tst_ModbusFrame::checkReply_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("anyEcho");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QList<uint16_t>>("values");
    using Values = QList<uint16_t>;
    const QByteArray read1 = QByteArray::fromHex("010302000FF840");
    // Byte count 4 carries the two registers 0x0012 and 0x0034.
    const QByteArray read2 = QByteArray::fromHex("010304001200345BE1");
    const QByteArray echo = QByteArray::fromHex("01060001000119CA");
    const QByteArray shortEcho = QByteArray::fromHex("010600012019");
    QTest::newRow("one register") << read1 << false << 1 << false << true << Values{0x000F};
    QTest::newRow("two registers")
        << read2 << false << 2 << false << true << Values{0x0012, 0x0034};
    QTest::newRow("write echo") << echo << true << 1 << false << true << Values{0x0001};
    // With a full echo, anyEcho leaves the accepted value unchanged.
    QTest::newRow("write echo, any echo taken")
        << echo << true << 1 << true << true << Values{0x0001};
    // Whole frames with a CRC that checks, shorter than the request's reply.
    QTest::newRow("one register where two were asked")
        << read1 << false << 2 << false << false << Values{};
    QTest::newRow("short echo") << shortEcho << true << 1 << false << false << Values{};
    // With anyEcho, a short echo whose CRC checks is accepted but yields no values.
    QTest::newRow("short echo, any echo taken: no value")
        << shortEcho << true << 1 << true << true << Values{};
    QTest::newRow("exception reply")
        << QByteArray::fromHex("018302C0F1") << false << 1 << false << false << Values{};
    // anyEcho does not make a function-3 reply acceptable for a write.
    QTest::newRow("read reply to a write") << read1 << true << 1 << true << false << Values{};
    QTest::newRow("address 2") << QByteArray::fromHex("020302000FBC40") << false << 1 << false
                               << false << Values{};
}

void tst_ModbusFrame::checkReply()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, write);
    QFETCH(int, count);
    QFETCH(bool, anyEcho);
    QFETCH(bool, accepted);
    QFETCH(QList<uint16_t>, values);
    // The length passed is the frame's, not the buffer's, so the filler lies past it.
    const std::optional<QList<uint16_t>> checked =
        ModbusFrame::CheckReply(receptionBuffer(frame), int(frame.size()), {write, count, anyEcho});
    // has_value is compared first, and the values only when a result exists.
    QCOMPARE(checked.has_value(), accepted);
    if (checked)
        QCOMPARE(*checked, values);
}

// TestRead says which test read was sent last, Status or Values, and so which reply is awaited.
void tst_ModbusFrame::acceptTestReply_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("dimensione");
    QTest::addColumn<TestRead>("lastRead");
    QTest::addColumn<bool>("accepted");
    const QByteArray status = QByteArray::fromHex("010302000FF840");
    const QByteArray values = QByteArray::fromHex("01030404D20FA05EB2");
    const QByteArray fromTwo = QByteArray::fromHex("020302000FBC40");
    QTest::newRow("status reply") << receptionBuffer(status) << 7 << TestRead::Status << true;
    QTest::newRow("values reply") << receptionBuffer(values) << 9 << TestRead::Values << true;
    // Unlike AcceptReply, a reply from address 2 is expected to pass here.
    QTest::newRow("address 2 accepted")
        << receptionBuffer(fromTwo) << 7 << TestRead::Status << true;
    QTest::newRow("write echo, CRC wrong")
        << receptionBuffer(QByteArray::fromHex("0106000140000000")) << 8 << TestRead::Values
        << true;
    QTest::newRow("exception reply")
        << receptionBuffer(QByteArray::fromHex("018302C0F1")) << 5 << TestRead::Status << false;
    QTest::newRow("status CRC wrong")
        << receptionBuffer(QByteArray::fromHex("010302000FF841")) << 7 << TestRead::Status << false;
    // A Values reply carries byte count 4 and is nine bytes, so a seven-byte status reply is
    // rejected.
    QTest::newRow("status reply judged as values")
        << receptionBuffer(status) << 7 << TestRead::Values << false;
    // Ten bytes are received, yet the row passes because the CRC is read where a status reply
    // ends, after byte seven, not at the end of the reception.
    QTest::newRow("longer reception, CRC at the expected place")
        << receptionBuffer(status + "xyz") << 10 << TestRead::Status << true;
    // Short receptions: the bytes looked at must be this reception's.
    QTest::newRow("empty delivery after a write echo")
        << receptionBuffer(QByteArray::fromHex("0106000140000000")) << 0 << TestRead::Status
        << false;
    QTest::newRow("one byte") << receptionBuffer(QByteArray::fromHex("0106")) << 1
                              << TestRead::Status << false;
    // A count of 5 over a complete stale Values reply is rejected.
    QTest::newRow("values cut short over a stale reply")
        << receptionBuffer(values) << 5 << TestRead::Values << false;
}

void tst_ModbusFrame::acceptTestReply()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, dimensione);
    QFETCH(TestRead, lastRead);
    QFETCH(bool, accepted);
    QCOMPARE(ModbusFrame::AcceptTestReply(buffer, dimensione, lastRead), accepted);
}

// CompleteReply gets only the bytes received so far, with no padding, and the length the request
// expects. It is expected to report complete for exactly that many bytes with a good CRC, or for a
// five-byte exception frame with a good CRC at any expected length.
void tst_ModbusFrame::completeReply_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("complete");

    const QByteArray read1 = QByteArray::fromHex("010302000FF840");
    QTest::newRow("read of 1 register") << read1 << 7 << true;
    QTest::newRow("read of 2 registers") << QByteArray::fromHex("010304000100022A32") << 9 << true;
    QTest::newRow("write echo") << QByteArray::fromHex("01060001000119CA") << 8 << true;
    // An exception reply ends a reception early: five bytes against an expected seven.
    QTest::newRow("exception to a read") << QByteArray::fromHex("018302C0F1") << 7 << true;
    QTest::newRow("exception to a write") << QByteArray::fromHex("018602C3A1") << 8 << true;
    // Address and function are the reply checks' business.
    QTest::newRow("other address") << QByteArray::fromHex("020302000FBC40") << 7 << true;
    QTest::newRow("one byte short") << read1.left(6) << 7 << false;
    // One byte more than expected is not complete, so the length must match exactly.
    QTest::newRow("one byte more") << read1 + '\x00' << 7 << false;
    QTest::newRow("right length, bad CRC") << QByteArray::fromHex("010302000FF841") << 7 << false;
    // Five bytes end a reception early only when the function has the exception bit.
    QTest::newRow("5 bytes without the exception bit")
        << QByteArray::fromHex("010302A131") << 7 << false;
    QTest::newRow("exception with a bad CRC") << QByteArray::fromHex("018302C0F0") << 7 << false;
    // An empty reception is never complete.
    QTest::newRow("nothing") << QByteArray() << 7 << false;
}

void tst_ModbusFrame::completeReply()
{
    QFETCH(QByteArray, received);
    QFETCH(int, length);
    QFETCH(bool, complete);
    QCOMPARE(ModbusFrame::CompleteReply(received, length), complete);
}

void tst_ModbusFrame::masterLogsAndSends()
{
    // FakeCommControl records each frame written to it, and port.sent() lists them in order.
    FakeCommControl port;
    ComByte comm;
    comm.Init(&port, QStringLiteral("9600,N,8,1"), 1, 5000);
    QStringList log;
    // Every log line ModbusMaster produces lands in log.
    ModbusMaster master([&log](const QString& line) { log << line; });

    // With the last argument false, the write is still sent (see port.sent() below), but no line
    // is logged and no reception starts.
    master.WriteRegister(&comm, 1, 1, QByteArray::fromHex("4000"), false);
    // The master still expects a write reply after this write.
    QVERIFY(master.ExpectWriteReply());
    QVERIFY(log.isEmpty());
    QVERIFY(!comm.Ricezione());

    // A read is logged, starts a reception and switches the expectation back to a read reply.
    master.ReadRegisters(&comm, 1, 0, 1);
    QVERIFY(!master.ExpectWriteReply());
    QCOMPARE(log, QStringList{"=> 1-3-0-0-0-1-84-A"});
    QVERIFY(comm.Ricezione());
    QCOMPARE(port.sent(), (QList<QByteArray>{QByteArray::fromHex("010600014000E9CA"),
                                             QByteArray::fromHex("010300000001840A")}));

    // Without a channel, or on a closed one, the frame is logged and dropped.
    comm.PortOpen(false);
    master.WriteRegister(&comm, 1, 1, QByteArray::fromHex("0001"), true);
    master.ReadRegisters(nullptr, 1, 13, 1);
    // log.mid(1) skips the earlier read's line. Register 13 is sent as 00 0D.
    QCOMPARE(log.mid(1), (QStringList{"=> 1-6-0-1-0-1-19-CA", "=> 1-3-0-D-0-1-15-C9"}));
    // Neither of the last two frames reached the port.
    QCOMPARE(port.sent().size(), 2);
}

void tst_ModbusFrame::masterTellsTheChannelTheReplyLength()
{
    // In fast mode the reply a request expects ends the reception at once; an
    // answer of another length waits for the pause.
    FakeCommControl port;
    ComByte comm;
    comm.setFastReplies(true);
    comm.Init(&port, QStringLiteral("9600,N,8,1"), 1, 5000);
    // qOverload picks the Ricezione signal that carries the buffer and count, not the Ricezione
    // getter used above.
    QSignalSpy answers(&comm, qOverload<const QByteArray&, int16_t>(&ComByte::Ricezione));
    ModbusMaster master([](const QString&) {});
    // The single-shot timer is a stopwatch set just under EndOfAnswerPause. If the answer arrives
    // while it is still active, the reception ended without waiting for the pause.
    const auto endsAtOnce = [&](const QByteArray& reply) {
        QTimer pause;
        pause.setSingleShot(true);
        pause.start(ComByte::EndOfAnswerPause - 10);
        port.deliver(reply);
        return answers.wait(2000) && pause.isActive();
    };

    // Two registers expect a nine-byte reply, and the delivered reply is exactly nine bytes.
    master.ReadRegisters(&comm, 1, 26, 2);
    QVERIFY(endsAtOnce(QByteArray::fromHex("010304000100022A32")));
    // One register expects seven bytes, so the same nine-byte reply has to wait for the pause.
    master.ReadRegisters(&comm, 1, 0, 1);
    QVERIFY(!endsAtOnce(QByteArray::fromHex("010304000100022A32")));
    // A write expects its eight-byte echo.
    master.WriteRegister(&comm, 1, 1, QByteArray::fromHex("0001"), true);
    QVERIFY(endsAtOnce(QByteArray::fromHex("01060001000119CA")));
}

QTEST_MAIN(tst_ModbusFrame)
#include "tst_modbusframe.moc"
