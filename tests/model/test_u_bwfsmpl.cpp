/*
 * Tests for the list manager (TMplManager) and its list directories (TBWDirMpl): which names lists
 * and volumes may take, how a list file is written and read back, and what happens when a file is
 * damaged, unreadable, read-only or linked. Most tests use the ListFolder fixture. It points a
 * manager at a temporary "lists" folder and records every change the manager reports. Lists come
 * either from in-memory discs added as volumes, or from bytes put straight into the folder
 * followed by Reload. Several tests depend on SaveAll reloading each saved list as a new object
 * and retiring the old one rather than freeing it.
 */
#include "model/u_bwfsmpl.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/platform/u_wholefile.h"
#include "model/u_bwfsmp3.h"
#include "tests/support/temp_tree.h"
#include "tests/model/audio_tree.h"
#include "tests/model/fake_model.h"
#include "tests/support/mpl_bytes.h"

namespace {

using Names = std::vector<std::string>;

using TNotice = TFakeSource::Notice;

// A manager over a temporary list folder, recording the notices it passes on.
class ListFolder : public ::testing::Test {
protected:
    // The handler is set after SetFolder, so notices holds the path and kind of every change the
    // manager reports from then on. Tests clear it just before the step whose notices they
    // compare.
    ListFolder()
    {
        manager.SetFolder(folder.Path("lists"));
        // Capturing this is sound only while the fixture lives; the manager is a member of the
        // same fixture, so it is destroyed along with the handler's target.
        manager.OnListChanged = [this](TBWDirectory* dir, TBWChangeKind kind) {
            notices.push_back({dir->Path(), kind});
        };
    }

    // All three helpers work relative to the "lists" subfolder, the one the manager reads and
    // writes.
    std::string ListFile(const std::string& name) const { return folder.Path("lists/" + name); }
    std::string ListBytes(const std::string& name) const { return folder.ReadFile("lists/" + name); }
    void PutList(const std::string& name, const std::string& bytes) const { folder.WriteFile("lists/" + name, bytes); }

    // A disc "CD1" holding the golden entries in its top folder and one
    // more in its folder "Live".
    TAudioMemoryDir& Disc()
    {
        // Each call destroys the disc made by the call before. A list given that disc through
        // AddVolume must therefore keep what it read, because tests call Disc() again right after
        // adding a volume.
        disc = std::make_unique<TAudioMemoryDir>();
        for (const TMplFileRecord& record : GoldenFiles())
            disc->AddAudio(record);
        // The cast assumes the subfolder a TAudioMemoryDir adds is itself a TAudioMemoryDir, so
        // audio can be added to it.
        auto* live = static_cast<TAudioMemoryDir*>(disc->AddSubDirTouch("Live"));
        // This single entry gives the disc a second level, reachable as "<list>/CD1/Live/03
        // Gamma.mp3" once the disc is a volume named CD1.
        live->AddAudio({"03 Gamma.mp3", 5000, 300, 256, "Gamma", "The Band", "Live", "Rock", "", {}});
        return *disc;
    }

    // The argument below is relative to the list and ends in a slash. For example, Dir(list, "d/")
    // on the list "@deep/" looks up "@deep/d/". Passing false means nothing is created, so a
    // missing directory gives null.
    TBWDirMpl* Dir(TBWDirMpl* list, const std::string& below)
    {
        return static_cast<TBWDirMpl*>(list->FindDir(list->Path() + below, false));
    }

    TTempTree folder;
    TMplManager manager;
    std::vector<TNotice> notices;
    std::unique_ptr<TAudioMemoryDir> disc;
};

// The names come in the manager's own order, and tests compare them as exact sequences: creation
// order for new lists, file order after Reload.
Names ListNames(TMplManager& manager)
{
    Names names;
    for (TBWDirMpl* list : manager.Lists())
        names.push_back(list->ListName());
    return names;
}

}  // namespace

// ------------------------------------------------------------------- names

TEST(ListNames, RefuseOnlyWhatCannotBeOneFileOrFolderName)
{
    // Dots are refused only as the whole names "." and "..". Runs of dots inside a name, and
    // "...", pass. An empty name, a slash and control characters (tab, bell, DEL) fail. UTF-8
    // letters pass.
    const struct {
        const char* name;
        bool valid;
    } cases[] = {
        {"Rock", true},     {"My Discs 2", true}, {"Caf\xC3\xA9", true}, {".hidden", true},
        {"a..b", true},     {"Best..Of", true},   {"Vol..2", true},      {"...", true},
        {"", false},        {"a/b", false},       {"/abs", false},       {"..", false},
        {".", false},       {"tab\there", false}, {"bell\x07", false},   {"del\x7F", false},
    };
    for (const auto& test : cases)
        EXPECT_EQ(IsValidListName(test.name), test.valid) << test.name;
    // List paths are the ones beginning with "@". A file-system path and the empty string are not.
    EXPECT_TRUE(IsMplPath("@Rock/CD1/"));
    EXPECT_FALSE(IsMplPath("/music/"));
    EXPECT_FALSE(IsMplPath(""));
}

