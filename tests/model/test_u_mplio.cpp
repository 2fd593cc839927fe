/*
 * Tests the writer and reader of the list format. The writer builds a records section of 16-byte
 * directory heads, child offset words and fixed-size file records, plus a pool of texts, each a
 * 4-byte length followed by its bytes. The reader loads sealed bytes, checks magic, version, sizes
 * and digest, and then walks the records by offset. WriteGolden and ReachAll drive the same calls
 * that a save and a full tree walk make. The damaged cases check that every load answers a state
 * and that walks of broken records end and return only whole entries.
 */
#include "model/u_mplio.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/support/temp_tree.h"
#include "tests/support/mpl_bytes.h"

namespace {

// Writes the root first so that it sits at offset 0, and gives it one child slot. The volume and
// its files follow, and WriteChildOffsets then fills the root's slot with the volume's offset,
// which is only known once the volume has been written.
void WriteGolden(TMplIO& io)
{
    const std::int32_t root = io.WriteDir("@Golden/", 1, {});
    const std::vector<std::int32_t> volumes = {io.WriteDir("CD1", 0, GoldenFiles())};
    io.WriteChildOffsets(root, volumes);
}

// Reads a little-endian 32-bit word: the byte at at+3 is the most significant. For example, the
// bytes 0x14 0 0 0 give 20. There is no bounds check, so at+4 must not exceed the size.
std::int32_t WordAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return static_cast<std::int32_t>(word);
}

// Every directory and file the reader reaches from the root record.
struct TReach {
    int dirs = 0;
    int files = 0;
};

// Walks breadth-first from offset 0 and counts every offset taken from the queue. It keeps no
// visited set, so a directory reached twice counts twice, and a cycle returned by ReadSubDirs
// would never end. The damaged-record counts below rest on this.
TReach ReachAll(TMplIO& io)
{
    TReach reach;
    std::deque<std::int32_t> pending = {0};
    while (!pending.empty()) {
        const std::int32_t offset = pending.front();
        pending.pop_front();
        ++reach.dirs;
        reach.files += static_cast<int>(io.ReadFiles(offset).size());
        for (const TMplDirEntry& dir : io.ReadSubDirs(offset))
            pending.push_back(dir.recordOffset);
    }
    return reach;
}

}  // namespace

TEST(MplWriter, WritesTheGoldenFileByteForByte)
{
    TMplIO io;
    WriteGolden(io);
    std::string bytes;
    ASSERT_TRUE(io.FileBytes(bytes));
    EXPECT_EQ(bytes, TestDataFile("model/golden.mpl"));
}

TEST(MplWriter, LaysOutOneVolumeWithOneFileAsTwoRecords)
{
    TMplIO io;
    const std::int32_t root = io.WriteDir("@L/", 1, {});
    TMplFileRecord file;
    file.name = "a.mp3";
    const std::vector<std::int32_t> volume = {io.WriteDir("V", 0, {{file}})};
    io.WriteChildOffsets(root, volume);
    // The root's 16-byte head, its one child word, the volume's 16-byte head and one 56-byte file
    // record add up to 92 bytes.
    EXPECT_EQ(io.Records().size(), 16u + 4 + 16 + 56);
    // The volume starts right after the root's head and its single child word: 16 + 4 = 20.
    EXPECT_EQ(volume[0], 20);
    // The word at 16 is the root's child slot, filled by WriteChildOffsets.
    EXPECT_EQ(WordAt(io.Records(), 16), 20);
    // The root's name is the first text of the pool.
    EXPECT_EQ(WordAt(io.Records(), 4), 0);
}

TEST(MplWriter, StoresEachTextOnceWithRegardToCase)
{
    TMplIO io;
    const std::int32_t rock = io.WriteString("Rock");
    // The first text stored takes pool offset 0.
    EXPECT_EQ(rock, 0);
    EXPECT_EQ(io.WriteString("Rock"), rock);
    EXPECT_NE(io.WriteString("rock"), rock);
    // An empty text is not stored; -1 marks it.
    EXPECT_EQ(io.WriteString(""), -1);
    // The pool holds only the two distinct texts, so the repeated "Rock" was not added again.
    EXPECT_EQ(io.Strings(), PoolEntry("Rock") + PoolEntry("rock"));

    TMplIO golden;
    WriteGolden(golden);
    const std::string& records = golden.Records();
    // The first file record follows the root head plus its child word (20 bytes) and the volume
    // head (16 bytes), giving 36. The second record starts 56 bytes later, at 92.
    const std::size_t first = 20 + 16, second = first + 56;
    EXPECT_EQ(WordAt(records, first + 24), WordAt(records, second + 24)) << "one artist entry";
    EXPECT_EQ(WordAt(records, second + 28), -1) << "empty album";
}

