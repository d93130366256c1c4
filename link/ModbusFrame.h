#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// Modbus RTU frames of the two functions the program uses (3 read holding
// registers, 6 write single register), their CRC, the reply checks and the log
// lines. Register numbers are protocol addresses counted from 0; addresses, counts
// and values travel high byte first, the CRC low byte first.
namespace ModbusFrame {

constexpr uint8_t SlaveAddress = 1;
constexpr uint8_t ReadHoldingRegisters = 3;
constexpr uint8_t WriteSingleRegister = 6;

// The 8-byte read request.
QByteArray ReadRequest(uint8_t address, int16_t firstRegister, int16_t count);
// The write request: address, 6, register, the data bytes as given, CRC.
QByteArray WriteRequest(uint8_t address, int16_t reg, const QByteArray& data);

// Log lines: "=> " and the whole frame; "<= " and the first dimensione bytes of the
// reception buffer. Bytes in upper-case hexadecimal without leading zeros,
// separated by "-" (01 03 00 0A -> 1-3-0-A).
QString SentLogLine(const QByteArray& frame);
QString ReceivedLogLine(const QByteArray& bbyte, int dimensione);

// Reply check of a download or upload: address 1, function 6 after a write or 3
// after a read, CRC over the first dimensione - 2 bytes equal to the last two.
// A reception of fewer than two bytes is rejected.
bool AcceptReply(const QByteArray& bbyte, int dimensione, bool expectWriteReply);

// What a request of the program's asks back: the registers of a read, or the
// echo of a write. An upload takes an echo cut short, its CRC right, as the
// module's answer (anyEcho); it then carries no value.
struct Expected {
    bool write = false;
    int count = 1; // registers read
    bool anyEcho = false;
};
// A reply checked once against its request: AcceptReply's address, function and
// CRC, and at least the length of the request's reply (5 + 2·count bytes for a
// read, 8 for a write's echo unless anyEcho), so that no value is taken from
// bytes of an earlier answer; an exception reply is refused. Its register
// values: those read, or the value a write's whole echo holds; none when refused.
std::optional<QList<uint16_t>> CheckReply(const QByteArray& bbyte, int dimensione,
                                          Expected expected);

// Whether the bytes received so far are a whole reply to a request whose normal
// reply has `length` bytes (5 + 2n for a read of n registers, 8 for the echo of a
// write): exactly that many bytes, or an exception reply (5 bytes, function with
// bit 7 set), with a CRC that checks. Address and function are left to the reply
// checks, which judge the reply as usual.
bool CompleteReply(const QByteArray& received, int length);
// The complete-reply check of a request, for ComByte::Invia in fast reply mode.
std::function<bool(const QByteArray&)> ReplyCheck(int length);

// The exception code of an exception reply (function with bit 7 set, 5 bytes, a CRC
// that checks), else 0.
int ExceptionCode(const QByteArray& bbyte, int dimensione);

// Reply check of test mode, which does not look at the address: function 6 is
// accepted without a CRC check; function 3 is checked over the length of the read
// just sent (a status read of 1 register or a values read of 2), whatever
// dimensione says. Bytes the check looks at must belong to this reception: a
// shorter reception is rejected, never judged on bytes left from an earlier answer.
enum class TestRead { Status, Values };
bool AcceptTestReply(const QByteArray& bbyte, int dimensione, TestRead lastRead);

} // namespace ModbusFrame
