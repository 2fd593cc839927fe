/*
 * Checks that RestrictToLetters keeps letters, combining marks and digits of any script, plus the
 * given extra characters. Punctuation, symbols and stray bytes are dropped, runs of kept blanks
 * shrink to one and both ends are trimmed.
 */
#include "base/u_letterfilter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LetterFilter, NamesKeepTheLettersOfEveryScript)
{
    struct Case {
        std::string typed, alsoKept, kept;
    };
    const Case cases[] = {
        {"Bj\u00f6rk Live", " ", "Bj\u00f6rk Live"},
        {"  Bj\u00f6rk \u2013 Live!  CD\u00b72 ", " ", "Bj\u00f6rk Live CD2"},
        {"\u041a\u0418\u041d\u041e / \u5149", " ", "\u041a\u0418\u041d\u041e \u5149"},
        {"Mo\u0308tley_Cr\u00fce\u2013\u20ac2024", "_", "Mo\u0308tley_Cr\u00fce2024"},
        {"My Profile.xml", "_", "MyProfilexml"},
        {"\xE9\xE9", "_", ""},  // stray bytes are no letters
    };
    for (const Case& c : cases)
        EXPECT_EQ(RestrictToLetters(c.typed, c.alsoKept, '\0'), c.kept) << c.typed;
}

}  // namespace
