#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The profile-string rules of a Windows-style INI file, applied to the file's bytes
// (CRLF or LF line ends). A file is read as UTF-8 when it starts with the UTF-8
// byte-order mark, or when its bytes are valid UTF-8 and hold a character beyond
// ASCII; otherwise as Windows-1252. A line whose first non-blank character
// is "[" and that holds a "]" is a section header; a line holding "=" that does not
// start with ";" is a key; every other line is kept as it stands. Section and key
// names match without regard to case; the first section of a name is the one used.
namespace IniProfile {

// Longest text a read returns.
constexpr int MaxReadLength = 254;

// The key's value in the section, blanks around it dropped, one pair of enclosing
// single or double quotes removed and cut to MaxReadLength characters; nothing when
// the section or the key is missing or the key is blank.
std::optional<QString> readValue(const QByteArray& content, const QString& section,
                                 const QString& key);

// Whether the three can be stored so that they read back as written: no line
// breaks anywhere, and a key that is not blank, holds no "=" and starts with
// neither "[" nor ";".
bool canWrite(const QString& section, const QString& key, const QString& value);

// The content with the key set to the value: an existing key is replaced where it
// stands, a new key goes after the last non-blank line of its section, a new section
// at the end of the file. Every other byte is kept; the lines written end in CRLF.
// A file stays in Windows-1252 while it can hold the text and reads back as
// Windows-1252; otherwise it becomes a UTF-8 file as a whole, byte-order mark
// first, so that nothing is lost or read back as other text. A UTF-8 file is
// written with the mark.
QByteArray writeValue(const QByteArray& content, const QString& section, const QString& key,
                      const QString& value);

} // namespace IniProfile
