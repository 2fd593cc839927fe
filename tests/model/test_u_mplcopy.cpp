/*
 * Checks how a music list's selected files are copied back from the discs that their volumes were
 * catalogued from. Each disc is requested through the disc request callbacks. TScriptedDiscRequest
 * plays back queued answers and records every prompt in order, so each test compares the exact
 * sequence of prompts as well as the files left below the output folder. The DiscCopy fixture sets
 * up a fake system and a manager with one list. Its helpers catalogue volumes with selections, lay
 * out disc folders whose files hold their own relative paths, and run the copy. Free-standing
 * tests cover the prompt text, the first folder proposed and the cleaning of volume names.
 */
#include "model/u_mplcopy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "model/u_bwfsmpl.h"
#include "model/u_discrequest.h"
#include "tests/support/fake_system.h"
#include "tests/model/audio_tree.h"
#include "tests/support/recorded_progress.h"

namespace {

using Log = std::vector<std::string>;

// Answers the disc requests from a script and logs what was asked. A request
// beyond the script cancels, so a test can never loop.
class TScriptedDiscRequest : public TDiscRequest {
public:
    // One scripted reply to AskForDisc; setting ok to false makes the call return false, which the
    // copy tests use as Cancel Copy.
    struct DiscAnswer {
        std::string folder;  // the folder chosen with "Change Path"; empty keeps the one proposed
        bool ok = true;
    };

    // The prompt is logged with the folder as proposed, before any scripted answer replaces it, so
    // a log shows what the copy offered; once the script is used up it returns false and leaves
    // the folder unchanged.
    bool AskForDisc(const std::string& discName, std::string& folder) override
    {
        log.push_back("disc " + discName + " at " + folder);
        if (discAnswers.empty())
            return false;
        // The answer is copied out before pop_front destroys the front element.
        const DiscAnswer answer = discAnswers.front();
        discAnswers.pop_front();
        if (!answer.folder.empty())
            folder = answer.folder;
        return answer.ok;
    }
    void ShowMessage(const std::string& text) override { log.push_back("message " + text); }
    // An exhausted queue answers no, so a question the script did not expect refuses instead of
    // repeating forever.
    bool AskYesNo(const std::string& text) override
    {
        log.push_back("question " + text);
        const bool yes = !yesAnswers.empty() && yesAnswers.front();
        if (!yesAnswers.empty())
            yesAnswers.pop_front();
        return yes;
    }

    // Consumed front to back, one entry per AskForDisc call.
    std::deque<DiscAnswer> discAnswers;
    std::deque<bool> yesAnswers;
    Log log;
};

// A list over a fake system: volumes catalogued from paths, discs as folders
// below "discs/", copies made into "out/".
class DiscCopy : public ::testing::Test {
protected:
    // The media folders the tests expect are built from this user name.
    DiscCopy()
    {
        system.SetEnvironment("USER", "ann");
        system.MakeFolder("out");
        manager.SetFolder(system.Path("lists"));
        // Every volume goes into this one list, which is why copied catalogue names begin with
        // "@Rock/".
        list = manager.NewList("Rock", false);
    }

    // A volume catalogued with the files at the paths given ("Live/a.mp3"),
    // every one of them selected.
    TBWDirectory* AddVolume(const std::string& name, const std::vector<std::string>& paths)
    {
        // Each path is split at its slashes: every segment but the last is a folder, found or
        // created below the previous one, and the last segment is the audio file.
        TAudioMemoryDir disc;
        for (const std::string& path : paths) {
            TBWDirectory* dir = &disc;
            std::size_t start = 0;
            // The loop moves start past each slash it finds, so for "CD1/Rock/a.mp3" it visits
            // "CD1" and then "Rock", and substr(start) afterwards is "a.mp3".
            for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
                const std::string folder = path.substr(start, slash - start);
                TBWDirectory* child = dir->FindChild(folder);
                // Looking the folder up first lets two files of one folder share it instead of
                // each creating its own.
                dir = child ? child : dir->AddSubDirTouch(folder);
            }
            static_cast<TAudioMemoryDir*>(dir)->AddAudio({path.substr(start), 100, 60, 128, "", "", "", "", "", {}});
        }
        // The selection is set on the volume returned by the list, because the in-memory catalogue
        // is only the source it was built from.
        TBWDirectory* volume = list->AddVolume(name, &disc);
        Select(*volume, paths);
        return volume;
    }

