// Letter case of names the user gives (profile names, exclusion patterns),
// which are of every script; ASCII keys have u_asciicase.
#pragma once

#include <string>
#include <string_view>

// The text wholly lower-cased, letters of every script; a byte that starts
// no valid UTF-8 sequence stays as it is.
std::string LowerCaseText(std::string_view text);

// Whether the texts are equal when letters of every script are compared
// without regard to case (and in their composed form).
bool SameTextNoCase(std::string_view a, std::string_view b);
