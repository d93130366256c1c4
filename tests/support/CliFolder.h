#pragma once

#include <QString>

// tarnix2-cli as installed in a folder of a test's own: the program, its library,
// the libraries loaded on demand beside it and the report's pictures, so that its
// settings and log there are the test's.
namespace CliFolder {

// Copies them into folder; what went wrong, empty when all is there.
QString Install(const QString& folder);

} // namespace CliFolder
