/*
 * Builds Modbus RTU request frames and judges the replies that come back. Each request starts from
 * a four-byte header (address, function, register high then low), gets its count or data bytes,
 * and withCrc appends the two ModbusCrc bytes. Every reply check rests on crcMatches, which
 * compares the CRC of the first covered bytes with the two bytes right after them. AcceptReply
 * adds address and function tests, CheckReply builds on it to take register values out, and
 * CompleteReply, wrapped by ReplyCheck, tells the channel when a reception is whole.
 */
#include "link/ModbusFrame.h"

#include "link/ModbusCrc.h"
#include "utility/KsByte.h"

#include <QStringList>

#include <algorithm>

namespace ModbusFrame {

namespace {

QByteArray withCrc(const QByteArray& frame)
{
    return frame + ModbusCrc(frame, frame.size());
}

// HiByte is appended before LoByte, so the register number travels high byte first.
QByteArray header(uint8_t address, uint8_t function, int16_t reg)
{
    const KsByte& bytes = KsByte::Default();
    QByteArray frame;
    frame.append(static_cast<char>(address));
    frame.append(static_cast<char>(function));
    frame.append(static_cast<char>(bytes.HiByte(reg)));
    frame.append(static_cast<char>(bytes.LoByte(reg)));
    return frame;
}

// The loop does no bounds check of its own: count must not exceed bytes.size(), which is why
// ReceivedLogLine clamps dimensione first.
QString logLine(const char* prefix, const QByteArray& bytes, int count)
{
    QStringList hex;
    for (int k = 0; k < count; ++k)
        hex << QString::number(static_cast<uint8_t>(bytes[k]), 16).toUpper();
    return QLatin1String(prefix) + hex.join(QLatin1Char('-'));
}

uint8_t byteAt(const QByteArray& bytes, int index)
{
    return static_cast<uint8_t>(bytes[index]);
}

// Reads bbyte[covered] and bbyte[covered + 1], so callers must make sure covered + 2 bytes exist;
// for a 7-byte read reply covered is 5 and the CRC sits at indexes 5 and 6.
bool crcMatches(const QByteArray& bbyte, int covered)
{
    const QByteArray crc = ModbusCrc(bbyte, covered);
    return crc[0] == bbyte[covered] && crc[1] == bbyte[covered + 1];
}

} // namespace

QByteArray ReadRequest(uint8_t address, int16_t firstRegister, int16_t count)
{
    const KsByte& bytes = KsByte::Default();
    QByteArray frame = header(address, ReadHoldingRegisters, firstRegister);
    frame.append(static_cast<char>(bytes.HiByte(count)));
    frame.append(static_cast<char>(bytes.LoByte(count)));
    return withCrc(frame);
}

QByteArray WriteRequest(uint8_t address, int16_t reg, const QByteArray& data)
{
    return withCrc(header(address, WriteSingleRegister, reg) + data);
}

QString SentLogLine(const QByteArray& frame)
{
    return logLine("=> ", frame, frame.size());
}

QString ReceivedLogLine(const QByteArray& bbyte, int dimensione)
{
    return logLine("<= ", bbyte, std::clamp<int>(dimensione, 0, bbyte.size()));
}

bool AcceptReply(const QByteArray& bbyte, int dimensione, bool expectWriteReply)
{
    // The length is checked before any byte is read, so a dimensione beyond the buffer never
    // reaches byteAt.
    if (dimensione < 2 || dimensione > bbyte.size())
        return false;
    if (byteAt(bbyte, 0) != SlaveAddress)
        return false;
    if (byteAt(bbyte, 1) != (expectWriteReply ? WriteSingleRegister : ReadHoldingRegisters))
        return false;
    return crcMatches(bbyte, dimensione - 2);
}

std::optional<QList<uint16_t>> CheckReply(const QByteArray& bbyte, int dimensione,
                                          Expected expected)
{
    constexpr int EchoLength = 8;
    if (!AcceptReply(bbyte, dimensione, expected.write))
        return std::nullopt;
    // A cut-short echo whose CRC checks is accepted with an empty list: a reply, but no value.
    if (expected.write && expected.anyEcho && dimensione < EchoLength)
        return QList<uint16_t>{};
    // For example, a read of 2 registers needs 5 + 4 = 9 bytes; fewer means the values would come
    // from bytes left by an earlier answer.
    if (dimensione < (expected.write ? EchoLength : 5 + 2 * expected.count))
        return std::nullopt;
    const auto word = [&](int high) {
        return uint16_t(byteAt(bbyte, high) << 8 | byteAt(bbyte, high + 1));
    };
    QList<uint16_t> values;
    if (expected.write)
        values << word(4);
    else
        for (int index = 0; index < expected.count; ++index)
            values << word(3 + 2 * index);
    return values;
}

namespace {
constexpr int ExceptionLength = 5;
constexpr uint8_t ExceptionBit = 0x80;
} // namespace

bool CompleteReply(const QByteArray& received, int length)
{
    // The exception test reads byte 1 only when there are exactly 5 bytes, thanks to the
    // short-circuit &&.
    const bool exception =
        received.size() == ExceptionLength && (byteAt(received, 1) & ExceptionBit) != 0;
    if (received.size() != length && !exception)
        return false;
    return crcMatches(received, int(received.size()) - 2);
}

int ExceptionCode(const QByteArray& bbyte, int dimensione)
{
    if (dimensione != ExceptionLength || dimensione > bbyte.size() ||
        (byteAt(bbyte, 1) & ExceptionBit) == 0 || !crcMatches(bbyte, dimensione - 2))
        return 0;
    // 0 means "not an exception reply"; otherwise the code is the byte after the function.
    return byteAt(bbyte, 2);
}

std::function<bool(const QByteArray&)> ReplyCheck(int length)
{
    return [length](const QByteArray& received) { return CompleteReply(received, length); };
}

bool AcceptTestReply(const QByteArray& bbyte, int dimensione, TestRead lastRead)
{
    // Clamping first keeps the later tests within the bytes actually held.
    dimensione = std::min<int>(dimensione, bbyte.size());
    if (dimensione < 2)
        return false;
    const uint8_t function = byteAt(bbyte, 1);
    if (function == WriteSingleRegister)
        return true;
    if (function != ReadHoldingRegisters)
        return false;
    // 1 register: CRC over bytes 0..4 in 5 and 6; 2 registers: over 0..6 in 7 and 8.
    const int covered = lastRead == TestRead::Status ? 5 : 7;
    // Requiring covered + 2 bytes keeps both CRC bytes inside this reception.
    return dimensione >= covered + 2 && crcMatches(bbyte, covered);
}

} // namespace ModbusFrame
