// Words, folding and names of every script, as a collection in French,
// German, Icelandic, Cyrillic and Japanese has them.
#include "base/u_boundededitdistance.h"
#include "base/u_bwunicode.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/u_bwbaseclass.h"
#include "base/u_bwfunc.h"
#include "base/u_bwmask.h"

namespace {

struct TWordsCase {
    std::string text;
    std::vector<std::string> words;
    std::vector<std::int32_t> ends;
};

std::vector<std::string> WordsOf(const std::string& text)
{
    TBWWordedComparable worded;
    worded.SetText(text);
    return worded.Words();
}

TEST(WordsOfEveryScript, LettersOfEveryScriptMakeWords)
{
    const TWordsCase cases[] = {
        // Latin letters fold to their base letters, as ASCII.
        {"Beyonc\u00e9 - Halo", {"beyonce", "halo"}, {0, 1}},
        {"M\u00f6tley Cr\u00fce", {"motley", "crue"}, {1}},
        {"C\u00e9line Dion", {"celine", "dion"}, {1}},
        {"Bj\u00f6rk", {"bjork"}, {0}},
        {"DIE \u00c4RZTE", {"die", "arzte"}, {1}},
        {"Stra\u00dfe \u00c6ther \u00d8rsted \u00deór \u00f0", {"strasse", "aether", "orsted", "thor", "d"}, {4}},
        {"Sigur R\u00f3s - \u00c1g\u00e6tis byrjun", {"sigur", "ros", "agaetis", "byrjun"}, {1, 3}},
        {"\u0130stanbul \uff21\uff22\uff23", {"istanbul", "abc"}, {1}},  // dotted capital I, full-width letters
        // Combining accents (names stored decomposed) fold as composed ones.
        {"Beyonce\u0301 - Halo", {"beyonce", "halo"}, {0, 1}},
        // Other scripts stay themselves, case-folded.
        {"\u041a\u0418\u041d\u041e - \u0417\u0432\u0435\u0437\u0434\u0430", {"кино", "звезда"}, {0, 1}},
        {"\u041f\u0430\u0447\u043a\u0430 \u0441\u0438\u0433\u0430\u0440\u0435\u0442", {"пачка", "сигарет"}, {1}},
        {"\u0419\u043e\u0433\u0430 \u0438\u0306\u043e\u0433\u0430", {"йога", "йога"}, {1}},  // й composed
        {"\u03a3\u03a9\u039a\u03a1\u0386\u03a4\u0397\u03a3", {"σωκρατησ"}, {0}},  // and Greek without accents
        // A run of letters without blanks is one word; kana keep their marks.
        {"\u5b87\u591a\u7530\u30d2\u30ab\u30eb - \u98a8\u306e\u8c37", {"宇多田ヒカル", "風の谷"}, {0, 1}},
        {"\u30e1\u30ea\u30fc\u30af\u30ea\u30b9\u30de\u30b9", {"メリークリスマス"}, {0}},
        {"\u304b\u3099\u304f \u304c\u304f", {"がく", "がく"}, {1}},
        {"\u1112\u1161\u11ab \ud55c", {"한", "한"}, {1}},  // Hangul jamo compose
        // Punctuation of every script parts words; other digits count.
        {"Track\u2019s Name \u2013 Live\u3000\u300cMix\u300d", {"track", "s", "name", "live", "mix"}, {4}},
        {"\u0663\u0660 \uff11", {"٣٠", "1"}, {1}},
        // Compatibility forms are the letters and digits they stand for;
        // symbols and fractions that are no letters still part words.
        {"\uff78\uff98\uff7d\uff8f\uff7d\uff72\uff8c\uff9e", {"クリスマスイブ"}, {0}},
        {"\uff11\uff19\uff19\uff19 Mix\u00b2 \u2460\u2461", {"1999", "mix2", "12"}, {2}},
        {"\u24b6\u24d1\u24d1\u24d0 \u216b \U0001d400\U0001d401", {"abba", "xii", "ab"}, {2}},
        {"Song\u2122 \u00bd", {"song"}, {0}},
        // Invisible characters are dropped, not word breaks.
        {"Ro\u00adxanne Nir\u200bvana Sa\u200dde Mar\u2060ley", {"roxanne", "nirvana", "sade", "marley"}, {3}},
        {"\u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u200f", {"میخواهم"}, {0}},
        // Greek letters lose their accents, Russian ё its diaeresis; й, ї
        // and other letters keep their marks.
        {"\u0396\u039f\u03a1\u039c\u03a0\u0391\u03a3 \u0396\u03bf\u03c1\u03bc\u03c0\u03ac\u03c2 \u03a7\u03b1\u03ca\u03b4\u03ac\u03c1\u03b9 \u03b1\u0301\u0390",
         {"ζορμπασ", "ζορμπασ", "χαιδαρι", "αι"}, {3}},
        {"\u0401\u043b\u043a\u0430 \u0435\u0308\u043b\u043a\u0430 \u0419\u043e\u0433\u0430 \u0457 \u04e7", {"елка", "елка", "йога", "ї", "ӧ"}, {4}},
        // A mark with no letter before it is a blank.
        {"\u0301abc \u0301", {"abc"}, {0}},
        // A byte of no valid sequence reads as its Latin-1 letter.
        {"Caf\xE9 \xA9", {"cafe"}, {0}},
    };
    for (const TWordsCase& c : cases) {
        TBWWordedComparable worded;
        worded.SetText(c.text);
        EXPECT_EQ(worded.Words(), c.words) << c.text;
        EXPECT_EQ(std::vector<std::int32_t>(worded.FieldEnds().begin(), worded.FieldEnds().end()), c.ends) << c.text;
    }
}

TEST(WordsOfEveryScript, NamesThatReadAlikeMeet)
{
    const std::pair<std::string, std::string> alike[] = {
        {"Beyonc\u00e9 - Halo", "Beyonce - Halo"},
        {"M\u00f6tley Cr\u00fce - Kickstart", "Motley Crue - KICKSTART"},
        {"\u00c4RZTE", "\u00e4rzte"},
        {"\u041a\u0418\u041d\u041e", "\u043a\u0438\u043d\u043e"},
        {"\u304c\u304f", "\u304b\u3099\u304f"},
    };
    for (const auto& [a, b] : alike) {
        TBWWordedComparable x, y;
        x.SetText(a);
        y.SetText(b);
        EXPECT_EQ(x.Similarity(&y, true, false, 0), 1.0) << a << " | " << b;
    }
}

TEST(WordsOfEveryScript, ShortWordsCountCharactersAndIdeographsAreWords)
{
    struct Case {
        std::string text;
        std::int32_t minimum;
        std::vector<std::string> kept;
    };
    const Case cases[] = {
        {"Caf\u00e9 de la Paix", 3, {"cafe", "paix"}},
        {"\u041e\u043d \u0438 \u044f \u043d\u043e\u0447\u044c", 3, {"ночь"}},  // letters, not bytes
        {"\u5b87\u591a\u7530\u30d2\u30ab\u30eb - \u5149 - First Love", 3, {"宇多田ヒカル", "光", "first", "love"}},
        {"\u306e \u82b1", 9, {"の", "花"}},
        {"\u0915\u093f \u0915\u093f\u0924", 2, {"कित"}},  // vowel signs are no characters of their own
        // A Hangul syllable counts its letters: two or three, composed or not.
        {"\ubd04\ub0a0 \uc88b\uc740 \ub0a0 \ub098 \u1112\u1161 \u1107\u1169\u11b7", 3, {"봄날", "좋은", "날", "봄"}},
    };
    for (const Case& c : cases) {
        TBWWordedComparable worded;
        worded.SetText(c.text);
        worded.DropShortWords(c.minimum);
        EXPECT_EQ(worded.Words(), c.kept) << c.text;
    }
}

TEST(WordsOfEveryScript, PagesBuiltByManyThreadsAtOnceAgree)
{
    // The scan splits names on several threads: the first one to meet a
    // script builds its page while the others wait for it.
    const std::string text = "\u0417\u0432\u0435\u0437\u0434\u0430 \u00c6ther \u03a9\u03bc\u03ad\u03b3\u03b1 \u98a8";
    const std::vector<std::string> expected = WordsOf(text);
    std::vector<std::thread> threads;
    std::vector<std::vector<std::string>> seen(8);
    for (std::size_t t = 0; t < seen.size(); ++t)
        threads.emplace_back([&, t] { seen[t] = WordsOf(text + " \u0531\u0532" + std::to_string(t)); });
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t t = 0; t < seen.size(); ++t) {
        std::vector<std::string> words = expected;
        words.push_back("աբ" + std::to_string(t));
        EXPECT_EQ(seen[t], words);
    }
}

