#include "engine/u_dupeengine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <thread>

#include "model/u_bwdigest.h"
#include "tests/engine/engine_scan.h"
#include "tests/support/recorded_progress.h"

namespace {

// MPEG frames of 417 bytes, so that the size in KB is the frames' own, the
// one at place marked apart when marked.
std::string AudioFrames(int count, std::optional<std::size_t> marked = std::nullopt)
{
    const TBytes bytes = Repeated(MpegFrame(0xFB, 0x90, 0x00, 417), count);
    std::string text(bytes.begin(), bytes.end());
    if (marked)
        text[*marked] = '!';
    return text;
}

}  // namespace

TEST(DupeEngine, PruneDirectoriesKeepsEachFolderOnce)
{
    std::vector<std::string> folders = {"/m/rock", "/m", "/x", "/x/", "/m/pop", "/mu"};
    TBWDupeEngine::PruneDirectories(folders);
    EXPECT_EQ(folders, (std::vector<std::string>{"/m", "/x/", "/mu"}));
}

TEST(DupeEngine, AFolderGivenWithItsSubfolderIsScannedOnce)
{
    Scan scan;
    scan.File("a/Artist - Song.mp3");
    scan.File("a/sub/artist - song.mp3");
    scan.Run({"a", "a/sub", "a"});
    EXPECT_EQ(scan.Groups(), (Groups{"Artist - Song.mp3: artist - song.mp3"}));
}

TEST(DupeEngine, ShortNamesExcludedNamesAndExcludedFoldersTakeNoPart)
{
    Scan scan;
    scan.File("a/Pink Floyd - Time.mp3");
    scan.File("b/pink floyd - time.mp3");
    scan.File("b/Pink Floyd - Time (live).mp3");
    scan.File("c/PINK FLOYD - TIME.mp3");
    scan.File("a/Go.mp3");
    scan.File("b/go.mp3");  // one word: below the minimum word count
    scan.profile.MinPerc = 50;
    scan.profile.SetExclusions("*LIVE*;[abc");  // the unclosed set excludes nothing
    scan.profile.SetDirPriority(scan.tree.Path("c"), dtExcluded);
    scan.Run();
    EXPECT_EQ(scan.Groups(), (Groups{"Pink Floyd - Time.mp3: pink floyd - time.mp3"}));

    scan.profile.ResultType = rsBanlist;  // the banlist lists excluded folders too
    scan.profile.SetExclusions("*time*");
    scan.Run();
    EXPECT_EQ(scan.Groups(), (Groups{"PINK FLOYD - TIME.mp3", "Pink Floyd - Time (live).mp3",
                                     "Pink Floyd - Time.mp3", "pink floyd - time.mp3"}));
}

TEST(DupeEngine, NegativeResultsAreTheFilesMissingFromTheReferenceFolder)
{
    Scan scan;
    scan.File("collection/Abba - Waterloo.mp3");
    scan.File("collection/Abba - Fernando.mp3");
    scan.File("disc/abba - waterloo.mp3");
    scan.File("disc/Abba - Dancing Queen.mp3");
    scan.profile.ResultType = rsNegative;
    scan.profile.SetDirPriority(scan.tree.Path("collection"), dtReference);
    scan.Run();
    EXPECT_EQ(scan.Groups(), (Groups{"Abba - Dancing Queen.mp3"}));
}

// A file that ends before the window is compared by all its bytes; a size
// no other file has needs no digest at all.
TEST(DupeEngine, ContentComparisonDigestsTheWindowOrTheWholeOfASmallFile)
{
    Scan scan;
    scan.File("a/first name.mp3", AudioFrames(480));
    scan.File("b/other words.mp3", AudioFrames(480));
    scan.File("a/small one.mp3", AudioFrames(160));  // 65 KB
    scan.File("b/small two.mp3", AudioFrames(160));
    scan.File("c/small other.mp3", AudioFrames(160, 30000));
    const std::string lone = scan.File("c/lone size.mp3", AudioFrames(220));
    scan.profile.CompType = ctContent;
    scan.Run();
    EXPECT_EQ(scan.Groups(), (Groups{"first name.mp3: other words.mp3", "small one.mp3: small two.mp3"}));
    EXPECT_EQ(scan.engine->UncomparedFiles().count, 0u);
    EXPECT_FALSE(scan.root.FindFileByPath(lone)->LoadedInfo().test(ikDigest));
}

