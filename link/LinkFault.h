#pragma once

#include <QString>

// Why the line failed, as a value: the channel's event carries the design's
// fixed text, and whoever reports the failure words it in the user's language.
struct LinkFault {
    enum class Reason {
        None,
        Timeout, // no answer within the time-out
        Break,   // the line events of the serial-port control
        Framing,
        Overrun,
        ReceiveOverflow,
        Parity,
        TransmitFull,
        PortState,
        DeviceGone,       // the port's device went away (adapter pulled)
        ConnectionClosed, // the other side of a network port closed or reset the connection
        DeviceNotFound,   // the port's device does not exist
        AccessDenied,     // the user may not open the device
        PortInUse,        // another program holds the device
        NoDevice,         // the port number names no device
        SettingsRefused,  // the device refuses the line settings
        // A network port that does not open: its address is malformed, its host has
        // no address, refuses the connection, or does not answer.
        AddressInvalid,
        HostNotFound,
        ConnectionRefused,
        HostNotAnswering,
        PortError,       // any other failure of the port (the system's words in detail)
        SendRefused,     // a send while an answer is awaited
        UnexpectedBytes, // bytes while no answer is awaited
    };

    Reason reason = Reason::None;
    // The port as the user names it: its number, the device path given, or a
    // network port's address as given (tcp://..., modbus-tcp://...).
    QString port;
    // The port is a network address rather than a serial device.
    bool network = false;
    // A port failure: the port with its device ("COM9 (/dev/ttyUSB8)"), and the
    // system's own words where the reason alone does not say enough.
    QString device;
    QString detail;

    // A failure to open or set up the port, rather than one of the line.
    bool IsPortFailure() const
    {
        return reason >= Reason::DeviceNotFound && reason <= Reason::PortError;
    }
};