    void Select(TBWDirectory& volume, const std::vector<std::string>& paths)
    {
        // Clearing first means an empty path list leaves the whole volume unselected; each path is
        // looked up below the volume's own path.
        volume.ClearSelections();
        for (const std::string& path : paths)
            volume.FindFileByPath(volume.Path() + path)->SetSelected(true);
    }

    // Writes the files of a disc, each holding its own path.
    void WriteDisc(const std::string& disc, const std::vector<std::string>& paths)
    {
        // The folder is made even for an empty path list, so a disc can exist with no files; each
        // file's content is its path, so ReadFile tells which source a copy came from.
        system.MakeFolder("discs/" + disc);
        for (const std::string& path : paths)
            system.WriteFile("discs/" + disc + "/" + path, path);
    }

    // The trailing slash matches the folder form the copy proposes and the log records, such as
    // "disc CD2 at …/discs/CD1/".
    std::string Disc(const std::string& disc) const { return system.Path("discs/" + disc) + "/"; }

    TDiscCopyResult Copy(bool keepStructure = true)
    {
        // Copies into "out" with the fixture's scripted request and progress recorder;
        // keepStructure defaults to true.
        return manager.CopySelectedFromDiscs(system.Path("out"), keepStructure, request, &progress);
    }

    std::vector<std::string> NamesOf(const std::vector<TDiscCopied>& copies) const
    {
        // Catalogue names of the copied files, such as "@Rock/CD1/a.mp3".
        std::vector<std::string> names;
        for (const TDiscCopied& copy : copies)
            names.push_back(copy.file->DirPath() + copy.file->Name());
        return names;
    }

    // Where the copies went, below "out/".
    std::vector<std::string> PathsOf(const std::vector<TDiscCopied>& copies) const
    {
        std::vector<std::string> paths;
        for (const TDiscCopied& copy : copies)
            paths.push_back(copy.path.substr(system.Path("out/").size()));
        return paths;
    }

    // The files below "out/", as relative paths, sorted.
    std::vector<std::string> Copied() const
    {
        std::vector<std::string> files;
        const std::filesystem::path out = system.Path("out");
        // Only regular files are listed, so folders such as "Live" or "blocked.mp3" appear only
        // through the files inside them.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(out))
            if (entry.is_regular_file())
                files.push_back(std::filesystem::relative(entry.path(), out).string());
        // Byte order puts upper case first, so "Live/b.mp3" sorts before "a.mp3".
        std::sort(files.begin(), files.end());
        return files;
    }

    // Declared first, so the fake system is built before the manager and destroyed after it.
    TFakeSystem system;
    TMplManager manager;
    TBWDirMpl* list = nullptr;
    TScriptedDiscRequest request;
    TRecordedProgress progress;
};

}  // namespace

// The prompt quotes the disc name and puts the proposed folder on its own line.
TEST(DiscRequest, TextNamesTheDiscAndTheFolder)
{
    EXPECT_EQ(DiscRequestText("CD1", "/media/ann/CD1/"),
              "Please, insert a CD labeled \"CD1\" in drive\n/media/ann/CD1/");
}

