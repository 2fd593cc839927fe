// Cost of the word matcher on realistic file names: splitting a name into
// words, then scoring two names by field with and without a tolerance.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "base/u_bwbaseclass.h"

namespace {

// Names shaped "track - artist - words.mp3" from a fixed seed, so every run times the same names:
// track 1 to 20, two to five words, and about one name in three ending " (Live).mp3".
std::vector<std::string> MakeFileNames(std::size_t count)
{
    static const char* artists[] = {"The Beatles", "Pink Floyd", "Led Zeppelin", "Queen",
                                    "Fleetwood Mac", "Simon & Garfunkel", "AC_DC", "Nirvana"};
    static const char* words[] = {"love", "night", "dancing", "heart", "yesterday", "dream",
                                  "river", "wish", "you", "were", "here", "stairway", "heaven",
                                  "bohemian", "rhapsody", "live", "remastered", "remix"};
    std::mt19937 random(42);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        std::string name = std::to_string(1 + random() % 20) + " - " + artists[random() % 8] + " - ";
        for (int w = 2 + random() % 4; w > 0; --w)
            name += std::string(words[random() % 18]) + (w > 1 ? " " : "");
        names.push_back(name + (random() % 3 == 0 ? " (Live).mp3" : ".mp3"));
    }
    return names;
}

void SetTextOfAFileName(benchmark::State& state)
{
    const std::vector<std::string> names = MakeFileNames(1024);
    TBWWordedComparable item;
    std::size_t i = 0;
    for (auto _ : state) {
        // Cycles through the 1024 names so each iteration splits another one; WordCount goes to
        // DoNotOptimize so the result of the split counts as used.
        item.SetText(names[i++ % names.size()]);
        benchmark::DoNotOptimize(item.WordCount());
    }
}
BENCHMARK(SetTextOfAFileName);

// The same names with every word in another script: accented Latin,
// Cyrillic, Japanese (no blanks between its words), Greek with its accents,
// Korean, or forms that fold to others (half-width kana, full-width digits,
// superscripts, invisible characters, ё).
void SetTextOfANameOfAnotherScript(benchmark::State& state)
{
    // One row per script, chosen by state.range(0); each name joins two of a row's six words,
    // which may be the same word twice.
    static const char* const scripts[][6] = {
        {"Mötley Crüe", "Björk", "Céline Dion", "Ärzte", "Sigur Rós", "Æther Øst"},
        {"Кино", "Звезда по имени Солнце", "Пачка сигарет", "Ночь", "Группа крови", "Алюминиевые огурцы"},
        {"宇多田ヒカル", "風の谷", "夜明け", "メリークリスマス", "光", "花"},
        {"Ζορμπάς", "Μίκης Θεοδωράκης", "ΧΑΙΔΑΡΙ", "Χαϊδάρι", "Νταλάρας", "Άρνηση"},
        {"방탄소년단", "봄날", "좋은 날", "밤편지", "윙스앨범", "아이유"},
        {"ｸﾘｽﾏｽｲﾌﾞ", "Prince １９９９", "Mix²", "Ro\u00adxanne", "Ёлка", "می\u200cخواهم"},
    };
    // DenseRange(0, 5) below gives exactly the rows 0 to 5 of the table.
    const auto& words = scripts[state.range(0)];
    std::mt19937 random(42);
    std::vector<std::string> names;
    for (int i = 0; i < 1024; ++i)
        names.push_back(std::to_string(1 + random() % 20) + " - " + words[random() % 6] + " - " + words[random() % 6] +
                        (random() % 3 == 0 ? " (Live).mp3" : ".mp3"));
    TBWWordedComparable item;
    std::size_t i = 0;
    for (auto _ : state) {
        item.SetText(names[i++ % names.size()]);
        benchmark::DoNotOptimize(item.WordCount());
    }
}
// Six runs, one per row, labelled by the script argument.
BENCHMARK(SetTextOfANameOfAnotherScript)->DenseRange(0, 5)->ArgName("script");

void SimilarityByField(benchmark::State& state)
{
    const std::vector<std::string> names = MakeFileNames(1024);
    std::vector<TBWWordedComparable> items(names.size());
    // Every item is split before the loop, so only Similarity is timed.
    for (std::size_t k = 0; k < names.size(); ++k)
        items[k].SetText(names[k]);
    const auto tolerance = static_cast<std::int32_t>(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& a = items[i % items.size()];
        // Index i*7+3 always differs from i modulo 1024, because 6i+3 is odd and so never a
        // multiple of 1024: an item is never scored against itself.
        const auto& b = items[(i * 7 + 3) % items.size()];
        benchmark::DoNotOptimize(a.Similarity(&b, true, false, tolerance));
        ++i;
    }
}
// Each tolerance, 0, 1 and 2, is timed as a benchmark of its own and read back through
// state.range(0).
BENCHMARK(SimilarityByField)->Arg(0)->Arg(1)->Arg(2)->ArgName("tolerance");

}  // namespace
