// Whether two words lie within a few edits of each other, decided without
// computing the whole table of their edit distance: the similar-word
// matching asks it of a great many word pairs. EditDistance (u_bwfunc) is
// the measure it bounds.
#pragma once

#include <cstdint>
#include <string_view>

// Whether EditDistance(a, b, 1, 1, 1) <= tolerance, without computing more
// of the table than the tolerance needs.
bool WithinEditDistance(std::string_view a, std::string_view b, std::int32_t tolerance);

// The same for two words of ASCII letters alone (and ASCII case folded), for
// a caller that knows its words to be ASCII once for many pairs.
bool WithinAsciiDistance(std::string_view a, std::string_view b, std::int32_t tolerance);