// ---------------------------------------------------------- the file format

TEST_F(ListFolder, AListSavedFromTheModelIsTheGoldenFile)
{
    // The ".mpl" extension is stripped from the list name and added back for the file, so the file
    // compared below is "Golden.mpl".
    TBWDirMpl* list = manager.NewList("Golden.mpl", false);
    ASSERT_NE(list, nullptr);
    auto disc = std::make_unique<TAudioMemoryDir>();
    for (const TMplFileRecord& record : GoldenFiles())
        disc->AddAudio(record);
    ASSERT_NE(list->AddVolume("CD1", disc.get()), nullptr);
    // A list made new is msModified once it has a volume. A direct Save leaves it at msNone rather
    // than msLoaded, because Save alone does not reload it.
    EXPECT_EQ(list->State(), msModified);
    ASSERT_TRUE(list->Save());
    EXPECT_EQ(list->State(), msNone);
    EXPECT_EQ(ListBytes("Golden.mpl"), TestDataFile("model/golden.mpl"));
}

TEST_F(ListFolder, AListReadAndWrittenAgainKeepsItsBytes)
{
    // SaveAll writes both lists and reloads them, which is why FindList returns a different
    // object. The reloaded list is forced to msModified only because Save writes nothing for an
    // unchanged list.
    TBWDirMpl* list = manager.NewList("Round", false);
    list->AddVolume("CD1", &Disc());
    list->AddVolume("CD2", &Disc());
    ASSERT_TRUE(manager.SaveAll());
    const std::string first = ListBytes("Round.mpl");

    TBWDirMpl* read = manager.FindList("Round");
    ASSERT_NE(read, list) << "a reload makes new lists";
    EXPECT_EQ(read->State(), msLoaded);
    read->SetState(msModified);
    ASSERT_TRUE(read->Save());
    EXPECT_EQ(ListBytes("Round.mpl"), first);
}

TEST_F(ListFolder, ALoadedListReadsEachDirectoryOnFirstLook)
{
    // Volumes are read along with the list, but each volume's files are read on first access.
    // FileList() stays null until Files() or RecordsIn asks for them.
    PutList("golden.mpl", TestDataFile("model/golden.mpl"));
    manager.Reload();
    TBWDirMpl* list = manager.FindList("golden");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->State(), msLoaded);
    EXPECT_EQ(list->Path(), "@golden/");
    EXPECT_EQ(list->DisplayName(), "golden");
    EXPECT_EQ(NamesIn(*list->SubDirs()), Names{"CD1"}) << "the volumes come with the load";
    auto* volume = static_cast<TBWDirMpl*>(list->FindChild("CD1"));
    EXPECT_EQ(volume->FileList(), nullptr) << "files not read yet";
    EXPECT_EQ(RecordsIn(*volume), GoldenFiles());
    TBWFile* entry = volume->Files()->FileAt(0);
    // Entries from a list file come back with basic, digest and tag information all marked as
    // loaded, so nothing has to go back to the disc.
    EXPECT_TRUE(entry->LoadedInfo().test(ikBasic) && entry->LoadedInfo().test(ikDigest) &&
                entry->LoadedInfo().test(ikTags));
    EXPECT_EQ(entry->FullPath(), "@golden/CD1/01 Alpha.mp3");
    EXPECT_EQ(manager.FindList("golden")->FindFileByPath("@golden/CD1/02 Beta.mp3")->Size(), 3500);
}

TEST_F(ListFolder, AFileUnderAnotherNameLoadsUnderThatName)
{
    // The list takes its name from the file name, whatever path it was saved under. FindList
    // ignores case.
    PutList("Other.mpl", TestDataFile("model/golden.mpl"));
    manager.Reload();
    EXPECT_EQ(ListNames(manager), Names{"Other"});
    EXPECT_NE(manager.FindList("other")->FindDir("@Other/CD1/", false), nullptr);
}

