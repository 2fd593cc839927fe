#include "engine/matching/u_openfilelists.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uint32_t> Visited(const TBWOpenFileLists& lists, std::uint32_t word, std::size_t count,
                                   const std::vector<bool>& settled)
{
    std::vector<std::uint32_t> visited;
    lists.ForEachOpen(
        word, count, [&](std::uint32_t file) { return static_cast<bool>(settled[file]); },
        [&](std::uint32_t file) { visited.push_back(file); });
    return visited;
}

}  // namespace

// A settled file is never visited, before or after the lists are cut down;
// only a list walked past mostly settled files is cut, and cutting keeps
// the order of the open files and a visit of the first few of them.
TEST(OpenFileLists, SettledFilesAreNeverVisitedAndOnlyStaleListsAreCut)
{
    const std::vector<std::vector<std::uint32_t>> filesOf = {{0, 1, 2, 3, 4, 5}, {1, 3, 5}, {}, {6}};
    TBWOpenFileLists lists(filesOf);
    std::vector<bool> settled(7);
    const auto isSettled = [&](std::uint32_t file) { return static_cast<bool>(settled[file]); };
    EXPECT_EQ(Visited(lists, 0, 6, settled), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Visited(lists, 0, 2, settled), (std::vector<std::uint32_t>{0, 1}));
    EXPECT_TRUE(Visited(lists, 2, 0, settled).empty());

    for (std::uint32_t file : {0u, 1u, 2u, 3u})
        settled[file] = true;
    // Word 0 walked past four settled files of six; word 1 not walked.
    EXPECT_EQ(Visited(lists, 0, 6, settled), (std::vector<std::uint32_t>{4, 5}));
    lists.DropSettled(isSettled);
    EXPECT_EQ(lists[0].size(), 2u);
    EXPECT_EQ(lists[1].size(), 3u);
    EXPECT_EQ(Visited(lists, 1, 3, settled), (std::vector<std::uint32_t>{5}));
    lists.DropSettled(isSettled);
    EXPECT_EQ(std::vector<std::uint32_t>(lists[1].begin(), lists[1].end()), (std::vector<std::uint32_t>{5}));

    // Cut again, the list stays in order; files settled since are skipped.
    settled[4] = true;
    EXPECT_EQ(Visited(lists, 0, 1, settled), std::vector<std::uint32_t>{});
    EXPECT_EQ(Visited(lists, 0, 2, settled), (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(Visited(lists, 3, 1, settled), (std::vector<std::uint32_t>{6}));
    lists.DropSettled(isSettled);
    EXPECT_EQ(std::vector<std::uint32_t>(lists[0].begin(), lists[0].end()), (std::vector<std::uint32_t>{5}));
    EXPECT_EQ(lists[3].size(), 1u);
}
