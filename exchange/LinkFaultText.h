#pragma once

#include "link/LinkFault.h"

#include <QString>
#include <QStringList>

#include <functional>

// A failed line in the user's words, from the string table's entries (found
// through `text`, an entry's number in the language in use).
namespace LinkFaultText {

using Lookup = std::function<QString(int id)>;

// What failed: the port's line first where the port failed or its device went away,
// and always for a network port, named by its address.
QStringList Lines(const LinkFault& fault, const Lookup& text);
// The message box's text: the lines, then what to check: the serial line's
// advice, or the device server's and gateway's on a network port. A refused
// permission, a device that went away and a network port that does not open or
// is closed carry their own advice; the general one would send the technician the
// wrong way.
QString Message(const LinkFault& fault, const Lookup& text);
// The lines as one log entry.
QString LogLine(const LinkFault& fault, const Lookup& text);

} // namespace LinkFaultText
