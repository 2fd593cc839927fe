/*
 * Checks saving a duplicate-result list to a text file and loading it back. In that file each
 * group is one line of paths, each path followed by ';' and the line ended by CRLF; a first line
 * "!" marks single mode. The ResultFile fixture builds and saves `list`, then loads the file into
 * `reloaded`, which has the same profile, and compares the rows both show. A scan record saved
 * beside the result file ("last_results.scan") lets a load restore the scan's settings, reference
 * choices and file words. ScanRecord checks that restore, and UnusableScanRecord checks the
 * fall-back when the record is missing, belongs to another result file, or is damaged.
 */
#include "engine/u_resultfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/result_list_fixture.h"
#include "tests/support/fifo_in_place.h"

namespace {

// -------------------------------------------------------------- result file

class ResultFile : public ResultList {
protected:
    // The path lies in the fixture's temporary folder; saving also writes the scan record next to
    // it as last_results.scan.
    std::string FileName() const { return folder.Path("last_results.txt"); }
    // A second list that reads back what `list` saved, so every check compares two separate
    // objects.
    TBWDupeFileList reloaded;

    // Starts with the same profile as `list`, so a reload chooses references by the same rules
    // unless a test changes the profile.
    ResultFile() { reloaded.SetProfile(profile); }

    // Paths in the file are looked up under the collection's root; a path not found there is
    // skipped, not an error.
    bool Reload() { return reloaded.LoadFromFile(FileName(), collection.Root()); }
};

TEST_F(ResultFile, WritesOneLinePerGroupEndedByCrLf)
{
    // Pairs {0,1} and {0,2} join a, b and c into one group, and {3,4} joins d and e, so the file
    // holds two lines.
    Build({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}, {"/new/c.mp3", {200}}, {"/new/d.mp3", {800}},
           {"/new/e.mp3", {50}}},
          {{0, 1}, {0, 2}, {3, 4}});
    ASSERT_TRUE(list.SaveToFile(FileName()));
    EXPECT_EQ(folder.ReadFile("last_results.txt"),
              "/new/a.mp3;/new/b.mp3;/new/c.mp3;\r\n/new/d.mp3;/new/e.mp3;\r\n");
    // Saving leaves exactly two files: the result file and its scan record, with no temporary file
    // left behind.
    EXPECT_EQ(folder.Names(""), (TTexts{"last_results.scan", "last_results.txt"}));
}

TEST_F(ResultFile, GroupsReadBackAsTheyWereSaved)
{
    Build({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}, {"/new/c.mp3", {200}}, {"/ref/d.mp3", {80}},
           {"/new/e.mp3", {50}}},
          {{0, 1}, {0, 2}, {3, 4}});
    ASSERT_TRUE(list.SaveToFile(FileName()));
    ASSERT_TRUE(Reload());
    // No "!" line was written, so the reload is in group mode.
    EXPECT_FALSE(reloaded.SingleMode());
    EXPECT_EQ(Shown(reloaded), Shown());
    // Two groups of three and two files with one reference each leave three duplicates.
    EXPECT_EQ(reloaded.DupeCount(), 3);
}

