#pragma once

#include "exchange/LinkFaultText.h"
#include "link/PortTable.h"

// tarnix2-cli ports: the serial ports of this machine and the ports the settings
// map, one a line, tab-separated: the port number (COMn, "-" for none), the name to
// give --port (the stable /dev/serial/by-id name where there is one), the device,
// and what the adapter says of itself. With --probe a fifth column says whether a
// module answered at address 1 ("module, firmware N.00", "no answer", "bad reply",
// "not opened: " and why, in the user's language). With --json each port is a JSON
// object instead.
namespace PortList {

// Exit status: 0; with probe, 3 when no module answered on any port. `text` is the
// string table in the language chosen.
int Run(const PortTable::PortMap& ports, bool probe, bool json, const LinkFaultText::Lookup& text);

} // namespace PortList