TEST(DiscRequest, FirstProposalIsTheNamedMediumThenTheLastFolderThenAnOpticalOneThenAFolderThatExists)
{
    const struct {
        const char* name;
        std::string mounts;
        const char* userFolder;  // made below the fake system, or none
        std::string expected;    // below the fake system when it does not begin with "/"
        const char* lastUsed = "";  // below the fake system
    } cases[] = {
        {"label matches without regard to case",
         TFakeSystem::MountLine("11:7", "/media/ann/DVD", "udf", "/dev/sr7") +
             TFakeSystem::MountLine("11:0", "/media/ann/1234-ABCD", "iso9660", "/dev/sr0"),
         nullptr, "/media/ann/1234-ABCD/"},
        {"mount folder name matches",
         TFakeSystem::MountLine("11:5", "/media/ann/OTHER", "iso9660", "/dev/sr5") +
             TFakeSystem::MountLine("11:6", "/media/ann/rock\\040cd", "iso9660", "/dev/sr6"),
         nullptr, "/media/ann/rock cd/"},
        {"else the first optical medium",
         TFakeSystem::MountLine("8:17", "/media/ann/STICK", "vfat", "/dev/fakestick1") +
             TFakeSystem::MountLine("11:1", "/media/ann/DVD", "udf", "/dev/sr1"),
         nullptr, "/media/ann/DVD/"},
        {"the named medium before the last folder",
         TFakeSystem::MountLine("11:0", "/media/ann/1234-ABCD", "iso9660", "/dev/sr0"), "music",
         "/media/ann/1234-ABCD/", "music"},
        {"else the last folder used",
         TFakeSystem::MountLine("11:1", "/media/ann/DVD", "udf", "/dev/sr1"), "music", "music/", "music"},
        {"a last folder that is gone does not count",
         TFakeSystem::MountLine("11:1", "/media/ann/DVD", "udf", "/dev/sr1"), nullptr, "/media/ann/DVD/", "gone"},
        {"else the user's media folder that exists", "", "run/media/ann", "run/media/ann/"},
        {"else the home folder, never one that is not there", "", nullptr, "home/"},
    };
    for (const auto& test : cases) {
        // Each case gets a fresh fake system; the label link points at sr0, so "ROCK cd" reaches
        // that device's mount only if the label compares without regard to case.
        TFakeSystem system;
        system.SetEnvironment("USER", "ann");
        system.MakeLink("by-label/Rock\\x20CD", "../../sr0");
        system.WriteMountTable(test.mounts);
        if (test.userFolder)
            system.MakeFolder(test.userFolder);
        // Expected folders not starting with "/" lie below the fake system's root; the others are
        // the mount points as written in the mount table, with the "\040" escape read back as a
        // blank.
        const std::string expected = test.expected.starts_with('/') ? test.expected : system.Path(test.expected);
        // An empty string stands for no folder remembered from a previous request.
        const std::string lastUsed = *test.lastUsed ? system.Path(test.lastUsed) : std::string();
        EXPECT_EQ(FirstDiscFolder("ROCK cd", lastUsed), expected) << test.name;
    }
}

TEST(DiscRequest, VolumeNamesKeepLettersDigitsAndBlanks)
{
    const struct {
        const char* typed;
        const char* cleaned;
    } cases[] = {
        {"Summer CD #1!", "Summer CD 1"},
        {"  CD   1 ", "CD 1"},
        {"AC/DC..Live", "ACDCLive"},
        {"JAZZ_CD3", "JAZZCD3"},
        {"#!?", ""},
        {"Bj\u00f6rk Live", "Bj\u00f6rk Live"},
        {"\u041a\u0418\u041d\u041e \u2013 \u5149!", "\u041a\u0418\u041d\u041e \u5149"},
    };
    // Letters outside ASCII are kept like ASCII letters, while other characters are dropped, runs
    // of blanks merge into one and blanks at either end go; input with nothing left gives an empty
    // name.
    for (const auto& test : cases)
        EXPECT_EQ(CleanedVolumeName(test.typed), test.cleaned) << test.typed;
}

// A volume was named from its disc's label or folder under the name rule
// ("JAZZ_CD3" gave "JAZZCD3"): the mounted disc is found by it again.
TEST(DiscRequest, TheDiscIsFoundByTheLabelOrFolderItsVolumeNameCameFrom)
{
    const struct {
        const char* volumeName;
        std::string expected;
    } cases[] = {
        {"JAZZCD3", "/media/ann/CD/"},
        {"jazz_cd3", "/media/ann/CD/"},
        {"\u00c9t\u00e9CD4", "/media/ann/\u00c9t\u00e9_CD4/"},
    };
    // The label link ties "JAZZ_CD3" to sr0, mounted at "/media/ann/CD"; the third volume name can
    // only match the mount folder once its underscore is dropped by the same name rule.
    for (const auto& test : cases) {
        TFakeSystem system;
        system.SetEnvironment("USER", "ann");
        system.MakeLink("by-label/JAZZ_CD3", "../../sr0");
        system.WriteMountTable(TFakeSystem::MountLine("11:2", "/media/ann/DVD", "udf", "/dev/sr2") +
                               TFakeSystem::MountLine("11:0", "/media/ann/CD", "iso9660", "/dev/sr0") +
                               TFakeSystem::MountLine("11:1", "/media/ann/\u00c9t\u00e9_CD4", "udf", "/dev/sr1"));
        EXPECT_EQ(FirstDiscFolder(test.volumeName), test.expected) << test.volumeName;
    }
}