// Enough files for their paths and words to be read on several threads:
// each group comes back on its line, in the list's order, each file with
// its own words from the record, and the path the file cannot hold is
// left out.
TEST_F(ResultFile, ManyGroupsReadBackAsScannedWithTheirWords)
{
    // Names in several scripts put multibyte characters through both the result file and the
    // record's words.
    const std::vector<std::string> names{"Beyoncé - Halo", "Чайковский - Лебединое озеро", "宇多田ヒカル - First Love",
                                         "Été - Chanson"};
    std::vector<TFileMade> made;
    TPairs pairs;
    // 3000 groups of three copies give 9000 files; sizes are 100*(3-copy), so copy 0 (300) is the
    // largest in its group.
    for (int group = 0; group < 3000; ++group) {
        const int first = static_cast<int>(made.size());
        for (int copy = 0; copy < 3; ++copy)
            made.push_back({"/new/" + std::to_string(copy) + (group == 777 && copy == 1 ? ";/" : "/") +
                                names[static_cast<std::size_t>(group % 4)] + " " + std::to_string(group) + ".mp3",
                            {100 * (3 - copy)}});
        pairs.push_back({first, first + 1});
        pairs.push_back({first, first + 2});
    }
    const std::vector<TBWFile*> files = Build(made, pairs);
    // Each file's text is its own name, so each file's words differ from those of every other
    // file.
    for (TBWFile* file : files)
        file->SetText(file->Name());
    std::map<const TBWFile*, std::string> words;
    for (const TBWFile* file : files)
        words[file] = file->WordsText();
    std::vector<std::string> leftOut;
    ASSERT_TRUE(list.SaveToFile(FileName(), &leftOut));
    EXPECT_EQ(leftOut, (std::vector<std::string>{"/new/1;/Чайковский - Лебединое озеро 777.mp3"}));
    // The texts are overwritten after the save, so words that still match after the reload can
    // only have come from the record.
    for (TBWFile* file : files)
        file->SetText("forgotten");
    TBWCVProfile scanProfile{folder.Path()};
    bool asScanned = false;
    // Passing a profile and a flag asks the load to restore from the record; the flag reports
    // whether it did.
    ASSERT_TRUE(reloaded.LoadFromFile(FileName(), collection.Root(), &scanProfile, &asScanned));
    // Restores the fixture's profile so that `reloaded`, a fixture member, stops referring to the
    // local scanProfile before that profile goes out of scope.
    reloaded.SetProfile(profile);
    EXPECT_TRUE(asScanned);
    TTexts expected = Shown();
    // Only the file left out of the save is missing; the other two files of its group still show
    // as a group.
    expected.erase(std::find(expected.begin(), expected.end(), "D Чайковский - Лебединое озеро 777.mp3"));
    EXPECT_EQ(Shown(reloaded), expected);
    for (TBWComparable* item = reloaded.First(); !reloaded.Eof(); item = reloaded.Next()) {
        const TBWFile* file = static_cast<TBWDupeFile*>(item)->File();
        ASSERT_EQ(file->WordsText(), words[file]) << file->Name();
    }
}

TEST_F(ResultFile, SinglesReadBackAsTheyWereSaved)
{
    // b is added before a, yet the saved file lists a first.
    const auto files = AddFiles({{"/new/b.mp3"}, {"/new/a.mp3"}});
    list.SetSingleMode(true);
    // A null partner adds the file as a single, not as one side of a pair.
    list.AddPair(files[0], nullptr);
    list.AddPair(files[1], nullptr);
    list.ResolveReferences();
    ASSERT_TRUE(list.SaveToFile(FileName()));
    // Single mode is written as a first line "!", and then each single on a line of its own.
    EXPECT_EQ(folder.ReadFile("last_results.txt"), "!\r\n/new/a.mp3;\r\n/new/b.mp3;\r\n");
    ASSERT_TRUE(Reload());
    EXPECT_TRUE(reloaded.SingleMode());
    EXPECT_EQ(Shown(reloaded), (TTexts{"S a.mp3", "S b.mp3"}));
}

TEST_F(ResultFile, ReloadChoosesTheReferenceAgainAndKeepsTheWholeGroup)
{
    Build({{"/new/a.mp3", {900, 128}}, {"/new/b.mp3", {300, 320}}, {"/new/c.mp3", {200, 192}}},
          {{0, 1}, {0, 2}});
    ASSERT_TRUE(list.SaveToFile(FileName()));
    // No scan profile is passed, so the reload chooses the reference again by the list's current
    // profile. Here that is b, and all three files stay in one group.
    profile.SetPriorityList("BSED");
    ASSERT_TRUE(Reload());
    EXPECT_EQ(Shown(reloaded), (TTexts{"R b.mp3", "D a.mp3", "D c.mp3"}));
}

// One hand-written result file and the rows expected after it is loaded.
struct TReadCase {
    const char* name;
    std::string text;
    TTexts shown;
};

// Lets gtest print a case by its name rather than by its contents.
void PrintTo(const TReadCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class ResultFileReading : public ResultFile, public ::testing::WithParamInterface<TReadCase> {};

TEST_P(ResultFileReading, FindsThePathsInTheModel)
{
    // The model holds only a, b and c, so any other path in the text has nothing to resolve to.
    AddFiles({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}, {"/new/c.mp3", {200}}});
    folder.WriteFile("last_results.txt", GetParam().text);
    ASSERT_TRUE(Reload());
    EXPECT_EQ(Shown(reloaded), GetParam().shown);
}

