#pragma once

#include "exchange/ModuleExchange.h"

#include <cstdint>

class CommControl;

// The line to one module's port, and the only thing that drives it: its exchange
// (with the channel it keeps) runs one job at a time for every client of the
// port, the editor, a comparison, a probe or a batch's detection alike. A job
// asked for while another runs ends at once as Busy, with nothing sent, and the
// running job goes on. Whoever owns a port owns its one line and hands it on.
class ModuleLine {
public:
    ModuleLine(CommControl* control, int16_t port);
    ModuleLine(const ModuleLine&) = delete;
    ModuleLine& operator=(const ModuleLine&) = delete;

    ModuleExchange& Exchange() { return m_exchange; }
    const ModuleExchange& Exchange() const { return m_exchange; }
    // A job holds the line.
    bool Busy() const { return m_exchange.Running() != ExchangeOutcome::Job::None; }

private:
    ModuleExchange m_exchange;
};
