/*
 * Checks the candidate filters of the matching against brute force on random data. For every file
 * in turn, each other file that a direct score puts at or above the threshold must come back as a
 * candidate, and no settled file may. TBWPrefixFilter works on exact word numbers and per-word
 * file counts. TBWFieldPrefixSignature answers pair by pair whether a pair cannot reach the
 * threshold. TBWSimilarPrefixFilter also follows links between words a few edits apart. Each
 * filter must also drop some pairs, so a filter that passes everything fails as well.
 */
#include "engine/matching/u_prefixfilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "base/u_boundededitdistance.h"
#include "base/u_bwbaseclass.h"

namespace {

// Twice the shared words (with repeats) over all words.
double Dice(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    // set_intersection keeps a repeated word as often as both sides hold it, so {1,1,2} and
    // {1,2,3} share {1,2}, giving 2·2/6 ≈ 0.67. Both inputs must be sorted.
    std::vector<std::uint32_t> shared;
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(shared));
    return 2.0 * static_cast<double>(shared.size()) / static_cast<double>(a.size() + b.size());
}

// The lowest word number two files share (words ascending).
std::uint32_t FirstSharedWord(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    // A merge walk over two sorted lists: the side with the smaller word steps on, so the first
    // equal pair met is the lowest shared word.
    auto i = a.begin(), j = b.begin();
    while (i != a.end() && j != b.end()) {
        if (*i == *j)
            return *i;
        if (*i < *j)
            ++i;
        else
            ++j;
    }
    // No shared word gives a value above every word number, which the check against 40 below
    // rejects.
    return UINT32_MAX;
}

}  // namespace

TEST(PrefixFilter, PrefixLengthLeavesOutOnlyWordsNoMatchNeeds)
{
    struct Case {
        std::size_t words;
        double threshold;
        std::size_t prefix;
    };
    // The expected lengths agree with n − ⌈n·t/(2−t)⌉ + 1. A file of n words reaches Dice t only
    // with a partner sharing at least n·t/(2−t) of them, so one of any n − that + 1 of its words
    // must be shared. For 10 words at 0.5, 10·0.5/1.5 ≈ 3.33 rounds up to 4, giving 7; for 6 words
    // at 0.6 it is 2.57, rounded to 3, giving 4; no words give no prefix.
    const Case cases[] = {
        {1, 0.8, 1}, {2, 0.8, 1}, {4, 0.8, 2}, {5, 0.8, 2}, {10, 0.5, 7},
        {3, 1.0, 1}, {6, 0.6, 4}, {1, 0.01, 1}, {0, 0.5, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TBWPrefixFilter::PrefixLength(c.words, c.threshold), c.prefix)
            << c.words << " words at " << c.threshold;
}

// Every file that can reach the threshold with it, fields compared in
// any order, is a candidate: of the two, the one with fewer fields (with as
// many, the earlier) reaches it in each of its fields with some field of
// the other. Repeated words, fields of every length, frequent words.
TEST(PrefixFilter, MissesNoPairThatReachesTheThreshold)
{
    // Fixed seeds keep every run on the same data, so a failure repeats.
    std::mt19937 random(3);
    // One field per file exercises the whole-name case; up to three exercises the field-by-field
    // rule.
    for (int fieldsAtMost : {1, 3}) {
        for (double threshold : {0.3, 0.5, 2.0 / 3.0, 0.8, 1.0}) {
            std::vector<TBWPrefixFilter::TFields> fields(300);
            std::vector<std::vector<std::uint32_t>> words(fields.size());
            // filesOfWord counts each file once per word however often the word repeats in it,
            // which is why the words are deduplicated before counting.
            std::vector<std::uint32_t> filesOfWord(40, 0);
            for (std::size_t file = 0; file < fields.size(); ++file) {
                for (int f = 1 + static_cast<int>(random() % fieldsAtMost); f > 0; --f) {
                    std::vector<std::uint32_t>& list = fields[file].emplace_back();
                    // A third of the draws come from words 0 to 3, which makes those few words
                    // frequent across files; fields hold one to five words.
                    for (int n = 1 + static_cast<int>(random() % 5); n > 0; --n)
                        list.push_back(random() % 3 == 0 ? random() % 4 : random() % 40);
                    std::sort(list.begin(), list.end());
                    // words gathers every word of the file, repeats kept, and is sorted after the
                    // loop for FirstSharedWord.
                    words[file].insert(words[file].end(), list.begin(), list.end());
                }
                std::sort(words[file].begin(), words[file].end());
                std::vector<std::uint32_t> distinct = words[file];
                distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
                for (std::uint32_t w : distinct)
                    ++filesOfWord[w];
            }
            // Files settle as they take their turns, and every fifth one
            // (as if grouped) before its turn: a settled file is never a
            // candidate, however the lists were cut down.
            for (const bool settling : {false, true}) {
                // A filter is built for each pass, so lists cut while settling stay within that
                // pass.
                TBWPrefixFilter filter(fields, filesOfWord, threshold);
                std::vector<bool> settledFiles(fields.size());
                const auto settled = [&](std::uint32_t file) { return static_cast<bool>(settledFiles[file]); };
                std::size_t reaching = 0, candidates = 0;
                std::vector<std::uint32_t> later;
                TBWCandidateMarks seen;
                for (std::uint32_t a = 0; a < fields.size(); ++a) {
                    later.clear();
                    filter.ForEachCandidate(a, seen, settled, [&](std::uint32_t b) { later.push_back(b); });
                    std::sort(later.begin(), later.end());
                    // Sorting first puts a repeated file next to itself, so adjacent_find finds a
                    // file handed out twice.
                    ASSERT_TRUE(std::adjacent_find(later.begin(), later.end()) == later.end()) << "a file twice";
                    candidates += later.size();
                    for (std::uint32_t b = 0; b < fields.size(); ++b) {
                        if (b == a)
                            continue;
                        // The file with fewer fields must reach the threshold in each of its
                        // fields, and with equal counts the earlier file takes that role, so each
                        // pair has one fixed side. For example, a with three fields and b with
                        // one: b's single field needs Dice at least t with one of a's three.
                        const bool bReachesInEach = fields[b].size() < fields[a].size() ||
                                                    (fields[b].size() == fields[a].size() && b < a);
                        const auto& every = bReachesInEach ? fields[b] : fields[a];
                        // Chosen by address, not by value, so two files with equal fields still
                        // take the other file here.
                        const auto& some = &every == &fields[a] ? fields[b] : fields[a];
                        const bool reaches = std::all_of(every.begin(), every.end(), [&](const auto& field) {
                            return std::any_of(some.begin(), some.end(),
                                               [&](const auto& other) { return Dice(field, other) >= threshold; });
                        });
                        // Checked before reaches: a settled file must be missing whether or not it
                        // would reach.
                        if (settledFiles[b]) {
                            EXPECT_FALSE(std::binary_search(later.begin(), later.end(), b)) << a << " " << b;
                            continue;
                        }
                        if (!reaches)
                            continue;
                        ++reaching;
                        EXPECT_TRUE(std::binary_search(later.begin(), later.end(), b)) << a << " " << b;
                        // A reaching pair always shares at least one word, which is what lets a
                        // prefix filter meet it at all.
                        EXPECT_LT(FirstSharedWord(words[a], words[b]), 40u);
                    }
                    if (settling) {
                        settledFiles[a] = true;
                        // Every fifth file settles the file 40 places on before that file's turn,
                        // so settled files also lie ahead of the current one, not only behind it.
                        if (a + 40 < fields.size() && a % 5 == 0)
                            settledFiles[a + 40] = true;
                        // The lists are cut after each turn, so later turns run on lists cut to
                        // different degrees.
                        filter.DropSettled(settled);
                    }
                }
                // Both checks guard against an empty test: some pair must reach, and the
                // candidates must be fewer than all ordered pairs, 300·299 = 89 700 here.
                EXPECT_GT(reaching, 0u) << threshold;
                EXPECT_LT(candidates, fields.size() * (fields.size() - 1)) << threshold;
            }
        }
    }
}

// No pair of names that reaches the threshold field by field is told it
// cannot: fields of one to five words, repeated words, other field counts.
TEST(FieldPrefixSignature, NeverDropsAPairThatReachesTheThreshold)
{
    // Eight words make shared words common, so some pairs reach even at 1.0.
    static const char* vocabulary[] = {"love", "live", "night", "star", "moon", "ray", "sun", "dor"};
    std::mt19937 random(11);
    std::vector<TBWWordedComparable> names(400);
    for (TBWWordedComparable& name : names) {
        std::string text;
        // Fields are counted down, so each field but the last is followed by "- ". Two fields
        // give, for instance, "love sun - star ".
        for (int field = 1 + static_cast<int>(random() % 3); field > 0; --field) {
            for (int n = 1 + static_cast<int>(random() % 5); n > 0; --n)
                text += std::string(vocabulary[random() % std::size(vocabulary)]) + " ";
            text += field > 1 ? "- " : "";
        }
        name.SetText(text);
    }
    for (double threshold : {0.3, 0.5, 2.0 / 3.0, 0.8, 1.0}) {
        std::vector<TBWFieldPrefixSignature> signatures;
        for (const TBWWordedComparable& name : names)
            signatures.emplace_back(name, threshold);
        std::size_t reaching = 0, dropped = 0;
        for (std::size_t a = 0; a < names.size(); ++a)
            for (std::size_t b = a + 1; b < names.size(); ++b) {
                // Only unordered pairs are asked, a before b.
                const bool cannot = signatures[a].CannotReach(signatures[b]);
                dropped += cannot;
                // The reference score compares field by field with zero tolerance; a pair that
                // reaches it must never be reported as unable to.
                if (names[a].SimilarAtLeast(names[b], true, false, 0, threshold)) {
                    ++reaching;
                    EXPECT_FALSE(cannot) << names[a].WordsText() << " " << names[b].WordsText() << " " << threshold;
                }
            }
        EXPECT_GT(reaching, 0u) << threshold;
        // A signature that never drops a pair would pass the check above, so dropping some is
        // required.
        EXPECT_GT(dropped, 0u) << threshold;
    }
}

// With similar words, every later name that scores at least the threshold
// with a name, either way round, is among its candidates: whole names (their
// word counts bounding the look-ups) and names compared field against field
// in any order, words one or two typos apart, some words outside every list;
// and never a file settled, as files settle turn by turn.
TEST(SimilarPrefixFilter, MissesNoPairThatReachesTheThreshold)
{
    // Spellings one or two edits apart: love and lov differ by one deletion, while love and life
    // differ in two letters, so love and life are linked only at tolerance 2.
    static const std::vector<std::string> vocabulary = {"love", "lov", "live", "life", "night", "nigth", "star",
                                                         "stars", "moon", "mood", "sun", "son", "remix", "remax"};
    std::mt19937 random(5);
    std::vector<TBWWordedComparable> names(300);
    // fields holds each file's word numbers per field, sorted, in step with the text built for
    // names.
    std::vector<std::vector<std::vector<std::uint32_t>>> fields(names.size());
    for (std::size_t file = 0; file < names.size(); ++file) {
        std::string text;
        for (int field = 1 + static_cast<int>(random() % 3); field > 0; --field) {
            std::vector<std::uint32_t>& list = fields[file].emplace_back();
            for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n) {
                list.push_back(static_cast<std::uint32_t>(random() % vocabulary.size()));
                text += vocabulary[list.back()] + " ";
            }
            std::sort(list.begin(), list.end());
            text += field > 1 ? "- " : "";
        }
        // A word no list holds, as a word shorter than the index takes.
        names[file].SetText(text + (file % 10 == 0 ? "zzq" : ""));
    }
    for (const bool byField : {false, true}) {
        std::vector<TBWPrefixFilter::TFields> compared = fields;
        // For whole names all fields merge into one sorted list, so the filter sees a single field
        // per file.
        if (!byField)
            for (TBWPrefixFilter::TFields& own : compared) {
                for (std::size_t f = 1; f < own.size(); ++f)
                    own[0].insert(own[0].end(), own[f].begin(), own[f].end());
                own.resize(1);
                std::sort(own[0].begin(), own[0].end());
            }
        // Files are added in ascending order, so comparing with the last entry keeps each file
        // once per word even when the word repeats in it.
        std::vector<std::vector<std::uint32_t>> filesOf(vocabulary.size());
        for (std::uint32_t file = 0; file < compared.size(); ++file)
            for (const std::vector<std::uint32_t>& list : compared[file])
                for (std::uint32_t word : list)
                    if (filesOf[word].empty() || filesOf[word].back() != file)
                        filesOf[word].push_back(file);
        for (const std::int32_t tolerance : {1, 2}) {
            TWordLinks similarOf;
            // Links run both ways over every pair of different words, not only to later words.
            for (std::uint32_t a = 0; a < vocabulary.size(); ++a) {
                for (std::uint32_t b = 0; b < vocabulary.size(); ++b)
                    if (a != b && WithinEditDistance(vocabulary[a], vocabulary[b], tolerance))
                        similarOf.Add(b);
                similarOf.EndWord();
            }
            // Without files settling, and with each file settled after its
            // turn and every fifth one (as if grouped) before it: a settled
            // file is never a candidate, however its lists were cut down.
            for (const bool settling : {false, true})
            for (double threshold : {0.3, 0.5, 0.8, 1.0}) {
                std::vector<std::uint32_t> wordCounts;
                for (const TBWWordedComparable& name : names)
                    wordCounts.push_back(static_cast<std::uint32_t>(name.WordCount()));
                TBWSimilarPrefixFilter filter(compared, filesOf, similarOf, threshold, wordCounts, !byField);
                std::vector<bool> settledFiles(names.size());
                const auto settled = [&](std::uint32_t file) { return static_cast<bool>(settledFiles[file]); };
                TBWCandidateMarks seen;
                std::vector<std::uint32_t> later;
                std::size_t reaching = 0, candidates = 0;
                for (std::uint32_t a = 0; a < names.size(); ++a) {
                    // later receives a's candidates; it is counted, then sorted for the binary
                    // searches below.
                    filter.Candidates(a, later, seen, settled);
                    candidates += later.size();
                    std::sort(later.begin(), later.end());
                    for (std::uint32_t b = 0; b < names.size(); ++b) {
                        if (b == a)
                            continue;
                        // The matching meets two files only through words it holds.
                        const bool meet = std::any_of(filesOf.begin(), filesOf.end(), [&](const auto& files) {
                            // The word number comes from the list's address, since any_of hands
                            // over the list and not its index.
                            const std::uint32_t word = static_cast<std::uint32_t>(&files - filesOf.data());
                            const auto has = [&](std::uint32_t file, std::uint32_t w) {
                                return std::binary_search(filesOf[w].begin(), filesOf[w].end(), file);
                            };
                            // a must hold the word itself, while b may hold it or any word linked
                            // to it.
                            return has(a, word) && (has(b, word) || std::any_of(similarOf[word].begin(),
                                                                               similarOf[word].end(),
                                                                               [&](std::uint32_t s) { return has(b, s); }));
                        });
                        // The score is asked both ways round, since a pair must be found from
                        // either side.
                        const bool reaches =
                            meet && (names[a].SimilarAtLeast(names[b], byField, true, tolerance, threshold) ||
                                     names[b].SimilarAtLeast(names[a], byField, true, tolerance, threshold));
                        // reaching counts settled pairs too; it only has to show that the data
                        // holds reaching pairs.
                        reaching += reaches;
                        if (settledFiles[b]) {
                            EXPECT_FALSE(std::binary_search(later.begin(), later.end(), b)) << a << " " << b;
                        } else if (reaches) {
                            EXPECT_TRUE(std::binary_search(later.begin(), later.end(), b))
                                << names[a].WordsText() << " " << names[b].WordsText() << " " << threshold;
                        }
                    }
                    if (settling) {
                        settledFiles[a] = true;
                        if (a + 40 < names.size() && a % 5 == 0)
                            settledFiles[a + 40] = true;
                        filter.DropSettled(settled);
                    }
                }
                EXPECT_GT(reaching, 0u);
                EXPECT_LT(candidates, names.size() * (names.size() - 1)) << tolerance << " " << threshold;
            }
        }
    }
}