// A name tells nothing of the content: compared by content, a file whose
// name gives too few words takes part; the exclusion patterns and excluded
// folders still leave files out.
TEST(DupeEngine, ContentComparisonTakesEveryFileWhateverItsName)
{
    const struct {
        const char* profile;
        void (*choose)(TBWCVProfile&);
    } profiles[] = {
        {"the profile editor's default", [](TBWCVProfile& profile) { profile.CompType = ctContent; }},
        {"the wizard's content preset",
         [](TBWCVProfile& profile) {
             profile.MinPerc = 100;
             profile.CompType = ctContent;
             profile.MinWordCount = 1;
         }},
    };
    for (const auto& row : profiles) {
        SCOPED_TRACE(row.profile);
        Scan scan;
        const std::string song = AudioFrames(480);
        scan.File("a/01.mp3", song);
        scan.File("b/01.mp3", song);
        scan.File("b/Track 01.mp3", song);
        scan.File("b/01 (Live).mp3", song);
        scan.File("c/Track 01.mp3", song);
        row.choose(scan.profile);
        scan.profile.SetExclusions("*live*");
        scan.profile.SetDirPriority(scan.tree.Path("c"), dtExcluded);
        scan.Run();
        EXPECT_EQ(scan.Groups(), (Groups{"01.mp3: 01.mp3 Track 01.mp3"}));
    }
}

// Of a size in KB, only windows that start alike are digested, and a window
// takes the digest of another only when they are equal byte for byte.
TEST(DupeEngine, ContentComparisonDigestsOnlyWindowsThatStartLikeAnother)
{
    constexpr std::size_t kWindow = 65536;
    Scan scan;
    scan.File("a/first song.mp3", AudioFrames(480));
    const std::string copy = scan.File("b/its copy.mp3", AudioFrames(480));
    const std::string late = scan.File("c/differs late.mp3", AudioFrames(480, kWindow + 60000));
    const std::string early = scan.File("c/differs early.mp3", AudioFrames(480, kWindow + 100));
    scan.profile.CompType = ctContent;
    scan.Run();
    EXPECT_EQ(scan.Groups(), (Groups{"first song.mp3: its copy.mp3"}));
    for (const std::string& path : {copy, late}) {
        TBWFile* file = scan.root.FindFileByPath(path);
        ASSERT_TRUE(file->LoadedInfo().test(ikDigest)) << path;
        EXPECT_EQ(file->GetDigest(), DigestFileWindow(path, DigestOffset, DigestLength)) << path;
    }
    EXPECT_FALSE(scan.root.FindFileByPath(early)->LoadedInfo().test(ikDigest));
}

// A catalogued disc, not in the drive: its entries hold the window digests
// and sizes once read, as an Mp3 List keeps them.
class TCataloguedDisc : public TBWDirectory {
public:
    explicit TCataloguedDisc(TBWObject* owner = nullptr) : TBWDirectory(owner)
    {
        SetFileListClass(TBWFileListMp3::StaticClass());
    }
    TBWDirectory* NewChildDir() override { return new TCataloguedDisc(this); }
    void LoadSubDirs() override
    {
        if (Owner())
            return;
        TBWDirectory* disc = AddSubDirTouch("disc");
        for (const char* name : {"first song.mp3", "second song.mp3"}) {
            auto* file = static_cast<TBWMp3File*>(disc->Files()->AddFileTouch(name));
            TBWMp3File::TReadInfo basic;
            basic.sizeKB = 5000;
            file->StoreInfo(ikBasic, basic);
            file->SetDigest(Md5Of("the window of both"));
            file->MarkLoaded(ikDigest);
        }
    }
};

TEST(DupeEngine, AWindowDigestTheModelHoldsIsComparedAsItStands)
{
    TCataloguedDisc root;
    root.Refresh();
    TBWCVProfile profile;
    profile.NewProfile();
    profile.CompType = ctContent;
    TBWDupeEngine engine(root, profile);
    engine.AddDirectory(root.DirAt(0)->Path());
    engine.Execute();
    EXPECT_EQ(engine.Error(), "");
    EXPECT_EQ(engine.Results().Count(), 2);
    EXPECT_EQ(engine.UncomparedFiles().count, 0u);
}