TEST(MplWriter, KeepsTheReservedHeaderBytesOfTheLastRead)
{
    std::string file = TestDataFile("model/golden.mpl");
    // Bytes 2 and 3 follow the magic and the version.
    file[2] = '\xAB';
    file[3] = '\xCD';
    TMplIO io;
    io.LoadFromBytes(file);
    // Clear empties the sections, but the header bytes taken from the load survive it, as the
    // check below shows.
    io.Clear();
    WriteGolden(io);
    std::string bytes;
    ASSERT_TRUE(io.FileBytes(bytes));
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x5C\x03\xAB\xCD"));
}

TEST(MplReader, ReadsTheGoldenFileBack)
{
    TMplIO io;
    ASSERT_EQ(io.LoadFromBytes(TestDataFile("model/golden.mpl")), msLoaded);
    EXPECT_EQ(io.ReadSubDirs(0), (std::vector<TMplDirEntry>{{"CD1", 20}}));
    EXPECT_EQ(io.ReadFiles(20), GoldenFiles());
    EXPECT_TRUE(io.ReadFiles(0).empty());
    EXPECT_TRUE(io.ReadSubDirs(20).empty());
}

TEST(MplReader, AnswersALoadStateForEveryKindOfFile)
{
    const std::string golden = TestDataFile("model/golden.mpl");
    // Returns a copy of the golden file with one byte replaced.
    auto with = [&golden](std::size_t at, char byte) {
        std::string bytes = golden;
        bytes[at] = byte;
        return bytes;
    };
    // Replaces bytes 8 to 15, the records size and pool size words. The golden file has 148 record
    // bytes (16 + 4 + 16 + 2 × 56) and 112 pool bytes, so sizes(-1, 112) spoils only the records
    // size.
    auto sizes = [&golden](std::int64_t records, std::int64_t strings) {
        return golden.substr(0, 8) + Words({records, strings}) + golden.substr(16);
    };
    // The magic is checked before the version, so a file with both wrong answers msBadMagic.
    // Damage past the header, wrong sizes and truncation all answer msBadDigest, while bytes after
    // the pool are ignored.
    const struct {
        const char* what;
        std::string bytes;
        TMplState state;
    } cases[] = {
        {"empty file", "", msMissing},
        {"first byte wrong, version right", with(0, 'X'), msBadMagic},
        {"first byte and version wrong", with(1, 2).replace(0, 1, "X"), msBadMagic},
        {"version 2", with(1, 2), msBadVersion},
        {"a byte of the pool changed", with(golden.size() - 1, 'X'), msBadDigest},
        {"a byte of the records changed", with(40, 9), msBadDigest},
        {"a byte of the digest changed", with(20, 0), msBadDigest},
        {"only the magic", "\x5C", msBadDigest},
        {"header cut short", golden.substr(0, 20), msBadDigest},
        {"sections cut short", golden.substr(0, golden.size() - 1), msBadDigest},
        {"negative records size", sizes(-1, 112), msBadDigest},
        {"negative pool size", sizes(148, -112), msBadDigest},
        {"sizes beyond the file", sizes(0x7FFFFFFF, 0x7FFFFFFF), msBadDigest},
        {"extra bytes after the pool", golden + "trailing bytes", msLoaded},
        {"no sections at all", SealedList("", ""), msLoaded},
        {"the golden file", golden, msLoaded},
    };
    for (const auto& test : cases) {
        TMplIO io;
        EXPECT_EQ(io.LoadFromBytes(test.bytes), test.state) << test.what;
        // No failed load leaves records behind.
        if (test.state != msLoaded) {
            EXPECT_FALSE(io.HasRecords()) << test.what;
        }
    }
}

TEST(MplReader, TrailingBytesChangeNeitherTheTreeNorTheDigest)
{
    TMplIO io;
    // The 100 trailing bytes lie outside the digested sections.
    ASSERT_EQ(io.LoadFromBytes(TestDataFile("model/golden.mpl") + std::string(100, '\xFF')), msLoaded);
    EXPECT_EQ(io.ReadFiles(20), GoldenFiles());
}

