/*
 * Gives a test a real labelled ext4 volume. The constructor runs truncate, mkfs.ext4 and a loop
 * mount through RunQuietly, and stops at the first step that fails, recording the reason in why_.
 * The destructor unmounts only what was mounted and removes only what the constructor made.
 */
#include "tests/support/mounted_volume.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

// posix_spawnp needs the current environment passed in explicitly.
extern char** environ;

namespace {

// Runs the command, its output to /dev/null; true when it ended with 0.
bool RunQuietly(std::vector<std::string> arguments)
{
    // argv points into the strings' own buffers, which is why the vector is taken by value and
    // kept alive until the spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // posix_spawnp searches PATH for argv[0].
    const int started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // waitpid runs only when the spawn started. Success means the child exited normally with
    // status 0.
    return started == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TMountedVolume::TMountedVolume(const std::string& label)
{
    // When not root nothing is created, and folder_ stays empty so the destructor removes nothing.
    if (::geteuid() != 0) {
        why_ = "only root may mount a file system";
        return;
    }
    char folder[] = "/tmp/corvella-volume-XXXXXX";
    if (!::mkdtemp(folder)) {
        why_ = "no temporary folder";
        return;
    }
    folder_ = folder;
    image_ = folder_ + "/volume.img";
    mountPoint_ = folder_ + "/mounted";
    ::mkdir(mountPoint_.c_str(), 0755);
    // The image is an 8 MB file. -F makes mkfs.ext4 accept a regular file instead of a block
    // device.
    if (!RunQuietly({"truncate", "-s", "8M", image_}) || !RunQuietly({"mkfs.ext4", "-q", "-F", "-L", label, image_})) {
        why_ = "mkfs.ext4 could not make the file system";
        return;
    }
    mounted_ = RunQuietly({"mount", "-o", "loop", image_, mountPoint_});
    if (!mounted_)
        why_ = "the image could not be mounted here";
}

TMountedVolume::~TMountedVolume()
{
    // If a plain unmount fails, a lazy unmount detaches the mount so the folders can still be
    // removed.
    if (mounted_ && !RunQuietly({"umount", mountPoint_}))
        RunQuietly({"umount", "-l", mountPoint_});
    if (folder_.empty())
        return;
    ::unlink(image_.c_str());
    ::rmdir(mountPoint_.c_str());
    ::rmdir(folder_.c_str());
}