TEST_F(ListFolder, DamagedFilesGiveListsWithoutVolumes)
{
    // Flipping one bit of the last byte gives msBadDigest, and replacing the first two bytes gives
    // msBadVersion. Only ".mpl" files become lists, so notes.txt is ignored. The states are
    // checked in name order, a to e, and only the intact file yields a volume.
    std::string badDigest = TestDataFile("model/golden.mpl");
    badDigest.back() ^= 1;
    PutList("a.mpl", "");
    PutList("b.mpl", "not a list");
    PutList("c.mpl", badDigest);
    PutList("d.mpl", std::string("\x5C\x02") + badDigest.substr(2));
    PutList("e.mpl", TestDataFile("model/golden.mpl"));
    PutList("notes.txt", "");
    manager.Reload();
    ASSERT_EQ(ListNames(manager), (Names{"a", "b", "c", "d", "e"}));
    const TMplState states[] = {msMissing, msBadMagic, msBadDigest, msBadVersion, msLoaded};
    for (std::size_t i = 0; i < 5; ++i) {
        TBWDirMpl* list = manager.Lists()[i];
        EXPECT_EQ(list->State(), states[i]) << list->ListName();
        EXPECT_EQ(list->DirCount(), i == 4 ? 1 : 0) << list->ListName();
    }
}

TEST_F(ListFolder, TextsThatAreNotUtf8AreTakenAsWindows1252)
{
    // The lone byte 0xE9 is not valid UTF-8. It is read as the Windows-1252 letter é and comes
    // back as its UTF-8 form, C3 A9.
    const std::string strings = PoolEntry("@x/") + PoolEntry("Caf\xE9");
    PutList("w.mpl", SealedList(Words({0, 0, 1, 0, 20}) + Words({0, 7, 0, 0}), strings));
    manager.Reload();
    EXPECT_EQ(NamesIn(*manager.FindList("w")->SubDirs()), Names{"Caf\xC3\xA9"});
}

TEST_F(ListFolder, NestingInAFileIsCappedAndNamesThatBreakPathsAreKeptUnderEscapedNames)
{
    // The root names directories called "", ".." and "a/b", then a chain of
    // 300 records each naming the next.
    const std::string pool = PoolEntry("..") + PoolEntry("a/b") + PoolEntry("d");
    // The root is followed by three named records and then a 300-level chain that the reader must
    // cut off.
    std::string records = Words({0, -1, 4, 0, 32, 48, 64, 80});
    for (const std::int64_t name : {-1, 0, 6})
        records += Words({0, name, 0, 0});
    for (std::int64_t level = 0; level < 300; ++level)
        records += Words({0, 13, level < 299 ? 1 : 0, 0, 80 + 20 * (level + 1)});
    PutList("deep.mpl", SealedList(records, pool));
    manager.Reload();
    TBWDirMpl* list = manager.FindList("deep");
    // A name that cannot be a path segment is percent-escaped: the empty name becomes "%00", ".."
    // becomes "%2E%2E", and the slash in "a/b" becomes "%2F". DisplayName and StoredName still
    // give the raw name.
    EXPECT_EQ(SubDirNames(*list), (Names{"%00", "%2E%2E", "a%2Fb", "d"}));
    EXPECT_EQ(Dir(list, "a%2Fb/")->DisplayName(), "a/b");
    EXPECT_EQ(Dir(list, "%2E%2E/")->StoredName(), "..");
    TBWDirectory* dir = Dir(list, "d/");
    // The count starts at 1 for "d" itself and adds one for each first child below it. Although
    // the file holds 300 levels, the count stops at kMaxListDepth.
    int depth = 1;
    while ((dir = dir->FirstDir()))
        ++depth;
    EXPECT_EQ(depth, kMaxListDepth);
}

// A list written elsewhere: the volume "CD 1/2" holding "song.mp3".
std::string ListWithASlashedVolume()
{
    // The helper builds one root, one volume holding one file, and a pool of three strings.
    const std::string pool = PoolEntry("@Hand/") + PoolEntry("CD 1/2") + PoolEntry("song.mp3");
    const std::string root = Words({0, 0, 1, 0, 20});
    const std::string volume = Words({0, 10, 0, 1}) + Words({0, 20, 4000, 250, 128, -1, -1, -1, -1, -1}) +
                               std::string(16, '\x5A');
    return SealedList(root + volume, pool);
}