TEST(MplReader, FilesOnDiskThatAreMissingOrNotFilesCountAsMissing)
{
    TTempTree folder;
    TMplIO io;
    EXPECT_EQ(io.LoadFromFile(folder.Path("none.mpl")), msMissing);
    // The folder itself is a directory, not a file.
    EXPECT_EQ(io.LoadFromFile(folder.Path()), msMissing);
    folder.WriteFile("empty.mpl", "");
    EXPECT_EQ(io.LoadFromFile(folder.Path("empty.mpl")), msMissing);
    // Opening a FIFO for reading blocks until a writer appears. The load has to answer msMissing
    // without opening it.
    ASSERT_EQ(::mkfifo(folder.Path("pipe.mpl").c_str(), 0600), 0);
    EXPECT_EQ(io.LoadFromFile(folder.Path("pipe.mpl")), msMissing) << "never opened, so never waited on";
}

TEST(MplReader, SavedFilesLoadAndAFailedSaveKeepsTheOldFile)
{
    TTempTree folder;
    TMplIO io;
    WriteGolden(io);
    ASSERT_TRUE(io.SaveToFile(folder.Path("list.mpl")));
    EXPECT_EQ(folder.ReadFile("list.mpl"), TestDataFile("model/golden.mpl"));
    TMplIO reader;
    EXPECT_EQ(reader.LoadFromFile(folder.Path("list.mpl")), msLoaded);

    // A folder in the way of the file makes the rename fail, also for root.
    folder.WriteFile("blocked.mpl/keep", "");
    io.Clear();
    io.WriteDir("@Other/", 0, {});
    EXPECT_FALSE(io.SaveToFile(folder.Path("blocked.mpl")));
    // The failed save removes the file it wrote before the rename.
    EXPECT_EQ(folder.Names(""), (std::vector<std::string>{"blocked.mpl", "list.mpl"})) << "no temporary file left";
    EXPECT_FALSE(io.Records().empty()) << "the sections stay in memory";
}

TEST(MplReader, ReadsStringsWithinThePoolOnly)
{
    // Offsets follow from 4-byte lengths: "Alpha" takes 9 bytes, so "Be\0ta" starts at 9. The -5
    // word sits at 18, "Caf\xE9" at 22, the UTF-8 "Café" at 30, and the 1000 word at 39. The "xy"
    // bytes bring the pool to 45.
    const std::string strings = PoolEntry("Alpha") + PoolEntry(std::string("Be\0ta", 5)) + Words({-5}) +
                                PoolEntry("Caf\xE9") + PoolEntry("Caf\xC3\xA9") + Words({1000}) + "xy";
    TMplIO io;
    // The root head names text -1, so no pool text is needed for it.
    ASSERT_EQ(io.LoadFromBytes(SealedList(Words({0, -1, 0, 0}), strings)), msLoaded);
    const struct {
        std::int32_t offset;
        std::string text;
    } cases[] = {
        {0, "Alpha"},
        {9, "Be"},                // ends at the zero byte
        {18, ""},                 // negative length
        {22, "Caf\xC3\xA9"},      // Windows-1252 taken over into UTF-8
        {30, "Caf\xC3\xA9"},      // UTF-8 kept
        {39, ""},                 // length runs past the pool
        {-1, ""},
        {2, ""},                  // inside an entry: the length read there runs past the pool
        {static_cast<std::int32_t>(strings.size()) - 2, ""},  // fewer than 4 bytes left
        {0x7FFFFFFF, ""},
    };
    for (const auto& test : cases)
        EXPECT_EQ(io.ReadString(test.offset), test.text) << "offset " << test.offset;
}

