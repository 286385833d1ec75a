// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include <gtest/gtest.h>

#include "model/coefficients.h"
#include "tests/model/fake_window.h"

namespace hpd {

namespace {

using test::FakeWindow;

// Pins the model's coefficient lookup, the class choice behind it and the circle radius to fixed
// figures. One parameterised body serves two suites of rows, the first covering the table's cells
// and the second the limits between them. The later tests follow the path of a calculation: three
// answers give a class, the class with a distance and the stored wind speed gives A to D, and
// these land in the shared state. Within the state test the steps build on each other, so their
// order matters.
struct TableCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and hold
    // only letters, digits and underscores; hence 2000_0002 for 2000.0002.
    const char* name;
    // Near runs up to and including 1000, zero and negatives with it; middle up to and including
    // 2000; far above. Singles just above 2000 here lie 0.000122 apart, so 2000.0002f is held as
    // about 2000.000244 and still counts as far.
    float L;
    // Low is below 2, middle from 2 to below 4, high from 4 on.
    float windSpeed;
    // Changes A alone, and only from wind speed 2 up: near at 3 gives 700, 470 and 350, while near
    // at 1 gives 400 for all three classes.
    SourceClass k;
    Coefficients expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TableCase. Without it a failure would print the row as raw bytes.
std::ostream& operator<<(std::ostream& out, const TableCase& c)
{
    return out << c.name;
}

class CoefficientTable : public testing::TestWithParam<TableCase> {};

TEST_P(CoefficientTable, gives_the_published_coefficients)
{
    const TableCase& c = GetParam();
    EXPECT_EQ(CoefficientsFor(c.L, c.windSpeed, c.k), c.expected);
}

using enum SourceClass;

// Every cell of the table, each row at a distance inside its range and a wind speed
// inside its class.
INSTANTIATE_TEST_SUITE_P(
    EveryCell, CoefficientTable,
    testing::Values(TableCase{"near_low_I", 500, 1, I, {400, 0.01f, 1.85f, 0.78f}},
                    TableCase{"near_low_II", 500, 1, II, {400, 0.01f, 1.85f, 0.78f}},
                    TableCase{"near_low_III", 500, 1, III, {400, 0.01f, 1.85f, 0.78f}},
                    TableCase{"near_middle_I", 500, 3, I, {700, 0.021f, 1.85f, 0.84f}},
                    TableCase{"near_middle_II", 500, 3, II, {470, 0.021f, 1.85f, 0.84f}},
                    TableCase{"near_middle_III", 500, 3, III, {350, 0.021f, 1.85f, 0.84f}},
                    TableCase{"near_high_I", 500, 5, I, {530, 0.021f, 1.85f, 0.84f}},
                    TableCase{"near_high_II", 500, 5, II, {350, 0.021f, 1.85f, 0.84f}},
                    TableCase{"near_high_III", 500, 5, III, {260, 0.021f, 1.85f, 0.84f}},
                    TableCase{"middle_low_I", 1500, 1, I, {400, 0.015f, 1.79f, 0.78f}},
                    TableCase{"middle_low_II", 1500, 1, II, {400, 0.015f, 1.79f, 0.78f}},
                    TableCase{"middle_low_III", 1500, 1, III, {400, 0.015f, 1.79f, 0.78f}},
                    TableCase{"middle_middle_I", 1500, 3, I, {700, 0.036f, 1.77f, 0.84f}},
                    TableCase{"middle_middle_II", 1500, 3, II, {470, 0.036f, 1.77f, 0.84f}},
                    TableCase{"middle_middle_III", 1500, 3, III, {350, 0.036f, 1.77f, 0.84f}},
                    TableCase{"middle_high_I", 1500, 5, I, {530, 0.036f, 1.77f, 0.84f}},
                    TableCase{"middle_high_II", 1500, 5, II, {350, 0.036f, 1.77f, 0.84f}},
                    TableCase{"middle_high_III", 1500, 5, III, {260, 0.036f, 1.77f, 0.84f}},
                    TableCase{"far_low_I", 3000, 1, I, {80, 0.015f, 1.79f, 0.57f}},
                    TableCase{"far_low_II", 3000, 1, II, {80, 0.015f, 1.79f, 0.57f}},
                    TableCase{"far_low_III", 3000, 1, III, {80, 0.015f, 1.79f, 0.57f}},
                    TableCase{"far_middle_I", 3000, 3, I, {380, 0.036f, 1.77f, 0.76f}},
                    TableCase{"far_middle_II", 3000, 3, II, {250, 0.036f, 1.77f, 0.76f}},
                    TableCase{"far_middle_III", 3000, 3, III, {190, 0.036f, 1.77f, 0.76f}},
                    TableCase{"far_high_I", 3000, 5, I, {290, 0.036f, 1.77f, 0.76f}},
                    TableCase{"far_high_II", 3000, 5, II, {190, 0.036f, 1.77f, 0.76f}},
                    TableCase{"far_high_III", 3000, 5, III, {140, 0.036f, 1.77f, 0.76f}}),
    [](const auto& row) { return std::string(row.param.name); });

// The range and wind-class boundaries with their tie-breaks; class II tells every row
// apart by A or B.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, CoefficientTable,
    testing::Values(
        TableCase{"distance_1000_is_near", 1000, 3, II, {470, 0.021f, 1.85f, 0.84f}},
        TableCase{"next_single_above_1000_is_middle",
                  std::nextafter(1000.0f, 2000.0f),
                  3,
                  II,
                  {470, 0.036f, 1.77f, 0.84f}},
        TableCase{"distance_2000_is_middle", 2000, 3, II, {470, 0.036f, 1.77f, 0.84f}},
        TableCase{"distance_2000_0002_is_far", 2000.0002f, 3, II, {250, 0.036f, 1.77f, 0.76f}},
        TableCase{"distance_0_is_near", 0, 3, II, {470, 0.021f, 1.85f, 0.84f}},
        TableCase{"negative_distance_is_near", -50, 3, II, {470, 0.021f, 1.85f, 0.84f}},
        TableCase{"wind_1_99_is_low", 500, 1.99f, II, {400, 0.01f, 1.85f, 0.78f}},
        TableCase{"wind_2_is_middle", 500, 2, II, {470, 0.021f, 1.85f, 0.84f}},
        TableCase{"wind_3_99_is_middle", 500, 3.99f, II, {470, 0.021f, 1.85f, 0.84f}},
        TableCase{"wind_4_is_high", 500, 4, II, {350, 0.021f, 1.85f, 0.84f}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(SourceClassOf, follows_the_stack_or_else_the_reaction_index)
{
    struct Case {
        Selections s;
        SourceClass expected;
    };
    const Case cases[] = {
        {{true, true, true}, I},     {{true, true, false}, I},     {{true, false, true}, II},
        {{true, false, false}, II},  {{false, true, true}, II},    {{false, false, true}, II},
        {{false, true, false}, III}, {{false, false, false}, III},
    };
    for (const Case& c : cases) {
        // All rows share one expectation, so only this trace tells which answers failed.
        SCOPED_TRACE(testing::Message() << "stack " << c.s.StackPresent << ", above third "
                                        << c.s.StackAboveThird << ", acute " << c.s.AcuteBasis);
        EXPECT_EQ(SourceClassOf(c.s), c.expected);
    }
}

TEST(SelectCoefficients, asks_the_window_afresh_and_uses_the_stored_wind_speed)
{
    CalcState state = test::StartUpState();
    FakeWindow window({true, true, false});
    SelectCoefficients(state, window, 500);
    EXPECT_EQ(state.A, 700); // class I whatever the reaction index shows

    // StackAboveThird stays true here. A class kept from the first call would leave A at 700.
    window.selections.StackPresent = false; // "无" with the chronic index: class III
    SelectCoefficients(state, window, 500);
    EXPECT_EQ(state.A, 350);

    window.selections.StackPresent = true; // the stack answer was kept: class I again
    // Only the state is changed, not an argument: a wind speed still taken as 3 would give 380
    // instead of 290.
    state.WindSpeed = 5;
    SelectCoefficients(state, window, 3000);
    // The inner parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((Coefficients{state.A, state.B, state.C, state.D}),
              (Coefficients{290, 0.036f, 1.77f, 0.76f}));
}

TEST(RadiusFromArea, is_the_radius_of_the_circle_of_that_area)
{
    EXPECT_EQ(RadiusFromArea(1000), 17.841242f);
    EXPECT_EQ(RadiusFromArea(0), 0.0f);
}

// Area 1000 cannot show which pi is used, since both round to 17.841242 there; area 1 can.
TEST(RadiusFromArea, divides_by_the_seven_decimal_pi)
{
    // sqrt(1 / 3.1415927) = 0.5641895793804...; the singles either side are
    // 0x1.20dd74p-1 = 0.5641895532608 and 0x1.20dd76p-1 = 0.5641896128654, halfway
    // 0.5641895830631, so the nearest is the lower one, bits 0x3f106eba. A full-precision
    // pi gives sqrt(1 / pi) = 0.5641895835477, above halfway: the upper one.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(RadiusFromArea(1.0)), 0x3f106ebau);
}

} // namespace
} // namespace hpd
