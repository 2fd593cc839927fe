/*
 * Lowers ASCII letters A to Z for a lower-case copy of a text and for comparing two texts without
 * regard to ASCII case.
 */
#include "base/u_asciicase.h"

#include <algorithm>

namespace {

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string LowerCaseAscii(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
    return lower;
}

bool SameTextAscii(std::string_view a, std::string_view b)
{
    // Texts of different lengths are never equal here, because the four-iterator std::equal
    // compares the lengths first.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}