TEST(DupeEngine, FilesWhoseContentCannotBeReadAreNamedAndComparedWithNone)
{
    Scan scan;
    const std::vector<std::string> empty = {scan.File("a/empty one.mp3"), scan.File("b/empty two.mp3")};
    scan.profile.CompType = ctContent;
    scan.Run();
    EXPECT_EQ(scan.Groups(), Groups{});
    EXPECT_EQ(scan.engine->UncomparedFiles().count, 2u);
    std::vector<std::string> named = scan.engine->UncomparedFiles().paths;
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, empty);
}

TEST(DupeEngine, NegativeResultsByContentListFilesWhoseWindowCannotBeRead)
{
    Scan scan;
    const std::string content = PatternBytes(200000);
    scan.File("collection/old song.mp3", content);
    scan.File("disc/copy of old song.mp3", content);
    scan.File("disc/short new song.mp3", "tiny");
    scan.profile.CompType = ctContent;
    scan.profile.ResultType = rsNegative;
    scan.profile.SetDirPriority(scan.tree.Path("collection"), dtReference);
    scan.Run();
    EXPECT_EQ(scan.Groups(), (Groups{"short new song.mp3"}));
}

// The patterns see the tags as they are: dots kept, an empty album too.
TEST(DupeEngine, TheBanlistTestsTheTagsAsTheyHoldThem)
{
    const struct {
        TBWCompType compType;
        const char* pattern;
    } cases[] = {
        {ctTags, "*mr. blue*"},
        {ctTags, "mr. blue - the fleetwoods"},
        {ctTagsWithAlbum, "mr. blue - the fleetwoods - "},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.pattern);
        Scan scan;
        scan.File("a/track01.mp3", TaggedAudio("Mr. Blue", "The Fleetwoods", ""));
        scan.File("a/track02.mp3", TaggedAudio("Come Softly", "The Fleetwoods", ""));
        scan.profile.CompType = test.compType;
        scan.profile.ResultType = rsBanlist;
        scan.profile.SetExclusions(test.pattern);
        scan.Run();
        EXPECT_EQ(scan.Groups(), (Groups{"track01.mp3"}));
    }
}

// Five different songs of one Japanese artist on one album are five songs;
// the same title on two files is one song.
TEST(DupeEngine, JapaneseTagsGroupByTheirTitles)
{
    const char* titles[] = {"\u5149", "\u591c\u660e\u3051", "\u82b1", "\u98a8\u306e\u8c37",
                            "\u30e1\u30ea\u30fc\u30af\u30ea\u30b9\u30de\u30b9"};
    for (TBWCompType compType : {ctTags, ctTagsWithAlbum}) {
        SCOPED_TRACE(compType);
        Scan scan;
        for (int i = 0; i < 5; ++i)
            scan.File("a/" + std::to_string(i) + ".mp3",
                      TaggedAudioUtf8(titles[i], "\u5b87\u591a\u7530\u30d2\u30ab\u30eb", "First Love"));
        scan.File("b/copy.mp3", TaggedAudioUtf8("\u5149", "\u5b87\u591a\u7530\u30d2\u30ab\u30eb", "First Love"));
        scan.profile.CompType = compType;
        scan.profile.MinPerc = 100;
        scan.Run();
        EXPECT_EQ(scan.Groups(), (Groups{"0.mp3: copy.mp3"}));
    }
}

