#include "base/platform/u_largepages.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <sys/stat.h>

#include <filesystem>

#include <optional>
#include <string>

namespace {

const std::string kOurs = "glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864";

struct TTunablesCase {
    const char* name;
    std::string userSet;
    std::optional<std::string> startedWith;  // none: not restarted
};

// The program restarts once with large pages, keeps what the user set
// beside them, and leaves the heap as the user asked where they asked;
// what it hands on to the programs it starts is what the user set.
TEST(LargePages, RestartsOnceKeepingTheUsersTunablesAndHandsThemOn)
{
    const TTunablesCase cases[] = {
        {"none set", "", kOurs},
        {"others set", "glibc.pthread.rseq=0", "glibc.pthread.rseq=0:" + kOurs},
        {"large pages refused", "glibc.malloc.hugetlb=0", std::nullopt},
        {"growth set", "glibc.malloc.top_pad=0", std::nullopt},
    };
    for (const TTunablesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> startedWith = TunablesWithLargePages(c.userSet);
        EXPECT_EQ(startedWith, c.startedWith);
        const std::string running = startedWith.value_or(c.userSet);
        EXPECT_EQ(TunablesWithLargePages(running), std::nullopt) << "restarted again";
        EXPECT_EQ(TunablesAsTheUserSetThem(running), c.userSet);
    }
}

// A restart costs the loading of every library once more: only where the
// kernel gives large pages when asked.
TEST(LargePages, AreAskedForOnlyWhereTheKernelGivesThem)
{
    EXPECT_TRUE(GivesLargePages("always [madvise] never\n"));
    EXPECT_TRUE(GivesLargePages("[always] madvise never\n"));
    EXPECT_FALSE(GivesLargePages("always madvise [never]\n"));
    EXPECT_FALSE(GivesLargePages(""));
}

// Where each fault would gather a large page, they are asked for only while
// the kernel has enough free memory in blocks of their size: the blocks of
// every zone and order from 2 MB up count, the smaller ones not.
TEST(LargePages, AreAskedForWhereTheKernelHasThemFree)
{
    EXPECT_TRUE(CompactsAtFault("always defer defer+madvise [madvise] never\n"));
    EXPECT_TRUE(CompactsAtFault("[always] defer defer+madvise madvise never\n"));
    EXPECT_TRUE(CompactsAtFault("always defer [defer+madvise] madvise never\n"));
    EXPECT_FALSE(CompactsAtFault("always [defer] defer+madvise madvise never\n"));
    EXPECT_FALSE(CompactsAtFault("always defer defer+madvise madvise [never]\n"));

    constexpr std::uint64_t kPage = 4096, kLarge = 2 << 20;
    struct Case {
        const char* name;
        std::string buddyInfo;
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {"scattered", "Node 0, zone   Normal 224875 113153 42295 14804 6943 2733 860 243 49 0 0\n", 0},
        {"zones added, orders 9 and 10",
         "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3\n"
         "Node 0, zone    DMA32   2128   1720   1188   1418   1079    861    537    337    172      0     13\n"
         "Node 0, zone   Normal  65900  31771   9241   2772    734    485    124     34     13     87      0\n",
         (1 + 3 * 2 + 13 * 2 + 87) * kLarge},
        {"nothing readable", "", 0},
        {"a line of another kind", "Node 0, zone\nsomething else 1 2 3\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FreeBytesInBlocks(c.buddyInfo, kPage, kLarge), c.bytes) << c.name;
}

// Restarted from /proc/self/exe, the program was listed as "exe" by ps and
// top, and pkill corvella missed it.
TEST(LargePages, RestartFromTheProgramsOwnFileUnderItsName)
{
    const std::string file = ProgramFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(std::filesystem::path(file).filename(), program_invocation_short_name);
    struct stat own {}, running {};
    ASSERT_EQ(::stat(file.c_str(), &own), 0);
    ASSERT_EQ(::stat("/proc/self/exe", &running), 0);
    EXPECT_EQ(own.st_ino, running.st_ino);
    EXPECT_EQ(own.st_dev, running.st_dev);
}

}  // namespace
