#include "base/u_semicolonlist.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

// A piece left out or an extra empty one shifts every path of a group in
// the result file, or lets an empty exclusion pattern through.
TEST(SemicolonList, EmptyPiecesBetweenSemicolonsCountAndATrailingOneAddsNone)
{
    using Pieces = std::vector<std::string_view>;
    struct Case {
        std::string_view text;
        Pieces pieces;
    };
    const Case cases[] = {
        {"", {}},
        {";", {""}},
        {"mp3", {"mp3"}},
        {"mp3;ogg;", {"mp3", "ogg"}},
        {"mp3;;ogg", {"mp3", "", "ogg"}},
        {";mp3", {"", "mp3"}},
        {"/M\xC3\xBAsica/\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.mp3;/\xE9\x9F\xB3/a b.wma", {"/M\xC3\xBAsica/\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE.mp3", "/\xE9\x9F\xB3/a b.wma"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutAtSemicolons(c.text), c.pieces) << c.text;
}

}  // namespace
