#include "engine/u_dupematch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <functional>
#include <numeric>
#include <optional>
#include <random>
#include <span>

#include "tests/engine/engine_scan.h"
#include "tests/support/recorded_progress.h"

// The matching runs as a scan runs it: through the engine, over files on
// disk, which is where the pool and the word index it matches come from.

namespace {

// The steps the matching reports, and the words it promised; atReport, when
// given, is called at each report.
class TMatchingSteps {
public:
    explicit TMatchingSteps(std::function<void()> atReport = {})
    {
        progress.onJob = [this](const TRecordedProgress::TJob& job) {
            matching_ = job.caption == "Matching groups";
            if (matching_)
                words = job.itemCount;
        };
        progress.onStep = [this, atReport = std::move(atReport)](std::uint64_t items) {
            if (!matching_)
                return;
            reports.push_back(items);
            if (atReport)
                atReport();
        };
    }

    std::uint64_t Reported() const { return std::accumulate(reports.begin(), reports.end(), std::uint64_t(0)); }

    TRecordedProgress progress;
    std::uint64_t words = 0;
    std::vector<std::uint64_t> reports;

private:
    bool matching_ = false;
};

}  // namespace

TEST(DupeMatch, FileNamesWithFieldsPairOnlyWithTheSameFields)
{
    Scan scan;
    scan.File("a/Queen - Bohemian Rhapsody.mp3");
    scan.File("b/queen - bohemian rhapsody.ogg");
    scan.File("b/Bohemian Rhapsody - Queen.mp3");
    scan.File("b/Queen - Radio Gaga.mp3");
    scan.Run();
    EXPECT_EQ(scan.Groups(), (Groups{"Queen - Bohemian Rhapsody.mp3: queen - bohemian rhapsody.ogg"}));

    scan.profile.NoFieldOrder = true;  // any field order: the swapped name joins
    scan.Run();
    EXPECT_EQ(scan.Groups(), (Groups{"Queen - Bohemian Rhapsody.mp3: Bohemian Rhapsody - Queen.mp3 "
                                     "queen - bohemian rhapsody.ogg"}));
}

TEST(DupeMatch, SimilarWordsAreComparedOnlyWithATolerance)
{
    Scan scan;
    scan.File("a/Beatles - Yesterday.mp3");
    scan.File("b/Beatles - Yesterdy.mp3");
    scan.profile.CompType = ctFileName;
    scan.Run();
    EXPECT_TRUE(scan.Groups().empty());
    scan.profile.SimWord = 1;
    scan.Run();
    EXPECT_EQ(scan.Groups(), (Groups{"Beatles - Yesterday.mp3: Beatles - Yesterdy.mp3"}));
}

// The matching of many files in one round of threads reports its steps
// while it runs, and all of them, one per word, by its end.
TEST(DupeMatch, MatchingReportsItsStepsWhileItRuns)
{
    Scan scan;
    constexpr int kFiles = 3000;
    for (int i = 0; i < kFiles; ++i)
        scan.File("a/alpha" + std::to_string(i) + " beta" + std::to_string(i) + ".mp3");
    for (unsigned threads : {1u, 4u}) {
        TMatchingSteps steps;
        scan.engine = std::make_unique<TBWDupeEngine>(scan.root, scan.profile);
        scan.engine->Tuning.MatchThreads = threads;
        scan.engine->Tuning.ManyMeetings = 0;  // each file meets only itself
        scan.engine->Progress = &steps.progress;
        scan.engine->AddDirectory(scan.tree.Path("a"));
        scan.engine->Execute();
        EXPECT_EQ(steps.words, 2u * kFiles);
        EXPECT_EQ(steps.Reported(), steps.words) << threads;
        if (threads == 1) {
            EXPECT_GE(steps.reports.size(), 2u) << "the steps came only at the end";
        }
    }
}

