// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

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

TEST(LevelStep, a_distance_of_zero_has_the_first_level_and_a_negative_one_none)
{
    // A root below the search's resolution comes back as 0; it is still a distance.
    for (const float L : {0.0f, -0.0f}) {
        EXPECT_TRUE(LevelStepOf(L).defined);
        EXPECT_EQ(LevelStepOf(L).adopted, 50.0);
        EXPECT_FALSE(LevelStepOf(L).nearBoundary);
        EXPECT_EQ(AdoptedLevel(L), 50.0);
    }
    for (const float L : {-5.0f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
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

namespace hpd {
namespace {

// The admissible emission at distance x by the closed formula, written out here from
// the standard's table rather than taken from the program: Qc = Cm / A * (B x^C +
// r^2 / 4)^0.5 * x^D.
struct Row {
    double A, B, C, D;
};

double Admissible(double x, double radius, double limit, Row c)
{
    return limit / c.A * std::sqrt(c.B * std::pow(x, c.C) + radius * radius / 4.0)
        * std::pow(x, c.D);
}

// 2400 m2 and 1.5 m/s, class I: range 1 at low wind (400, 0.01, 1.85, 0.78).
const float kRadius2400 = static_cast<float>(std::sqrt(2400.0 / 3.1415927));
constexpr Row kClassILowNear{400, 0.01, 1.85, 0.78};
// 1000 m2 and 3 m/s, class II: range 2 at middle wind (470, 0.036, 1.77, 0.84) and
// range 3 (250, 0.036, 1.77, 0.76).
const float kRadius1000 = static_cast<float>(std::sqrt(1000.0 / 3.1415927));
constexpr Row kClassIIMiddleMid{470, 0.036, 1.77, 0.84};
constexpr Row kClassIIMiddleFar{250, 0.036, 1.77, 0.76};

TEST(DecideLevel, the_closed_formula_decides_a_level_whose_boundary_the_band_holds)
{
    // Q(100 m) = 1 / 400 * (0.01 * 100^1.85 + 763.94 / 4)^0.5 * 100^0.78 = 1.40943 kg/h.
    const double q100 = Admissible(100, kRadius2400, 1, kClassILowNear);
    ASSERT_NEAR(q100, 1.40943, 5e-6);
    const LevelInputs low{0, kRadius2400, 1.5f, 1, SourceClass::I};
    struct Case {
        float L;        // what the search may return: anywhere in 1 m of the root
        float emission; // Qc
        double level;
    };
    const Case cases[] = {
        {99.9987f, 1.4095f, 200},    // 1.40943 < 1.4095: the root lies above 100 m
        {100.00128f, 1.40936f, 100}, // 1.40943 >= 1.40936: the root lies at or below it
        {99.2f, 1.4095f, 200},       // the search's own L does not matter inside the band
        {100.9f, 1.40936f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "L = " << c.L << ", Qc = " << c.emission);
        LevelInputs in = low;
        in.emission = c.emission;
        const LevelStep step = DecideLevel(c.L, in);
        ASSERT_TRUE(step.defined);
        EXPECT_EQ(step.adopted, c.level);
        ASSERT_EQ(step.checks.size(), 1u);
        EXPECT_EQ(step.checks[0].boundary, 100.0);
        ASSERT_TRUE(step.checks[0].admissible);
        EXPECT_NEAR(*step.checks[0].admissible, q100, 1e-6);
        EXPECT_EQ(step.checks[0].admits, c.level == 100);
    }
}

TEST(DecideLevel, without_a_boundary_in_the_band_the_distance_keeps_its_own_level)
{
    // 1991.93 m: the band 1989.9..1993.9 holds no boundary, so 2000 m stands even though
    // range 2's coefficients admit less than 30.5 kg/h at 2000 m.
    ASSERT_LT(Admissible(2000, kRadius1000, 0.15, kClassIIMiddleMid), 30.5);
    const LevelStep kept = DecideLevel(1991.93f, {30.5f, kRadius1000, 3, 0.15f, SourceClass::II});
    EXPECT_EQ(kept.adopted, 2000.0);
    EXPECT_TRUE(kept.checks.empty());

    // 1999.08 m: the band 1997.1..2001.1 holds 2000 m, where range 2 admits less than
    // 30.68 kg/h, so the level is the band top's, 2200 m.
    ASSERT_LT(Admissible(2000, kRadius1000, 0.15, kClassIIMiddleMid), 30.68);
    const LevelStep raised =
        DecideLevel(1999.08f, {30.68f, kRadius1000, 3, 0.15f, SourceClass::II});
    EXPECT_EQ(raised.adopted, 2200.0);
    ASSERT_EQ(raised.checks.size(), 1u);
    EXPECT_EQ(raised.checks[0].boundary, 2000.0);
    EXPECT_FALSE(raised.checks[0].admits);

    // No emission, no distance to keep: the calculator's Qc of 0 gives L = 0 and no level.
    EXPECT_FALSE(DecideLevel(0, {0, kRadius1000, 3, 0.15f, SourceClass::II}).defined);
    // A root of 0 for a positive emission is the first level.
    const LevelStep zero = DecideLevel(0, {0.0004073f, 2.79f, 2, 4.87f, SourceClass::II});
    EXPECT_TRUE(zero.defined);
    EXPECT_EQ(zero.adopted, 50.0);
}

// Far out the band is 0.1 % wide and holds many boundaries 200 m apart, all in range 3:
// the level is the first of them that admits Qc, as a scan of every one finds it.
TEST(DecideLevel, a_wide_band_takes_the_first_boundary_that_admits)
{
    const float L = 1.0e6f; // the band 999000.999..1001001.001 holds 999200..1001000
    std::vector<double> boundaries;
    for (double D = 999200; D <= 1001000; D += 200)
        boundaries.push_back(D);
    ASSERT_EQ(boundaries.size(), 10u);
    const auto Q = [](double D) { return Admissible(D, kRadius1000, 0.15, kClassIIMiddleFar); };
    struct Case {
        float emission;
        double level;
    };
    std::vector<Case> cases;
    // Between two boundaries' admissible emissions: the upper boundary is the level.
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i)
        cases.push_back(
            {static_cast<float>((Q(boundaries[i]) + Q(boundaries[i + 1])) / 2), boundaries[i + 1]});
    cases.push_back({static_cast<float>(Q(999200) * 0.9999), 999200});   // the lowest admits
    cases.push_back({static_cast<float>(Q(1001000) * 1.0001), 1001200}); // none: the top's
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Qc = " << c.emission);
        const LevelStep step = DecideLevel(L, {c.emission, kRadius1000, 3, 0.15f, SourceClass::II});
        EXPECT_EQ(step.adopted, c.level);
        ASSERT_FALSE(step.checks.empty());
        EXPECT_LE(step.checks.size(), 2u);
        // The checks shown are the ones that decide: one that admits only at the level.
        for (const BoundaryCheck& check : step.checks)
            EXPECT_EQ(check.admits, check.boundary == c.level);
    }
}

} // namespace
} // namespace hpd
