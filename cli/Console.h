#pragma once

#include <QString>

// Standard output and standard error of the command-line program, in UTF-8.
namespace Console {

// One line on standard output.
void Out(const QString& line);
// One line on standard error.
void Err(const QString& line);
// Overwrites the current line of standard error (a progress indication).
void ErrOverwrite(const QString& text);
bool ErrIsTerminal();

} // namespace Console