TEST(MplReader, DamagedRecordsGiveWhatIsWholeAndNeverLoop)
{
    const std::string name = PoolEntry("d");
    // A directory head: name and first words zero, then the subdirectory count and the file count,
    // with child offset words following it.
    auto head = [](std::int64_t subDirs, std::int64_t files) { return Words({0, 0, subDirs, files}); };
    // Each case is sealed with a valid digest, so it loads. In "two parents, one child", the root
    // lists 24 and 44 and both of those list 64. A count of 4 means 64 was handed to only one
    // parent.
    const struct {
        const char* what;
        std::string records;
        int dirs;
    } cases[] = {
        {"child pointing back at the root", head(1, 0) + Words({0}), 1},
        {"child pointing at itself", head(1, 0) + Words({20}) + head(1, 0) + Words({20}), 2},
        {"child naming its parent", head(1, 0) + Words({20}) + head(1, 0) + Words({0}), 2},
        {"child before its parent", head(1, 0) + Words({36}) + head(0, 0) + head(1, 0) + Words({20}), 2},
        {"two parents, one child", head(2, 0) + Words({24, 44}) + head(1, 0) + Words({64}) + head(1, 0) +
                                       Words({64}) + head(0, 0),
         4},
        {"one child named twice", head(2, 0) + Words({24, 24}) + head(0, 0), 2},
        {"child past the records", head(1, 0) + Words({1000}), 1},
        {"child off the four-byte grid", head(1, 0) + Words({22}) + Words({0}) + head(0, 0), 1},
        {"child head cut short", head(1, 0) + Words({20}) + Words({0, 0}), 1},
    };
    for (const auto& test : cases) {
        TMplIO io;
        ASSERT_EQ(io.LoadFromBytes(SealedList(test.records, name)), msLoaded) << test.what;
        const TReach reach = ReachAll(io);
        EXPECT_EQ(reach.dirs, test.dirs) << test.what;
        EXPECT_EQ(reach.files, 0) << test.what;
    }
}

// The root has one child at 20, and that child's head is all zeros.
TEST(MplReader, ARecordReadAgainKeepsItsChildren)
{
    const std::string records = Words({0, 0, 1, 0, 20}) + Words({0, 0, 0, 0});
    TMplIO io;
    ASSERT_EQ(io.LoadFromBytes(SealedList(records, "")), msLoaded);
    EXPECT_EQ(io.ReadSubDirs(0).size(), 1u);
    // Reading the same parent again must not lose a child that the first read already claimed.
    EXPECT_EQ(io.ReadSubDirs(0).size(), 1u) << "a directory refreshed reads its children again";
}

// A sealed list whose counts claim more than its records hold was read
// as a list of what happened to be whole; it is damaged, as a wrong digest
// is, and nothing is made for the entries it claims.
TEST(MplReader, CountsBeyondTheRecordsMakeTheListDamaged)
{
    auto head = [](std::int64_t subDirs, std::int64_t files) { return Words({0, 0, subDirs, files}); };
    // An all-zero file record of the fixed size.
    const std::string file(TMplIO::kFileRecordSize, '\0');
    // In every case a count claims more bytes than the records hold, or the root head itself is
    // cut short. "one and a half there" keeps 28 of the second record's 56 bytes.
    const struct {
        const char* what;
        std::string records;
    } cases[] = {
        {"two billion files, one there", head(0, 2000000000) + file},
        {"two files, one and a half there", head(0, 2) + file + file.substr(28)},
        {"huge subdirectory count", head(0x7FFFFFFF, 0)},
        {"negative subdirectory count", head(-1, 0)},
        {"negative file count", head(0, -3)},
        {"root head cut short", Words({0, 0})},
        {"a subdirectory's files beyond the records", head(1, 0) + Words({20}) + head(0, 3) + file},
        {"a subdirectory's subdirectories beyond the records", head(1, 1) + Words({76}) + file + head(5, 0)},
    };
    for (const auto& test : cases) {
        TMplIO io;
        EXPECT_EQ(io.LoadFromBytes(SealedList(test.records, PoolEntry("d"))), msBadDigest) << test.what;
        EXPECT_FALSE(io.HasRecords()) << test.what;
        EXPECT_TRUE(io.ReadFiles(0).empty()) << test.what;
        EXPECT_TRUE(io.ReadSubDirs(0).empty()) << test.what;
    }
    TMplIO whole;
    // The root's head, its child word and its one file record take 16 + 4 + 56 = 76 bytes, so the
    // child sits at 76.
    ASSERT_EQ(whole.LoadFromBytes(SealedList(head(1, 1) + Words({76}) + file + head(0, 1) + file, "")), msLoaded);
    EXPECT_EQ(whole.ReadFiles(0).size(), 1u);
    EXPECT_EQ(whole.ReadFiles(76).size(), 1u);
}
