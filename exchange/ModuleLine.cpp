/*
 * Builds one port's line: an exchange on the given control, set to that port.
 */
#include "exchange/ModuleLine.h"

ModuleLine::ModuleLine(CommControl* control, int16_t port) : m_exchange(control)
{
    m_exchange.SetPort(port);
}
