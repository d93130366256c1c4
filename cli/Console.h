#pragma once

#include <QString>

// Standard output and standard error of the command-line program, in UTF-8.
namespace Console {

// One line on standard output.
void Out(const QString& line);
// One line on standard error, below a progress line left open.
void Err(const QString& line);
// A message about a file on standard error, the file first as tools name it:
// "/path/a.tnx: An error has occurred while opening the file!".
void ErrFile(const QString& path, const QString& text);
// Overwrites the current line of standard error (a progress indication).
void ErrOverwrite(const QString& text);
// Ends the line ErrOverwrite left open, if any.
void ErrEndLine();
bool ErrIsTerminal();

} // namespace Console