TEST_F(ListFolder, AVolumeWhoseNameCannotBeAPathIsShownAndSavedAsStored)
{
    PutList("Hand.mpl", ListWithASlashedVolume());
    manager.Reload();
    TBWDirMpl* list = manager.FindList("Hand");
    // The volume is found under its escaped segment, while its display name keeps the slash.
    TBWDirMpl* slashed = Dir(list, "CD 1%2F2/");
    ASSERT_NE(slashed, nullptr);
    EXPECT_EQ(slashed->DisplayName(), "CD 1/2");
    EXPECT_EQ(FileNames(*slashed), Names{"song.mp3"});

    ASSERT_NE(list->AddVolume("CD2", &Disc()), nullptr);
    ASSERT_TRUE(manager.SaveAll());
    // After saving, the string pool holds the raw name "CD 1/2" again, not the escaped path
    // segment.
    EXPECT_NE(ListBytes("Hand.mpl").find(PoolEntry("CD 1/2")), std::string::npos);
    list = manager.FindList("Hand");
    // The reloaded list keeps the hand-written volume first and the added one second, and the
    // file's size survives the round trip.
    EXPECT_EQ(SubDirNames(*list), (Names{"CD 1%2F2", "CD2"}));
    slashed = Dir(list, "CD 1%2F2/");
    ASSERT_NE(slashed, nullptr);
    EXPECT_EQ(slashed->StoredName(), "CD 1/2");
    ASSERT_EQ(FileNames(*slashed), Names{"song.mp3"});
    EXPECT_EQ(slashed->Files()->FileAt(0)->Size(), 4000);
}

TEST_F(ListFolder, ListFilesWithDoubleDotsInTheirNamesAreShown)
{
    // A list name loses its last extension, as a file name does.
    TBWDirMpl* list = manager.NewList("Best..Of.mpl", false);
    ASSERT_NE(list, nullptr);
    list->AddVolume("CD1", &Disc());
    ASSERT_TRUE(manager.SaveAll());
    // Only the last extension goes, so "Best..Of.mpl" lists as "Best..Of". FindList also accepts
    // the name with ".mpl" still on it.
    EXPECT_EQ(ListNames(manager), Names{"Best..Of"});
    list = manager.FindList("Best..Of.mpl");
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->AddVolume("Vol..2", &Disc()), nullptr);
}

// ------------------------------------------------------------ the manager

