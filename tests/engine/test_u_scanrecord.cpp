#include "engine/u_scanrecord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/u_cvprofile.h"
#include "tests/support/temp_tree.h"

namespace {

TEST(ScanRecordFileName, StandsBesideTheResultFile)
{
    EXPECT_EQ(ScanRecordFileName("/data/last_results.txt"), "/data/last_results.scan");
    EXPECT_EQ(ScanRecordFileName("/da.ta/results"), "/da.ta/results.scan");
    EXPECT_EQ(ScanRecordFileName("/data/.hidden"), "/data/.hidden.scan");
}

class ScanRecordText : public ::testing::Test {
protected:
    TTempTree folder;
    TBWCVProfile scanned{folder.Path()};
    TBWScanRecord record;
    const std::string resultText = "/m/a.mp3;/m/b.mp3;\r\n";

    ScanRecordText()
    {
        scanned.NewProfile();
        scanned.ResultType = rsNegative;
        scanned.CompType = ctTags;
        scanned.SimWord = 2;
        scanned.MinPerc = 67;
        scanned.MinWordCount = 3;
        scanned.MinWordLength = 4;
        scanned.NoFieldOrder = true;
        scanned.SetPriorityList("BSED");
        scanned.ExtPri = "OGG;MP3;";
        record.TakeSettings(scanned);
    }
};

// Every setting, and each file's role and words in every script (a tab
// among them), come back from the record's text into a profile that keeps
// what the record does not hold.
TEST_F(ScanRecordText, ReadsBackTheSettingsAndFilesItHolds)
{
    const std::vector<TBWRecordedFile> files{{dtReference, "beyoncé halo - été"},
                                             {dtPriority1, "чайковский - лебединое\tозеро"},
                                             {dtExcluded, "宇多田ヒカル - 방탄소년단 - ελληνικά"},
                                             {dtPriority3, ""}};
    for (const TBWRecordedFile& file : files)
        record.AddFile(file.role, file.words);
    const std::optional<TBWScanRecord> read = TBWScanRecord::Parse(record.Text(resultText), resultText);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Files().size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(read->Files()[i].role, files[i].role) << i;
        EXPECT_EQ(read->Files()[i].words, files[i].words) << i;
    }
    TBWCVProfile shown{folder.Path()};
    shown.NewProfile();
    shown.DirPath = {"/music"};
    read->GiveSettings(shown);
    EXPECT_EQ(shown.ResultType, rsNegative);
    EXPECT_EQ(shown.CompType, ctTags);
    EXPECT_EQ(shown.SimWord, 2);
    EXPECT_EQ(shown.MinPerc, 67);
    EXPECT_EQ(shown.MinWordCount, 3);
    EXPECT_EQ(shown.MinWordLength, 4);
    EXPECT_TRUE(shown.NoFieldOrder);
    EXPECT_EQ(shown.PriorityList(), "BSED");
    EXPECT_EQ(shown.ExtPri, "OGG;MP3;");
    EXPECT_EQ(shown.DirPath, std::vector<std::string>{"/music"});
}

// A result file written since, even one of the same length, makes the
// record another file's.
TEST_F(ScanRecordText, BelongsOnlyToTheResultFileItWasMadeWith)
{
    record.AddFile(dtPriority3, "a");
    record.AddFile(dtPriority3, "b");
    const std::string text = record.Text(resultText);
    std::string sameLength = resultText;
    sameLength[3] = 'n';
    bool damaged = true;
    EXPECT_FALSE(TBWScanRecord::Parse(text, sameLength, &damaged));
    EXPECT_FALSE(damaged) << "a whole record, of another result file";
    EXPECT_FALSE(TBWScanRecord::Parse(text, resultText + "\r\n"));
    EXPECT_TRUE(TBWScanRecord::Parse(text, resultText, &damaged));
    EXPECT_FALSE(damaged);
}

// The count of files is a claim of the record: no more files are read
// than it has lines, and one beyond them is damage.
TEST_F(ScanRecordText, ACountBeyondItsLinesIsDamage)
{
    record.AddFile(dtPriority3, "a");
    const std::string text = record.Text(resultText);
    const std::string beyond = text.substr(0, text.find("files ")) + "files 2000000000\n3\ta\nend\n";
    for (const std::string& damagedText : {beyond, text.substr(0, text.size() - 4), std::string("\xff<x>")}) {
        bool damaged = false;
        EXPECT_FALSE(TBWScanRecord::Parse(damagedText, resultText, &damaged)) << damagedText;
        EXPECT_TRUE(damaged) << damagedText;
    }
}

}  // namespace
