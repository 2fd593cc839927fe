#include "base/u_bwunicode.h"

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "base/u_asciicase.h"

namespace {

constexpr std::string_view kAsciiWordChars = "0123456789abcdefghijklmnopqrstuvwxyz";

// Letters and digits make words, letters lower-cased; digits belong to no
// script, so the marks after them stay. Every character counts one.
constexpr std::array<TBWWordChar, 0x80> AsciiWordChars()
{
    std::array<TBWWordChar, 0x80> chars{};
    for (std::size_t c = 0; c < chars.size(); ++c) {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
        const std::size_t at = kAsciiWordChars.find(lower);
        if (at == std::string_view::npos)
            continue;
        chars[c].folded = kAsciiWordChars.substr(at, 1);
        chars[c].role = crLetter;
        chars[c].dropsMarks = lower >= 'a';
    }
    return chars;
}

}  // namespace

namespace bw_unicode_detail {
std::atomic<const TBWWordChar*> pages[kPageCount];
constinit const std::array<TBWWordChar, 0x80> asciiChars = AsciiWordChars();
}  // namespace bw_unicode_detail

namespace {

using bw_unicode_detail::pages;

const icu::Normalizer2& Composer()
{
    UErrorCode error = U_ZERO_ERROR;
    static const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(error);
    return *nfc;
}

const icu::Normalizer2& Decomposer()
{
    UErrorCode error = U_ZERO_ERROR;
    static const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(error);
    return *nfd;
}

// Unicode's compatibility folding with case folding (NFKC_Casefold).
const icu::Normalizer2& CompatibilityFolder()
{
    UErrorCode error = U_ZERO_ERROR;
    static const icu::Normalizer2* nfkcCasefold = icu::Normalizer2::getNFKCCasefoldInstance(error);
    return *nfkcCasefold;
}

bool IsMark(UChar32 c)
{
    return (U_MASK(u_charType(c)) & U_GC_M_MASK) != 0;
}

// Whether a text holds letters, decimal digits and marks alone.
bool IsWordText(const icu::UnicodeString& text)
{
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        if (!(U_MASK(u_charType(text.char32At(i))) & (U_GC_L_MASK | U_GC_ND_MASK | U_GC_M_MASK)))
            return false;
    return !text.isEmpty();
}

icu::UnicodeString WithoutMarks(const icu::UnicodeString& text)
{
    UErrorCode error = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = Decomposer().normalize(text, error);
    icu::UnicodeString bare;
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1))
        if (!IsMark(decomposed.char32At(i)))
            bare.append(decomposed.char32At(i));
    return bare.isEmpty() ? text : bare;
}

// The letters and digits a character stands for, folded: its compatibility
// and case folding when that gives letters and digits alone (a circled
// letter is a letter, "²" a digit, but "½" stays a symbol); else the case
// folding of a letter or a digit; nothing for any other character.
std::optional<icu::UnicodeString> WordLetters(UChar32 c)
{
    const std::uint32_t category = U_MASK(u_charType(c));
    const bool letterLike = (category & (U_GC_L_MASK | U_GC_N_MASK)) || u_hasBinaryProperty(c, UCHAR_ALPHABETIC);
    UErrorCode error = U_ZERO_ERROR;
    const icu::UnicodeString compatible = CompatibilityFolder().normalize(icu::UnicodeString(c), error);
    if (letterLike && U_SUCCESS(error) && IsWordText(compatible))
        return compatible;
    if (!(category & (U_GC_L_MASK | U_GC_ND_MASK)))
        return std::nullopt;
    icu::UnicodeString text(c);
    return text.foldCase(U_FOLD_CASE_DEFAULT);
}

// The script of a character; for one of every script (a circled letter, a
// full-width digit) that of the letters it stands for.
UScriptCode ScriptOf(UChar32 c, const icu::UnicodeString& letters)
{
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &error);
    if (script != USCRIPT_COMMON && script != USCRIPT_INHERITED)
        return script;
    return uscript_getScript(letters.char32At(0), &error);
}

bool IsOfScriptWithoutBlanks(UChar32 c)
{
    UErrorCode error = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &error);
    return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA ||
           script == USCRIPT_KATAKANA_OR_HIRAGANA || u_hasBinaryProperty(c, UCHAR_IDEOGRAPHIC);
}

