/*
 * Carries out the results window's file operations with POSIX calls and the platform helpers, and
 * turns errno values into reasons a user can act on. The removal test reads permission bits from
 * stat rather than asking access(), so the superuser is held to the same folder bits as anyone
 * else. Rename runs that test before renaming. Move and Copy report a taken name as NameTaken and
 * pass other failures through InUserWords.
 */
#include "ui/results/u_fileoperations.h"

#include "base/platform/u_filemove.h"
#include "base/platform/u_trash.h"
#include "base/platform/u_wholefile.h"
#include "base/u_bwfunc.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

std::string ErrorText()
{
    return FailureReason(errno);
}

// The folder part of path: "/a/b" gives "/a", "/a" gives "/", and a bare name gives ".".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The effective group is checked first, then the supplementary groups. getgroups with size 0
// returns their count, a failure (-1) is taken as none, and a failed second call leaves the loop
// empty.
bool InGroup(gid_t group)
{
    if (group == getegid())
        return true;
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(getgroups(0, nullptr), 0)));
    const int count = getgroups(static_cast<int>(groups.size()), groups.data());
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<std::size_t>(i)] == group)
            return true;
    return false;
}

// The write bit that applies to us, read from the mode alone: root passes
// every access() test, and would otherwise take files out of folders the
// user has closed.
bool WriteBitFor(const struct stat& info)
{
    // As in the kernel's permission classes, the owner class is chosen first and its bit alone
    // decides, even where the group or other bits would allow writing; likewise group comes before
    // other.
    if (info.st_uid == geteuid())
        return info.st_mode & S_IWUSR;
    if (InGroup(info.st_gid))
        return info.st_mode & S_IWGRP;
    return info.st_mode & S_IWOTH;
}

} // namespace

bool TDiskFileOperations::CanRead(const std::string& path, std::string& reason)
{
    // Only opens and closes the file. O_NONBLOCK keeps a FIFO or device from blocking the open,
    // and O_CLOEXEC keeps the descriptor out of any child process.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = ErrorText();
        return false;
    }
    close(fd);
    return true;
}

bool TDiskFileOperations::CanRemove(const std::string& path, std::string& reason)
{
    struct stat folder {}, file {};
    // stat follows links to the folder, while lstat judges a link itself rather than its target,
    // since unlinking removes the link.
    if (stat(FolderOf(path).c_str(), &folder) != 0 || lstat(path.c_str(), &file) != 0) {
        reason = ErrorText();
        return false;
    }
    if (!WriteBitFor(folder)) {
        reason = "its folder is read-only";
        return false;
    }
    const uid_t self = geteuid();
    // In a sticky folder only the folder's owner or the file's owner may remove an entry; here the
    // superuser gets no exception from this rule.
    if ((folder.st_mode & S_ISVTX) && folder.st_uid != self && file.st_uid != self) {
        reason = "its folder lets only the file's owner remove it";
        return false;
    }
    return true;
}

bool TDiskFileOperations::Trash(const std::string& path, std::string& reason)
{
    return MoveToTrash(path, PlatformSources(), reason);
}

TRenameOutcome TDiskFileOperations::Move(const std::string& from, const std::string& to, std::string& reason)
{
    if (MoveNoReplace(from, to, reason))
        return TRenameOutcome::Renamed;
    // The marker text of a taken name is kept as is for the caller; any other reason is put in the
    // user's words.
    if (reason == kNameTakenReason)
        return TRenameOutcome::NameTaken;
    reason = InUserWords(reason);
    return TRenameOutcome::Failed;
}

TRenameOutcome TDiskFileOperations::Copy(const std::string& from, const std::string& to, std::string& reason)
{
    const TRenameOutcome outcome = CopyWholeFileAsNew(from, to, reason);
    // Only a completed copy gets the owner's write bit; a taken name keeps its marker reason
    // untranslated.
    if (outcome == TRenameOutcome::Renamed)
        LetOwnerWrite(to);
    else if (outcome != TRenameOutcome::NameTaken)
        reason = InUserWords(reason);
    return outcome;
}

bool TDiskFileOperations::Rename(const std::string& from, const std::string& to, std::string& reason)
{
    // A folder the user closed keeps its names as it keeps its files, also for root.
    if (!CanRemove(from, reason))
        return false;
    switch (RenameNoReplace(from, to)) {
    case TRenameOutcome::Renamed: return true;
    case TRenameOutcome::NameTaken: reason = kNameTakenReason; return false;
    // The reason is read from errno as RenameNoReplace left it.
    default: reason = ErrorText(); return false;
    }
}

bool TDiskFileOperations::Remove(const std::string& path)
{
    return unlink(path.c_str()) == 0;
}

bool TDiskFileOperations::IsReadOnly(const std::string& path)
{
    struct stat info {};
    // Only the owner's write bit counts; a file that cannot be stat'ed is not reported read-only.
    return stat(path.c_str(), &info) == 0 && !(info.st_mode & S_IWUSR);
}

bool TDiskFileOperations::IsWritableFolder(const std::string& path)
{
    // The owner's write bit says nothing about a folder of someone else, of
    // a group or on a read-only mount: the kernel answers for this user.
    struct stat info {};
    // Both write and search permission are needed to create entries in a folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && access(path.c_str(), W_OK | X_OK) == 0;
}

void TDiskFileOperations::CreateFolderPath(const std::string& path)
{
    CreateDirectoryPath(path);
}

namespace {

// The causes a user can act on, each with the system's errno.
constexpr int kCommonErrors[] = {EACCES, EPERM, EROFS, ENOENT, ENOSPC, EDQUOT};

} // namespace

// Compares the text with the strerror text of each listed errno, so only a reason that is exactly
// such a text is replaced. The text strerror gives for ENOSPC becomes the no-space sentence, and
// any other text is returned unchanged.
std::string InUserWords(const std::string& systemText)
{
    for (const int error : kCommonErrors)
        if (systemText == std::strerror(error))
            return FailureReason(error);
    return systemText;
}

std::string FailureReason(int error)
{
    // EACCES and EPERM share one sentence, as do ENOSPC and EDQUOT; any other errno falls back to
    // strerror.
    switch (error) {
    case EACCES:
    case EPERM: return "you have no permission for it";
    case EROFS: return "it lies on a read-only file system";
    case ENOENT: return "it is no longer there";
    case ENOSPC:
    case EDQUOT: return "there is no space left on the disk";
    default: return std::strerror(error);
    }
}
