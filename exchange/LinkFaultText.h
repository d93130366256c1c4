#pragma once

#include "link/LinkFault.h"

#include <QString>
#include <QStringList>

#include <functional>

// A failed line in the user's words, from the string table's entries (found
// through `text`, an entry's number in the language in use).
namespace LinkFaultText {

using Lookup = std::function<QString(int id)>;

// What failed: the port's line first where the port failed or its device went away.
QStringList Lines(const LinkFault& fault, const Lookup& text);
// The message box's text: the lines, then what to check. A refused permission
// and a device that went away carry their own advice; the port, cable and
// module advice would send the technician the wrong way.
QString Message(const LinkFault& fault, const Lookup& text);
// The lines as one log entry.
QString LogLine(const LinkFault& fault, const Lookup& text);

} // namespace LinkFaultText