// The letters of a character's canonical decomposition: one for most, two
// or three for a Hangul syllable.
std::uint8_t DecomposedLetterCount(UChar32 c)
{
    UErrorCode error = U_ZERO_ERROR;
    const icu::UnicodeString decomposed = Decomposer().normalize(icu::UnicodeString(c), error);
    int count = 0;
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1))
        count += !IsMark(decomposed.char32At(i));
    return static_cast<std::uint8_t>(std::clamp(count, 1, 255));
}

bool IsAsciiLetterOrDigit(std::string_view text)
{
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return !text.empty();
}

std::string ToUtf8(const icu::UnicodeString& text)
{
    std::string utf8;
    text.toUTF8String(utf8);
    return utf8;
}

// The pages of characters, each one built once; the builder holds what
// pages share and what is costly to make (the transliterator takes tens of
// milliseconds, and only pages with Latin letters need it).
class TPageBuilder {
public:
    const TBWWordChar* Build(std::size_t page)
    {
        std::lock_guard lock(mutex_);
        if (const TBWWordChar* built = pages[page].load(std::memory_order_acquire))
            return built;
        auto chars = std::make_unique<TBWWordChar[]>(256);
        std::vector<std::string> folded(256);
        std::string pool;
        for (std::size_t i = 0; i < 256; ++i)
            Describe(static_cast<UChar32>(page << 8 | i), chars[i], folded[i]);
        for (const std::string& text : folded)
            pool += text;
        // The folded forms point into one block that lives as long as the page.
        auto& block = blocks_.emplace_back(std::make_unique<char[]>(pool.size() + 1));
        std::memcpy(block.get(), pool.data(), pool.size());
        std::size_t at = 0;
        for (std::size_t i = 0; i < 256; ++i) {
            chars[i].folded = std::string_view(block.get() + at, folded[i].size());
            at += folded[i].size();
        }
        const TBWWordChar* built = chars.release();
        pages[page].store(built, std::memory_order_release);
        return built;
    }

private:
    void Describe(UChar32 c, TBWWordChar& character, std::string& folded)
    {
        if (u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) {
            character.role = crIgnored;
            character.length = 0;
            return;
        }
        if (IsMark(c)) {
            character.role = crMark;
            character.composes = true;
            character.length = 0;
            folded = ToUtf8(icu::UnicodeString(c));
            return;
        }
        const std::optional<icu::UnicodeString> letters = WordLetters(c);
        if (!letters)
            return;
        character.role = crLetter;
        character.length = DecomposedLetterCount(c);
        const UScriptCode script = ScriptOf(c, *letters);
        character.dropsMarks = script == USCRIPT_LATIN || script == USCRIPT_GREEK;
        character.wholeWord = IsOfScriptWithoutBlanks(letters->char32At(0));
        if (script == USCRIPT_LATIN) {
            folded = LatinFolded(*letters);
            return;
        }
        icu::UnicodeString text = script == USCRIPT_GREEK ? WithoutMarks(*letters) : *letters;
        text.findAndReplace(icu::UnicodeString(u"\u0451"), icu::UnicodeString(u"\u0435"));  // ё reads е
        for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
            character.composes = character.composes || !Composer().hasBoundaryBefore(text.char32At(i));
        folded = ToUtf8(text);
    }

    // Without diacritics and as ASCII where the transliteration to ASCII
    // gives letters (æ → ae, ø → o, ð → d, þ → th); a letter that has no
    // ASCII form keeps its own.
    std::string LatinFolded(const icu::UnicodeString& caseFolded)
    {
        const icu::UnicodeString bare = WithoutMarks(caseFolded);
        icu::UnicodeString ascii = bare;
        if (icu::Transliterator* toAscii = ToAscii())
            toAscii->transliterate(ascii);
        const std::string asciiText = ToUtf8(ascii);
        return IsAsciiLetterOrDigit(asciiText) ? LowerCaseAscii(asciiText) : ToUtf8(bare);
    }

    icu::Transliterator* ToAscii()
    {
        if (!toAscii_ && !toAsciiTried_) {
            toAsciiTried_ = true;
            UErrorCode error = U_ZERO_ERROR;
            toAscii_.reset(icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, error));
            if (U_FAILURE(error))
                toAscii_.reset();
        }
        return toAscii_.get();
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::unique_ptr<icu::Transliterator> toAscii_;
    bool toAsciiTried_ = false;
};

