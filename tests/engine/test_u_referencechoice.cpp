/*
 * Tests how a duplicate result list picks references and groups duplicates from pairs of linked
 * files. It checks two routes to the same result: the fixture's pair-driven list, and a list that
 * gets its links from a finder only when it chooses references. TPairFinder plays the scan: it
 * turns the pairs into per-file link lists and answers LinksOf for batches, counting the files it
 * was asked about. ResolvedAsFound resolves a fresh list with the fixture's profile through that
 * finder, so its groups, links and counts can be compared with the pair-driven list. Parameterised
 * cases cover the grouping rules and the criteria that decide which file of a pair remains.
 */
#include "engine/u_referencechoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "tests/engine/result_list_fixture.h"

namespace {

// The links of pairs as a scan finds them when the references are chosen:
// each file's in the order the pairs give them, as AddPair keeps them.
class TPairFinder : public TBWLinkFinder {
public:
    // Pair entries are indices into files, so linked_ gets one slot per file. Self-pairs are
    // skipped, and each other pair is added in both directions, so each file sees the link
    // whichever side of the pair it was on.
    TPairFinder(const std::vector<TBWFile*>& files, const TPairs& pairs) : files_(files), linked_(files.size())
    {
        for (const auto& [a, b] : pairs)
            if (a != b) {
                Add(static_cast<std::size_t>(a), static_cast<std::uint32_t>(b));
                Add(static_cast<std::size_t>(b), static_cast<std::uint32_t>(a));
            }
    }

    const std::vector<TBWFile*>& Files() const override { return files_; }
    // With a batch of three, one LinksOf call covers up to three files.
    // FilesGroupedBeforeTheirTurnAreNotAskedAbout relies on this when it expects exactly three
    // files to be asked about.
    std::size_t Batch() const override { return 3; }
    // Requires links to hold at least files.size() vectors. Each links[i] gets the partners of
    // files[i] that open accepts, in the order the pairs first gave them.
    void LinksOf(std::span<const std::uint32_t> files, const TOpen& open,
                 std::vector<std::vector<std::uint32_t>>& links) override
    {
        for (std::size_t i = 0; i < files.size(); ++i)
            for (std::uint32_t linked : linked_[files[i]])
                if (open(linked))
                    links[i].push_back(linked);
        // Counts the files asked about, not the calls.
        asked += files.size();
    }

    std::size_t asked = 0;

private:
    void Add(std::size_t file, std::uint32_t other)
    {
        // Repeated pairs, in either direction, leave one link, which keeps its first position.
        if (std::find(linked_[file].begin(), linked_[file].end(), other) == linked_[file].end())
            linked_[file].push_back(other);
    }