// CD1 is answered with the disc folder in place of the proposed mount, and CD2's request then
// proposes that folder; the empty second answer keeps it, and b.mp3 is found there too.
TEST_F(DiscCopy, FolderChosenWithChangePathCarriesOverToTheNextRequest)
{
    system.WriteMountTable(TFakeSystem::MountLine("11:0", "/media/ann/DVD", "iso9660", "/dev/sr0"));
    AddVolume("CD1", {"a.mp3"});
    AddVolume("CD2", {"b.mp3"});
    WriteDisc("CD1", {"a.mp3", "b.mp3"});
    request.discAnswers = {{Disc("CD1"), true}, {"", true}};
    Copy();
    EXPECT_EQ(request.log, (Log{"disc CD1 at /media/ann/DVD/", "disc CD2 at " + Disc("CD1")}));
    EXPECT_EQ(Copied(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
}

// Ten tracks are selected but only seven are on the disc; with no mount and no media folder, the
// first request proposes the home folder.
TEST_F(DiscCopy, PartialDiscAsksWithFoundAndSelectedCountsAndNoAsksForTheDiscAgain)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i)
        paths.push_back("track" + std::to_string(i) + ".mp3");
    AddVolume("CD1", paths);
    WriteDisc("CD1", std::vector<std::string>(paths.begin(), paths.begin() + 7));
    request.discAnswers = {{Disc("CD1"), true}, {"", true}};
    // The first "no" leads to a new request for the same disc, proposing the folder just chosen;
    // the "yes" then copies the seven found, one progress step each.
    request.yesAnswers = {false, true};
    Copy();
    const std::string question = "question 7 of 10 files exist in the source directory. Copy Anyway?";
    EXPECT_EQ(request.log, (Log{"disc CD1 at " + system.Path("home/"),
                                question, "disc CD1 at " + Disc("CD1"), question}));
    EXPECT_EQ(Copied().size(), 7u);
    EXPECT_EQ(progress.steps, 7u);
}

// The empty disc folder is rejected with a message, and the disc is asked for again from that
// folder; the full disc then copies with no question, keeping "Live/".
TEST_F(DiscCopy, FullDiscIsCopiedWithoutAQuestionAndAnEmptyOneIsAnInvalidSource)
{
    AddVolume("CD1", {"a.mp3", "Live/b.mp3"});
    WriteDisc("CD1", {"a.mp3", "Live/b.mp3"});
    system.MakeFolder("discs/empty");
    request.discAnswers = {{Disc("empty"), true}, {Disc("CD1"), true}};
    Copy();
    EXPECT_EQ(request.log, (Log{"disc CD1 at " + system.Path("home/"),
                                "message The source is invalid, choose a new source.",
                                "disc CD1 at " + Disc("empty")}));
    EXPECT_EQ(Copied(), (std::vector<std::string>{"Live/b.mp3", "a.mp3"}));
    EXPECT_EQ(system.ReadFile("out/Live/b.mp3"), "Live/b.mp3");
}

TEST_F(DiscCopy, CancelDuringTheSecondVolumeKeepsTheFirstVolumesFilesAndSaysWhichWereCopied)
{
    AddVolume("CD1", {"a.mp3"});
    AddVolume("CD2", {"b.mp3"});
    AddVolume("CD3", {"c.mp3"});
    WriteDisc("CD1", {"a.mp3"});
    // Cancelling CD2's request ends the run, so CD3 is never asked for, and the result still lists
    // CD1's copy by its catalogue name.
    request.discAnswers = {{Disc("CD1"), true}, {"", false}};
    const TDiscCopyResult result = Copy();
    EXPECT_EQ(request.log.size(), 2u) << "no request after Cancel Copy";
    EXPECT_EQ(Copied(), (std::vector<std::string>{"a.mp3"}));
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(NamesOf(result.copied), (std::vector<std::string>{"@Rock/CD1/a.mp3"}));

    // Cancelling the very first request copies nothing.
    request.discAnswers = {{"", false}};
    const TDiscCopyResult atFirst = Copy();
    EXPECT_TRUE(atFirst.cancelled);
    EXPECT_TRUE(atFirst.copied.empty());
}

