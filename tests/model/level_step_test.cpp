// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <cmath>
#include <limits>
#include <utility>

#include <gtest/gtest.h>

#include "model/level_step.h"

namespace hpd {
namespace {

float Above(float x)
{
    return std::nextafter(x, std::numeric_limits<float>::infinity());
}

TEST(LevelStep, adopts_the_next_level_up_and_keeps_a_value_on_a_level)
{
    struct Case {
        float L;
        double adopted;
    };
    const Case cases[] = {
        {0.001f, 50}, // the smallest distances still get the first level
        {46, 50},     // from the standard's own examples
        {50, 50},
        {Above(50), 100},
        {100, 100},        // a value on a boundary stays where it is
        {Above(100), 200}, // above 100 m the step is 100 m
        {240, 300},
        {888.06f, 900},
        {999.9f, 1000},
        {1000, 1000},
        {Above(1000), 1200}, // above 1000 m the step is 200 m, counted from 1000
        {1200, 1200},
        {1201, 1400},
        {1331.42f, 1400},
        {1991.93f, 2000},
        {87003.8f, 87200}, // 1000 + 431 * 200
        {1.0e6f, 1.0e6},   // 1000 + 4995 * 200 exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "L = " << c.L);
        const LevelStep step = LevelStepOf(c.L);
        EXPECT_TRUE(step.defined);
        EXPECT_EQ(step.adopted, c.adopted);
        EXPECT_EQ(AdoptedLevel(c.L), c.adopted);
    }
}

TEST(LevelStep, the_spacing_below_a_level_is_the_step_that_led_to_it)
{
    struct Case {
        double level;
        double spacing;
    };
    // Each level less its spacing is the level below it: 100 - 50 = 50, 1000 - 100 =
    // 900, 1200 - 200 = 1000; and 0 or less is no level.
    const Case cases[] = {{50, 50},    {100, 50},    {200, 100}, {1000, 100},
                          {1200, 200}, {87200, 200}, {0, 0},     {-50, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        EXPECT_EQ(LevelSpacing(c.level), c.spacing);
        if (c.level > 50) {
            EXPECT_EQ(AdoptedLevel(static_cast<float>(c.level - c.spacing) + 0.5f), c.level);
        }
    }
}

TEST(LevelStep, a_distance_of_zero_or_less_has_no_level)
{
    for (const float L : {0.0f, -0.0f, -5.0f, std::nanf("")}) {
        SCOPED_TRACE(testing::Message() << "L = " << L);
        EXPECT_FALSE(LevelStepOf(L).defined);
        EXPECT_FALSE(LevelStepOf(L).nearBoundary);
        EXPECT_EQ(AdoptedLevel(L), 0.0);
    }
}

// A solved distance promises its root within 1 m or 0.1 % of it, whichever is wider;
// the flag goes up exactly when a level boundary lies inside that band.
TEST(LevelStep, flags_a_distance_whose_root_may_lie_in_another_level)
{
    struct Case {
        float L;
        bool near;
        double lowest;
        double highest;
    };
    const Case cases[] = {
        {1000, true, 1000, 1200},     // the band 999..1001 straddles 1000
        {999.5f, true, 1000, 1200},   // 999.5 + 1 = 1000.5 lies in the next level
        {998.9f, false, 1000, 1000},  // 998.9 + 1 = 999.9
        {1000.9f, true, 1000, 1200},  // 1000.9 - 1 = 999.9
        {1001.5f, false, 1200, 1200}, // 1001.5 - 1 = 1000.5
        {49.5f, true, 50, 100},
        {46, false, 50, 50},
        {0.5f, false, 50, 50}, // every positive root has the first level
        {1331.42f, false, 1400, 1400},
        {1199, true, 1200, 1400},     // 1199 / 0.999 = 1200.2: 0.1 % is wider than 1 m here
        {1198.7f, false, 1200, 1200}, // 1198.7 / 0.999 = 1199.9
        // The single 1201.20007 is 1201.2000732421875, and 1.001 * 1200 = 1201.2, so the
        // band's low end is 1200 + 0.0000732421875 / 1.001 = 1200.0000732 in double,
        // above the boundary. In single arithmetic, 1201.2000732 / 1.001f
        // (1.00100004673) = 1200.0000171 would round to 1200 itself (singles are
        // 0.000122 apart there) and falsely reach the level 1200.
        {1201.20007f, false, 1400, 1400},
        // 0.1 % of 87003.8 is 87 m: the band 86916.9..87090.9 holds the boundary 87000
        {87003.8f, true, 87000, 87200},
        {87100, false, 87200, 87200}, // 87013..87187
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "L = " << c.L);
        const LevelStep step = LevelStepOf(c.L);
        EXPECT_EQ(step.nearBoundary, c.near);
        EXPECT_EQ(step.lowestLevel, c.lowest);
        EXPECT_EQ(step.highestLevel, c.highest);
        EXPECT_EQ(step.adopted, AdoptedLevel(c.L));
    }
}

} // namespace
} // namespace hpd

namespace hpd {
namespace {

TEST(LevelStep, the_level_above_is_the_next_step_of_the_ladder)
{
    // 50 m apart up to 100, 100 m apart up to 1000, 200 m apart above.
    const std::pair<double, double> cases[] = {
        {50, 100}, {100, 200}, {200, 300}, {900, 1000}, {1000, 1200}, {1200, 1400}, {2000, 2200},
    };
    for (const auto& [level, above] : cases)
        EXPECT_EQ(LevelAbove(level), above) << level;
}

} // namespace
} // namespace hpd