// A line needs two known paths to make a group, unknown paths and empty pieces are dropped, bare
// LF line ends are accepted, "!" counts only as the first line, and an empty file gives no rows.
INSTANTIATE_TEST_SUITE_P(
    , ResultFileReading,
    ::testing::Values(
        TReadCase{"LineWithOnePathAddsNothing", "/new/a.mp3;\r\n", {}},
        TReadCase{"PathNoLongerInTheModelIsSkipped", "/new/gone.mp3;/new/a.mp3;/new/b.mp3;\r\n",
                  {"R a.mp3", "D b.mp3"}},
        TReadCase{"EmptyPiecesAndLineFeedsAlone", "/new/c.mp3;;/new/b.mp3;\n\n", {"R b.mp3", "D c.mp3"}},
        TReadCase{"MarkOnlyAsTheFirstLine", "/new/a.mp3;/new/b.mp3;\r\n!\r\n", {"R a.mp3", "D b.mp3"}},
        TReadCase{"SinglesWithMissingPaths", "!\r\n/new/gone.mp3;\r\n\r\n/new/c.mp3;\r\n", {"S c.mp3"}},
        TReadCase{"EmptyFile", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultFile, MissingFileLeavesTheListAsItWas)
{
    Build({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}}, {{0, 1}});
    // The file was never written, so the load fails and `list` keeps its rows.
    EXPECT_FALSE(list.LoadFromFile(FileName(), collection.Root()));
    EXPECT_EQ(Shown(), (TTexts{"R a.mp3", "D b.mp3"}));
}

// "Load last results" must not freeze on a FIFO nor read /dev/zero for ever.
TEST_F(ResultFile, AFifoOrADeviceInItsPlaceIsRefusedAndLeavesTheListAsItWas)
{
    Build({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}}, {{0, 1}});
    {
        // The FIFO exists only inside this block; the link to /dev/zero is made after it.
        const TFifoInPlace fifo(FileName());
        ASSERT_TRUE(fifo.Made());
        EXPECT_FALSE(list.LoadFromFile(FileName(), collection.Root()));
    }
    // create_symlink throws if the name still exists, so the path is cleared first.
    std::filesystem::remove(FileName());
    std::filesystem::create_symlink("/dev/zero", FileName());
    EXPECT_FALSE(list.LoadFromFile(FileName(), collection.Root()));
    // Neither refused load touched the rows built before.
    EXPECT_EQ(Shown(), (TTexts{"R a.mp3", "D b.mp3"}));
}

TEST_F(ResultFile, PathsThatCannotRoundTripAreLeftOut)
{
    // a is the largest, so it would be the reference, but its name, like the next one, holds a
    // character that ends a path or a line in the file.
    Build({{"/new/semi;colon.mp3", {900}}, {"/new/line\nbreak.mp3", {800}}, {"/new/b.mp3", {300}},
           {"/new/c.mp3", {200}}},
          {{0, 1}, {0, 2}, {0, 3}});
    // All four files are in one group with one reference.
    ASSERT_EQ(list.RefCount(), 1);
    std::vector<std::string> leftOut;
    ASSERT_TRUE(list.SaveToFile(FileName(), &leftOut));
    // The paths left out are reported in list order; b and c still make a group, so that group is
    // still saved.
    EXPECT_EQ(leftOut, (std::vector<std::string>{"/new/semi;colon.mp3", "/new/line\nbreak.mp3"}));
    EXPECT_EQ(folder.ReadFile("last_results.txt"), "/new/b.mp3;/new/c.mp3;\r\n");
    ASSERT_TRUE(Reload());
    EXPECT_EQ(Shown(reloaded), (TTexts{"R b.mp3", "D c.mp3"}));
}

TEST_F(ResultFile, SavingReplacesTheWholeFile)
{
    // 10000 bytes already in place; the shorter save must replace them completely, not overwrite
    // only the start.
    folder.WriteFile("last_results.txt", std::string(10000, 'x'));
    Build({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}}, {{0, 1}});
    ASSERT_TRUE(list.SaveToFile(FileName()));
    EXPECT_EQ(folder.ReadFile("last_results.txt"), "/new/a.mp3;/new/b.mp3;\r\n");
    EXPECT_EQ(folder.Names(""), (TTexts{"last_results.scan", "last_results.txt"}));
}

// A scan's results saved with the user's switch of one reference; then a
// restart: the same paths, new file objects with the words of their names,
// and another profile selected.
class ScanRecord : public ResultFile {
protected:
    // Stands for the program after a restart: the same paths as new file objects, added with no
    // values and no text.
    TMemoryCollection restarted;
    // Filled from the record by the load, kept apart from `profile` so the checks can tell which
    // settings came from where.
    TBWCVProfile scanProfile{folder.Path()};
    bool asScanned = false;
    // Rows as shown before the save, including the switched reference.
    TTexts scanShowed;