// Root too: a read-only list stays as it is, though root could write it.
TEST_F(ListFolder, AReadOnlyListFileIsNotReplacedAndTheListStaysModified)
{
    manager.NewList("Rock", false)->AddVolume("CD1", &Disc());
    ASSERT_TRUE(manager.SaveAll());
    const std::string saved = ListBytes("Rock.mpl");
    ::chmod(ListFile("Rock.mpl").c_str(), 0444);
    TBWDirMpl* list = manager.FindList("Rock");
    list->AddVolume("CD2", &Disc());
    EXPECT_FALSE(manager.SaveAll());
    EXPECT_EQ(list->State(), msModified);
    EXPECT_EQ(SubDirNames(*list), (Names{"CD1", "CD2"}));
    EXPECT_EQ(ListBytes("Rock.mpl"), saved);

    ::chmod(ListFile("Rock.mpl").c_str(), 0640);
    // Once the mode is 0640 again, the save succeeds and the file keeps 0640 instead of taking a
    // default mode. The mask 07777 drops the file-type bits from st_mode.
    ASSERT_TRUE(manager.SaveAll());
    struct stat status {};
    ASSERT_EQ(::stat(ListFile("Rock.mpl").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(ListFolder, AListFileThatIsALinkIsWrittenThroughToItsTarget)
{
    folder.WriteFile("elsewhere/Rock.mpl", TestDataFile("model/golden.mpl"));
    // The list file is a symbolic link to a file outside the folder.
    ASSERT_EQ(::symlink(folder.Path("elsewhere/Rock.mpl").c_str(), ListFile("Rock.mpl").c_str()), 0);
    manager.Reload();
    ASSERT_NE(manager.FindList("Rock")->AddVolume("CD2", &Disc()), nullptr);
    ASSERT_TRUE(manager.SaveAll());
    struct stat status {};
    // lstat looks at the link itself, so this checks that the save did not replace the link with a
    // plain file. The read through the link must then match the target's bytes.
    ASSERT_EQ(::lstat(ListFile("Rock.mpl").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(SubDirNames(*manager.FindList("Rock")), (Names{"CD1", "CD2"}));
    EXPECT_EQ(folder.ReadFile("elsewhere/Rock.mpl"), ListBytes("Rock.mpl"));
}

TEST_F(ListFolder, NewListsTakeUniqueNamesWhenAsked)
{
    ASSERT_NE(manager.NewList("Rock.mpl", false), nullptr);
    // A name is taken if another list has it in any case. With unique set, a number starting at 0
    // goes after the name and before ".mpl", so "Rock" gives "Rock0" and then "Rock1".
    EXPECT_EQ(manager.NewList("rock", false), nullptr) << "taken, whatever the case";
    EXPECT_EQ(manager.NewList("Rock.mpl", true)->ListName(), "Rock0");
    EXPECT_EQ(manager.NewList("Rock.mpl", true)->ListName(), "Rock1");
    ASSERT_NE(manager.NewList("Best.Of.mpl", false), nullptr);
    EXPECT_EQ(manager.NewList("Best.Of.mpl", true)->ListName(), "Best.Of0") << "numbered names keep their dots";
    // Invalid names stay refused even when a unique name is asked for. ".mpl" alone leaves an
    // empty list name.
    for (const char* name : {"", ".mpl", "a/b", "../up", "x\x01"})
        EXPECT_EQ(manager.NewList(name, true), nullptr) << name;
    EXPECT_EQ(ListNames(manager), (Names{"Rock", "Rock0", "Rock1", "Best.Of", "Best.Of0"}));
    // New lists that have not been saved leave the manager modified.
    EXPECT_TRUE(manager.IsModified());
}

TEST_F(ListFolder, FindsListsWhateverTheCaseExtensionOrTrailingSlash)
{
    TBWDirMpl* list = manager.NewList("Rock", false);
    // Case, a ".mpl" extension in any case, and a trailing slash are all ignored. A prefix of the
    // name does not match.
    for (const char* name : {"Rock", "ROCK", "rock.mpl", "Rock.MPL", "rock/", "Rock.mpl/"})
        EXPECT_EQ(manager.FindList(name), list) << name;
    EXPECT_EQ(manager.FindList("Roc"), nullptr);
}

TEST_F(ListFolder, VolumesNeedAFreeValidNameAndASource)
{
    TBWDirMpl* list = manager.NewList("L", false);
    ASSERT_NE(list->AddVolume("CD1", &Disc()), nullptr);
    // Volume names follow the same rules as list names and clash without regard to case. A null
    // source is refused.
    EXPECT_EQ(list->AddVolume("cd1", &Disc()), nullptr) << "taken without regard to case";
    EXPECT_EQ(list->AddVolume("CD2", nullptr), nullptr);
    for (const char* name : {"", "a/b", "..", "x\ty"})
        EXPECT_EQ(list->AddVolume(name, &Disc()), nullptr) << name;
    EXPECT_EQ(NamesIn(*list->SubDirs()), Names{"CD1"});
    // AddVolume copies the disc's subfolders too, so CD1/Live is there with its one file.
    TBWDirectory* live = list->FindDir("@L/CD1/Live/", false);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(FileNames(*live), Names{"03 Gamma.mp3"});
}

TEST_F(ListFolder, SavingAListThatIsNotModifiedWritesNothing)
{
    PutList("golden.mpl", TestDataFile("model/golden.mpl"));
    manager.Reload();
    ::unlink(ListFile("golden.mpl").c_str());
    EXPECT_TRUE(manager.FindList("golden")->Save());
    EXPECT_EQ(folder.Names("lists"), Names{});
}

// A list whose file is there but gave nothing was shown empty and taken
// as empty: a volume added to it was saved over the file, or, where the
// file could not be written either, silently dropped at exit. It is
// read-only now, and says why.
TEST_F(ListFolder, AListWhoseFileCannotBeReadIsReadOnlyAndSaysWhy)
{
    // Each case gives the text ReadProblem should report. An empty text means the file read well.
    std::string golden = TestDataFile("model/golden.mpl");
    const struct {
        const char* name;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"cut", golden.substr(0, golden.size() / 2), "the file is damaged or cut short"},
        // Sealed, but the count of its one directory claims two billion files.
        {"claims billions", SealedList(Words({0, 0, 0, 2000000000}) + std::string(TMplIO::kFileRecordSize, '\0'), ""),
         "the file is damaged or cut short"},
        {"other", "not a list", "the file is no Mp3 List"},
        {"newer", std::string("\x5C\x04") + golden.substr(2), "the file is of another version"},
        {"Ærø Квартет 日本", "", "the file is empty"},
        {"good", golden, ""},
    };
    // The name "Ærø Квартет 日本" checks that a file name mixing several scripts still loads and can
    // be found.
    for (const auto& test : cases)
        PutList(std::string(test.name) + ".mpl", test.bytes);
    // Sparse: no byte of it is on the disk, nor is one read.
    PutList("huge.mpl", golden);
    // One byte over kWholeFileLimit is enough for the list to refuse to read the file. The message
    // names the limit in MB.
    std::filesystem::resize_file(ListFile("huge.mpl"), kWholeFileLimit + 1);
    manager.Reload();
    EXPECT_EQ(manager.FindList("huge")->ReadProblem(), "it is larger than 256 MB");
    EXPECT_EQ(manager.FindList("huge")->AddVolume("CD9", &Disc()), nullptr);
    // A list is read-only exactly when it has a read problem, and AddVolume succeeds exactly when
    // it is not read-only.
    for (const auto& test : cases) {
        TBWDirMpl* list = manager.FindList(test.name);
        ASSERT_NE(list, nullptr) << test.name;
        EXPECT_EQ(list->ReadProblem(), test.problem) << test.name;
        EXPECT_EQ(list->ReadOnly(), *test.problem != 0) << test.name;
        EXPECT_EQ(list->AddVolume("CD9", &Disc()) != nullptr, !list->ReadOnly()) << test.name;
    }
    ASSERT_FALSE(manager.FindList("cut")->AddVolume("CD9", &Disc()));
    // Changed anyway: never written over its file, and kept changed.
    manager.FindList("cut")->SetState(msModified);
    EXPECT_FALSE(manager.SaveAll());
    EXPECT_EQ(manager.FindList("cut")->SaveFailure(),
              "its file cannot be read (the file is damaged or cut short), so it is not written over");
    EXPECT_EQ(manager.FindList("cut")->State(), msModified);
    EXPECT_EQ(ListBytes("cut.mpl"), golden.substr(0, golden.size() / 2));
    EXPECT_EQ(ListBytes("empty.mpl"), "");
    // The good list took CD9 during the loop above and was saved without failure.
    EXPECT_EQ(SubDirNames(*manager.FindList("good")), (Names{"CD1", "CD9"}));
    EXPECT_EQ(manager.FindList("good")->SaveFailure(), "");
}

TEST_F(ListFolder, AListFileTheUserMayNotReadIsReadOnlyWithTheSystemsReason)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    PutList("locked.mpl", TestDataFile("model/golden.mpl"));
    ::chmod(ListFile("locked.mpl").c_str(), 0);
    manager.Reload();
    TBWDirMpl* list = manager.FindList("locked");
    // The problem is the system's own error text for the failed open, not one of the list's
    // messages.
    EXPECT_EQ(list->ReadProblem(), "Permission denied");
    EXPECT_EQ(list->AddVolume("CD9", &Disc()), nullptr);
    ::chmod(ListFile("locked.mpl").c_str(), 0644);
    EXPECT_EQ(ListBytes("locked.mpl"), TestDataFile("model/golden.mpl"));
    // A list made new has no file yet: nothing to protect.
    EXPECT_EQ(manager.NewList("Fresh", false)->ReadProblem(), "");
}

TEST_F(ListFolder, SaveAllSavesReloadsAndRetiresTheOldListsWithoutFreeingThem)
{
    TBWDirMpl* list = manager.NewList("Rock", false);
    TBWDirMpl* volume = list->AddVolume("CD1", &Disc());
    TBWFile* entry = volume->Files()->FileAt(0);
    // Earlier notices from NewList and AddVolume are cleared, so only the ones from SaveAll are
    // compared.
    notices.clear();
    ASSERT_TRUE(manager.SaveAll());
    EXPECT_FALSE(manager.IsModified());
    TBWDirMpl* read = manager.FindList("Rock");
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, list);
    EXPECT_EQ(read->State(), msLoaded);
    // The new list reads its volumes as it loads, before it joins the manager.
    EXPECT_EQ(notices, (std::vector<TNotice>{{"@Rock/", ckDirRemoved}, {"@Rock/CD1/", ckDirAdded},
                                             {"@Rock/", ckDirAdded}}));
    // What a result list or a view still holds stays valid.
    EXPECT_EQ(entry->Name(), "01 Alpha.mp3");
    // The entry belongs to the retired list. It still answers with its old name and directory
    // after the reload.
    EXPECT_EQ(entry->DirPath(), "@Rock/CD1/");
    // Freeing the retired lists leaves the reloaded list in place.
    manager.FreeRetiredLists();
    EXPECT_EQ(manager.FindList("Rock"), read);
}

TEST_F(ListFolder, AListThatCannotBeSavedStaysModifiedWithItsVolume)
{
    TBWDirMpl* blocked = manager.NewList("Blocked", false);
    blocked->AddVolume("CD1", &Disc());
    manager.NewList("Fine", false)->AddVolume("CD1", &Disc());
    // A folder in the list file's place makes the write fail, also for root.
    folder.WriteFile("lists/Blocked.mpl/in-the-way", "");
    EXPECT_FALSE(manager.SaveAll());
    EXPECT_EQ(ListNames(manager), (Names{"Blocked", "Fine"}));
    // The list that failed is not reloaded: the same object remains, msModified and with its
    // volume. The list that succeeded is reloaded as msLoaded, and the manager stays modified
    // because of the failed one.
    EXPECT_EQ(manager.FindList("Blocked"), blocked) << "not reloaded";
    EXPECT_EQ(blocked->State(), msModified);
    EXPECT_EQ(NamesIn(*blocked->SubDirs()), Names{"CD1"});
    EXPECT_EQ(manager.FindList("Fine")->State(), msLoaded);
    EXPECT_TRUE(manager.IsModified());

    ::unlink(ListFile("Blocked.mpl/in-the-way").c_str());
    ::rmdir(ListFile("Blocked.mpl").c_str());
    EXPECT_TRUE(manager.SaveAll());
    EXPECT_EQ(SubDirNames(*manager.FindList("Blocked")), Names{"CD1"});
}

TEST_F(ListFolder, AListInAReadOnlyFolderKeepsItsVolume)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    TBWDirMpl* list = manager.NewList("Rock", false);
    list->AddVolume("CD1", &Disc());
    ::chmod(folder.Path("lists").c_str(), 0555);
    EXPECT_FALSE(manager.SaveAll());
    ::chmod(folder.Path("lists").c_str(), 0755);
    EXPECT_EQ(manager.FindList("Rock"), list);
    EXPECT_EQ(list->State(), msModified);
    EXPECT_EQ(NamesIn(*list->SubDirs()), Names{"CD1"});
}

TEST_F(ListFolder, DeletingAListDeletesItsFileEvenWhenReadOnly)
{
    manager.NewList("Rock", false)->AddVolume("CD1", &Disc());
    manager.SaveAll();
    TBWDirMpl* list = manager.FindList("Rock");
    ::chmod(ListFile("Rock.mpl").c_str(), 0444);
    notices.clear();
    manager.DeleteList(list);
    EXPECT_EQ(folder.Names("lists"), Names{});
    EXPECT_EQ(manager.FindList("Rock"), nullptr);
    // Only the removal of the root is reported. The object stays readable, because deleting
    // retires a list rather than freeing it.
    EXPECT_EQ(notices, (std::vector<TNotice>{{"@Rock/", ckDirRemoved}}));
    EXPECT_EQ(list->ListName(), "Rock") << "retired, not freed";
    // A null list and a list that is already deleted are passed again; the test expects both calls
    // to do nothing harmful.
    manager.DeleteList(nullptr);
    manager.DeleteList(list);
}

TEST_F(ListFolder, AListRootDetachedIsDeleted)
{
    manager.NewList("Rock", false);
    // Detaching a list's root takes it out of the manager, just as deleting does.
    manager.FindList("Rock")->Detach();
    EXPECT_EQ(manager.Lists().size(), 0u);
}

TEST_F(ListFolder, RemovingAVolumeModifiesTheListAndTheSaveLeavesItOut)
{
    manager.NewList("Rock", false)->AddVolume("CD1", &Disc());
    manager.FindList("Rock")->AddVolume("CD2", &Disc());
    manager.SaveAll();
    TBWDirMpl* list = manager.FindList("Rock");
    // The CD2/Live directory is fetched, and so read, before CD1 is removed. Its files must still
    // be there afterwards.
    TBWDirectory* live = list->FindDir("@Rock/CD2/Live/", false);
    list->FindChild("CD1")->Delete();
    EXPECT_EQ(list->State(), msModified);
    EXPECT_EQ(FileNames(*live), Names{"03 Gamma.mp3"}) << "the rest was read before the change";
    manager.SaveAll();
    EXPECT_EQ(SubDirNames(*manager.FindList("Rock")), Names{"CD2"});
}

TEST_F(ListFolder, ASavedListRefreshedReadsWhatWasSavedInsteadOfEmptying)
{
    TBWDirMpl* list = manager.NewList("Rock", false);
    list->AddVolume("CD1", &Disc());
    // Save writes without reloading, so the same object remains. Refresh then reads the saved file
    // back instead of leaving the list empty.
    ASSERT_TRUE(list->Save());
    list->Refresh();
    EXPECT_EQ(NamesIn(*list->SubDirs()), Names{"CD1"});
    TBWDirectory* volume = list->FindChild("CD1");
    volume->Refresh();
    EXPECT_EQ(NamesIn(*volume->SubDirs()), Names{"Live"});
    volume->Files()->Refresh();
    EXPECT_EQ(RecordsIn(*volume), GoldenFiles());
}

TEST_F(ListFolder, ADirectoryMadeByFindDirReadsNoRecord)
{
    PutList("golden.mpl", TestDataFile("model/golden.mpl"));
    manager.Reload();
    TBWDirMpl* list = manager.FindList("golden");
    // Passing true makes the missing directories in memory. This does not count as a change to the
    // list, which stays msLoaded.
    TBWDirectory* made = list->FindDir("@golden/Extra/Deeper/", true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(list->State(), msLoaded) << "made in memory, not a change of the list";
    TBWDirectory* extra = list->FindChild("Extra");
    EXPECT_EQ(SubDirNames(*extra), Names{"Deeper"});
    // A directory made this way reads no record from the file, so it does not pick up the root's
    // volumes or files.
    EXPECT_EQ(SubDirNames(*made), Names{}) << "not the root's volumes";
    EXPECT_EQ(FileNames(*made), Names{});
    EXPECT_EQ(FileNames(*extra), Names{});
}

TEST_F(ListFolder, ChangesInsideListsReachTheManagersEvent)
{
    TBWDirMpl* list = manager.NewList("Rock", false);
    // NewList reports the new root as added.
    EXPECT_EQ(notices, (std::vector<TNotice>{{"@Rock/", ckDirAdded}}));
    notices.clear();
    auto disc = std::make_unique<TAudioMemoryDir>();
    disc->AddAudio(GoldenFiles()[0]);
    list->AddVolume("CD1", disc.get());
    // AddVolume reports the volume as added, then one file added for the disc's single entry.
    EXPECT_EQ(notices, (std::vector<TNotice>{{"@Rock/CD1/", ckDirAdded}, {"@Rock/CD1/", ckFileAdded}}));
}

TEST_F(ListFolder, SelectionsAreCountedAndClearedOverEveryList)
{
    manager.NewList("A", false)->AddVolume("CD1", &Disc());
    manager.NewList("B", false)->AddVolume("CD1", &Disc());
    manager.FindList("A")->FindFileByPath("@A/CD1/01 Alpha.mp3")->SetSelected(true);
    manager.FindList("B")->FindFileByPath("@B/CD1/Live/03 Gamma.mp3")->SetSelected(true);
    // The count and the clearing both cover every list, including files one level down in a
    // volume's subfolder.
    EXPECT_EQ(manager.SelectedCount(), 2);
    manager.ClearSelections();
    EXPECT_EQ(manager.SelectedCount(), 0);
}

TEST_F(ListFolder, AFileFoundWithAnUpperCaseExtensionIsSavedUnderItsOwnName)
{
    PutList("Upper.MPL", TestDataFile("model/golden.mpl"));
    manager.Reload();
    TBWDirMpl* list = manager.FindList("upper");
    ASSERT_NE(list, nullptr);
    list->AddVolume("CD2", &Disc());
    ASSERT_TRUE(manager.SaveAll());
    // The file keeps its upper-case extension when saved, and no second file with a lower-case
    // extension appears.
    EXPECT_EQ(folder.Names("lists"), Names{"Upper.MPL"});
    EXPECT_EQ(SubDirNames(*manager.FindList("Upper")), (Names{"CD1", "CD2"}));
}

TEST_F(ListFolder, AListOutsideTheManagerReadsAnyPathAndSavesOnlyIntoTheFolder)
{
    folder.WriteFile("elsewhere/Import.mpl", TestDataFile("model/golden.mpl"));
    TBWDirMpl probe;
    // A list made outside the manager loads from any path given to SetListName. Its path uses only
    // the base name, while ListName keeps the full path without the extension.
    probe.SetListName(folder.Path("elsewhere/Import.mpl"));
    EXPECT_EQ(probe.State(), msLoaded);
    EXPECT_EQ(probe.Path(), "@Import/");
    EXPECT_EQ(probe.ListName(), folder.Path("elsewhere/Import"));

    // CopyTree fills a managed list from the probe, and Save writes the result into the manager's
    // folder.
    TBWDirMpl* list = manager.NewList("Import", true);
    list->CopyTree(&probe);
    ASSERT_TRUE(list->Save());
    // Only the span following the header and a further 20 bytes is compared, which the message
    // calls the volume's record; the rest of the file may differ.
    EXPECT_EQ(ListBytes("Import.mpl").substr(TMplIO::kHeaderSize + 20, 2 * 56 + 16),
              TestDataFile("model/golden.mpl").substr(TMplIO::kHeaderSize + 20, 2 * 56 + 16))
        << "the volume's record";
}
