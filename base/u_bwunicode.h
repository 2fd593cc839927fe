// What words and comparisons need to know of the characters of every script:
// which characters make words, how letters fold so that a person's reading
// decides what is equal, and the composed form of a text. The knowledge is
// the ICU library's; each block of 256 characters is worked out once, the
// first time a text holds one of them, so that text of one script never
// pays for the others.
//
// How characters fold in words (and in the names and patterns compared with
// them), and why:
//
//   characters                           fold to                          why
//   ASCII A to Z                         a to z                           ASCII names keep the words they had
//   letters of every script              Unicode's case folding           case never parts two names
//   compatibility forms: full- and       the letters and digits they      the same letters in another dress
//     half-width forms, superscripts,    stand for (NFKC_Casefold): ｸﾘｽ
//     circled letters, Roman numerals    クリス, １９ 19, ² 2, Ⓐ a, Ⅲ iii
//   Latin letters with diacritics, and   ASCII: é e, ß ss, æ ae, ø o,     typed with and without them
//     those spelt in ASCII               ð d, þ th, ł l, ı i
//   Greek letters with tonos or          the bare letter: ά α, ϊ ι        Greek in capitals drops every accent
//     dialytika (or polytonic accents)
//   Cyrillic ё                           е                                Russian mostly writes ё as е
//   й, ї, і, every other letter with     itself, composed (NFC)           letters of their own
//     marks of its own
//   marks after a Latin or Greek letter  nothing                          as the letter's own marks
//   default-ignorable characters: soft   nothing; the word goes on        invisible: they part nothing on
//     hyphen, ZWSP, ZWNJ, ZWJ, RLM, WJ,                                   screen
//     BOM, variation selectors
//   other characters: punctuation,       itself; it parts words           "™" or "½" stand for no letters
//     symbols, fractions
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Decodes the code point at text[at] and moves at past it. A byte that
// starts no valid UTF-8 sequence stands for itself, so any byte string has
// a reading (a name in Latin-1 reads as its Latin-1 letters).
inline char32_t NextCodePoint(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    char32_t codePoint = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    bool valid = length > 0 && at + length <= text.size();
    for (int k = 1; valid && k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        valid = (next & 0xC0) == 0x80;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (!valid || codePoint > 0x10FFFF) {
        ++at;
        return lead;
    }
    at += length;
    return codePoint;
}

void AppendUtf8(std::string& text, char32_t codePoint);
bool IsAsciiText(std::string_view text);

// How a character takes part in words.
enum TBWCharRole : std::uint8_t {
    crBlank,   // any other character: it parts words
    crLetter,  // a letter or a digit of any script
    crMark,    // a combining mark: it belongs to the letter before it
    crIgnored, // a default-ignorable character: dropped, the word goes on
};

// A character as words hold it.
struct TBWWordChar {
    // UTF-8, as the table above folds it.
    std::string_view folded;
    TBWCharRole role = crBlank;
    // A Latin or Greek letter: the marks that follow it are dropped, as its
    // own are.
    bool dropsMarks = false;
    // The word must be composed (NFC) once it is whole: a kept mark, or a
    // letter that combines with the one before it (Hangul jamo).
    bool composes = false;
    // An ideograph or a kana, of the scripts written without blanks: one of
    // them is a word of its own, never too short.
    bool wholeWord = false;
    // What it counts for towards the minimum word length: the letters of its
    // canonical decomposition, so that a Hangul syllable counts the two or
    // three jamo it is made of, as the same syllable stored decomposed
    // does; none for a mark. Korean is written with blanks between its
    // words, so the minimum that drops short words of other such scripts
    // applies to it, counted in its letters.
    std::uint8_t length = 1;
};

namespace bw_unicode_detail {
constexpr std::size_t kPageCount = 0x110000 >> 8;
extern std::atomic<const TBWWordChar*> pages[kPageCount];
const TBWWordChar* BuildPage(std::size_t page);
// ASCII as the first page reads it, known without the library: the page
// holds Latin letters whose ASCII forms take a transliterator, which costs
// a start of the program tens of milliseconds, so plain ASCII text never
// builds it.
extern const std::array<TBWWordChar, 0x80> asciiChars;
}  // namespace bw_unicode_detail

// Inline: the word split asks it for every character that is not ASCII.
inline const TBWWordChar& WordCharOf(char32_t codePoint)
{
    if (codePoint < 0x80)
        return bw_unicode_detail::asciiChars[codePoint];
    const std::size_t page = codePoint >> 8;
    const TBWWordChar* chars = bw_unicode_detail::pages[page].load(std::memory_order_acquire);
    if (!chars)
        chars = bw_unicode_detail::BuildPage(page);
    return chars[codePoint & 0xFF];
}

// Walks a text as words read it. For each letter or digit, and each mark
// that belongs to a letter of a script other than Latin and Greek, calls
// onWord(folded, composes); a mark after a Latin or Greek letter is
// dropped, as the letter's own are, and so is a default-ignorable
// character; for every other character, and a mark that follows none,
// calls onOther(codePoint). ASCII letters are lower-cased and "-" counts as
// a letter, so ASCII text reads exactly as it always has.
template <class OnWord, class OnOther>
void WalkWordChars(std::string_view text, OnWord&& onWord, OnOther&& onOther)
{
    bool afterLetter = false, afterBare = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            const char lower = byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : static_cast<char>(byte);
            afterLetter = afterBare = (lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '-';
            if (afterLetter)
                onWord(std::string_view(&lower, 1), false);
            else
                onOther(static_cast<char32_t>(byte));
            ++at;
            continue;
        }
        const char32_t codePoint = NextCodePoint(text, at);
        const TBWWordChar& character = WordCharOf(codePoint);
        if (character.role == crLetter) {
            onWord(character.folded, character.composes);
            afterLetter = true;
            afterBare = character.dropsMarks;
        } else if (character.role == crMark && afterLetter) {
            if (!afterBare)
                onWord(character.folded, true);
        } else if (character.role != crIgnored) {
            afterLetter = afterBare = false;
            onOther(codePoint);
        }
    }
}

// A whole word as WalkWordChars makes it, composed where it must be, and
// folded again where composing made a letter that folds (е and a combining
// diaeresis make ё, which reads е).
void ComposeWord(std::string& word);
// The length of a word as the minimum word length counts it: its
// characters, marks not counted and a Hangul syllable as its jamo; a word
// with an ideograph or a kana is never too short.
std::int32_t WordLength(std::string_view word);

// The text in Unicode's composed form (NFC); ASCII text as it is.
std::string ComposedText(std::string_view text);
// Unicode's simple case folding of one character: one character for one,
// so that a pattern's "?" still stands for one.
char32_t CaseFolded(char32_t codePoint);
// Unicode's simple lower case of one character.
char32_t LowerCased(char32_t codePoint);

// The characters of a text as words fold them, as code points: letters and
// digits folded as the table above says ("Beyoncé" reads "beyonce"),
// default-ignorable characters dropped, other characters as they are. What
// edit distances compare, and file-name patterns and the names they test.
void WordFoldCodePoints(std::string_view text, std::u32string& codePoints);
// Code points of a UTF-8 text (a byte that starts no valid sequence stands
// for itself), composed and case-folded one for one by Unicode's rules: how
// names the user gives (profile names) compare without regard to case in
// every script, accents kept.
std::u32string FoldedCodePoints(std::string_view text);
// The same into a buffer the caller reuses.
void FoldCodePoints(std::string_view text, std::u32string& codePoints);
