/*
 * Text, path and number helpers. The path functions share SplitPath, so part counts, part lookup
 * and rebasing all agree on where part 0 is. RestrictChars runs its filtered text through
 * NormalizeWhitespace and then TrimBlanksAndControls. EditDistance compares word-folded code
 * points rather than bytes.
 */
#include "base/u_bwfunc.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/u_asciicase.h"
#include "base/u_bwunicode.h"

namespace {

// The parts of a path: a leading separator is part 0, then the names
// between separators (runs of separators make no empty part).
std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> parts;
    if (!path.empty() && path.front() == kPathDelimiter)
        parts.emplace_back(1, kPathDelimiter);
    TBWToken tokens;
    tokens.delimiters = CharSetOf(std::string(1, kPathDelimiter));
    tokens.SetText(path);
    // The loop stops at the first empty token the reader hands back.
    for (std::string part = tokens.First(); !part.empty(); part = tokens.Next())
        parts.push_back(std::move(part));
    return parts;
}

// Each search resumes after the previous hit, so hits never overlap: replacing "aa" in "aaa" gives
// one replacement and keeps the last "a".
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to)
{
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    for (std::size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
        result.append(text, at, hit - at).append(to);
    result.append(text, at);
    return result;
}

bool IsBlankOrControl(char c)
{
    // The unsigned cast keeps UTF-8 bytes (128 and up) from counting as blanks.
    return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

std::string TrimBlanksAndControls(const std::string& text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

std::string AppendCharIfMissing(const std::string& text, char character)
{
    // An empty text, or one already ending in the character, comes back untrimmed; otherwise it is
    // trimmed first, so " ab " with ';' gives "ab;".
    if (text.empty() || text.back() == character)
        return text;
    return TrimBlanksAndControls(text) + character;
}

std::string AddTrailingBackslash(const std::string& path)
{
    if (path.empty() || path.back() == kPathDelimiter)
        return path;
    return path + kPathDelimiter;
}

std::string StripTrailingBackslash(const std::string& path)
{
    if (!path.empty() && path.back() == kPathDelimiter)
        return path.substr(0, path.size() - 1);
    return path;
}

std::int32_t PathPartCount(const std::string& path)
{
    // "/a/b" has 3 parts ("/", "a", "b"), while "a/b" has 2.
    return static_cast<std::int32_t>(SplitPath(path).size());
}

std::string GetPathPart(const std::string& path, std::int32_t index)
{
    const std::vector<std::string> parts = SplitPath(path);
    // An index outside the parts gives an empty string.
    if (index < 0 || index >= static_cast<std::int32_t>(parts.size()))
        return {};
    return parts[static_cast<std::size_t>(index)];
}

std::string LastPathPart(const std::string& path)
{
    // The root alone is its own last part; elsewhere a trailing separator is dropped first, so
    // "/a/b/" gives "b".
    if (path == std::string(1, kPathDelimiter))
        return path;
    const std::string stripped = StripTrailingBackslash(path);
    const std::size_t slash = stripped.rfind(kPathDelimiter);
    return slash == std::string::npos ? stripped : stripped.substr(slash + 1);
}

TBWPathRelation PathRelation(const std::string& a, const std::string& b)
{
    // Both sides end in the separator before comparing, so "/ab" is not taken as inside "/a":
    // "/ab/" does not start with "/a/".
    const std::string x = AddTrailingBackslash(a), y = AddTrailingBackslash(b);
    if (x == y)
        return prEqual;
    if (x.size() > y.size() && x.starts_with(y))
        return prAInsideB;
    if (y.size() > x.size() && y.starts_with(x))
        return prBInsideA;
    return prUnrelated;
}

std::string RebasePath(const std::string& path, const std::string& base)
{
    const std::vector<std::string> pathParts = SplitPath(path), baseParts = SplitPath(base);
    std::string result = AddTrailingBackslash(base);
    // Comparison starts at part 1, so part 0 is neither compared nor copied. For example,
    // "/home/u/Music/x" against base "/home/u/music" skips three equal parts and gives
    // "/home/u/music/x/".
    std::size_t i = 1;
    while (i < pathParts.size() && i < baseParts.size() &&
           SameTextAscii(pathParts[i], baseParts[i]))
        ++i;
    for (; i < pathParts.size(); ++i)
        result += pathParts[i] + kPathDelimiter;
    return result;
}

std::string FileNameWithoutExt(const std::string& text)
{
    std::string name = text;
    const std::size_t slash = name.rfind(kPathDelimiter);
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    return StripExtension(name, true);
}

std::string StripExtension(const std::string& text, bool fromLastDot)
{
    // With fromLastDot false the cut is at the first dot: "a.tar.gz" gives "a" rather than
    // "a.tar".
    const std::size_t dot = fromLastDot ? text.rfind('.') : text.find('.');
    return dot == std::string::npos ? text : text.substr(0, dot);
}

std::string ExtensionUpper(const std::string& fileName)
{
    const std::size_t dot = fileName.rfind('.');
    // A dot followed by a separator belongs to a folder name, so "/d.x/file" has no extension.
    if (dot == std::string::npos || fileName.find(kPathDelimiter, dot) != std::string::npos)
        return {};
    std::string extension = fileName.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), AsciiUpper);
    return extension;
}

void CreateDirectoryPath(const std::string& path)
{
    // mkdir is called on each prefix that ends in a separator, and on the whole path: "/a/b" calls
    // it with "/", "/a/" and "/a/b", ignoring each result.
    for (std::size_t i = 0; i < path.size(); ++i)
        if (path[i] == kPathDelimiter || i + 1 == path.size())
            ::mkdir(path.substr(0, i + 1).c_str(), 0777);
}

std::uint32_t SwapEndian32(std::uint32_t value)
{
    // Reverses the byte order: 0x11223344 becomes 0x44332211.
    return ((value & 0xFFu) << 24) | ((value & 0xFF00u) << 8) | ((value >> 8) & 0xFF00u) |
           (value >> 24);
}

std::string NormalizeWhitespace(const std::string& text, std::int32_t flags)
{
    // wsAll switches on all three steps. They run in this order, so tabs become blanks before runs
    // are merged: "a\t b" ends as "a b".
    const bool all = flags & wsAll;
    std::string result = text;
    if (all || (flags & wsRemoveCrLf))
        result = ReplaceAll(std::move(result), "\r\n", "");
    if (all || (flags & wsTabsToBlanks))
        std::replace(result.begin(), result.end(), '\t', ' ');
    if (all || (flags & wsSingleBlanks)) {
        auto doubled = [](char x, char y) { return x == ' ' && y == ' '; };
        // unique with this predicate keeps one blank of each run.
        result.erase(std::unique(result.begin(), result.end(), doubled), result.end());
    }
    return result;
}

std::string RestrictChars(const std::string& text, const TBWCharSet& set, bool invert,
                          char replacement)
{
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // A character is kept when its set membership differs from invert; a replacement of '\0'
        // drops it instead.
        if (set.test(static_cast<unsigned char>(c)) != invert)
            result += c;
        else if (replacement != '\0')
            result += replacement;
    }
    return TrimBlanksAndControls(NormalizeWhitespace(result, wsSingleBlanks));
}

