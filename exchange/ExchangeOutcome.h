#pragma once

#include "link/LinkFault.h"

#include <QMetaType>
#include <QString>

#include <cstdint>

// How a download, an upload or a test-mode run ended. Texts that the program
// shows for an outcome are the caller's: the outcome carries only what happened.
struct ExchangeOutcome {
    enum class Job { None, Download, Upload, Test, Probe, LoopCheck };
    enum class Kind {
        Success,       // the whole job was done (download, upload)
        Stopped,       // test mode ended by its stop sequence
        NoAnswer,      // the module did not answer in time
        LineError,     // the line or the port failed (number and text of the channel)
        PortFailed,    // the port could not be set up (number and text of the control)
        RejectedReply, // a reply failed its check
        Declined,      // the DIP switch question was answered No
        FieldNotCoded, // a value could not be coded into its register
        // A download read an input type this program does not know (number: the
        // module's code, the low byte of register 21); the configuration block
        // was reported read before the job ended.
        UnknownInputType,
        // Another job held the line when this one was asked for: nothing was sent.
        Busy,
    };

    ExchangeOutcome(Job job = Job::None, Kind kind = Kind::Success, int32_t number = 0,
                    QString text = {})
        : job(job), kind(kind), number(number), text(std::move(text))
    {
    }

    Job job = Job::None;
    Kind kind = Kind::Success;
    // LineError/NoAnswer: the channel's error type; PortFailed: the control's;
    // RejectedReply: the Modbus exception code of an exception reply, else 0.
    int32_t number = 0;
    QString text; // the channel's or the control's description
    // FieldNotCoded: the upload step (0 = register 14 ... 13 = register 27), or -1
    // for test mode's manual output value.
    int field = -1;
    // PortFailed: the job had begun sending (test mode's channel lost between polls).
    bool started = false;
    // Upload: a configuration register had been sent when the job failed, so the
    // module may hold part of the new configuration.
    bool partlyWritten = false;
    // Test mode, loop check: the module may still drive its output with the manual
    // value (manual control was written and its release was not answered).
    bool outputForced = false;
    // NoAnswer, LineError: why the channel failed, for the message (a network
    // port's failure among them).
    LinkFault fault;

    // Exception codes of a gateway that cannot reach the module behind it.
    static constexpr int32_t GatewayPathUnavailable = 0x0A;
    static constexpr int32_t GatewayNoResponse = 0x0B;

    bool succeeded() const { return kind == Kind::Success || kind == Kind::Stopped; }
    // The design's message text of the outcome, 0 where the channel's own text is shown.
    int TextNumber() const
    {
        switch (kind) {
        case Kind::RejectedReply:
        case Kind::FieldNotCoded: return 63;
        case Kind::UnknownInputType: return 4351;
        case Kind::PortFailed: return 56;
        default: return 0;
        }
    }
    // The string-table text that says plainly that a gateway cannot reach the module
    // behind it, with the exception code as %1; 0 for any other outcome.
    int GatewayTextNumber() const
    {
        return kind == Kind::RejectedReply &&
                       (number == GatewayPathUnavailable || number == GatewayNoResponse)
                   ? 4106
                   : 0;
    }
};

Q_DECLARE_METATYPE(ExchangeOutcome)
