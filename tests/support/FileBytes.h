#pragma once

#include <QByteArray>
#include <QString>

// A file's bytes read or written whole, for fixtures and for what a test
// checks byte for byte.
namespace FileBytes {
// Empty when the file cannot be read.
QByteArray Read(const QString& path);
// Replaces the file's content; false when it cannot be written whole.
bool Write(const QString& path, const QByteArray& bytes);
} // namespace FileBytes