// A matching of fewer words than a batch of steps hands them on while it
// runs, with exact and with similar words: a share as each stage ends, the first before
// any pair is linked, and not all at once when the job is over.
TEST(DupeMatch, MatchingOfFewWordsHandsOnItsStepsBeforeItEnds)
{
    Scan scan;
    for (int i = 0; i < 100; ++i)
        for (const std::string folder : {"a/", "b/"})
            scan.File(folder + "alpha" + std::to_string(i) + " beta" + std::to_string(i) + ".mp3");
    for (std::int32_t tolerance : {0, 1}) {  // exact words, similar words
        scan.profile.SimWord = tolerance;
        std::vector<std::int32_t> linkedAtReport;
        TMatchingSteps steps([&] { linkedAtReport.push_back(scan.engine->Results().Count()); });
        scan.engine = std::make_unique<TBWDupeEngine>(scan.root, scan.profile);
        scan.engine->Tuning.MatchThreads = 1;
        scan.engine->Progress = &steps.progress;
        scan.engine->AddDirectory(scan.tree.Path());
        scan.engine->Execute();
        EXPECT_FALSE(scan.Groups().empty()) << tolerance;
        EXPECT_EQ(steps.Reported(), steps.words) << tolerance;
        ASSERT_GE(steps.reports.size(), 3u) << "tolerance " << tolerance << ": the steps came in one report";
        EXPECT_EQ(linkedAtReport.front(), 0) << "tolerance " << tolerance << ": no steps before the linking";
    }
}

TEST(DupeMatch, ScoringOnSeveralThreadsAndDroppingHopelessPairsChangeNoResult)
{
    Scan scan;
    const char* words[] = {"star", "moon", "river", "dance", "night", "love", "heart", "fire"};
    for (int i = 0; i < 600; ++i)
        scan.File("f" + std::to_string(i % 7) + "/" + words[i % 8] + " " + words[i / 8 % 8] + " - " +
                  words[i / 64 % 8] + " " + words[(i * 7) % 8] + " " + std::to_string(i % 13) + ".mp3");
    scan.profile.MinPerc = 60;
    const std::string one = scan.tree.Path("one.txt"), many = scan.tree.Path("many.txt");
    scan.Run();
    scan.engine->Results().SaveToFile(many);
    scan.engine = std::make_unique<TBWDupeEngine>(scan.root, scan.profile);
    scan.engine->Tuning.MatchThreads = 1;
    scan.engine->Tuning.DropHopelessPairs = false;
    scan.engine->AddDirectory(scan.tree.Path());
    scan.engine->Execute();
    scan.engine->Results().SaveToFile(one);
    std::ifstream a(one, std::ios::binary), b(many, std::ios::binary);
    const std::string oneText{std::istreambuf_iterator<char>(a), {}};
    const std::string manyText{std::istreambuf_iterator<char>(b), {}};
    EXPECT_GT(oneText.size(), 1000u);
    EXPECT_EQ(oneText, manyText);
}

namespace {

// Names as collections have them: fields parted by " - ", words from a
// vocabulary (made syllables, or a few very frequent words and a long tail),
// words too short to count, repeated words and copies with a word changed.
// With scripts, words of accented Latin, Cyrillic, Greek, Japanese and
// Korean, of either case and some folding to others: half-width kana,
// full-width digits, superscripts, circled letters, invisible characters,
// Greek accents and ё.
std::vector<std::string> CollectionNames(std::uint32_t seed, bool frequentWords, int count, bool scripts = false)
{
    using TSyllables = std::span<const char* const>;
    static const char* const ascii[] = {"ka", "lo", "mi", "ra", "sun", "moon", "vel", "dor", "a", "x"};
    static const char* const asciiFrequent[] = {"the", "love", "live", "remix", "feat", "version", "night"};
    static const char* const mixed[] = {
        "\u043a\u0430", "l\u00f6", "MI", "ra", "s\u00dcn", "\u6708", "v\u00e9l", "\u0414\u043e\u0440", "\u044f", "x",
        "\uff78\uff98", "\u30af\u30ea", "\u0451\u043b", "\u0415\u041b", "\u03ac\u03c1", "\u0391\u03a1",
        "\ub0a0", "\ub098", "\u00b2", "\uff11", "\u24b6", "r\u00ada", "m\u200ci"};
    static const char* const mixedFrequent[] = {
        "the", "L\u00d6VE", "love", "\u30e9\u30a4\u30d6", "\u0440\u0435\u043c\u0438\u043a\u0441", "f\u00eb\u00e0t", "NIGHT",
        "\uff97\uff72\uff8c\uff9e", "\u0451\u043b\u043a\u0430", "\u0415\u041b\u041a\u0410", "\u03bd\u03cd\u03c7\u03c4\u03b1"};
    const TSyllables syllables = scripts ? TSyllables(mixed) : TSyllables(ascii);
    const TSyllables frequent = scripts ? TSyllables(mixedFrequent) : TSyllables(asciiFrequent);
    std::mt19937 random(seed);
    auto word = [&] {
        if (frequentWords && random() % 3 == 0)
            return std::string(frequent[random() % frequent.size()]);
        std::string made;
        for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n)
            made += syllables[random() % (frequentWords ? syllables.size() : 6)];
        return made;
    };
    std::vector<std::string> names;
    while (static_cast<int>(names.size()) < count) {
        std::string name;
        const int fields = 1 + static_cast<int>(random() % 3);
        for (int f = 0; f < fields; ++f) {
            if (f)
                name += " - ";
            for (int w = static_cast<int>(random() % 4); w >= 0; --w)
                name += word() + " ";
        }
        names.push_back(name);
        if (random() % 2) {  // a copy with a word changed, or its fields swapped
            std::string copy = name;
            const std::size_t blank = copy.find(' ');
            copy = random() % 2 ? word() + copy.substr(blank) : copy.substr(blank + 1) + " - " + word();
            names.push_back(copy);
        }
    }
    return names;
}