std::int32_t EditDistance(std::string_view a, std::string_view b, std::int32_t substitutionCost,
                          std::int32_t insertionCost, std::int32_t deletionCost)
{
    std::u32string x, y;
    WordFoldCodePoints(a, x);
    WordFoldCodePoints(b, y);
    // Two rows of the (|a|+1) x (|b|+1) table are all the recurrence needs.
    std::vector<std::int32_t> previous(y.size() + 1), current(y.size() + 1);
    // Row 0 costs j insertions; each new row starts at i deletions.
    for (std::size_t j = 1; j <= y.size(); ++j)
        previous[j] = previous[j - 1] + insertionCost;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        current[0] = previous[0] + deletionCost;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::int32_t step = x[i - 1] == y[j - 1] ? 0 : substitutionCost;
            current[j] = std::min({previous[j - 1] + step, current[j - 1] + insertionCost,
                                   previous[j] + deletionCost});
        }
        // After the swap the newest row is in previous, which is why the result is read from it.
        // "cat" against "cut" with all costs 1 gives 1, and an empty a gives b's length times the
        // insertion cost.
        std::swap(previous, current);
    }
    return previous[y.size()];
}

std::string PluralCount(const std::string& word, std::int64_t number)
{
    // The "s" is added only above 1, so 0 and negative counts stay singular: "0 file".
    return std::to_string(number) + ' ' + word + (number > 1 ? "s" : "");
}

std::string IfThenStr(bool condition, const std::string& a, const std::string& b)
{
    return condition ? a : b;
}

std::string JoinBracketed(const std::vector<std::string>& texts)
{
    // An empty list gives "[]"; {"a","b"} gives "[a,b]".
    std::string result = "[";
    for (std::size_t i = 0; i < texts.size(); ++i)
        result += (i ? "," : "") + texts[i];
    return result + "]";
}

double SafeRatio(std::int64_t a, std::int64_t b, double defaultValue)
{
    // A zero divisor gives defaultValue instead of dividing.
    return b == 0 ? defaultValue : static_cast<double>(a) / static_cast<double>(b);
}