    ScanRecord()
    {
        // These scan-time settings are what the record must give back; the constructor changes
        // every one of them after the save.
        profile.CompType = ctContent;
        profile.SimWord = 2;
        profile.MinWordLength = 3;
        profile.SetPriorityList("DSEB");
        const auto files = Build({{"/new/a.mp3", {900}}, {"/low/b.mp3", {300}}, {"/new/c.mp3", {200}},
                                  {"/new/d.mp3", {800}}, {"/new/e.mp3", {50}}},
                                 {{0, 1}, {0, 2}, {3, 4}});
        // Texts such as "0f1e2da - second" give each file two words; the restarted files get no
        // text, so their words can only come from the record.
        for (TBWFile* file : files)
            file->SetText("0f1e2d" + file->Name().substr(0, 1) + " - second");
        // Makes e the reference of the second group in place of d; the record must keep this
        // switch (scanShowed has "R e.mp3", "D d.mp3").
        EntryOf(files[4])->SwitchWithReference();
        scanShowed = Shown();
        EXPECT_TRUE(list.SaveToFile(FileName()));

        for (const char* path : {"/new/a.mp3", "/low/b.mp3", "/new/c.mp3", "/new/d.mp3", "/new/e.mp3"})
            restarted.Add(path);
        // After the save, the profile differs in folder priority, order, word similarity and
        // comparison type. A load that used it would choose other references, as
        // UnusableScanRecord shows.
        profile.SetDirPriority("/low", dtPriority5);
        profile.SetPriorityList("BSED");
        profile.SimWord = 0;
        profile.CompType = ctFileName;
    }

    // The reloaded list outlives scanProfile.
    ~ScanRecord() override { reloaded.SetProfile(profile); }

    bool ReloadRestarted()
    {
        return reloaded.LoadFromFile(FileName(), restarted.Root(), &scanProfile, &asScanned);
    }
    // Each entry's words and role.
    TTexts Words()
    {
        TTexts words;
        for (TBWComparable* item = reloaded.First(); !reloaded.Eof(); item = reloaded.Next()) {
            const auto* entry = static_cast<TBWDupeFile*>(item);
            words.push_back(entry->File()->WordsText() + " " + std::to_string(entry->DirType()));
        }
        return words;
    }
};

TEST_F(ScanRecord, ShowsWhatTheScanShowedAfterARestart)
{
    ASSERT_EQ(scanShowed, (TTexts{"R a.mp3", "D b.mp3", "D c.mp3", "R e.mp3", "D d.mp3"}));
    ASSERT_TRUE(ReloadRestarted());
    EXPECT_TRUE(asScanned);
    EXPECT_EQ(Shown(reloaded), scanShowed);
    // Each entry's recorded words and role number, in row order; they match the scan although the
    // restarted files have no text.
    EXPECT_EQ(Words(), (TTexts{"[0f1e2da,second] 2", "[0f1e2db,second] 0", "[0f1e2dc,second] 2",
                               "[0f1e2de,second] 2", "[0f1e2dd,second] 2"}));
    // The reloaded list now uses scanProfile, which holds the scan's settings, not the ones
    // changed afterwards.
    EXPECT_EQ(&reloaded.Profile(), &scanProfile);
    EXPECT_EQ(scanProfile.CompType, ctContent);
    EXPECT_EQ(scanProfile.SimWord, 2);
    EXPECT_EQ(scanProfile.MinWordLength, 3);
    EXPECT_EQ(scanProfile.PriorityList(), "DSEB");
    EXPECT_EQ(reloaded.DupeCount(), 3);
    // Two groups give two references and three duplicates, as in the scan.
    EXPECT_EQ(reloaded.RefCount(), 2);
}

TEST_F(ScanRecord, AReferenceGoneGivesWayToTheBestOfTheRestByTheScansCriteria)
{
    // The recorded reference a is gone, and so are d and e; b and c are enough to keep the first
    // group.
    TMemoryCollection withoutA;
    withoutA.Add("/low/b.mp3", {300});
    withoutA.Add("/new/c.mp3", {200});
    ASSERT_TRUE(reloaded.LoadFromFile(FileName(), withoutA.Root(), &scanProfile, &asScanned));
    EXPECT_TRUE(asScanned);
    // b is bigger, but its folder had priority 1 in the scan.
    EXPECT_EQ(Shown(reloaded), (TTexts{"R c.mp3", "D b.mp3"}));
}

// One way to spoil the saved files before a reload.
struct TRecordCase {
    const char* name;
    std::function<void(TTempTree& folder)> spoil;
    bool damaged = true;  // not a record of another result file, or none
};

void PrintTo(const TRecordCase& testCase, std::ostream* out)
{
    *out << testCase.name;
}

class UnusableScanRecord : public ScanRecord, public ::testing::WithParamInterface<TRecordCase> {};