// ASCII is read without the library (so that plain text never pays for the
// transliterator of the first page), exactly as that page reads it.
TEST(WordsOfEveryScript, AsciiReadsAsTheFirstPageDoes)
{
    const TBWWordChar* page = bw_unicode_detail::BuildPage(0);
    for (char32_t c = 0; c < 0x80; ++c) {
        const TBWWordChar& ascii = WordCharOf(c);
        SCOPED_TRACE(testing::Message() << "character " << static_cast<int>(c));
        EXPECT_EQ(ascii.folded, page[c].folded);
        EXPECT_EQ(ascii.role, page[c].role);
        EXPECT_EQ(ascii.dropsMarks, page[c].dropsMarks);
        EXPECT_EQ(ascii.composes, page[c].composes);
        EXPECT_EQ(ascii.wholeWord, page[c].wholeWord);
        EXPECT_EQ(ascii.length, page[c].length);
    }
}

TEST(FoldingOfEveryScript, EditDistanceFoldsAsWordsDo)
{
    struct Case {
        std::string a, b;
        std::int32_t distance;
    };
    const Case cases[] = {
        {"Beyonc\u00e9", "BEYONCE", 0},
        {"M\u00f6tley Cr\u00fce", "Motley Crue", 0},
        {"stra\u00dfe", "STRASSE", 0},
        {"\u041a\u0418\u041d\u041e", "\u043a\u0438\u043d\u043e", 0},
        {"\u043a\u043e\u0442", "\u043a\u0438\u0442", 1},
        {"\u5149", "a", 1},        // one character each
        {"\u304c", "\u304b", 1},   // a kana's voicing mark is part of the letter
        {"a.b", "a b", 1},         // other characters as they are
        {"\uff78\uff98\uff7d\uff8f\uff7d", "\u30af\u30ea\u30b9\u30de\u30b9", 0},
        {"Ro\u00adxanne", "ROXANNE", 0},
        {"\u0401\u043b\u043a\u0430", "\u0435\u043b\u043a\u0430", 0},
        {"\u0396\u03bf\u03c1\u03bc\u03c0\u03ac\u03c2", "\u0396\u039f\u03a1\u039c\u03a0\u0391\u03a3", 0},
        {"\u0439", "\u0438", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EditDistance(c.a, c.b, 1, 1, 1), c.distance) << c.a << " | " << c.b;
        for (std::int32_t t = 0; t <= 2; ++t)
            EXPECT_EQ(WithinEditDistance(c.a, c.b, t), c.distance <= t) << c.a << " | " << c.b;
    }
}

