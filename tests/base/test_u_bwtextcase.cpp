/*
 * Checks that LowerCaseText lowers letters beyond ASCII, such as Ö and Cyrillic, and leaves a byte
 * that is no valid UTF-8 as it was. It also checks that SameTextNoCase ignores case but not
 * accents.
 */
#include "base/u_bwtextcase.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCase, NamesAreLowerCasedAndComparedInEveryScript)
{
    EXPECT_EQ(LowerCaseText("*MOT\u00d6RHEAD*;*\u041a\u0418\u041d\u041e*"), "*mot\u00f6rhead*;*\u043a\u0438\u043d\u043e*");
    EXPECT_EQ(LowerCaseText("Live_Mix"), "live_mix");
    EXPECT_EQ(LowerCaseText("A\xE9"), "a\xE9");  // a stray byte stays
    EXPECT_TRUE(SameTextNoCase("Bj\u00f6rk", "BJ\u00d6RK"));
    EXPECT_TRUE(SameTextNoCase("\u041a\u0418\u041d\u041e", "\u043a\u0438\u043d\u043e"));
    EXPECT_FALSE(SameTextNoCase("Bj\u00f6rk", "Bjork"));
}

}  // namespace
