/*
 * For 20000 random pairs and every threshold 0 to 4, WithinEditDistance must agree with the full
 * unit-cost EditDistance being at most the threshold.
 */
#include "base/u_boundededitdistance.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/u_bwfunc.h"

TEST(BoundedEditDistance, DecisionEqualsTheFullTable)
{
    std::mt19937 random(7);
    auto word = [&] {
        // 0 to 8 letters, each from a to d, in upper case about one time in three.
        std::string w(random() % 9, 'a');
        for (char& c : w)
            c = static_cast<char>((random() % 3 ? 'a' : 'A') + random() % 4);
        return w;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string a = word(), b = word();
        const std::int32_t full = EditDistance(a, b, 1, 1, 1);
        for (std::int32_t t = 0; t <= 4; ++t)
            ASSERT_EQ(WithinEditDistance(a, b, t), full <= t) << a << " | " << b << " t " << t;
    }
    EXPECT_TRUE(WithinEditDistance("Remix", "remixx", 1));
    EXPECT_TRUE(WithinEditDistance("caf\xC3\xA9", "cafe", 1));
    // A negative threshold fails even for equal strings.
    EXPECT_FALSE(WithinEditDistance("a", "a", -1));
}