TPageBuilder& Builder()
{
    // Never freed: pages are read by threads until the very end.
    static TPageBuilder* builder = new TPageBuilder;
    return *builder;
}

}  // namespace

const TBWWordChar* bw_unicode_detail::BuildPage(std::size_t page)
{
    return Builder().Build(page);
}

void AppendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsAsciiText(std::string_view text)
{
    // Eight bytes at a time: the scan asks this of every name and word pair.
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, text.data() + i, 8);
        bits |= eight;
    }
    for (; i < text.size(); ++i)
        bits |= static_cast<unsigned char>(text[i]);
    return (bits & 0x8080808080808080ull) == 0;
}

std::string ComposedText(std::string_view text)
{
    if (IsAsciiText(text))
        return std::string(text);
    UErrorCode error = U_ZERO_ERROR;
    const icu::StringPiece piece(text.data(), static_cast<int32_t>(text.size()));
    if (Composer().isNormalizedUTF8(piece, error) && U_SUCCESS(error))
        return std::string(text);
    std::string composed;
    icu::StringByteSink<std::string> sink(&composed, static_cast<int32_t>(text.size()));
    error = U_ZERO_ERROR;
    Composer().normalizeUTF8(0, piece, sink, nullptr, error);
    return U_SUCCESS(error) ? composed : std::string(text);
}

void ComposeWord(std::string& word)
{
    const std::string composed = ComposedText(word);
    word.clear();
    for (std::size_t at = 0; at < composed.size();) {
        const std::size_t start = at;
        const TBWWordChar& character = WordCharOf(NextCodePoint(composed, at));
        if (character.role == crLetter)
            word.append(character.folded);
        else
            word.append(composed, start, at - start);
    }
}

std::int32_t WordLength(std::string_view word)
{
    if (IsAsciiText(word))
        return static_cast<std::int32_t>(word.size());
    std::int32_t length = 0;
    for (std::size_t at = 0; at < word.size();) {
        const TBWWordChar& character = WordCharOf(NextCodePoint(word, at));
        if (character.wholeWord)
            return INT32_MAX;
        length += character.length;
    }
    return length;
}

char32_t CaseFolded(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint >= 'A' && codePoint <= 'Z' ? codePoint - 'A' + 'a' : codePoint;
    return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(codePoint), U_FOLD_CASE_DEFAULT));
}

char32_t LowerCased(char32_t codePoint)
{
    if (codePoint < 0x80)
        return codePoint >= 'A' && codePoint <= 'Z' ? codePoint - 'A' + 'a' : codePoint;
    return static_cast<char32_t>(u_tolower(static_cast<UChar32>(codePoint)));
}

namespace {

// ASCII text folds one letter for one: the common case, kept off ICU's road.
bool FoldedAsAscii(std::string_view text, std::u32string& codePoints)
{
    codePoints.clear();
    codePoints.reserve(text.size());
    if (!IsAsciiText(text))
        return false;
    for (char c : text)
        codePoints.push_back(CaseFolded(static_cast<unsigned char>(c)));
    return true;
}

}  // namespace

void FoldCodePoints(std::string_view text, std::u32string& codePoints)
{
    if (FoldedAsAscii(text, codePoints))
        return;
    // Composed first, so that a name written with combining accents (as
    // some systems store names) meets a pattern typed with composed ones.
    const std::string composed = ComposedText(text);
    for (std::size_t at = 0; at < composed.size();)
        codePoints.push_back(CaseFolded(NextCodePoint(composed, at)));
}

void WordFoldCodePoints(std::string_view text, std::u32string& codePoints)
{
    if (FoldedAsAscii(text, codePoints))
        return;
    std::string word;
    bool composes = false;
    auto endWord = [&] {
        if (composes)
            ComposeWord(word);
        for (std::size_t at = 0; at < word.size();)
            codePoints.push_back(NextCodePoint(word, at));
        word.clear();
        composes = false;
    };
    WalkWordChars(
        text,
        [&](std::string_view folded, bool needsComposing) {
            word.append(folded);
            composes = composes || needsComposing;
        },
        [&](char32_t other) {
            endWord();
            codePoints.push_back(other);
        });
    endWord();
}

std::u32string FoldedCodePoints(std::string_view text)
{
    std::u32string codePoints;
    FoldCodePoints(text, codePoints);
    return codePoints;
}
