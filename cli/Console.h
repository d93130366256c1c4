#pragma once

#include <QString>

// Standard output and standard error of the command-line program, in UTF-8.
namespace Console {

// One line on standard output.
void Out(const QString& line);
// One line on standard error, below a progress line left open.
void Err(const QString& line);
// Overwrites the current line of standard error (a progress indication).
void ErrOverwrite(const QString& text);
// Ends the line ErrOverwrite left open, if any.
void ErrEndLine();
bool ErrIsTerminal();

} // namespace Console