// Names and tags that only hold letters beyond ASCII, each as a person
// reads them: accented Latin letters meet their base letters, Cyrillic
// names keep their words, by name, by tags and by content.
TEST(DupeEngine, NamesAndTagsOfEveryScriptFindTheirDuplicates)
{
    const std::string song = "\u041f\u0430\u0447\u043a\u0430 \u0441\u0438\u0433\u0430\u0440\u0435\u0442";
    const std::string band = "\u041a\u0438\u043d\u043e";
    const struct {
        TBWCompType compType;
        std::string a, b;
    } cases[] = {
        {ctFileNameFields, "Beyonc\u00e9 - Halo", "Beyonce - HALO"},
        {ctFileName, "M\u00f6tley Cr\u00fce - Kickstart My Heart", "Motley Crue - Kickstart My Heart"},
        {ctFileNameFields, band + " - " + song, "\u041a\u0418\u041d\u041e - " + song},
        {ctTags, "one", "two"},
        {ctContent, song, song},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.a);
        Scan scan;
        const std::string audio = TaggedAudioUtf8(song, band, "");
        scan.File("a/" + test.a + ".mp3", audio);
        scan.File("b/" + test.b + ".mp3", audio);
        scan.File("b/\u0417\u0432\u0435\u0437\u0434\u0430 \u043f\u043e \u0438\u043c\u0435\u043d\u0438 \u0421\u043e\u043b\u043d\u0446\u0435.mp3",
                  TaggedAudioUtf8("\u0417\u0432\u0435\u0437\u0434\u0430", band, "") + "other");
        scan.profile.CompType = test.compType;
        scan.Run();
        EXPECT_EQ(scan.Groups(), (Groups{test.a + ".mp3: " + test.b + ".mp3"}));
    }
}

// Exclusions ignore case in every script, on names and on tags.
TEST(DupeEngine, ExclusionsIgnoreCaseInEveryScript)
{
    Scan scan;
    scan.File("a/\u041a\u0418\u041d\u041e - \u0417\u0432\u0435\u0437\u0434\u0430.mp3");
    scan.File("a/track.mp3", TaggedAudioUtf8("Ace of Spades", "Mot\u00f6rhead", ""));
    scan.File("a/other.mp3", TaggedAudioUtf8("Halo", "Beyonc\u00e9", ""));
    scan.profile.CompType = ctTags;
    scan.profile.ResultType = rsBanlist;
    scan.profile.SetExclusions("*\u043a\u0438\u043d\u043e*;*MOT\u00d6RHEAD*");
    scan.Run();
    EXPECT_EQ(scan.Groups(), (Groups{"track.mp3", "\u041a\u0418\u041d\u041e - \u0417\u0432\u0435\u0437\u0434\u0430.mp3"}));
}

namespace {

struct TNamePair {
    std::string a, b;
    bool meet;
};

// Each pair of names scanned on its own, by names with fields, beside a
// name of its own: whether the two group as one song.
void ExpectNamePairs(const std::vector<TNamePair>& pairs)
{
    for (const TNamePair& pair : pairs) {
        SCOPED_TRACE(pair.a + " | " + pair.b);
        Scan scan;
        scan.File("a/" + pair.a + ".mp3");
        scan.File("b/" + pair.b + ".mp3");
        scan.File("b/Other Artist - Other Song.mp3");
        scan.Run();
        EXPECT_EQ(scan.Groups(), pair.meet ? Groups{pair.a + ".mp3: " + pair.b + ".mp3"} : Groups{});
    }
}

}  // namespace

// Hangul syllables count as the letters they are made of: two-syllable
// Korean titles keep their words, so different songs of one artist and
// album never group on artist and album alone.
TEST(DupeEngine, KoreanTitlesOfOneArtistAndAlbumAreDifferentSongs)
{
    const std::string artist = "\ubc29\ud0c4\uc18c\ub144\ub2e8", album = "\uc719\uc2a4\uc568\ubc94";
    for (const int minimum : {90, 100}) {
        SCOPED_TRACE(minimum);
        Scan scan;
        scan.File("a/1.mp3", TaggedAudioUtf8("\ubd04\ub0a0", artist, album));
        scan.File("a/2.mp3", TaggedAudioUtf8("\uc88b\uc740 \ub0a0", artist, album));
        scan.File("a/3.mp3", TaggedAudioUtf8("\ubc24\ud3b8\uc9c0", artist, album));
        scan.File("b/copy.mp3", TaggedAudioUtf8("\ubd04\ub0a0", artist, album));
        scan.profile.CompType = ctTagsWithAlbum;  // the wizard's "very safe"
        scan.profile.MinPerc = minimum;
        scan.Run();
        EXPECT_EQ(scan.Groups(), (Groups{"1.mp3: copy.mp3"}));
    }
}

