// Lists stored as one text with ";" between the items: the extensions in
// order of preference, the exclusion patterns of a profile, the paths of a
// group in the result file.
#pragma once

#include <string_view>
#include <vector>

// The pieces between ";": empty pieces between two ";" count, a ";" at the
// end adds none. The views point into text.
std::vector<std::string_view> CutAtSemicolons(std::string_view text);