// What the results window shows of a scan beside the result file: every
// entry in the list's order with its state and its links in their order,
// which decide the details and the choices of switch, replace and remove.
std::string Shown(TBWDupeFileList& results)
{
    std::string shown;
    for (TBWComparable* item = results.First(); item; item = results.Next()) {
        const auto& entry = static_cast<const TBWDupeFile&>(*item);
        shown += std::to_string(entry.State()) + " " + entry.File()->FullPath() + " <";
        for (const TBWDupeFile* linked : entry.Links())
            shown += " " + linked->File()->FullPath();
        shown += ">\n";
    }
    return shown;
}

// The first three fields of a name, parted by " - ".
std::array<std::string, 3> NameFields(const std::string& name)
{
    std::array<std::string, 3> fields;
    std::size_t start = 0;
    for (std::string& field : fields) {
        const std::size_t end = std::min(name.find(" - ", start), name.size());
        field = name.substr(std::min(start, name.size()), end - std::min(start, name.size()));
        start = end + 3;
    }
    return fields;
}

// A file of a randomised collection: where it lies in the tree, its bytes.
struct TMadeFile {
    std::string relative;
    std::string bytes;
};

// The saved results and shown list of a scan of folder by a way other than
// the walk over every pair that differ from the walk's, by the first way
// that gives them (1 filtered on one thread, 2 on several, which also
// prepare and file the words, find the links and read the files' sizes on
// threads however few the files, 3 the walk that drops only the pairs whose
// signatures tell they cannot reach, scoring on threads however few the
// pairs); way 0 is the walk that reads every digest on one thread.
// Each way scans a model of its own, which has read nothing yet.
struct TMismatch {
    int way;
    std::string walk;
    std::string found;
};

std::optional<TMismatch> FirstMismatch(const std::string& folder, const TBWCVProfile& profile,
                                       std::string& walk)
{
    for (int way = 0; way < 4; ++way) {
        TDiskRoot root;
        TBWDupeEngine engine(root, profile);
        engine.Tuning.FilterCandidates = way == 1 || way == 2;
        engine.Tuning.DropHopelessPairs = way > 0;
        engine.Tuning.SkipLoneSizes = way > 0;
        engine.Tuning.SkipDistinctStarts = way > 0;
        engine.Tuning.MatchThreads = way >= 2 ? 8 : 1;
        engine.Tuning.ManyFiles = way == 2 ? 0 : SIZE_MAX;
        engine.Tuning.ManyMeetings = way == 2 ? 0 : UINT64_MAX;
        engine.Tuning.ManyInfoReads = way == 2 ? 0 : SIZE_MAX;
        engine.Tuning.ManyPairs = way == 3 ? 0 : UINT64_MAX;
        engine.Tuning.ListingThreads = way == 2 ? 3 : 1;
        engine.Tuning.ReadThreads = way == 2 ? 8 : 1;
        engine.AddDirectory(folder);
        engine.Execute();
        const std::string file = folder + "../results.txt";
        engine.Results().SaveToFile(file);
        std::ifstream in(file, std::ios::binary);
        const std::string saved = std::string{std::istreambuf_iterator<char>(in), {}} + Shown(engine.Results());
        if (way == 0)
            walk = saved;
        else if (saved != walk)
            return TMismatch{way, walk, saved};
    }
    return std::nullopt;
}

