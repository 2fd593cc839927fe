// Keeping only the letters of a name the user typed, in every script: a
// profile's name, which names its file, and a volume name in the Mp3 List
// editor.
// RestrictChars (u_bwfunc) does the same by a set of single bytes.
#pragma once

#include <string>
#include <string_view>

// Keeps the letters and digits of every script, with the marks that belong
// to them, and the ASCII characters of alsoKept; every other character
// becomes replacement (or vanishes when it is '\0'). Then single blanks,
// trimmed, as RestrictChars gives them.
std::string RestrictToLetters(std::string_view text, std::string_view alsoKept, char replacement);
