/*
 * Replaces fsync for the linked test program. Each call may kill the process on a regular file
 * when KillAtNextFileSync has been called, then reports the descriptor's path to the spy, then
 * performs the real sync through the raw system call.
 */
#include "tests/support/sync_spy.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <climits>
#include <utility>

namespace {

// Function-local statics are created on first use, so they exist even when fsync runs before other
// static setup.
std::function<void(const std::string& path)>& Spy()
{
    static std::function<void(const std::string& path)> spy;
    return spy;
}

bool& KillAtFileSync()
{
    static bool kill = false;
    return kill;
}

std::string PathOf(int descriptor)
{
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    // readlink writes no terminating zero, so the returned length bounds the string; a failure
    // gives an empty path.
    const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

}  // namespace

void SetSyncSpy(std::function<void(const std::string& path)> spy)
{
    Spy() = std::move(spy);
}

void KillAtNextFileSync()
{
    KillAtFileSync() = true;
}

// Takes the place of the C library's fsync for the code linked into the
// test program.
extern "C" int fsync(int descriptor)
{
    struct stat status {};
    // Only regular files trigger the kill; syncing a directory passes through.
    if (KillAtFileSync() && ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
        ::raise(SIGKILL);
    if (Spy())
        Spy()(PathOf(descriptor));
    // The fsync name now refers to this function, so the kernel call is made directly.
    return static_cast<int>(::syscall(SYS_fsync, descriptor));
}