std::optional<TMismatch> FirstMismatch(const std::vector<TMadeFile>& files, const TBWCVProfile& profile)
{
    TTempTree tree;
    for (const TMadeFile& file : files)
        tree.WriteFile("scanned/" + file.relative, file.bytes);
    std::string walk;
    return FirstMismatch(tree.Path("scanned"), profile, walk);
}

// The files that still show a mismatch once every file that can go without
// losing it has gone (runs of files first, halved down to single files),
// with what the walk and the other way found of them: a failing case small
// enough to read.
std::string MinimalFailingCase(std::vector<TMadeFile> files, const TBWCVProfile& profile)
{
    for (std::size_t run = std::max<std::size_t>(files.size() / 2, 1); run > 0; run /= 2)
        for (std::size_t from = 0; from < files.size();) {
            std::vector<TMadeFile> fewer = files;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(from),
                        fewer.begin() + static_cast<std::ptrdiff_t>(std::min(files.size(), from + run)));
            if (FirstMismatch(fewer, profile))
                files = std::move(fewer);
            else
                from += run;
        }
    const std::optional<TMismatch> mismatch = FirstMismatch(files, profile);
    std::string text = "the fewest files that differ (" + std::to_string(files.size()) + "):\n";
    for (const TMadeFile& file : files)
        text += "  " + file.relative + " (" + std::to_string(file.bytes.size()) + " bytes)\n";
    if (mismatch)
        text += "the walk found:\n" + mismatch->walk + "way " + std::to_string(mismatch->way) + " found:\n" +
                mismatch->found;
    return text;
}

}  // namespace

// Whatever pairs are left unscored, whichever digests are left unread,
// whether files of identical words are scored as one, and however many
// threads list folders, read files and score pairs, the result file is the
// one of the walk that scores every pair sharing a word. A difference is
// shown with the fewest files of the collection that still give it.
TEST(DupeMatch, FilteredAndThreadedScansGiveTheResultsOfTheWalkOverEveryPair)
{
    std::mt19937 random(2024);
    int compared = 0;
    bool failed = false;
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        for (int kind = 0; kind < 3; ++kind) {
            const bool frequentWords = kind > 0, scripts = kind == 2;
            Scan scan;
            const std::vector<std::string> names = CollectionNames(seed, frequentWords, 240, scripts);
            std::vector<TMadeFile> files;
            std::string bytes, name;
            int windowedCopies = 0;
            for (std::size_t i = 0; i < names.size(); ++i) {
                // One file in four a copy of the one before, under its name
                // in another folder, and one in sixteen of a name many
                // folders hold: classes of identical words, of two files
                // and of many. Sizes from one shared by many files to ones
                // of their own, some beyond the content window, whose files
                // of one size have equal windows.
                if (i % 16 == 15) {
                    name = "the same song - by the same artist";
                } else if (i % 4 != 3) {
                    name = names[i] + std::to_string(i);
                    const auto [artist, title, album] = NameFields(names[i]);
                    const int frames = i % 9 == 0 ? 320 + static_cast<int>(i % 40) : 3 + static_cast<int>(i % 3);
                    bytes = scripts ? TaggedAudioUtf8(title, artist, album, frames)
                                    : TaggedAudio(title, artist, album, frames);
                } else if (bytes.size() >= 2 * 65536 && ++windowedCopies % 3 != 0) {
                    // Two copies in three of a file with a window differ
                    // from it there: at the start or past it.
                    bytes[65536 + (windowedCopies % 3 == 1 ? 100 : 60000)] ^= 1;
                }
                files.push_back({"f" + std::to_string(i % 5) + "/" + std::to_string(i % 3) + "/" + name + ".mp3",
                                 bytes});
                scan.File("scanned/" + files.back().relative, bytes);
            }
            // Every comparison type in each collection, and minimums of 0
            // and 30 (where a file has the most partners) among the others.
            for (int run = 0; run < 10; ++run) {
                TBWCVProfile& profile = scan.profile;
                profile.CompType =
                    std::array{ctFileNameFields, ctFileName, ctTags, ctTagsWithAlbum, ctContent}[(run + seed) % 5];
                profile.MinPerc = run < 2 ? 30 * run : std::array{0, 30, 40, 50, 67, 80, 100}[random() % 7];
                profile.SimWord = static_cast<std::int32_t>(random() % 3);
                profile.NoFieldOrder = random() % 2;
                profile.MinWordCount = 1 + static_cast<std::int32_t>(random() % 4);
                const std::string setting = "seed " + std::to_string(seed) + " run " + std::to_string(run) +
                                            " type " + std::to_string(profile.CompType) + " minimum " +
                                            std::to_string(profile.MinPerc) + " any order " +
                                            std::to_string(profile.NoFieldOrder) + " tolerance " +
                                            std::to_string(profile.SimWord) + " words " +
                                            std::to_string(profile.MinWordCount);
                std::string walk;
                if (const auto mismatch = FirstMismatch(scan.tree.Path("scanned"), profile, walk)) {
                    // Only the first is made small: each try is a scan.
                    ADD_FAILURE() << setting << " way " << mismatch->way << "\n"
                                  << (failed ? std::string() : MinimalFailingCase(files, profile));
                    failed = true;
                }
                compared += walk.size() > 100;
            }
        }
    }
    EXPECT_GT(compared, 20);
}

