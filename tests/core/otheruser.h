// Running a piece of a test as an ordinary user: as root every file is writable, so tests of
// file modes run their work in a child process that has given up root.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace kaldex::testing {

/// The user the work runs as when the tests run as root.
inline constexpr uid_t kOtherUser = 65534;

/// Runs work in a child process, as kOtherUser when this process is root, and gives its
/// result (0 to 125), or -1 when the child could not run it.
inline int AsOrdinaryUser(const std::function<int()>& work) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 ||
                                 ::setuid(kOtherUser) != 0))
            ::_exit(126);
        ::_exit(work());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 125)
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace kaldex::testing
