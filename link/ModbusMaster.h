#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class ComByte;

// Sends the program's Modbus requests over a serial channel and remembers which
// kind of reply the last one expects (ExpectWriteReply), for the reply check.
// Each request is written to the log before it is sent, as the line carries it
// (a Modbus TCP line its own frames); a missing or closed
// channel drops the frame after the log line. Each request also tells the channel
// how its reply is known to be complete, for the channel's fast reply mode.
class ModbusMaster {
public:
    using LogSink = std::function<void(const QString&)>;

    explicit ModbusMaster(LogSink log);

    bool ExpectWriteReply() const { return m_expectWriteReply; }

    // Read request; always logged and always expecting an answer.
    void ReadRegisters(ComByte* comm, uint8_t address, int16_t firstRegister, int16_t count);
    // Write request with the data bytes as given; logged only when Risposta is true.
    void WriteRegister(ComByte* comm, uint8_t address, int16_t reg, const QByteArray& data,
                       bool Risposta);
    // The log line of a reply received: the first dimensione bytes of bbyte.
    void LogReply(const ComByte* comm, const QByteArray& bbyte, int dimensione);

private:
    LogSink m_log;
    bool m_expectWriteReply = false;
};