// Fields compared in any order score two names apart by which is scored
// first, and the walk scores the earlier file of the pool against the later
// one: copies of a name before and after such a file are linked to it only
// where it comes first. Scored as one class, both copies took the earlier
// copy's answer and the file was linked to neither, so the bigger later
// copy, the reference, lost it as a duplicate.
TEST(DupeMatch, CopiesOfANameMeetAFileScoredOneWayRoundAsThePoolOrdersThem)
{
    Scan scan;
    const std::string earlier = scan.File("a/live night - raa lomi 102.mp3");
    const std::string between = scan.File("b/live - xka live 112.mp3");  // reaches 40 % with them scored first
    const std::string later = scan.File("c/live night - raa lomi 102.mp3", TaggedAudio("t", "a", "b", 40));
    scan.profile.NoFieldOrder = true;
    scan.profile.MinPerc = 40;
    for (bool filtered : {false, true}) {
        scan.engine = std::make_unique<TBWDupeEngine>(scan.root, scan.profile);
        scan.engine->Tuning.FilterCandidates = filtered;
        scan.engine->AddDirectory(scan.tree.Path());
        scan.engine->Execute();
        EXPECT_EQ(Shown(scan.engine->Results()),
                  "2 " + later + " < " + earlier + " " + between + ">\n1 " + between + " <>\n1 " + earlier + " <>\n");
    }
}

// A stop asked as the matching begins ends the scan before any pair is
// linked, on the walk over every pair and on the filtered road alike.
TEST(DupeMatch, AStopRequestAsMatchingBeginsEndsTheScanWithNothingLinked)
{
    Scan scan;
    for (int i = 0; i < 300; ++i)
        scan.File("f" + std::to_string(i % 3) + "/song" + std::to_string(i / 3) + " artist" + std::to_string(i / 3) +
                  ".mp3");
    for (const bool filtered : {false, true}) {
        scan.engine = std::make_unique<TBWDupeEngine>(scan.root, scan.profile);
        scan.engine->Tuning.FilterCandidates = filtered;
        TRecordedProgress progress;
        progress.onJob = [&](const TRecordedProgress::TJob& job) {
            if (job.caption == "Matching groups")
                scan.engine->RequestStop();
        };
        scan.engine->Progress = &progress;
        scan.engine->AddDirectory(scan.tree.Path());
        scan.engine->Execute();
        EXPECT_TRUE(scan.engine->Stopped()) << filtered;
        EXPECT_EQ(scan.engine->Error(), "") << filtered;
        EXPECT_EQ(scan.engine->Results().Count(), 0) << filtered;
        EXPECT_EQ(progress.jobs.back().caption, "Matching groups") << filtered << ": no job after the matching";
    }
}
