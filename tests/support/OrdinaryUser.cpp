/*
 * Runs a callback under ordinary-user permissions. An unprivileged process calls it directly.
 * Under root, a forked child drops to "nobody" and hands back the callback's result as its exit
 * status.
 */
#include "support/OrdinaryUser.h"

#include <cerrno>

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool isRoot()
{
    return ::geteuid() == 0;
}

const passwd* nobody()
{
    static const passwd* entry = ::getpwnam("nobody");
    return entry;
}

} // namespace

namespace OrdinaryUser {

uid_t Uid()
{
    return isRoot() && nobody() ? nobody()->pw_uid : ::geteuid();
}

gid_t Gid()
{
    return isRoot() && nobody() ? nobody()->pw_gid : ::getegid();
}

bool Run(const std::function<bool()>& step)
{
    if (!isRoot())
        return step();
    if (!nobody())
        return false;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // Supplementary groups and the group must change before the user, because after setuid the
        // child can no longer change them; any failure exits with 2.
        if (::setgroups(0, nullptr) != 0 || ::setgid(Gid()) != 0 || ::setuid(Uid()) != 0)
            ::_exit(2);
        ::_exit(step() ? 0 : 1);
    }
    int status = 0;
    pid_t waited = -1;
    do
        waited = ::waitpid(child, &status, 0);
    while (waited < 0 && errno == EINTR);
    // Only a normal exit with status 0 counts as success.
    return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace OrdinaryUser
