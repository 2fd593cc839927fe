/*
 * Implements prefix filtering. PrefixLength gives how many of a list's words, taken in one fixed
 * order, must be kept so that two lists reaching the threshold share a kept word. TBWPrefixFilter
 * turns word ranks and repeat counts into tokens, keeps each file's prefix tokens, numbers them,
 * and orders each token's places by word count. TBWSimilarPrefixFilter works on word numbers with
 * similar-word links: Candidates either looks up its own prefix words in the open file lists or
 * looks up its own words in other files' prefixes, whichever lists fewer files, and DropSettled
 * trims the lists between rounds. TBWCandidateMarks stamps files per round, and
 * TBWFieldPrefixSignature folds each field's hashed prefix into a 64-bit mask.
 */
#include "engine/matching/u_prefixfilter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "base/u_bwbaseclass.h"

// The result is ascending and distinct whatever the order of own: own {5,2}, with 5 similar to 7
// and 2 similar to 5, gives {2,5,7}.
void WithSimilarWords(std::span<const std::uint32_t> own, const TWordLinks& similarOf, std::vector<std::uint32_t>& words)
{
    words.assign(own.begin(), own.end());
    for (std::uint32_t word : own)
        words.insert(words.end(), similarOf[word].begin(), similarOf[word].end());
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
}

TBWPrefixFilter::TBWPrefixFilter(const std::vector<TFields>& fields, const std::vector<std::uint32_t>& filesOfWord,
                                 double threshold)
    : narrowestCount_(fields.size()), fieldCount_(fields.size()), tokenCount_(fields.size()), threshold_(threshold)
{
    // Rarest first; any one order serves, as long as every list uses it.
    std::vector<std::uint32_t> rank(filesOfWord.size());
    {
        std::vector<std::uint32_t> byRarity(filesOfWord.size());
        for (std::uint32_t w = 0; w < byRarity.size(); ++w)
            byRarity[w] = w;
        // Stable, so words with equal file counts keep their number order: file counts {3,1,3}
        // give ranks 1, 0, 2.
        std::stable_sort(byRarity.begin(), byRarity.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return filesOfWord[a] < filesOfWord[b]; });
        for (std::uint32_t r = 0; r < byRarity.size(); ++r)
            rank[byRarity[r]] = r;
    }
    std::vector<std::vector<TToken>> prefixes;
    TPlacesOfToken placesOf;
    FilePrefixes(fields, rank, prefixes, placesOf);
    // Runs before NumberTokens, which moves the place lists out of placesOf that PutNarrowestFirst
    // still counts.
    for (std::uint32_t file = 0; file < fields.size(); ++file)
        PutNarrowestFirst(file, fields[file], rank, placesOf, prefixes[file]);
    std::vector<std::vector<TPlace>> places = NumberTokens(prefixes, placesOf, prefixes_);
    // tokenCount_ is a one-field file's word count and 0 otherwise. Each token's places therefore
    // list multi-field files first, then one-field files by length, in file order within equal
    // counts.
    for (std::vector<TPlace>& ofToken : places)
        std::stable_sort(ofToken.begin(), ofToken.end(), [&](const TPlace& a, const TPlace& b) {
            return tokenCount_[a.file] < tokenCount_[b.file];
        });
    filesOfToken_.emplace(places);
}

// A file's prefix is the sorted, distinct union of its fields' prefix tokens. A token's position
// is its index in that union, and it is recorded under the token in placesOf.
void TBWPrefixFilter::FilePrefixes(const std::vector<TFields>& fields, const std::vector<std::uint32_t>& rank,
                                   std::vector<std::vector<TToken>>& prefixes, TPlacesOfToken& placesOf)
{
    prefixes.resize(fields.size());
    std::vector<TToken> tokens;
    for (std::uint32_t file = 0; file < fields.size(); ++file) {
        std::vector<TToken>& prefix = prefixes[file];
        for (const std::vector<std::uint32_t>& list : fields[file]) {
            FieldPrefix(list, rank, threshold_, tokens);
            prefix.insert(prefix.end(), tokens.begin(), tokens.end());
        }
        std::sort(prefix.begin(), prefix.end());
        prefix.erase(std::unique(prefix.begin(), prefix.end()), prefix.end());
        // Of one field, the prefix is the first of its tokens in order.
        for (std::uint32_t position = 0; position < prefix.size(); ++position)
            placesOf[prefix[position]].push_back({file, position});
        tokenCount_[file] = fields[file].size() == 1 ? static_cast<std::uint32_t>(fields[file][0].size()) : 0;
        fieldCount_[file] = static_cast<std::uint32_t>(fields[file].size());
    }
}

// Token numbers follow first appearance across the files in order. On that first appearance the
// token's places move out of placesOf, and that entry is not read again. Each file's token numbers
// go into numbered as one entry, closed by EndWord.
std::vector<std::vector<TBWPrefixFilter::TPlace>> TBWPrefixFilter::NumberTokens(
    const std::vector<std::vector<TToken>>& prefixes, TPlacesOfToken& placesOf, TWordLinks& numbered)
{
    std::vector<std::vector<TPlace>> places;
    std::unordered_map<TToken, std::uint32_t> numberOf;
    for (const std::vector<TToken>& prefix : prefixes) {
        for (TToken token : prefix) {
            const auto [at, added] = numberOf.try_emplace(token, static_cast<std::uint32_t>(places.size()));
            if (added)
                places.push_back(std::move(placesOf.at(token)));
            numbered.Add(at->second);
        }
        numbered.EndWord();
    }
    return places;
}

// A token holds the word's rank in the high 32 bits and its repeat count in the low 32, so a word
// occurring twice gives two tokens. With rank 2 for word 4 and rank 0 for word 9, the list {4,4,9}
// gives (2,0), (2,1), (0,0); sorted, at threshold 0.8 the prefix keeps (0,0) and (2,0).
void TBWPrefixFilter::FieldPrefix(const std::vector<std::uint32_t>& list, const std::vector<std::uint32_t>& rank,
                                  double threshold, std::vector<TToken>& tokens)
{
    tokens.clear();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Words come ascending, so repeats stand together.
        const std::uint32_t occurrence =
            i > 0 && list[i - 1] == list[i] ? static_cast<std::uint32_t>(tokens.back() & 0xffffffffu) + 1 : 0;
        tokens.push_back(TToken{rank[list[i]]} << 32 | occurrence);
    }
    std::sort(tokens.begin(), tokens.end());
    tokens.resize(std::min(tokens.size(), PrefixLength(tokens.size(), threshold)));
}

// Moves to the front of the file's prefix the tokens of the field whose prefix tokens list the
// fewest files in total, keeping order within both groups; narrowestCount_ is how many lead. On a
// tie the earlier field wins. One-field files keep their whole prefix, and if no field has tokens
// the count is 0.
void TBWPrefixFilter::PutNarrowestFirst(std::uint32_t file, const TFields& fields,
                                        const std::vector<std::uint32_t>& rank, const TPlacesOfToken& placesOf,
                                        std::vector<TToken>& prefix)
{
    narrowestCount_[file] = static_cast<std::uint32_t>(prefix.size());
    if (fields.size() < 2)
        return;
    // A field without tokens meets nothing and is not a field to look up.
    std::vector<TToken> tokens, narrowest;
    std::uint64_t fewest = UINT64_MAX;
    for (const std::vector<std::uint32_t>& list : fields) {
        FieldPrefix(list, rank, threshold_, tokens);
        std::uint64_t files = 0;
        for (TToken token : tokens)
            files += placesOf.find(token)->second.size();
        if (!tokens.empty() && files < fewest) {
            fewest = files;
            narrowest = tokens;
        }
    }
    std::sort(narrowest.begin(), narrowest.end());
    narrowest.erase(std::unique(narrowest.begin(), narrowest.end()), narrowest.end());
    std::stable_partition(prefix.begin(), prefix.end(), [&](TToken token) {
        return std::binary_search(narrowest.begin(), narrowest.end(), token);
    });
    narrowestCount_[file] = static_cast<std::uint32_t>(narrowest.size());
}

std::size_t TBWPrefixFilter::PrefixLength(std::size_t words, double threshold)
{
    // Shared words needed: at least threshold * (n + m) / 2, and a list of m
    // words reaches threshold only with m >= threshold * n / (2 - threshold).
    // The margin keeps rounding from ever making the prefix too short.
    const double needed = std::ceil(threshold * static_cast<double>(words) / (2.0 - threshold) - 1e-9);
    // At threshold 0.8, 4 words need 3 shared and keep 2. At 1.0, a list of any length keeps 1. 0
    // words keep 0, because shared is at least 1.
    const auto shared = static_cast<std::size_t>(std::max(1.0, needed));
    return shared > words ? 0 : words - shared + 1;
}

// Starts a new round by advancing current_. stamps_ only grows, and new slots start at 0.
void TBWCandidateMarks::Begin(std::size_t files)
{
    if (stamps_.size() < files)
        stamps_.resize(files, 0);
    // On wrap, the last round's stamps (UINT32_MAX) become 1 and all others 0, and the round
    // restarts at 2. The last round is then still current_ - 1, and no old stamp equals the new
    // round.
    if (++current_ == 0) {
        // The last round's files stay taken in it, for TakeMarked.
        for (std::uint32_t& stamp : stamps_)
            stamp = stamp == UINT32_MAX ? 1 : 0;
        current_ = 2;
    }
}

// Builds open lists of each word's files, of the files whose prefix holds the word, and of the
// loose files holding it. Prefixes reads fields_, threshold_ and lookupCost_, and the prefix lists
// read prefixOf_, so these must already be set. With oneList, listOf_ holds each file's words over
// all fields, and each open list is sorted by length key, then file, so FilesUpTo can cut it at a
// length.
TBWSimilarPrefixFilter::TBWSimilarPrefixFilter(const std::vector<TFields>& fields,
                                               const std::vector<std::vector<std::uint32_t>>& filesOf,
                                               const TWordLinks& similarOf, double threshold,
                                               const std::vector<std::uint32_t>& wordCounts, bool oneList)
    : fields_(fields), filesOf_(filesOf), similarOf_(similarOf), threshold_(threshold),
      loose_(LooseFiles(wordCounts)), lookupCost_(LookupCosts(filesOf, similarOf)), prefixOf_(Prefixes()),
      openFilesOf_(filesOf),
      prefixFilesOf_(TWordLinks::Gathered(filesOf.size(), [&](const auto& add) {
          for (std::uint32_t file = 0; file < fields.size(); ++file)
              for (std::uint32_t word : prefixOf_[file])
                  add(word, file);
      })),
      looseFilesOf_(TWordLinks::Gathered(filesOf.size(), [&](const auto& add) {
          for (std::uint32_t word = 0; word < filesOf.size(); ++word)
              for (std::uint32_t file : filesOf[word])
                  if (loose_[file])
                      add(word, file);
      }))
{
    if (!oneList)
        return;
    for (const TFields& own : fields) {
        for (const std::vector<std::uint32_t>& field : own)
            for (std::uint32_t word : field)
                listOf_.Add(word);
        listOf_.EndWord();
    }
    lengthKeys_ = LengthKeys();
    openFilesOf_.SortEach([&](std::uint32_t a, std::uint32_t b) {
        return std::pair(lengthKeys_[a], a) < std::pair(lengthKeys_[b], b);
    });
}

// A file is loose when its fields list a different number of words than wordCounts gives, for
// example 4 listed against 5 counted. Files past the end of wordCounts stay not loose.
std::vector<bool> TBWSimilarPrefixFilter::LooseFiles(const std::vector<std::uint32_t>& wordCounts) const
{
    std::vector<bool> loose(fields_.size());
    for (std::uint32_t file = 0; file < wordCounts.size(); ++file) {
        std::size_t listed = 0;
        for (const std::vector<std::uint32_t>& field : fields_[file])
            listed += field.size();
        loose[file] = listed != wordCounts[file];
    }
    return loose;
}

// A word costs its own files plus those of every similar word: 4 files, with similar words in 2
// and 1 files, cost 7.
std::vector<std::uint64_t> TBWSimilarPrefixFilter::LookupCosts(const std::vector<std::vector<std::uint32_t>>& filesOf,
                                                               const TWordLinks& similarOf)
{
    std::vector<std::uint64_t> costs(filesOf.size());
    for (std::size_t word = 0; word < filesOf.size(); ++word) {
        costs[word] = filesOf[word].size();
        for (std::uint32_t similar : similarOf[static_cast<std::uint32_t>(word)])
            costs[word] += filesOf[similar].size();
    }
    return costs;
}

// One entry per file, in file order, each holding the file's ascending, distinct prefix words.
TWordLinks TBWSimilarPrefixFilter::Prefixes() const
{
    TWordLinks prefixes;
    std::vector<std::uint32_t> prefix;
    for (std::uint32_t file = 0; file < fields_.size(); ++file) {
        PrefixWords(file, prefix);
        for (std::uint32_t word : prefix)
            prefixes.Add(word);
        prefixes.EndWord();
    }
    return prefixes;
}

// Per field, keeps the PrefixLength cheapest occurrences, breaking ties in field order. The union
// over all fields is then sorted and made distinct.
void TBWSimilarPrefixFilter::PrefixWords(std::uint32_t file, std::vector<std::uint32_t>& prefix) const
{
    prefix.clear();
    std::vector<std::uint32_t> list;
    for (const std::vector<std::uint32_t>& field : fields_[file]) {
        // Occurrences of one word count apart, as they are matched apart;
        // which of them are left out makes no difference.
        list = field;
        std::stable_sort(list.begin(), list.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return lookupCost_[a] < lookupCost_[b]; });
        list.resize(std::min(list.size(), TBWPrefixFilter::PrefixLength(list.size(), threshold_)));
        prefix.insert(prefix.end(), list.begin(), list.end());
    }
    std::sort(prefix.begin(), prefix.end());
    prefix.erase(std::unique(prefix.begin(), prefix.end()), prefix.end());
}

bool TBWSimilarPrefixFilter::WordsMeet(std::uint32_t file, const TBWWordMarks& marks, std::uint8_t bit) const
{
    return std::any_of(fields_[file].begin(), fields_[file].end(), [&](const std::vector<std::uint32_t>& field) {
        return marks.Meets(field, bit);
    });
}

// A file's key is its word count over all fields. Loose files get UINT32_MAX, so they sort last
// and fit no length bound.
std::vector<std::uint32_t> TBWSimilarPrefixFilter::LengthKeys() const
{
    std::vector<std::uint32_t> keys(fields_.size());
    for (std::uint32_t file = 0; file < keys.size(); ++file)
        keys[file] = loose_[file] ? UINT32_MAX : static_cast<std::uint32_t>(listOf_[file].size());
    return keys;
}

// Without one list, every prefix word is looked up with no length bound. With one list, the first
// field's words are sorted by cost, and each prefix place gets the longest other list that could
// still reach the threshold.
void TBWSimilarPrefixFilter::Lookups(std::uint32_t file, std::vector<TLookup>& lookups) const
{
    lookups.clear();
    if (!ScoredAsOneList()) {
        for (std::uint32_t word : prefixOf_[file])
            lookups.push_back({word, 0, UINT32_MAX});
        return;
    }
    thread_local std::vector<std::uint32_t> list;
    list = fields_[file][0];
    std::stable_sort(list.begin(), list.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return lookupCost_[a] < lookupCost_[b]; });
    const std::size_t prefix = std::min(list.size(), TBWPrefixFilter::PrefixLength(list.size(), threshold_));
    const auto words = static_cast<double>(list.size());
    for (std::uint32_t place = 0; place < prefix; ++place) {
        if (place > 0 && list[place] == list[place - 1])
            continue;  // a repeated word: its first place bounds
        // At most words - place matched: 2 (words - place) / (words + m) >= t.
        const double longest = 2.0 * (words - place) / threshold_ - words + 1e-6;
        lookups.push_back({list[place], place, static_cast<std::uint32_t>(std::clamp(longest, 0.0, 4e9))});
    }
}

// Counts the entries whose length key is at most longest, by binary search on the order set in the
// constructor: keys 3, 5, 5, 9, UINT32_MAX with longest 5 give 3. Unbounded, or when not scored as
// one list, the whole list counts.
std::size_t TBWSimilarPrefixFilter::FilesUpTo(const TBWOpenFileLists& lists, std::uint32_t word,
                                              std::uint32_t longest) const
{
    const std::span<const std::uint32_t> files = lists[word];
    if (!ScoredAsOneList() || longest == UINT32_MAX)
        return files.size();
    return static_cast<std::size_t>(
        std::upper_bound(files.begin(), files.end(), longest,
                         [&](std::uint32_t most, std::uint32_t other) { return most < lengthKeys_[other]; }) -
        files.begin());
}

// Bounds the matched words by both n - place and the number of other's words carrying kFromAll,
// then tests Dice. With 10 words at place 2, another file of 12 words with 7 marked gives 2 * 7 =
// 14 against 0.8 * 22 = 17.6, so it cannot reach. Loose others get no bound.
bool TBWSimilarPrefixFilter::MayReach(std::uint32_t file, std::uint32_t place, std::uint32_t other,
                                      const TBWWordMarks& marks) const
{
    if (!ScoredAsOneList() || lengthKeys_[other] == UINT32_MAX)
        return true;
    // Each matched word of other is one that some word of file matches.
    const std::size_t words = lengthKeys_[file], otherWords = lengthKeys_[other];
    const std::size_t matched = std::min(words - place, marks.Count(listOf_[other], kFromAll));
    return 2.0 * static_cast<double>(matched) >= (threshold_ - 1e-9) * static_cast<double>(words + otherWords);
}

// One round of seen covers every lookup, so each file is tested at most once, and a file that
// fails its first test is not tried again.
void TBWSimilarPrefixFilter::Candidates(std::uint32_t file, std::vector<std::uint32_t>& candidates,
                                        TBWCandidateMarks& seen, const Settled& settled) const
{
    seen.Begin(fields_.size());
    candidates.clear();
    thread_local std::vector<std::uint32_t> words, fromPrefix, fromAll;
    thread_local std::vector<TLookup> lookups;
    thread_local TBWWordMarks marks;
    WithSimilarWords(prefixOf_[file], similarOf_, fromPrefix);
    words.clear();
    for (const std::vector<std::uint32_t>& field : fields_[file])
        words.insert(words.end(), field.begin(), field.end());
    WithSimilarWords(words, similarOf_, fromAll);
    // The marks are thread_local and are cleared before every return.
    marks.Mark(fromPrefix, kFromPrefix, filesOf_.size());
    marks.Mark(fromAll, kFromAll, filesOf_.size());
    const auto take = [&](const TBWOpenFileLists& lists, std::uint32_t word, std::size_t count, const auto& meets) {
        lists.ForEachOpen(word, count, settled, [&](std::uint32_t other) {
            if (seen.Take(other) && meets(other))
                candidates.push_back(other);
        });
    };
    const auto any = [](std::uint32_t) { return true; };
    // First, so that no test below has taken them.
    for (std::uint32_t word : fromAll)
        take(looseFilesOf_, word, looseFilesOf_[word].size(), any);
    // A loose file takes, untested, every open file that shares any of its words or their similar
    // words.
    if (loose_[file]) {
        for (std::uint32_t word : fromAll)
            take(openFilesOf_, word, openFilesOf_[word].size(), any);
        marks.Clear();
        return;
    }
    Lookups(file, lookups);
    // byWords counts the bounded list entries the word lookups would visit, and byPrefixes counts
    // the prefix-list entries of all this file's words. Ties go to the word lookups.
    std::uint64_t byWords = 0, byPrefixes = 0;
    for (const TLookup& lookup : lookups) {
        byWords += FilesUpTo(openFilesOf_, lookup.word, lookup.longest);
        for (std::uint32_t similar : similarOf_[lookup.word])
            byWords += FilesUpTo(openFilesOf_, similar, lookup.longest);
    }
    for (std::uint32_t word : fromAll)
        byPrefixes += prefixFilesOf_[word].size();
    if (byWords <= byPrefixes) {
        // Each has a word this prefix matches; its prefix must hold one of this file's.
        for (const TLookup& lookup : lookups) {
            const auto meets = [&](std::uint32_t other) {
                return marks.Meets(prefixOf_[other], kFromAll) && MayReach(file, lookup.place, other, marks);
            };
            take(openFilesOf_, lookup.word, FilesUpTo(openFilesOf_, lookup.word, lookup.longest), meets);
            for (std::uint32_t similar : similarOf_[lookup.word])
                take(openFilesOf_, similar, FilesUpTo(openFilesOf_, similar, lookup.longest), meets);
        }
    } else {
        // Other's prefix holds one of this file's words. One of other's fields must hold a word of
        // this prefix or its similar words, and no place bound is known here, so place 0 is used.
        const auto wordsMeet = [&](std::uint32_t other) {
            return WordsMeet(other, marks, kFromPrefix) && MayReach(file, 0, other, marks);
        };
        for (std::uint32_t word : fromAll)
            take(prefixFilesOf_, word, prefixFilesOf_[word].size(), wordsMeet);
    }
    marks.Clear();
}

// Needs the same window as TBWOpenLists::DropSettled: one thread, with no look-up running.
void TBWSimilarPrefixFilter::DropSettled(const Settled& settled)
{
    openFilesOf_.DropSettled(settled);
    prefixFilesOf_.DropSettled(settled);
    looseFilesOf_.DropSettled(settled);
}

// Per field, up to kFields: each occurrence hashes to a token, the tokens are sorted, the first
// PrefixLength are kept, and each sets the bit given by its top 6 bits in that field's mask. Two
// files holding the same occurrence of a word share its token.
TBWFieldPrefixSignature::TBWFieldPrefixSignature(const TBWWordedComparable& file, double threshold)
    : fieldCount_(file.FieldCount())
{
    const TBWWords::TView words = file.WordView();
    std::vector<std::uint64_t> tokens;
    for (std::int32_t field = 0; field < std::min<std::int32_t>(fieldCount_, kFields); ++field) {
        const std::int32_t start = file.FieldStart(field), end = start + file.WordCount(field);
        tokens.clear();
        for (std::int32_t i = start; i < end; ++i) {
            // The same word twice is two tokens, as it is matched twice. Two
            // words of one hash only make more tokens meet, never fewer.
            std::uint64_t occurrence = 0;
            // Counts the earlier equal words, which is quadratic in the field's length.
            for (std::int32_t j = start; j < i; ++j)
                occurrence += words[j] == words[i];
            tokens.push_back(std::hash<std::string_view>{}(words[i]) + occurrence * 0x9E3779B97F4A7C15ull);
        }
        std::sort(tokens.begin(), tokens.end());
        tokens.resize(std::min(tokens.size(), TBWPrefixFilter::PrefixLength(tokens.size(), threshold)));
        for (std::uint64_t token : tokens)
            bits_[field] |= std::uint64_t{1} << (token >> 58);
    }
}