// Half-width kana, full-width digits, superscripts, circled letters and
// Roman numerals are the letters and digits they stand for.
TEST(DupeEngine, CompatibilityFormsOfANameAreTheLettersTheyStandFor)
{
    ExpectNamePairs({
        {"\uff78\uff98\uff7d\uff8f\uff7d\uff72\uff8c\uff9e - \uff94\uff8f\uff7c\uff80\uff80\uff82\uff9b\uff73",
         "\u30af\u30ea\u30b9\u30de\u30b9\u30a4\u30d6 - \u30e4\u30de\u30b7\u30bf\u30bf\u30c4\u30ed\u30a6", true},
        {"Prince - \uff11\uff19\uff19\uff19", "Prince - 1999", true},
        {"Daft Punk - Da Funk (Mix\u00b2)", "Daft Punk - Da Funk (Mix2)", true},
        {"\u24b6\u24d1\u24d1\u24d0 - \u24cc\u24d0\u24e3\u24d4\u24e1\u24db\u24de\u24de", "ABBA - Waterloo", true},
        {"Rocky \u2162 - Theme", "Rocky III - Theme", true},
        // A voiced kana is not the plain one, however it is written.
        {"\uff8c\uff9e\uff99\uff70 - \uff7d\uff76\uff72", "\u30d5\u30eb\u30fc - \u30b9\u30ab\u30a4", false},
    });
}

// Soft hyphens, joiners and marks of direction are invisible: a word that
// holds one is still one word.
TEST(DupeEngine, InvisibleCharactersInANameLeaveItsWordsWhole)
{
    ExpectNamePairs({
        {"The Police - Ro\u00adxanne", "The Police - Roxanne", true},
        {"\u062f\u0627\u0631\u06cc\u0648\u0634 - \u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645",
         "\u062f\u0627\u0631\u06cc\u0648\u0634 - \u0645\u06cc\u062e\u0648\u0627\u0647\u0645", true},
        {"Nir\u200bvana - Lithium", "Nirvana - Lithium", true},
        {"Sa\u200dde - Smooth Operator", "Sade - Smooth Operator", true},
        {"\u0641\u064a\u200f\u0631\u0648\u0632 - \u0646\u0633\u0645 \u0639\u0644\u064a\u0646\u0627",
         "\u0641\u064a\u0631\u0648\u0632 - \u0646\u0633\u0645 \u0639\u0644\u064a\u0646\u0627", true},
        {"Bob Mar\u2060ley - Jamming", "Bob Marley - Jamming", true},
        {"Queen - Inn\ufeffuendo", "Queen - Innuendo", true},
    });
}

// Greek capitals are written without accents: names in capitals meet
// names in small letters with their tonos and dialytika.
TEST(DupeEngine, GreekNamesMeetWithoutTonosAndDialytika)
{
    ExpectNamePairs({
        {"\u0396\u039f\u03a1\u039c\u03a0\u0391\u03a3 - \u0398\u0395\u039f\u0394\u03a9\u03a1\u0391\u039a\u0397\u03a3",
         "\u0396\u03bf\u03c1\u03bc\u03c0\u03ac\u03c2 - \u0398\u03b5\u03bf\u03b4\u03c9\u03c1\u03ac\u03ba\u03b7\u03c2", true},
        {"\u03a7\u0391\u0399\u0394\u0391\u03a1\u0399 - \u039d\u03a4\u0391\u039b\u0391\u03a1\u0391\u03a3",
         "\u03a7\u03b1\u03ca\u03b4\u03ac\u03c1\u03b9 - \u039d\u03c4\u03b1\u03bb\u03ac\u03c1\u03b1\u03c2", true},
        // Accents written as combining marks, as some systems store names.
        {"\u0396\u03bf\u03c1\u03bc\u03c0\u03b1\u0301\u03c2 - \u0398\u03b5\u03bf\u03b4\u03c9\u03c1\u03b1\u0301\u03ba\u03b7\u03c2",
         "\u0396\u039f\u03a1\u039c\u03a0\u0391\u03a3 - \u0398\u0395\u039f\u0394\u03a9\u03a1\u0391\u039a\u0397\u03a3", true},
    });
}

