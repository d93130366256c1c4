#pragma once

#include "exchange/ExchangeOutcome.h"

#include <QList>

#include <cstdint>

// A request a job asks the line to make next: a read of holding registers, a
// write of one register, or the end of the job.
struct LineRequest {
    enum class Kind { Read, Write, End };
    Kind kind = Kind::End;
    int16_t reg = 0;
    int16_t count = 0;  // Read
    uint16_t value = 0; // Write

    static LineRequest Read(int16_t first, int16_t count) { return {Kind::Read, first, count, 0}; }
    static LineRequest Write(int16_t reg, uint16_t value) { return {Kind::Write, reg, 0, value}; }
    static LineRequest End() { return {}; }
};

// A job the line runs step by step. It never sees the line: it is handed each
// reply, checked against its request, as register values, and answers with
// its next request; so it can be run with no port at all.
class LineJob {
public:
    virtual ~LineJob() = default;

    virtual ExchangeOutcome::Job Kind() const = 0;
    // The first request.
    virtual LineRequest Start() = 0;
    // The reply to the last request: the registers read, or for a write the
    // value the module answered with.
    virtual LineRequest Reply(const QList<uint16_t>& values) = 0;
    // The last request failed (no answer, a rejected reply, the line lost). The
    // job may still ask for something (whatever it must not leave undone);
    // once it asks for the end, Outcome() tells the first failure.
    virtual LineRequest Failed(const ExchangeOutcome& failure) = 0;
    // How the job ended, once it asked for the end.
    virtual ExchangeOutcome Outcome() const = 0;
};
