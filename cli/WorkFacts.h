#pragma once

#include <QString>

// What a record or a check says about who did the work and on which project.
namespace WorkFacts {

// Whom the system knows this process's user as (safe on any thread).
QString LoginName();
// The SHA-256 of the file's bytes as they are now, in hex; empty when it
// cannot be read.
QString Sha256Of(const QString& path);

} // namespace WorkFacts
