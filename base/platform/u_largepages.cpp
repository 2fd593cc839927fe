#include "base/platform/u_largepages.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "base/platform/u_wholefile.h"

namespace {

constexpr const char* kVariable = "GLIBC_TUNABLES";
constexpr const char* kKernelSetting = "/sys/kernel/mm/transparent_hugepage/enabled";
constexpr const char* kDefragSetting = "/sys/kernel/mm/transparent_hugepage/defrag";
constexpr const char* kFreeBlocks = "/proc/buddyinfo";
constexpr std::uint64_t kLargePage = std::uint64_t{2} << 20;
// Free memory in blocks of a large page that makes large pages worth asking
// for where each fault would gather one otherwise. With next to none such
// (other programs had scattered the memory), scans ran no faster with
// large pages and held more: 26k names 0.207 s and 48 MB with them against
// 0.193 s and 34 MB without, 20k MP3s by tags 0.408 s and 70 MB against
// 0.378 s and 37 MB, 1M names 6.5 s against 4.2 s (medians of interleaved
// rounds); on a machine with free memory they halved the walk of 1M names.
constexpr std::uint64_t kFreeLargeBlocksWanted = std::uint64_t{256} << 20;
constexpr const char* kRunningProgram = "/proc/self/exe";

// Large pages, and a heap that grows by many of them at a time: the C
// library advises the kernel of large pages only for growth of at least
// one. A thread's own heap is advised as it starts, at this size, and
// grows unadvised up to 64 MB: started at 64 MB, the whole of it has
// large pages (at 32 MB, a scan of a million names took 125,000 faults
// instead of 69,000, and its walk 2.4 s instead of 1.8).
const std::string kLargePages = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";

// Tunables that say how the heap is to grow, which the user may have set.
bool SaysHowTheHeapGrows(const std::string& tunables)
{
    return tunables.find("glibc.malloc.hugetlb") != std::string::npos ||
           tunables.find("glibc.malloc.top_pad") != std::string::npos;
}

std::string Variable()
{
    const char* value = std::getenv(kVariable);
    return value ? value : "";
}

void SetVariable(const std::string& value)
{
    if (value.empty())
        ::unsetenv(kVariable);
    else
        ::setenv(kVariable, value.c_str(), 1);
}

}  // namespace

std::optional<std::string> TunablesWithLargePages(const std::string& current)
{
    if (SaysHowTheHeapGrows(current))
        return std::nullopt;
    return current.empty() ? kLargePages : current + ":" + kLargePages;
}

bool GivesLargePages(std::string_view kernelSetting)
{
    return kernelSetting.find("[always]") != std::string_view::npos ||
           kernelSetting.find("[madvise]") != std::string_view::npos;
}

bool CompactsAtFault(std::string_view defragSetting)
{
    return defragSetting.find("[always]") != std::string_view::npos ||
           defragSetting.find("[madvise]") != std::string_view::npos ||
           defragSetting.find("[defer+madvise]") != std::string_view::npos;
}

std::uint64_t FreeBytesInBlocks(std::string_view buddyInfo, std::uint64_t pageSize, std::uint64_t blockBytes)
{
    // "Node 0, zone   Normal  65900  31771 ...": the counts of free blocks
    // of order 0, 1, ... after the zone's name.
    std::uint64_t bytes = 0;
    std::istringstream lines{std::string(buddyInfo)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string node, number, zone, name;
        if (!(words >> node >> number >> zone >> name) || zone != "zone")
            continue;
        std::uint64_t blocks = 0;
        for (unsigned order = 0; order < 40 && words >> blocks; ++order)
            if ((pageSize << order) >= blockBytes)
                bytes += blocks * (pageSize << order);
    }
    return bytes;
}

std::string TunablesAsTheUserSetThem(const std::string& current)
{
    if (current == kLargePages)
        return {};
    const std::string added = ":" + kLargePages;
    if (current.ends_with(added))
        return current.substr(0, current.size() - added.size());
    return current;
}

std::string ProgramFile()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink(kRunningProgram, path, sizeof path);
    if (length <= 0 || static_cast<std::size_t>(length) == sizeof path)
        return {};
    return std::string(path, static_cast<std::size_t>(length));
}

void RestartWithLargePages(char** argv)
{
    const std::string current = Variable();
    const std::optional<std::string> restartWith = TunablesWithLargePages(current);
    if (!restartWith) {
        SetVariable(TunablesAsTheUserSetThem(current));
        return;
    }
    // A restart costs the loading of every library once more: not for
    // nothing.
    std::string kernelSetting;
    if (!ReadWholeFile(kKernelSetting, kernelSetting) || !GivesLargePages(kernelSetting))
        return;
    std::string defragSetting, freeBlocks;
    if (ReadWholeFile(kDefragSetting, defragSetting) && CompactsAtFault(defragSetting) &&
        (!ReadWholeFile(kFreeBlocks, freeBlocks) ||
         FreeBytesInBlocks(freeBlocks, static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE)), kLargePage) <
             kFreeLargeBlocksWanted))
        return;
    SetVariable(*restartWith);
    // Through its file, the process keeps its name; through /proc/self/exe
    // it also restarts when the file was replaced meanwhile.
    if (const std::string file = ProgramFile(); !file.empty())
        ::execv(file.c_str(), argv);
    ::execv(kRunningProgram, argv);
    // Not restarted (no /proc, say): the program goes on as it is.
    SetVariable(current);
}
