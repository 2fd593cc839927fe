/*
 * Checks the result list that holds scan findings as groups: a reference entry whose Links hold
 * its duplicates, and duplicates that point back through Reference. The ResultList fixture makes
 * files, feeds index pairs into `list`, finds a file's entry with EntryOf and renders the list
 * with Shown as a state letter and a file name per entry. The tests cover how pairs and whole
 * classes link, and how the walked order keeps each group together with its reference first under
 * every key and direction. They also cover how counts, totals and selection follow the states, and
 * what switching, removing, clearing and single mode leave behind.
 */
#include "engine/u_dupefiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/engine/result_list_fixture.h"

namespace {

TEST_F(ResultList, ReferenceLinksHoldExactlyItsDuplicates)
{
    // The two /ref/ files pair with each other and with the new files. Yet only the new files end
    // up as links of files[0], and files[1] gets no entry at all.
    const auto files = Build({{"/ref/r.mp3"}, {"/ref/s.mp3"}, {"/new/a.mp3"}, {"/new/b.mp3"}},
                             {{0, 1}, {0, 2}, {0, 3}, {1, 2}});
    TBWDupeFile* reference = EntryOf(files[0]);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(reference->Links().Count(), 2);
    EXPECT_EQ(reference->Links()[0]->File(), files[2]);
    EXPECT_EQ(reference->Links()[1]->File(), files[3]);
    for (const TBWDupeFile* duplicate : reference->Links())
        EXPECT_EQ(duplicate->Reference(), reference);
    EXPECT_EQ(EntryOf(files[1]), nullptr);
}

TEST_F(ResultList, FileSimilarToManyIsLinkedOncePerFile)
{
    // The hub gets the largest size and every copy pairs with it in both directions, so 80 pairs
    // must still give one link per copy, 40 in all.
    std::vector<TFileMade> made{{"/new/hub.mp3", {9000}}};
    TPairs pairs;
    for (int i = 1; i <= 40; ++i) {
        made.push_back({"/new/copy" + std::to_string(i) + ".mp3"});
        pairs.push_back({0, i});
        pairs.push_back({i, 0});
    }
    const auto files = Build(made, pairs);
    TBWDupeFile* hub = EntryOf(files[0]);
    EXPECT_EQ(hub->Links().Count(), 40);
    EXPECT_EQ(list.DupeCount(), 40);

    list.SetSelected(EntryOf(files[7]), true);
    list.RemoveSelected();
    EXPECT_EQ(hub->Links().Count(), 39);
    EXPECT_FALSE(hub->Links().Contains(EntryOf(files[7])));
    // A pair that is already linked adds nothing, so the count stays at 39 after the removal.
    list.AddPair(files[0], files[8]);
    EXPECT_EQ(hub->Links().Count(), 39);
}

// A class linked as one shares one list; what every entry holds, before
// and after the references are chosen and through a switch and a removal,
// is what linking each pair gives. Lines of a result file are linked so,
// with a file listed twice, and one that was linked before.
TEST_F(ResultList, LinkingAClassAsOneEqualsLinkingEveryPair)
{
    const auto files = AddFiles({{"/high/a.mp3"}, {"/low/b.mp3"}, {"/new/c.mp3"}, {"/new/d.mp3"},
                                 {"/ref/e.mp3"}, {"/new/f.mp3"}, {"/low/g.mp3"}});
    // files[0] is listed twice, and files[2] was linked to files[5] before the class is added.
    const std::vector<TBWFile*> line{files[0], files[2], files[1], files[0], files[3], files[4]};
    TBWDupeFileList pairwise;
    pairwise.SetProfile(profile);
    for (TBWDupeFileList* target : {&list, &pairwise})
        target->AddPair(files[5], files[2]);
    for (std::size_t i = 0; i < line.size(); ++i)
        for (std::size_t j = i + 1; j < line.size(); ++j)
            pairwise.AddPair(line[i], line[j]);
    // Passing the same vector as both classes makes every member alike to every other, which
    // `pairwise` reproduces with one AddPair per distinct index pair.
    list.LinkAsClass(line, line);
    // Two classes alike to each other, one of them to itself too.
    pairwise.AddPair(files[6], files[5]);
    list.LinkAsClass({files[6]}, {files[5]});
    list.LinkAsClass({files[5]}, {files[6]});
    // For every file, both lists must agree on whether it has an entry, on its links in their
    // order, and on the whole shown list.
    const auto sameLinks = [&](const char* when) {
        for (const TBWFile* file : files) {
            ASSERT_EQ(EntryOf(file) == nullptr, EntryOf(pairwise, file) == nullptr) << file->Name() << " " << when;
            if (!EntryOf(file))
                continue;
            std::vector<const TBWFile*> own, expected;
            for (const TBWDupeFile* linked : EntryOf(file)->Links())
                own.push_back(linked->File());
            for (int i = 0; i < EntryOf(pairwise, file)->Links().Count(); ++i)
                expected.push_back(EntryOf(pairwise, file)->Links()[i]->File());
            EXPECT_EQ(own, expected) << file->Name() << " " << when;
            EXPECT_EQ(EntryOf(file)->Links().Count(), static_cast<std::int32_t>(expected.size()));
        }
        EXPECT_EQ(Shown(), Shown(pairwise)) << when;
    };
    sameLinks("linked");
    list.ResolveReferences();
    pairwise.ResolveReferences();
    sameLinks("resolved");
    // The same switch and removal go to both lists, so they must still agree afterwards.
    for (TBWDupeFileList* target : {&list, &pairwise}) {
        EntryOf(*target, files[2])->SwitchWithReference();
        target->SetSelected(EntryOf(*target, files[1]), true);
        target->RemoveSelected();
    }
    sameLinks("switched and removed");
}

TEST_F(ResultList, ManyFilesKeepTheirEntriesThroughRemovals)
{
    std::vector<TFileMade> made;
    TPairs pairs;
    // Files form groups of three: each file whose index is a multiple of 3 pairs with the next
    // two, e.g. 3 with 4 and 5. Each file's size is 1000 plus its index.
    for (int i = 0; i < 300; ++i) {
        made.push_back({"/new/song" + std::to_string(i) + ".mp3", {1000 + i}});
        if (i % 3)
            pairs.push_back({i - i % 3, i});
    }
    const auto files = Build(made, pairs);
    // Selects the second file of every group, 100 files in all, before one removal.
    for (int i = 1; i < 300; i += 3)
        list.SetSelected(EntryOf(files[static_cast<std::size_t>(i)]), true);
    list.RemoveSelected();
    // A file that is listed finds its entry; one that went gets a new one.
    const int count = list.Count();
    for (int i = 0; i < 300; ++i) {
        TBWDupeFile* before = EntryOf(files[static_cast<std::size_t>(i)]);
        // Each file pairs with the one two places on, wrapping at 300, so 299 pairs with 1. A file
        // that kept its entry must get the same pointer back.
        list.AddPair(files[static_cast<std::size_t>(i)], files[static_cast<std::size_t>((i + 2) % 300)]);
        if (before) {
            EXPECT_EQ(EntryOf(files[static_cast<std::size_t>(i)]), before) << i;
        }
    }
    // After this round every one of the 300 files has an entry again, more than after the removal.
    EXPECT_EQ(list.Count(), 300);
    EXPECT_GT(list.Count(), count);
}

// ------------------------------------------------------------------- order

struct TOrderCase {
    const char* name;
    std::int32_t keySet;
    bool descending;
    // The expected Shown() text, with reference lines marked R and duplicates D.
    TTexts shown;
};

// Lets gtest print a failing case by its name alone.
void PrintTo(const TOrderCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ResultOrder : public ResultList, public ::testing::WithParamInterface<TOrderCase> {};

TEST_P(ResultOrder, KeepsEveryGroupTogetherWithItsReferenceFirst)
{
    // Two groups: b (900) with z (100) and a (300), and m (800) with c (50). Groups go by their
    // reference's key and duplicates by their own key within the group. So by ascending size m
    // (800) comes before b (900), and z (100) before a (300); identity keeps the order the files
    // were built in.
    Build({{"/new/b.mp3", {900}}, {"/new/z.mp3", {100}}, {"/new/a.mp3", {300}},
           {"/new/m.mp3", {800}}, {"/new/c.mp3", {50}}},
          {{0, 1}, {0, 2}, {3, 4}});
    list.SetActiveKeys(GetParam().keySet);
    list.SetDescending(GetParam().descending);
    EXPECT_EQ(Shown(), GetParam().shown);
}

// The empty prefix and the name generator make each case's test name its `name` field.
INSTANTIATE_TEST_SUITE_P(
    , ResultOrder,
    ::testing::Values(
        TOrderCase{"ByNameAscending", TBWDupeFileList::kNameSet, false,
                   {"R b.mp3", "D a.mp3", "D z.mp3", "R m.mp3", "D c.mp3"}},
        TOrderCase{"ByNameDescending", TBWDupeFileList::kNameSet, true,
                   {"R m.mp3", "D c.mp3", "R b.mp3", "D z.mp3", "D a.mp3"}},
        TOrderCase{"BySizeAscending", TBWDupeFileList::kSizeSet, false,
                   {"R m.mp3", "D c.mp3", "R b.mp3", "D z.mp3", "D a.mp3"}},
        TOrderCase{"BySizeDescending", TBWDupeFileList::kSizeSet, true,
                   {"R b.mp3", "D a.mp3", "D z.mp3", "R m.mp3", "D c.mp3"}},
        TOrderCase{"ByIdentity", TBWDupeFileList::kIdentitySet, false,
                   {"R b.mp3", "D z.mp3", "D a.mp3", "R m.mp3", "D c.mp3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultList, ManyEntriesGoInTheOrderTheirPairsCompareIn)
{
    // Enough entries for the keys to be read on several threads; names and
    // folders of every script, some equal but for case.
    const std::vector<std::string> names{"Beyoncé - Halo", "beyoncé - halo", "Чайковский", "宇多田ヒカル",
                                         "Été", "été", "Love", "01"};
    const std::vector<std::string> folders{"/new/", "/Новая/", "/新しい/", "/new/sub/"};
    std::mt19937 random(11);
    std::vector<TFileMade> made;
    // 15000 names drawn from mixed scripts, folders and numbers, so many names repeat or differ
    // only in case.
    for (int i = 0; i < 15000; ++i)
        made.push_back({folders[random() % folders.size()] + names[random() % names.size()] + " " +
                        std::to_string(random() % 100000) + ".mp3"});
    TPairs pairs;
    for (int i = 0; i + 1 < 15000; i += 1 + static_cast<int>(random() % 3))
        pairs.push_back({i, i + 1 + static_cast<int>(random() % 4) % (14999 - i)});
    Build(made, pairs);
    // More than 8192 entries are needed, the count the comment above ties to reading keys on
    // several threads.
    ASSERT_GT(list.Count(), 8192);
    for (const std::int32_t keys : {TBWDupeFileList::kNameSet, TBWDupeFileList::kPathSet})
        for (const bool descending : {false, true}) {
            list.SetActiveKeys(keys);
            list.SetDescending(descending);
            std::vector<TBWComparable*> walked;
            for (TBWComparable* item = list.First(); !list.Eof(); item = list.Next())
                walked.push_back(item);
            const TBWKey key = keys == TBWDupeFileList::kNameSet ? fkName : fkDirPath;
            // A descending list is walked from its end.
            for (std::size_t at = 1; at < walked.size(); ++at)
                ASSERT_LT(walked[at - 1]->Compare(walked[at], key) * (descending ? -1 : 1), 0)
                    << "keys " << keys << " descending " << descending << " at " << at;
        }
}

TEST_F(ResultList, EqualKeysAreOrderedByIdentity)
{
    const auto files = Build({{"/one/x.mp3", {900}}, {"/two/x.mp3"}, {"/two/X.mp3", {900}}, {"/one/X.mp3"}},
                             {{0, 1}, {2, 3}});
    // Walks the list from First until Eof and maps each entry back to its file.
    const auto filesInOrder = [this] {
        std::vector<TBWFile*> walked;
        for (TBWComparable* item = list.First(); !list.Eof(); item = list.Next())
            walked.push_back(static_cast<TBWDupeFile*>(item)->File());
        return walked;
    };
    EXPECT_EQ(filesInOrder(), (std::vector<TBWFile*>{files[1], files[0], files[3], files[2]}));
    list.SetDescending(true);
    EXPECT_EQ(filesInOrder(), (std::vector<TBWFile*>{files[3], files[2], files[1], files[0]}));
}

// ------------------------------------------------- selection and switching

TEST_F(ResultList, CountsAndTotalsFollowTheStates)
{
    // Groups: a (900) with b (300) and c (200), d (800) with e (50). Only duplicates count toward
    // the totals: 300 + 200 + 50 = 550.
    const auto files = Build({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}, {"/new/c.mp3", {200}},
                              {"/new/d.mp3", {800}}, {"/new/e.mp3", {50}}},
                             {{0, 1}, {0, 2}, {3, 4}});
    EXPECT_EQ(list.RefCount(), 2);
    EXPECT_EQ(list.DupeCount(), 3);
    EXPECT_EQ(list.SelectableCount(), 3);
    EXPECT_EQ(list.Total(0), 550);
    // SelectAll reaches only the three duplicates; the references stay unselected.
    list.SelectAll();
    EXPECT_EQ(list.SelectedCount(), 3);
    EXPECT_EQ(list.SelectedTotal(0), 550);
    EXPECT_FALSE(list.IsSelected(EntryOf(files[0])));
}

TEST_F(ResultList, ReferencesCannotBeSelected)
{
    const auto files = Build({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}}, {{0, 1}});
    // ToggleSelected returns the new state, so a reference reports false.
    EXPECT_FALSE(list.ToggleSelected(EntryOf(files[0])));
    EXPECT_TRUE(list.ToggleSelected(EntryOf(files[1])));
    EXPECT_EQ(list.SelectedTotal(0), 300);
}

TEST_F(ResultList, RemovingTheOnlyDuplicateRemovesItsGroup)
{
    const auto files = Build({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}, {"/new/c.mp3", {800}},
                              {"/new/d.mp3", {50}}, {"/new/e.mp3", {60}}},
                             {{0, 1}, {2, 3}, {2, 4}});
    // Removing b leaves a with no duplicate, so that whole group goes. The second group keeps c as
    // reference with e alone, giving a total of 60.
    list.SetSelected(EntryOf(files[1]), true);
    list.SetSelected(EntryOf(files[3]), true);
    list.RemoveSelected();
    EXPECT_EQ(Shown(), (TTexts{"R c.mp3", "D e.mp3"}));
    EXPECT_EQ(list.RefCount(), 1);
    EXPECT_EQ(list.DupeCount(), 1);
    EXPECT_EQ(list.Total(0), 60);
    EXPECT_EQ(list.SelectedCount(), 0);
}

TEST_F(ResultList, SwitchMakesTheDuplicateTheReference)
{
    const auto files = Build({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}, {"/new/c.mp3", {200}}},
                             {{0, 1}, {0, 2}});
    TBWDupeFile* oldReference = EntryOf(files[0]);
    TBWDupeFile* chosen = EntryOf(files[2]);
    // The chosen duplicate is selected first, to show the switch clears its selection once it
    // becomes the reference.
    list.SetSelected(chosen, true);
    ASSERT_TRUE(chosen->SwitchWithReference());

    // c is now the reference; its links are the other duplicate b followed by the old reference a.
    EXPECT_EQ(Shown(), (TTexts{"R c.mp3", "D a.mp3", "D b.mp3"}));
    ASSERT_EQ(chosen->Links().Count(), 2);
    EXPECT_EQ(chosen->Links()[0]->File(), files[1]);
    EXPECT_EQ(chosen->Links()[1], oldReference);
    EXPECT_EQ(chosen->Reference(), nullptr);
    EXPECT_EQ(oldReference->Reference(), chosen);
    EXPECT_TRUE(oldReference->Links().Empty());
    EXPECT_EQ(list.RefCount(), 1);
    EXPECT_EQ(list.DupeCount(), 2);
    // The total is now the sizes of the new duplicates: a (900) + b (300) = 1200.
    EXPECT_EQ(list.Total(0), 1200);
    EXPECT_EQ(list.SelectedCount(), 0);
}

TEST_F(ResultList, SwitchOfAReferenceChangesNothing)
{
    const auto files = Build({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}}, {{0, 1}});
    // SwitchWithReference returns false on a reference and leaves its group unchanged.
    EXPECT_FALSE(EntryOf(files[0])->SwitchWithReference());
    EXPECT_EQ(Shown(), (TTexts{"R a.mp3", "D b.mp3"}));
    EXPECT_EQ(EntryOf(files[0])->Links().Count(), 1);
}

TEST_F(ResultList, ClearForgetsEveryEntryAndCount)
{
    const auto files = Build({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}}, {{0, 1}});
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.RefCount() + list.DupeCount(), 0);
    // The pair is given duplicate first after Clear, yet once resolved a is still shown as the
    // reference.
    list.AddPair(files[1], files[0]);
    list.ResolveReferences();
    EXPECT_EQ(Shown(), (TTexts{"R a.mp3", "D b.mp3"}));
}

TEST_F(ResultList, SingleModeKeepsEveryFileAlone)
{
    const auto files = AddFiles({{"/new/b.mp3", {300}}, {"/new/a.mp3", {200}}});
    // In single mode a file with no partner gets an entry of its own, marked S. A pair with both
    // sides null adds nothing.
    list.SetSingleMode(true);
    list.AddPair(files[0], nullptr);
    list.AddPair(nullptr, nullptr);
    list.AddPair(files[1], nullptr);
    list.ResolveReferences();
    EXPECT_EQ(Shown(), (TTexts{"S a.mp3", "S b.mp3"}));
    // Single entries count as duplicates, and their sizes sum to 300 + 200 = 500.
    EXPECT_EQ(list.DupeCount(), 2);
    EXPECT_EQ(list.Total(0), 500);
}

TEST_F(ResultList, GroupModeIgnoresAFileWithoutPartner)
{
    const auto files = AddFiles({{"/new/a.mp3"}});
    // Without single mode a pair with either side null adds no entry.
    list.AddPair(files[0], nullptr);
    list.AddPair(nullptr, files[0]);
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
