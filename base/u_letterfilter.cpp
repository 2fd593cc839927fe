/*
 * Copies the bytes of each kept code point as they stand, puts replacement for each other one,
 * then leaves single blanks, trimmed.
 */
#include "base/u_letterfilter.h"

#include "base/u_bwfunc.h"
#include "base/u_bwunicode.h"

std::string RestrictToLetters(std::string_view text, std::string_view alsoKept, char replacement)
{
    std::string result;
    result.reserve(text.size());
    bool afterLetter = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t codePoint = NextCodePoint(text, at);
        // A byte above 0x7F that is read alone started no valid sequence, so it counts as blank
        // and is never kept.
        const bool valid = codePoint < 0x80 || at - start > 1;
        const TBWCharRole role = valid ? WordCharOf(codePoint).role : crBlank;
        const bool kept = (codePoint < 0x80 && alsoKept.find(static_cast<char>(codePoint)) != std::string_view::npos) ||
                          role == crLetter || (role == crMark && afterLetter);
        // A kept mark keeps the run open for the marks after it.
        afterLetter = kept && role != crBlank;
        if (kept)
            result.append(text.substr(start, at - start));
        else if (replacement != '\0')
            result += replacement;
    }
    return TrimBlanksAndControls(NormalizeWhitespace(result, wsSingleBlanks));
}