// In both modes the user's existing "01 - Intro.mp3" stays untouched, and the root file becomes
// "(2)". Flattened, the "Live" file collides too and takes the next free number, "(3)"; with
// structure it lands in "Live/" with no clash.
TEST_F(DiscCopy, ATakenNameGetsAFreeNumberedNameFlatAndWithStructure)
{
    const struct {
        bool keepStructure;
        std::vector<std::string> expected;
        std::vector<std::string> copies;
    } cases[] = {
        {false, {"01 - Intro (2).mp3", "01 - Intro (3).mp3", "01 - Intro.mp3"}, {"01 - Intro (2).mp3", "01 - Intro (3).mp3"}},
        {true, {"01 - Intro (2).mp3", "01 - Intro.mp3", "Live/01 - Intro.mp3"}, {"01 - Intro (2).mp3", "Live/01 - Intro.mp3"}},
    };
    AddVolume("CD1", {"01 - Intro.mp3", "Live/01 - Intro.mp3"});
    WriteDisc("CD1", {"01 - Intro.mp3", "Live/01 - Intro.mp3"});
    for (const auto& test : cases) {
        // Clearing "out" between cases removes the previous copies; WriteFile then puts back the
        // user's file.
        std::filesystem::remove_all(system.Path("out"));
        system.WriteFile("out/01 - Intro.mp3", "the user's own");
        request.discAnswers = {{Disc("CD1"), true}};
        const TDiscCopyResult result = Copy(test.keepStructure);
        EXPECT_EQ(Copied(), test.expected) << test.keepStructure;
        EXPECT_EQ(system.ReadFile("out/01 - Intro.mp3"), "the user's own");
        EXPECT_EQ(system.ReadFile("out/01 - Intro (2).mp3"), "01 - Intro.mp3");
        EXPECT_EQ(PathsOf(result.copied), test.copies) << test.keepStructure;
        EXPECT_TRUE(result.failed.empty());
    }
}

TEST_F(DiscCopy, StructureIsKeptOrFlattened)
{
    const struct {
        bool keepStructure;
        std::vector<std::string> expected;
    } cases[] = {
        {true, {"CD1/Rock/a.mp3", "b.mp3"}},
        {false, {"a.mp3", "b.mp3"}},
    };
    AddVolume("Vol", {"CD1/Rock/a.mp3", "b.mp3"});
    WriteDisc("Vol", {"CD1/Rock/a.mp3", "b.mp3"});
    // With structure, each file keeps its folders inside the volume; flattened, every file lands
    // directly in "out".
    for (const auto& test : cases) {
        std::filesystem::remove_all(system.Path("out"));
        system.MakeFolder("out");
        request.discAnswers = {{Disc("Vol"), true}};
        Copy(test.keepStructure);
        EXPECT_EQ(Copied(), test.expected) << test.keepStructure;
    }
}

TEST_F(DiscCopy, VolumesWithoutSelectedFilesAreNeverAskedFor)
{
    AddVolume("CD1", {"a.mp3"});
    TBWDirectory* unselected = AddVolume("CD2", {"b.mp3"});
    AddVolume("CD3", {"c.mp3"});
    // CD2 loses its only selection, so the second request is for CD3 and proposes the folder
    // chosen for CD1.
    Select(*unselected, {});
    WriteDisc("all", {"a.mp3", "b.mp3", "c.mp3"});
    request.discAnswers = {{Disc("all"), true}, {"", true}};
    Copy();
    EXPECT_EQ(request.log, (Log{"disc CD1 at " + system.Path("home/"), "disc CD3 at " + Disc("all")}));
    EXPECT_EQ(Copied(), (std::vector<std::string>{"a.mp3", "c.mp3"}));
}

