/*
 * Lower-cases and compares user-given text, taking an ASCII-only shortcut and otherwise walking
 * the UTF-8 code points.
 */
#include "base/u_bwtextcase.h"

#include "base/u_asciicase.h"
#include "base/u_bwunicode.h"

std::string LowerCaseText(std::string_view text)
{
    if (IsAsciiText(text))
        return LowerCaseAscii(text);
    std::string lower;
    lower.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t codePoint = NextCodePoint(text, at);
        // A single byte read with a code of 0x80 or more begins no valid sequence, so it is copied
        // unchanged.
        if (at - start == 1 && codePoint >= 0x80)
            lower += text[start];
        else
            AppendUtf8(lower, LowerCased(codePoint));
    }
    return lower;
}

bool SameTextNoCase(std::string_view a, std::string_view b)
{
    if (IsAsciiText(a) && IsAsciiText(b))
        return SameTextAscii(a, b);
    // Compares case-folded code points of the composed text, not lower-cased ones.
    return FoldedCodePoints(a) == FoldedCodePoints(b);
}