    std::vector<TBWFile*> files_;
    std::vector<std::vector<std::uint32_t>> linked_;
};

class ReferenceChoice : public ResultList {
protected:
    // A new list of the same profile, resolved from the pairs found when
    // they are needed.
    std::unique_ptr<TBWDupeFileList> ResolvedAsFound(const std::vector<TBWFile*>& files, const TPairs& pairs)
    {
        // The profile is copied in so that folder, priority and extension rules rank files as they
        // do for the fixture's list.
        auto found = std::make_unique<TBWDupeFileList>();
        found->SetProfile(profile);
        TPairFinder finder(files, pairs);
        found->ResolveReferences(finder);
        return found;
    }
};

// ------------------------------------------------------------------ groups

struct TGroupCase {
    const char* name;
    std::vector<TFileMade> files;  // made in this order, which is the list order
    TPairs pairs;
    TTexts shown;
};

void PrintTo(const TGroupCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ResultGroups : public ReferenceChoice, public ::testing::WithParamInterface<TGroupCase> {};

TEST_P(ResultGroups, ChoosesReferencesAndDropsWhatBelongsToNoGroup)
{
    const std::vector<TBWFile*> files = Build(GetParam().files, GetParam().pairs);
    EXPECT_EQ(Shown(), GetParam().shown);
    // Every shown entry is a reference or a duplicate. A file in no group is neither shown nor
    // counted.
    EXPECT_EQ(list.RefCount() + list.DupeCount(), static_cast<std::int32_t>(GetParam().shown.size()));

    const auto found = ResolvedAsFound(files, GetParam().pairs);
    // Both lists must show the same groups with the same links, not just the same counts.
    EXPECT_EQ(ShownWithLinks(*found), ShownWithLinks(list)) << "links found when needed";
    EXPECT_EQ(found->RefCount(), list.RefCount());
    EXPECT_EQ(found->DupeCount(), list.DupeCount());
}

// Links found only when the references are chosen give the groups, the
// references' links in their order and the counts of links kept for every
// pair: reference folders, priorities, equal files, links to files grouped
// already, pairs met twice.
TEST_F(ReferenceChoice, LinksFoundWhenNeededGiveTheGroupsOfLinksKept)
{
    // "/new/" appears twice, so about two files in five fall there. The fixed seed makes every run
    // draw the same rounds.
    static const char* const kFolders[] = {"/new/", "/ref/", "/high/", "/low/", "/new/"};
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        TBWDupeFileList kept;
        kept.SetProfile(profile);
        std::vector<TFileMade> made;
        // Each round has 2 to 31 files. With sizes of 100, 200 or 300, many pairs have equal sizes
        // and fall through to the later criteria.
        const int count = 2 + static_cast<int>(random() % 30);
        for (int i = 0; i < count; ++i)
            made.push_back({kFolders[random() % 5] + std::to_string(round) + "_" + std::to_string(i) + ".mp3",
                            {100 * static_cast<std::int64_t>(1 + random() % 3)}});
        TPairs pairs;
        // Counts down to 0 inclusive, so a round has 1 to 2*count pairs. Pairs are drawn freely,
        // so self-pairs and repeats occur.
        for (int n = static_cast<int>(random() % (2 * count)); n >= 0; --n)
            pairs.push_back({static_cast<int>(random() % count), static_cast<int>(random() % count)});
        const std::vector<TBWFile*> files = AddFiles(made);
        Link(kept, files, pairs);
        // The list filled by pairs, resolved without a finder, is the expected result.
        kept.ResolveReferences();
        // The finder may hold the files in any order: every other round
        // shuffles them.
        std::vector<int> place(files.size());
        std::iota(place.begin(), place.end(), 0);
        if (round % 2)
            std::shuffle(place.begin(), place.end(), random);
        std::vector<TBWFile*> given(files.size());
        // place maps an original index to its position in given. For example, with place {2,0,1},
        // files[0] goes to given[2], and the pair {0,1} becomes {2,0} below.
        for (std::size_t i = 0; i < files.size(); ++i)
            given[static_cast<std::size_t>(place[i])] = files[i];
        TPairs givenPairs;
        for (const auto& [a, b] : pairs)
            givenPairs.push_back({place[static_cast<std::size_t>(a)], place[static_cast<std::size_t>(b)]});
        const auto found = ResolvedAsFound(given, givenPairs);
        // ASSERT ends the loop at the first round whose groups differ, so later rounds don't pile
        // up failures.
        ASSERT_EQ(ShownWithLinks(*found), ShownWithLinks(kept)) << "round " << round;
        EXPECT_EQ(found->RefCount(), kept.RefCount());
        EXPECT_EQ(found->DupeCount(), kept.DupeCount());
        EXPECT_EQ(found->Total(0), kept.Total(0));
    }
}

// A file grouped before its turn is not asked about, and the files of a
// reference folder only as references.
TEST_F(ReferenceChoice, FilesGroupedBeforeTheirTurnAreNotAskedAbout)
{
    // The hub is first and biggest, and each copy is linked only to it.
    std::vector<TFileMade> made{{"/new/hub.mp3", {9000}}};
    TPairs pairs;
    for (int i = 1; i <= 20; ++i) {
        made.push_back({"/new/copy" + std::to_string(i) + ".mp3"});
        pairs.push_back({0, i});
    }
    const std::vector<TBWFile*> files = AddFiles(made);
    TBWDupeFileList found;
    found.SetProfile(profile);
    TPairFinder finder(files, pairs);
    found.ResolveReferences(finder);
    EXPECT_EQ(found.RefCount(), 1);
    EXPECT_EQ(found.DupeCount(), 20);
    // The hub's batch of three asks about it and the next two copies. Once the hub claims all 20
    // copies, no later copy is asked about.
    EXPECT_EQ(finder.asked, 3u) << "the hub, and the two asked with it";
}

// Files are made in the order listed, and the pairs index into that order. Shown entries start
// with "R" for a reference or "D" for a duplicate, and an empty shown list means no group is
// formed. The case names give the rule each one pins down.
INSTANTIATE_TEST_SUITE_P(
    , ResultGroups,
    ::testing::Values(
        TGroupCase{"TwoReferenceFilesAreNeitherDuplicateAndGoWithoutOthers",
                   {{"/ref/a.mp3"}, {"/ref/b.mp3"}},
                   {{0, 1}},
                   {}},
        TGroupCase{"ReferenceFileKeepsItsOtherDuplicates",
                   {{"/ref/a.mp3"}, {"/ref/b.mp3"}, {"/new/c.mp3"}},
                   {{0, 1}, {1, 2}},
                   {"R b.mp3", "D c.mp3"}},
        TGroupCase{"FileLinkedToTwoReferencesJoinsTheFirstInListOrder",
                   {{"/ref/b.mp3"}, {"/ref/a.mp3"}, {"/new/c.mp3"}},
                   {{1, 2}, {0, 2}},
                   {"R b.mp3", "D c.mp3"}},
        TGroupCase{"ReferenceDirectoryOutranksABiggerFile",
                   {{"/new/big.mp3", {9000}}, {"/ref/small.mp3", {10}}},
                   {{0, 1}},
                   {"R small.mp3", "D big.mp3"}},
        TGroupCase{"HigherPriorityOutranksABiggerFile",
                   {{"/low/big.mp3", {9000}}, {"/high/small.mp3", {10}}},
                   {{0, 1}},
                   {"R small.mp3", "D big.mp3"}},
        TGroupCase{"ExcludedDirectoryRanksBelowTheLowestPriority",
                   {{"/excluded/big.mp3", {9000}}, {"/low/small.mp3", {10}}},
                   {{0, 1}},
                   {"R small.mp3", "D big.mp3"}},
        TGroupCase{"LinksAreNotTransitive",
                   {{"/new/a.mp3", {300}}, {"/new/b.mp3", {200}}, {"/new/c.mp3", {100}}},
                   {{0, 1}, {1, 2}},
                   {"R a.mp3", "D b.mp3"}},
        TGroupCase{"BestFileInTheMiddleOfAChainClaimsBothEnds",
                   {{"/new/a.mp3", {100}}, {"/new/b.mp3", {300}}, {"/new/c.mp3", {200}}},
                   {{0, 1}, {1, 2}},
                   {"R b.mp3", "D a.mp3", "D c.mp3"}},
        TGroupCase{"OfEqualFilesTheFirstInListOrderRemains",
                   {{"/new/b.mp3"}, {"/new/a.mp3"}},
                   {{0, 1}},
                   {"R b.mp3", "D a.mp3"}},
        TGroupCase{"PairsMetAgainOrWithItselfChangeNothing",
                   {{"/new/a.mp3", {200}}, {"/new/b.mp3", {100}}},
                   {{0, 1}, {1, 0}, {0, 1}, {0, 0}},
                   {"R a.mp3", "D b.mp3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- criteria

struct TCriteriaCase {
    const char* name;
    const char* priorityList;
    TFileMade first;
    TFileMade second;
    const char* remains;
};

void PrintTo(const TCriteriaCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ResultCriteria : public ReferenceChoice, public ::testing::WithParamInterface<TCriteriaCase> {};

// The priority list orders the criteria. The cases pair S with size, E with extension, B with
// bitrate and D with duration. A made file's values are given as size, then bitrate, then
// duration.
TEST_P(ResultCriteria, DecideWhichFileRemains)
{
    profile.SetPriorityList(GetParam().priorityList);
    Build({GetParam().first, GetParam().second}, {{0, 1}});
    ASSERT_EQ(Shown().size(), 2u);
    // The first entry shown must be the reference, the file that remains.
    EXPECT_EQ(Shown().front(), std::string("R ") + GetParam().remains);
}

INSTANTIATE_TEST_SUITE_P(
    , ResultCriteria,
    ::testing::Values(
        TCriteriaCase{"SizeFirstKeepsTheBiggerFile", "SEDB",
                      {"/new/a.mp3", {4000}}, {"/new/b.ogg", {5000}}, "b.ogg"},
        TCriteriaCase{"ExtensionFirstKeepsTheMp3", "ESDB",
                      {"/new/b.ogg", {5000}}, {"/new/a.mp3", {4000}}, "a.mp3"},
        TCriteriaCase{"EqualSizeFallsToTheExtension", "SEDB",
                      {"/new/b.ogg", {4000}}, {"/new/a.mp3", {4000}}, "a.mp3"},
        TCriteriaCase{"BitrateFirstKeepsTheHigherBitrate", "BSED",
                      {"/new/a.mp3", {9000, 128}}, {"/new/b.mp3", {10, 320}}, "b.mp3"},
        TCriteriaCase{"DurationFirstKeepsTheLongerFile", "DSEB",
                      {"/new/a.mp3", {9000, 320, 100}}, {"/new/b.mp3", {10, 128, 300}}, "b.mp3"},
        TCriteriaCase{"UnlistedExtensionRanksAfterEveryListedOne", "ESDB",
                      {"/new/a.flac", {9000}}, {"/new/b.ogg", {10}}, "b.ogg"},
        TCriteriaCase{"ExtensionsCompareWithoutRegardToCase", "ESDB",
                      {"/new/a.Ogg", {9000}}, {"/new/b.mP3", {10}}, "b.mP3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReferenceChoice, GivenExtensionOrderRanksInsteadOfTheProfiles)
{
    profile.SetPriorityList("ESDB");
    // The list's own extension order overrides the profile's. With E first, the sizes 9000 and 10
    // play no part.
    list.SetExtensionOrder("*.OGG;*.MP3;");
    const auto files = AddFiles({{"/new/a.mp3", {9000}}, {"/new/b.ogg", {10}}});
    list.AddPair(files[0], files[1]);
    const TBWDupeFile& mp3 = *list.Entry(files[0]);
    const TBWDupeFile& ogg = *list.Entry(files[1]);
    // A negative result means the entry ranks below the other. Here ogg leads the order, so mp3
    // ranks below it.
    EXPECT_LT(mp3.ComparePriority(ogg), 0);
    EXPECT_GT(ogg.ComparePriority(mp3), 0);

    // An empty order falls back to the profile, which by default puts mp3 above ogg.
    list.SetExtensionOrder("");
    EXPECT_GT(mp3.ComparePriority(ogg), 0);
    // The profile's ExtPri is read at each comparison, so changing it reorders entries already in
    // the list.
    profile.ExtPri = "OGG;MP3;";
    EXPECT_LT(mp3.ComparePriority(ogg), 0);
}

TEST_F(ReferenceChoice, BestLinkedPrefersTheFirstOfEqualsAndHonoursTheStates)
{
    // The hub is linked to x (500), y (700) and z (700). y and z tie on size, and y comes first in
    // list order.
    const auto files = AddFiles({{"/new/hub.mp3"}, {"/new/x.mp3", {500}}, {"/new/y.mp3", {700}},
                                 {"/new/z.mp3", {700}}});
    for (int i = 1; i <= 3; ++i)
        list.AddPair(files[0], files[static_cast<std::size_t>(i)]);
    TBWDupeFile* hub = list.Entry(files[0]);
    EXPECT_EQ(hub->BestLinked({dsUndecided})->File(), files[2]);
    // Marking y single removes it from the undecided candidates, so z is best among them. y is
    // still found when single is the state asked for.
    list.Entry(files[2])->SetState(dsSingle);
    EXPECT_EQ(hub->BestLinked({dsUndecided})->File(), files[3]);
    EXPECT_EQ(hub->BestLinked({dsSingle})->File(), files[2]);
    // No linked entry is a reference, so no best entry exists.
    EXPECT_EQ(hub->BestLinked({dsReference}), nullptr);
}

}  // namespace