// Russian text writes ё as е more often than not; й and и, and the
// Ukrainian ї and і, are letters of their own.
TEST(DupeEngine, RussianNamesMeetWhetherTheyWriteYoOrYe)
{
    ExpectNamePairs({
        {"\u0401\u043b\u043a\u0430 - \u041f\u0440\u043e\u0432\u0430\u043d\u0441",
         "\u0415\u043b\u043a\u0430 - \u041f\u0440\u043e\u0432\u0430\u043d\u0441", true},
        {"\u0415\u0308\u043b\u043a\u0430 - \u041f\u0440\u043e\u0432\u0430\u043d\u0441",  // a combining diaeresis
         "\u0435\u043b\u043a\u0430 - \u043f\u0440\u043e\u0432\u0430\u043d\u0441", true},
        {"\u0419\u043e\u0433\u0430 - \u0417\u0432\u0435\u0437\u0434\u0430",
         "\u0418\u043e\u0433\u0430 - \u0417\u0432\u0435\u0437\u0434\u0430", false},
        {"\u0407\u0436\u0430\u043a - \u041f\u0456\u0441\u043d\u044f",
         "\u0406\u0436\u0430\u043a - \u041f\u0456\u0441\u043d\u044f", false},
    });
}

// A pattern reads names as words read them: case, compatibility forms,
// invisible characters and the letters that fold to others.
TEST(DupeEngine, ExclusionsFoldNamesAsWordsDo)
{
    Scan scan;
    scan.File("a/\u0415\u043b\u043a\u0430 - \u041f\u0440\u043e\u0432\u0430\u043d\u0441.mp3");
    scan.File("a/\u30af\u30ea\u30b9\u30de\u30b9\u30a4\u30d6 - \u5c71\u4e0b\u9054\u90ce.mp3");
    scan.File("a/The Police - Ro\u00adxanne.mp3");
    scan.File("a/\u0396\u039f\u03a1\u039c\u03a0\u0391\u03a3.mp3");
    scan.File("a/Mot\u00f6rhead - Ace of Spades.mp3");
    scan.File("a/\u0418\u043e\u0433\u0430 - \u0417\u0432\u0435\u0437\u0434\u0430.mp3");  // и is not й
    scan.profile.ResultType = rsBanlist;
    scan.profile.SetExclusions("*\u0451\u043b\u043a\u0430*;*\uff78\uff98\uff7d\uff8f\uff7d*;*roxanne*;"
                               "\u03b6\u03bf\u03c1\u03bc\u03c0\u03ac\u03c2.mp3;*motorhead*;*\u0439\u043e\u0433\u0430*");
    scan.Run();
    EXPECT_EQ(scan.Groups(), (Groups{"Mot\u00f6rhead - Ace of Spades.mp3", "The Police - Ro\u00adxanne.mp3",
                                     "\u0396\u039f\u03a1\u039c\u03a0\u0391\u03a3.mp3",
                                     "\u0415\u043b\u043a\u0430 - \u041f\u0440\u043e\u0432\u0430\u043d\u0441.mp3",
                                     "\u30af\u30ea\u30b9\u30de\u30b9\u30a4\u30d6 - \u5c71\u4e0b\u9054\u90ce.mp3"}));

    // The same patterns keep the files out of a search for duplicates.
    scan.File("b/\u0415\u043b\u043a\u0430 - \u041f\u0440\u043e\u0432\u0430\u043d\u0441.mp3");
    scan.File("b/\u0418\u043e\u0433\u0430 - \u0417\u0432\u0435\u0437\u0434\u0430.mp3");
    scan.profile.ResultType = rsDuplicates;
    scan.Run();
    EXPECT_EQ(scan.Groups(), (Groups{"\u0418\u043e\u0433\u0430 - \u0417\u0432\u0435\u0437\u0434\u0430.mp3: "
                                     "\u0418\u043e\u0433\u0430 - \u0417\u0432\u0435\u0437\u0434\u0430.mp3"}));
}

