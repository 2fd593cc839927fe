/*
 * Tests the records a Replace leaves on disk. A TReplaceRecord records a copy, its reference and
 * its target in the folder set by RecordTemporariesIn. FinishRecordedReplaces later ends the
 * replaces of processes that died. A forked child makes a record and exits without destroying it,
 * standing for a crash. The fixture works in a music folder whose names mix several scripts.
 */
#include "base/platform/u_replacerecord.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/platform/u_temporaryfile.h"
#include "tests/support/fake_system.h"

namespace {

// The record a Replace leaves when its process dies before the Replace ends.
pid_t RecordedByADeadProcess(const std::string& copy, const std::string& reference, const std::string& target)
{
    // The child allocates the record with new and leaves by _exit, so neither its destructor nor
    // any exit handler runs and the record stays behind.
    const pid_t child = ::fork();
    if (child == 0) {
        new TReplaceRecord(copy, reference, target);
        ::_exit(0);
    }
    int status = 0;
    // Waiting makes sure the record is written before the test goes on.
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return child;
}

class ReplaceRecord : public ::testing::Test {
protected:
    TFakeSystem system;
    const std::string music = "music/Ærø Квартет 日本/";
    const std::string reference = "Ёлка 東京.mp3";
    const std::string target = "Ёлка 東京.wma";
    const std::string copy = ReplacementCopyName(target);
    std::string records;

    void SetUp() override
    {
        system.MakeFolder(music);
        system.MakeFolder("data");
        records = system.Path("data/temporaries");
    }
    std::string InMusic(const std::string& name) const { return system.Path(music + name); }
};

// A crash between the copy, the reference's way to the Trash and the
// copy's rename left the reference in the Trash and its replacement hidden,
// neither recorded nor found again.
TEST_F(ReplaceRecord, AStartAfterACrashEndsTheReplaceWhereverItStopped)
{
    struct TCase {
        const char* stoppedAt;
        bool copyMade;
        bool referenceTrashed;
        bool nameTakenSince;
        int finished;
        std::vector<std::string> left;
    };
    const TCase cases[] = {
        {"before the copy", false, false, false, 0, {reference}},
        {"before the reference went", true, false, false, 0, {reference}},
        {"before the copy took its name", true, true, false, 1, {target}},
        {"and its name was taken since", true, true, true, 1, {"Ёлка 東京 (2).wma", target}},
    };
    for (const TCase& c : cases) {
        // Each case starts from an empty music folder. Recording is on only while the dead process
        // writes its record, and is turned off with "" before the test writes its files.
        std::filesystem::remove_all(InMusic(""));
        system.MakeFolder(music);
        RecordTemporariesIn(records);
        RecordedByADeadProcess(InMusic(copy), InMusic(reference), InMusic(target));
        RecordTemporariesIn("");
        if (!c.referenceTrashed)
            system.WriteFile(music + reference, "reference");
        if (c.copyMade)
            system.WriteFile(music + copy, "replacement");
        if (c.nameTakenSince)
            system.WriteFile(music + target, "another file");
        // Without a copy, or with the reference still there, nothing is finished and the copy
        // goes. Once the reference is gone, the copy takes the target's name, or a numbered one if
        // the target is taken. Every record is removed either way.
        EXPECT_EQ(FinishRecordedReplaces(records), c.finished) << c.stoppedAt;
        EXPECT_EQ(NamesIn(InMusic("")), c.left) << c.stoppedAt;
        EXPECT_EQ(NamesIn(records), std::vector<std::string>{}) << c.stoppedAt;
        // The first name left must hold the copy's bytes: the target, or the numbered name when
        // the target was taken.
        if (c.finished) {
            EXPECT_EQ(system.ReadFile(music + c.left.front()), "replacement") << c.stoppedAt;
        }
    }
}

TEST_F(ReplaceRecord, ARunningReplaceAndFilesNoReplaceMadeAreLeftAlone)
{
    system.WriteFile(music + copy, "replacement");
    system.WriteFile(music + "keep.mp3", "music");
    RecordTemporariesIn(records);
    // Kept alive in scope, so its process is still running when the finish runs.
    std::optional<TReplaceRecord> running(std::in_place, InMusic(copy), InMusic(reference), InMusic(target));
    // A record that names no copy of a Replace's hidden name touches nothing.
    RecordedByADeadProcess(InMusic("keep.mp3"), InMusic(reference), InMusic(target));
    // A copy in another folder than its target is likewise no Replace's copy.
    RecordedByADeadProcess(system.Path("elsewhere/.x.replacing"), InMusic(reference), InMusic(target));
    RecordTemporariesIn("");
    ASSERT_EQ(NamesIn(records).size(), 3u);
    // RemoveRecordedTemporaries takes only the temporaries' own records, so all three Replace
    // records stay.
    EXPECT_EQ(RemoveRecordedTemporaries(records), 0) << "the temporaries' own records only";
    EXPECT_EQ(NamesIn(records).size(), 3u);

    // The finish leaves the live record and both files alone and removes the two dead records, so
    // one is left.
    EXPECT_EQ(FinishRecordedReplaces(records), 0);
    EXPECT_EQ(NamesIn(InMusic("")), (std::vector<std::string>{copy, "keep.mp3"}));
    EXPECT_EQ(NamesIn(records).size(), 1u);
    // Destroying the running record removes its own file.
    running.reset();
    EXPECT_EQ(NamesIn(records), std::vector<std::string>{});
}

}  // namespace
