#pragma once

#include <QString>
#include <QStringList>

// The program's log as the tests read it back: Tarnix2.log is UTF-8 with CRLF
// line ends, one entry a line, its text from column 22.
namespace ProgramLog {

// The texts of the entries of the log in folder, in order; none without a log.
QStringList Entries(const QString& folder);

} // namespace ProgramLog