TEST(DupeEngine, TagComparisonNeedsTitleAndArtist)
{
    Scan scan;
    scan.tree.CopyFixture("cbr8_mono_8k_id3v1.mp3", "a/one.mp3");
    scan.tree.CopyFixture("cbr8_mono_8k_id3v1.mp3", "b/two.mp3");
    scan.tree.CopyFixture("cbr96_stereo_32k_noinfo.mp3", "b/three.mp3");
    scan.File("b/untagged.mp3");
    scan.profile.CompType = ctTags;
    scan.profile.MinWordCount = 1;
    scan.Run();
    EXPECT_EQ(scan.Groups().size(), 1u);
    EXPECT_NE(scan.Groups()[0].find("one.mp3"), std::string::npos);
    EXPECT_NE(scan.Groups()[0].find("two.mp3"), std::string::npos);
}

TEST(DupeEngine, ReportsJobsAndStepsInBatches)
{
    Scan scan;
    for (int i = 0; i < 50; ++i)
        scan.File("a/Artist Name - Song Number " + std::to_string(i) + ".mp3");
    TRecordedProgress progress;
    scan.engine = std::make_unique<TBWDupeEngine>(scan.root, scan.profile);
    scan.engine->Progress = &progress;
    scan.engine->AddDirectory(scan.tree.Path("a"));
    scan.engine->Execute();
    EXPECT_EQ(progress.Captions(), (std::vector<std::string>{"Adding files to the scan list",
                                                             "Grouping files by words", "Matching groups"}));
    EXPECT_GE(progress.steps, 100u);
}

// The window shows as many jobs as the scan reports: the count comes from
// the engine's own list of jobs for the profile.
TEST(DupeEngine, ReportsTheJobsItsJobCountPromises)
{
    struct Kind {
        TBWResultType resultType;
        TBWCompType compType;
        std::int32_t simWord;
        std::int32_t jobs;
    };
    const Kind kinds[] = {
        {rsBanlist, ctFileName, 2, 2},          {rsDuplicates, ctFileNameFields, 0, 3},
        {rsDuplicates, ctFileNameFields, 1, 4}, {rsDuplicates, ctContent, 1, 4},
        {rsNegative, ctContent, 0, 5},          {rsNegative, ctTags, 2, 5},
    };
    for (const Kind& kind : kinds) {
        Scan scan;
        scan.File("a/Artist Name - Song.mp3");
        scan.File("b/Artist Name - Song.mp3");
        scan.profile.ResultType = kind.resultType;
        scan.profile.CompType = kind.compType;
        scan.profile.SimWord = kind.simWord;
        TRecordedProgress progress;
        scan.engine = std::make_unique<TBWDupeEngine>(scan.root, scan.profile);
        scan.engine->Progress = &progress;
        scan.engine->AddDirectory(scan.tree.Path());
        scan.engine->Execute();
        EXPECT_EQ(TBWDupeEngine::JobCount(scan.profile), kind.jobs) << kind.resultType << " " << kind.compType;
        EXPECT_EQ(progress.jobs.size(), std::size_t(kind.jobs)) << kind.resultType << " " << kind.compType;
    }
}

TEST(DupeEngine, AStopRequestDuringLinkingEndsTheScan)
{
    Scan scan;
    for (int i = 0; i < 400; ++i)
        scan.File("a/word" + std::to_string(i * 7919) + " other" + std::to_string(i) + ".mp3");
    scan.profile.SimWord = 2;
    scan.engine = std::make_unique<TBWDupeEngine>(scan.root, scan.profile);
    TRecordedProgress progress;
    progress.onJob = [&](const TRecordedProgress::TJob& job) {
        if (job.caption == "Linking similar words")
            scan.engine->RequestStop();
    };
    scan.engine->Progress = &progress;
    scan.engine->AddDirectory(scan.tree.Path("a"));
    scan.engine->Start();
    while (!scan.engine->Finished())
        std::this_thread::yield();
    EXPECT_TRUE(scan.engine->Stopped());
    EXPECT_EQ(scan.engine->Error(), "");
}