// An older program's result file, or a record that does not belong to it,
// loads as before: the references chosen again with the list's profile. A
// damaged record (the last cases) is set aside and said so.
TEST_P(UnusableScanRecord, LoadsAsBefore)
{
    // The record's text is read before the load so its set-aside copy can be compared byte for
    // byte.
    GetParam().spoil(folder);
    const bool there = std::filesystem::exists(folder.Path("last_results.scan"));
    const std::string text = there ? folder.ReadFile("last_results.scan") : "";
    // Filled with "stale" so the checks show the load overwrote it, clearing it when nothing was
    // damaged.
    TBWSetAside damagedRecord{"stale", "stale"};
    ASSERT_TRUE(reloaded.LoadFromFile(FileName(), restarted.Root(), &scanProfile, &asScanned, &damagedRecord));
    EXPECT_FALSE(asScanned);
    // Without a usable record, the load keeps the list's own profile.
    EXPECT_EQ(&reloaded.Profile(), &profile);
    // References are chosen again by the changed profile, so e's switch is lost and b, under /low,
    // leads the first group.
    EXPECT_EQ(Shown(reloaded), (TTexts{"R b.mp3", "D a.mp3", "D c.mp3", "R d.mp3", "D e.mp3"}));
    if (GetParam().damaged) {
        EXPECT_EQ(damagedRecord.file, folder.Path("last_results.scan"));
        // A damaged record is moved to ".scan.bad" with its contents unchanged.
        EXPECT_EQ(damagedRecord.movedTo, folder.Path("last_results.scan.bad"));
        EXPECT_EQ(folder.ReadFile("last_results.scan.bad"), text);
        EXPECT_FALSE(std::filesystem::exists(folder.Path("last_results.scan")));
    } else {
        EXPECT_EQ(damagedRecord.file, "");
        // A whole record that belongs to another result file, or none at all, stays as it was.
        EXPECT_EQ(there, std::filesystem::exists(folder.Path("last_results.scan")));
    }
}

// Replaces only the first occurrence and returns the text unchanged when `from` is not found.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    , UnusableScanRecord,
    ::testing::Values(
        TRecordCase{"Missing", [](TTempTree& folder) { std::filesystem::remove(folder.Path("last_results.scan")); },
                    false},
        TRecordCase{"ResultFileWrittenSince",
                    [](TTempTree& folder) {
                        // One extra CRLF makes the result file differ from the one the record was
                        // made with, while the record itself stays whole.
                        folder.WriteFile("last_results.txt", folder.ReadFile("last_results.txt") + "\r\n");
                    },
                    false},
        TRecordCase{"CutInItsLastLine",
                    [](TTempTree& folder) {
                        const std::string text = folder.ReadFile("last_results.scan");
                        // Drops the last 12 bytes, cutting into the record's final line.
                        folder.WriteFile("last_results.scan", text.substr(0, text.size() - 12));
                    }},
        TRecordCase{"CutAfterItsLastFile",
                    [](TTempTree& folder) {
                        const std::string text = folder.ReadFile("last_results.scan");
                        // Cuts the text at the last "end", removing the closing marker.
                        folder.WriteFile("last_results.scan", text.substr(0, text.rfind("end")));
                    }},
        TRecordCase{"MoreFilesThanPaths",
                    [](TTempTree& folder) {
                        // Claims 6 files and adds a sixth line, one more than the result file has
                        // paths.
                        folder.WriteFile("last_results.scan", Replaced(folder.ReadFile("last_results.scan"),
                                                                       "files 5\n", "files 6\n") + "2\tx\n");
                    }},
        TRecordCase{"CountBeyondTheLines",
                    [](TTempTree& folder) {
                        // Claims the largest int32 count of files, far more than the lines that
                        // follow.
                        folder.WriteFile("last_results.scan", Replaced(folder.ReadFile("last_results.scan"),
                                                                       "files 5\n", "files 2147483647\n"));
                    }},
        TRecordCase{"SettingOutOfRange",
                    [](TTempTree& folder) {
                        // Sets CompType to a value outside its range.
                        folder.WriteFile("last_results.scan", Replaced(folder.ReadFile("last_results.scan"),
                                                                       "CompType 3", "CompType 9"));
                    }},
        TRecordCase{"NotARecord", [](TTempTree& folder) { folder.WriteFile("last_results.scan", "\xff\xfe<x>"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultFile, UnwritableFolderReportsFailure)
{
    Build({{"/new/a.mp3", {900}}, {"/new/b.mp3", {300}}}, {{0, 1}});
    // The parent folders do not exist, so the save returns false.
    EXPECT_FALSE(list.SaveToFile(folder.Path("no/such/folder/last_results.txt")));
}

}  // namespace
