// Letter case of keys and extensions, which are ASCII: only A to Z change,
// and UTF-8 bytes pass through untouched. Beneath the Unicode unit and the
// text helpers, which both compare ASCII this way.
#pragma once

#include <string>
#include <string_view>

inline char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string LowerCaseAscii(std::string_view text);
// Whether the texts are equal when A to Z count as a to z.
bool SameTextAscii(std::string_view a, std::string_view b);
