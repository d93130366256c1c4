#pragma once

#include <functional>

#include <sys/types.h>

// Runs a step as an ordinary user, so that the system's permission checks apply
// to it: when the tests run as root, in a child process switched to "nobody";
// otherwise in this process. The step reports through its result (QTest macros
// cannot report from a child process); a step that needs files must find them
// where that user may reach them.
namespace OrdinaryUser {

bool Run(const std::function<bool()>& step);
// Whom the step runs as.
uid_t Uid();
gid_t Gid();

} // namespace OrdinaryUser