// The stop comes while the folder's files are listed, so the next thing the
// scan does is read the first file's tags: that read ends the scan, and
// nothing half-read is kept as the file's tags.
TEST(DupeEngine, AStopRequestEndsTheScanInsideTheReadingOfAFile)
{
    struct TStoppingRoot : TDiskRoot {
        TBWDupeEngine* engine = nullptr;
        void DirChanged(TBWDirectory*, TBWChangeKind kind) override
        {
            if (kind == ckFileAdded && engine)
                engine->RequestStop();
        }
    } root;
    TTempTree tree;
    tree.WriteFile("a/one.mp3", TaggedAudio("Mr. Blue", "The Fleetwoods", ""));
    TBWCVProfile profile{tree.Path("data")};
    profile.NewProfile();
    profile.CompType = ctTags;
    TBWDupeEngine engine(root, profile);
    root.engine = &engine;
    engine.AddDirectory(tree.Path("a"));
    engine.Execute();
    EXPECT_TRUE(engine.Stopped());
    root.engine = nullptr;
    auto* file = dynamic_cast<TBWMp3File*>(root.FindFileByPath(tree.Path("a/one.mp3")));
    ASSERT_NE(file, nullptr);
    EXPECT_FALSE(file->LoadedInfo().test(ikTags));
    EXPECT_EQ(file->Title(), "Mr. Blue");
}

TEST(DupeEngine, AFailureOnTheWorkerIsReported)
{
    struct TBrokenRoot : TDiskRoot {
        void Refresh() override { throw std::runtime_error("the model could not be read"); }
    } root;
    TBWCVProfile profile;
    TBWDupeEngine engine(root, profile);
    engine.Start();
    while (!engine.Finished())
        std::this_thread::yield();
    EXPECT_EQ(engine.Error(), "the model could not be read");
}

TEST(DupeEngine, AFolderReachedThroughALinkIsScannedOnce)
{
    Scan scan;
    scan.File("a/Artist - Song.mp3");
    scan.File("b/artist - song.mp3");
    scan.tree.MakeLink("a/again", scan.tree.Path("b"));
    scan.Run({"a", "b"});
    EXPECT_EQ(scan.Groups(), (Groups{"Artist - Song.mp3: artist - song.mp3"}));
}

// A link is another name of a file: were it scanned, the only real copy of
// a song would be offered for deletion as the duplicate of its own link.
TEST(DupeEngine, ALinkToAFileIsNeverTheFilesDuplicate)
{
    for (const TBWCompType compType : {ctFileName, ctContent}) {
        Scan scan;
        scan.File("a/Song.mp3", "the only copy");
        scan.File("b/Other.mp3", "another song");
        scan.tree.MakeLink("a/Song (alias).mp3", scan.tree.Path("a/Song.mp3"));
        scan.tree.MakeLink("b/Song.mp3", scan.tree.Path("a/Song.mp3"));
        scan.profile.CompType = compType;
        scan.Run({"a", "b"});
        EXPECT_EQ(scan.Groups(), std::vector<std::string>{}) << compType;
    }
}

TEST(DupeEngine, AWalkNeverLeavesTheChosenFoldersThoughAChosenFolderMayBeALink)
{
    Scan scan;
    scan.File("music/a/Artist - Song.mp3");
    scan.File("outside/artist - song.mp3");
    scan.tree.MakeLink("music/elsewhere", scan.tree.Path("outside"));
    scan.Run({"music"});
    EXPECT_EQ(scan.Groups(), std::vector<std::string>{});
    scan.tree.MakeLink("chosen", scan.tree.Path("outside"));
    scan.Run({"music", "chosen"});
    EXPECT_EQ(scan.Groups(), (std::vector<std::string>{"Artist - Song.mp3: artist - song.mp3"}));
}

TEST(DupeEngine, TagsWithAlbumPairOnlyWithTheSameFields)
{
    Scan scan;
    scan.tree.CopyFixture("cbr96_stereo_32k_noinfo.mp3", "a/no album one.mp3");
    scan.tree.CopyFixture("cbr96_stereo_32k_noinfo.mp3", "b/no album two.mp3");
    scan.tree.CopyFixture("cbr8_mono_8k_id3v1.mp3", "b/with album.mp3");
    scan.profile.CompType = ctTagsWithAlbum;
    scan.Run();
    EXPECT_EQ(scan.Groups().size(), 1u);
    EXPECT_EQ(scan.Groups()[0].find("with album"), std::string::npos);
}

