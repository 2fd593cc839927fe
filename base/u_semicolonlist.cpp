/*
 * Each piece ends at the next ";", or at the end of the text when find gives npos; the ";" itself
 * is skipped.
 */
#include "base/u_semicolonlist.h"

#include <algorithm>

std::vector<std::string_view> CutAtSemicolons(std::string_view text)
{
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(';'), text.size());
        pieces.push_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return pieces;
}