TEST_F(DiscCopy, FailedCopyIsNamedWithItsReasonAndLeavesEveryOtherFileWhole)
{
    AddVolume("CD1", {"bad.mp3", "blocked.mp3", "good.mp3"});
    WriteDisc("CD1", {"good.mp3", "blocked.mp3"});
    // A file that opens but cannot be read, and a name the destination
    // holds as a folder.
    system.MakeLink("discs/CD1/bad.mp3", "/proc/self/mem");
    // The destination already holds "bad.mp3", so its read failure must leave that file and no
    // partial copy behind.
    system.WriteFile("out/bad.mp3", "the good old copy");
    system.WriteFile("out/blocked.mp3/inside", "");
    request.discAnswers = {{Disc("CD1"), true}};
    const TDiscCopyResult result = Copy();
    EXPECT_EQ(request.log.size(), 1u) << "the results window reports the failures";
    // The failure names the source path on the disc and the system's error text; "blocked.mp3"
    // still counts as copied under the free name "blocked (2).mp3".
    EXPECT_EQ(result.failed, (std::vector<TDiscCopyFailure>{{Disc("CD1") + "bad.mp3", "Input/output error"}}));
    EXPECT_EQ(NamesOf(result.copied), (std::vector<std::string>{"@Rock/CD1/blocked.mp3", "@Rock/CD1/good.mp3"}));
    EXPECT_EQ(system.ReadFile("out/bad.mp3"), "the good old copy");
    EXPECT_EQ(Copied(), (std::vector<std::string>{"bad.mp3", "blocked (2).mp3", "blocked.mp3/inside", "good.mp3"}))
        << "no temporary file is left";
    EXPECT_EQ(progress.steps, 3u) << "failed files advance the progress too";
}

TEST_F(DiscCopy, NamesOnTheDiscMatchWithoutRegardToCase)
{
    // Catalogue and disc differ only in case; the copy takes the catalogued spelling.
    AddVolume("CD1", {"Rock/Live/01 Alpha.MP3"});
    WriteDisc("CD1", {"rock/live/01 alpha.mp3"});
    request.discAnswers = {{Disc("CD1"), true}};
    Copy();
    EXPECT_EQ(request.log.size(), 1u) << "found without a question";
    EXPECT_EQ(Copied(), (std::vector<std::string>{"Rock/Live/01 Alpha.MP3"}));
}

TEST_F(DiscCopy, FileIsNeverCopiedOntoItself)
{
    AddVolume("CD1", {"a.mp3"});
    WriteDisc("CD1", {"a.mp3"});
    request.discAnswers = {{Disc("CD1"), true}};
    // The destination is the disc folder itself, and no progress recorder is passed. The file
    // counts as copied, yet it is neither rewritten nor duplicated as "a (2).mp3".
    const TDiscCopyResult result = manager.CopySelectedFromDiscs(Disc("CD1"), false, request, nullptr);
    EXPECT_TRUE(result.failed.empty());
    EXPECT_EQ(result.copied.size(), 1u);
    EXPECT_EQ(system.ReadFile("discs/CD1/a.mp3"), "a.mp3");
    EXPECT_FALSE(std::filesystem::exists(Disc("CD1") + "a (2).mp3"));
}

TEST_F(DiscCopy, NothingIsAskedWithoutSelectionOrWithoutADestination)
{
    TBWDirectory* volume = AddVolume("CD1", {"a.mp3"});
    // A destination that does not exist ends the copy before any request; after that, a list with
    // nothing selected asks nothing either.
    manager.CopySelectedFromDiscs(system.Path("missing"), true, request, nullptr);
    Select(*volume, {});
    Copy();
    EXPECT_TRUE(request.log.empty());
}

TEST_F(DiscCopy, ChecksOnAListReadBackFromItsFileAreCopiedWhateverOrderItWasReadIn)
{
    AddVolume("CD1", {"a.mp3", "Live/b.mp3"});
    // Saving must succeed for FindList to return the list as read back, whose files are then
    // selected afresh.
    ASSERT_TRUE(manager.SaveAll());
    TBWDirectory* volume = manager.FindList("Rock")->FindChild("CD1");
    // As a scan's walk reads it: a folder's files first, its subfolders after.
    TBWFile* a = volume->Files()->FindByName("a.mp3");
    TBWFile* b = volume->FindChild("Live")->Files()->FindByName("b.mp3");
    ASSERT_TRUE(a && b);
    a->SetSelected(true);
    b->SetSelected(true);
    WriteDisc("CD1", {"a.mp3", "Live/b.mp3"});
    request.discAnswers = {{Disc("CD1"), true}};
    Copy();
    EXPECT_EQ(Copied(), (std::vector<std::string>{"Live/b.mp3", "a.mp3"}));
    // The selection survives the copy on the list that was read back.
    EXPECT_TRUE(a->IsSelected() && b->IsSelected());
}