TEST(FoldingOfEveryScript, PatternsIgnoreCaseInEveryScript)
{
    struct Case {
        std::string pattern, name;
        bool matches;
    };
    const Case cases[] = {
        {"*\u043a\u0438\u043d\u043e*", "\u041a\u0418\u041d\u041e - \u0417\u0432\u0435\u0437\u0434\u0430.mp3", true},
        {"*MOT\u00d6RHEAD*", "Mot\u00f6rhead - Ace of Spades.mp3", true},
        {"*mot\u00f6rhead*", "MOTO\u0308RHEAD.mp3", true},  // a name stored decomposed
        {"*motorhead*", "Mot\u00f6rhead.mp3", true},         // as words fold Latin letters
        {"*mot\u00f6rhead*", "MOTORHEAD.mp3", true},
        // As words fold compatibility forms, invisible characters, Greek
        // accents and ё; й is not и.
        {"*\u0451\u043b\u043a\u0430*", "\u0415\u043b\u043a\u0430 - \u041f\u0440\u043e\u0432\u0430\u043d\u0441.mp3", true},
        {"*\uff78\uff98\uff7d\uff8f\uff7d*", "\u30af\u30ea\u30b9\u30de\u30b9\u30a4\u30d6.mp3", true},
        {"???.mp3", "\uff8c\uff9e\uff99\uff70.mp3", true},  // ﾌﾞ is one character, ブ
        {"*roxanne*", "Ro\u00adxanne.mp3", true},
        {"\u03b6\u03bf\u03c1\u03bc\u03c0\u03ac\u03c2.mp3", "\u0396\u039f\u03a1\u039c\u03a0\u0391\u03a3.mp3", true},
        {"*\u0439\u043e\u0433\u0430*", "\u0418\u043e\u0433\u0430.mp3", false},
        {"Prince - 1999.mp3", "Prince - \uff11\uff19\uff19\uff19.mp3", true},
        {"?\u03c3\u03c9*", "\u039e\u03a3\u03a9.mp3", true},  // "?" is one character
        {"[\u0430-\u044f]*", "\u0416\u0443\u043a\u0438.mp3", true},
        {"*\u5149*", "\u5b87\u591a\u7530 - \u5149.mp3", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameMatchesMask(c.name, c.pattern), c.matches) << c.pattern << " | " << c.name;
}

}  // namespace
