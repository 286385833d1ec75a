// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <cmath>
#include <ostream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/random_source.h"
#include "model/root_search.h"
#include "tests/model/scripted_source.h"

namespace hpd {

std::size_t test::ScriptedSource::Refill(std::span<float, kBlock> block)
{
    if (next_ >= values_.size()) {
        ADD_FAILURE() << "the search drew more than the " << values_.size() << " scripted numbers";
        block[0] = 0.5f;
    } else {
        block[0] = values_[next_++];
    }
    return 1;
}

namespace {

using test::ScriptedSource;

constexpr float kRadius = 17.841242f; // area 1000
constexpr float kL0 = 66.666664f;     // emission 10 over the limit 0.15

struct RootCase {
    const char* name;
    float start;
    float L0;
    float A, b0, C, D;
    double root;
};

std::ostream& operator<<(std::ostream& out, const RootCase& c)
{
    return out << c.name;
}

class GetRootFinds : public testing::TestWithParam<RootCase> {};

// Each stage of the reference distance calculations, searched on
// its own from a fresh generator, against the reference roots.
TEST_P(GetRootFinds, the_reference_root_within_a_hundredth)
{
    const RootCase& c = GetParam();
    RandomSource random;
    float X = c.start;
    const float result = GetRoot(X, c.L0, kRadius, c.A, c.b0, c.C, c.D, random);
    EXPECT_NEAR(result, c.root, 0.01);
    EXPECT_EQ(X, result) << "X carries the best point out";
    EXPECT_LE(static_cast<int>(random.Draws()), kMaxDraws);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, GetRootFinds,
    testing::Values(
        RootCase{"class_I_near", 500, kL0, 700, 0.021f, 1.85f, 0.84f, 1317.757},
        RootCase{"class_I_middle", 1500, kL0, 700, 0.036f, 1.77f, 0.84f, 1331.420},
        RootCase{"class_II_near", 500, kL0, 470, 0.021f, 1.85f, 0.84f, 1050.54},
        RootCase{"class_II_middle", 1500, kL0, 470, 0.036f, 1.77f, 0.84f, 1055.87},
        RootCase{"class_III_near", 500, kL0, 350, 0.021f, 1.85f, 0.84f, 888.06},
        RootCase{"emission_30_5_near", 500, 203.33333f, 470, 0.021f, 1.85f, 0.84f, 1979.81},
        RootCase{"emission_30_5_middle", 1500, 203.33333f, 470, 0.036f, 1.77f, 0.84f, 2019.32},
        RootCase{"emission_30_5_far", 10000, 203.33333f, 250, 0.036f, 1.77f, 0.76f, 1991.93},
        RootCase{"far_root_87003_79", 10000, 66666.664f, 380, 0.036f, 1.77f, 0.76f, 87003.79}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ResidualAt, is_positive_below_the_root_and_negative_above)
{
    const RootEquation eq(kL0, kRadius, 700, 0.036f, 1.77f, 0.84f);
    EXPECT_DOUBLE_EQ(ResidualAt(eq, 0), kL0); // 0^C and 0^D vanish
    EXPECT_GT(ResidualAt(eq, 1331.0), 0);
    EXPECT_LT(ResidualAt(eq, 1332.0), 0);
}

TEST(GetRoot, a_start_point_that_no_draw_beats_is_returned_after_exactly_270_draws)
{
    // At L0 = 0 the start point 0 solves the equation exactly: a draw clipped to 0
    // only ties, any other is worse. Nothing ends the search but the step, which halves
    // after every ten misses: 10000 / 2^27 is the first step below 0.0001.
    RandomSource random;
    float X = 0;
    EXPECT_EQ(GetRoot(X, 0, kRadius, 700, 0.021f, 1.85f, 0.84f, random), 0.0f);
    EXPECT_EQ(static_cast<int>(random.Draws()), 270);
}

TEST(GetRoot, an_improvement_below_the_residual_limit_ends_the_search_at_once)
{
    // L0 = 0 from 500: a draw that lands at or below 0 is clipped to 0, whose residual
    // is 0. The first two draws land at 8500 and 4500, both worse than 500.
    ScriptedSource random{0.9f, 0.7f, 0.01f};
    float X = 500;
    EXPECT_EQ(GetRoot(X, 0, kRadius, 700, 0.021f, 1.85f, 0.84f, random), 0.0f);
    EXPECT_EQ(random.Draws(), 3u);
}

TEST(GetRoot, compares_residuals_as_singles_so_a_tie_there_is_no_improvement)
{
    // L0 = 1e6 from the start point 0, whose residual is exactly 1e6. The first draw
    // lands at -10000 + 20000 * 0.50005 = 0.997, where
    // f = 0.997^0.84 * sqrt(0.021 * 0.997^1.85 + 79.58) / 700 = 0.0127: the residual
    // 999999.9873 is smaller as a double, but within half a single's step at 1e6
    // (0.0625 / 2) of 1e6, so as singles the two tie. Every later draw lands below 0 and
    // is clipped to 0, another tie. With no improvement the step limit ends the search
    // after exactly 270 draws at the start point; a comparison in double would move to
    // 0.997 and draw once more.
    std::vector<float> script{0.50005f};
    script.insert(script.end(), 269, 0.25f);
    test::ScriptedSource random(std::move(script));
    const RootEquation eq(1e6f, kRadius, 700, 0.021f, 1.85f, 0.84f);
    ASSERT_LT(std::fabs(ResidualAt(eq, 0.997)), 1e6);
    ASSERT_EQ(static_cast<float>(ResidualAt(eq, 0.997)), 1e6f);

    float X = 0;
    EXPECT_EQ(GetRoot(X, 1e6f, kRadius, 700, 0.021f, 1.85f, 0.84f, random), 0.0f);
    EXPECT_EQ(X, 0.0f);
    EXPECT_EQ(random.Draws(), 270u);
}

// The far range, where the distance runs to tens of kilometres: the coefficients of the
// third range and L0 = 66673.859375, a single (66673 + 110/128), whose root lies near
// 87009.5. Residuals of some 65000 (those far below the root) are rounded to singles
// 2^-8 apart, and the equation's square root is taken of some 2e7, where singles are 2
// apart: how each is rounded decides what counts as an improvement.
constexpr float kFarL0 = 66673.859375f;

TEST(GetRoot, compares_the_start_residual_as_a_single)
{
    // From the third stage's start point 10000: 10000^0.76 = 1096.478100 and
    // 10000^1.77 = 12022642.23 (C and D as singles), so
    // f(10000) = 1096.478100 * sqrt(0.036 * 12022642.23 + 79.577478) / 380 = 1898.486395
    // and the residual is 66673.859375 - 1898.486395 = 64775.372980. As a single that
    // is 64775.37109375 (= 64775 + 95/256), the residual rounded down by 0.00189.
    // The first draw, the single after 0.5, lands on 0 + 20000 * (0.5 + 2^-24) =
    // 10000.0011921, the single 10000.0009765625 (= 10000 + 2^-10), whose residual
    // 64775.372675 is smaller as a double but the same single: a tie, no improvement.
    // The other 269 draws, 0, land below 10000, where the residual is larger still, until
    // the step has halved 27 times: 270 draws, and the start point comes back. Comparing
    // the start residual in double would move to 10000.0009765625 and draw once more.
    std::vector<float> script{std::nextafter(0.5f, 1.0f)};
    script.insert(script.end(), 269, 0.0f);
    ScriptedSource random(std::move(script));
    const RootEquation eq(kFarL0, kRadius, 380, 0.036f, 1.77f, 0.76f);
    ASSERT_GT(ResidualAt(eq, 10000), 64775.37109375);
    ASSERT_EQ(static_cast<float>(ResidualAt(eq, 10000)), 64775.37109375f);
    ASSERT_EQ(static_cast<float>(ResidualAt(eq, 10000.0009765625)), 64775.37109375f);

    float X = 10000;
    EXPECT_EQ(GetRoot(X, kFarL0, kRadius, 380, 0.036f, 1.77f, 0.76f, random), 10000.0f);
    EXPECT_EQ(random.Draws(), 270u);
}

TEST(GetRoot, takes_the_square_root_in_double)
{
    // From 82009.5 the draw 0.75 lands exactly on (82009.5 - 10000) + 15000 = 87009.5.
    // There 87009.5^0.76 = 5676.369062 and 87009.5^1.77 = 553392051.5, so the square
    // root's argument is 0.036 * 553392051.5 + 79.577478 = 19922192.574 (0.036 as the
    // single 0.0359999984503), its root 4463.428343, and
    // f = 5676.369062 * 4463.428343 / 380 = 66673.859364: the residual 0.0000106 is
    // below 0.0001 and the search ends on this first improvement. A single square root
    // would round the argument to 19922192 (singles are 2 apart there) and the root to
    // 4463.428223, giving f = 66673.857565 and a residual of 0.0018: the search would go
    // on drawing.
    ScriptedSource random{0.75f};
    const RootEquation eq(kFarL0, kRadius, 380, 0.036f, 1.77f, 0.76f);
    ASSERT_LT(std::fabs(ResidualAt(eq, 87009.5)), 0.0001);

    float X = 82009.5f;
    EXPECT_EQ(GetRoot(X, kFarL0, kRadius, 380, 0.036f, 1.77f, 0.76f, random), 87009.5f);
    EXPECT_EQ(random.Draws(), 1u);
}

TEST(GetRoot, the_draw_limit_stops_a_search_short_of_a_root_beyond_reach)
{
    // The root of L0 = 1e8 lies near 7.42 million; the step never exceeds 10000, so 500
    // draws can carry the point at most 5 million beyond the start.
    const float L0 = 1e8f;
    const RootEquation eq(L0, kRadius, 380, 0.036f, 1.77f, 0.76f);
    EXPECT_GT(ResidualAt(eq, 7.41e6), 0);
    EXPECT_LT(ResidualAt(eq, 7.43e6), 0);

    RandomSource random;
    float X = 10000;
    const float result = GetRoot(X, L0, kRadius, 380, 0.036f, 1.77f, 0.76f, random);
    EXPECT_EQ(static_cast<int>(random.Draws()), kMaxDraws);
    EXPECT_GT(result, 10000.0f);
    EXPECT_LE(result, 10000.0f + 500 * 10000.0f);
    EXPECT_GT(ResidualAt(eq, result), 0) << "still below the root";
}

TEST(GetRoot, without_a_root_at_or_above_zero_returns_zero)
{
    for (const float L0 : {-1.0f, -0.0001f, -0.00005f}) {
        SCOPED_TRACE(L0);
        RandomSource random;
        float X = 500;
        EXPECT_EQ(GetRoot(X, L0, kRadius, 700, 0.021f, 1.85f, 0.84f, random), 0.0f);
        EXPECT_LE(static_cast<int>(random.Draws()), kMaxDraws);
    }
}

TEST(GetRoot, the_sequence_of_numbers_continues_from_call_to_call)
{
    // Two searches in a row from one generator draw different numbers than two
    // searches each from a fresh generator, yet both land on the root.
    RandomSource shared;
    float first = 1500;
    float second = 1500;
    GetRoot(first, kL0, kRadius, 700, 0.036f, 1.77f, 0.84f, shared);
    GetRoot(second, kL0, kRadius, 700, 0.036f, 1.77f, 0.84f, shared);

    RandomSource fresh;
    float again = 1500;
    GetRoot(again, kL0, kRadius, 700, 0.036f, 1.77f, 0.84f, fresh);
    EXPECT_EQ(first, again) << "a fresh generator starts from the same state";
    EXPECT_NE(second, first) << "the second search continued the sequence";
    EXPECT_NEAR(second, 1331.420, 0.01);
}

TEST(RandomSource, draws_singles_in_the_half_open_unit_interval)
{
    RandomSource random;
    float low = 1;
    float high = 0;
    double sum = 0;
    constexpr int kDraws = 200000;
    for (int i = 0; i < kDraws; ++i) {
        const float z = random.NextUniform();
        ASSERT_GE(z, 0.0f);
        ASSERT_LT(z, 1.0f);
        low = std::fmin(low, z);
        high = std::fmax(high, z);
        sum += z;
    }
    EXPECT_LT(low, 0.001f);
    EXPECT_GT(high, 0.999f);
    EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
}

} // namespace
} // namespace hpd
