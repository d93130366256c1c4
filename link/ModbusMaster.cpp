/*
 * Builds each request with ModbusFrame, logs it as the channel puts it on the line, records which
 * reply kind is expected, and hands the frame to ComByte::Invia together with the length at which
 * its reply is complete.
 */
#include "link/ModbusMaster.h"

#include "link/ComByte.h"
#include "link/ModbusFrame.h"

#include <algorithm>

ModbusMaster::ModbusMaster(LogSink log) : m_log(std::move(log)) {}

void ModbusMaster::ReadRegisters(ComByte* comm, uint8_t address, int16_t firstRegister,
                                 int16_t count)
{
    m_expectWriteReply = false;
    const QByteArray frame = ModbusFrame::ReadRequest(address, firstRegister, count);
    m_log(ModbusFrame::SentLogLine(comm ? comm->RequestOnLine(frame) : frame));
    if (comm)
        comm->Invia(frame, true, ModbusFrame::ReplyCheck(5 + 2 * count));
}

void ModbusMaster::WriteRegister(ComByte* comm, uint8_t address, int16_t reg,
                                 const QByteArray& data, bool Risposta)
{
    m_expectWriteReply = true;
    const QByteArray frame = ModbusFrame::WriteRequest(address, reg, data);
    if (Risposta)
        m_log(ModbusFrame::SentLogLine(comm ? comm->RequestOnLine(frame) : frame));
    // The reply echoes the request.
    if (comm)
        comm->Invia(frame, Risposta, ModbusFrame::ReplyCheck(int(frame.size())));
}

void ModbusMaster::LogReply(const ComByte* comm, const QByteArray& bbyte, int dimensione)
{
    const QByteArray reply = bbyte.left(std::clamp<int>(dimensione, 0, int(bbyte.size())));
    const QByteArray onLine = comm ? comm->ReplyOnLine(reply) : reply;
    m_log(ModbusFrame::ReceivedLogLine(onLine, int(onLine.size())));
}
