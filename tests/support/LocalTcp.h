#pragma once

#include <cstdint>

// Ports on 127.0.0.1 for the servers a test starts.
namespace LocalTcp {

// A port nothing listens on now (the system's choice for a socket bound to port 0).
uint16_t FreePort();
// Waits up to `milliseconds` until something listens on the port, without
// connecting to it (a connection would open a device server's serial line).
bool WaitForListener(uint16_t port, int milliseconds);

} // namespace LocalTcp
