// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/calculation.h"
#include "model/coefficients.h"
#include "model/random_source.h"
#include "model/root_search.h"
#include "model/stage_trace.h"
#include "tests/model/scripted_source.h"
#include "tests/model/fake_window.h"

namespace hpd {
namespace {

using test::FakeWindow;
using test::StartUpState;

using test::kClassI;
using test::kClassIIByAcute;
using test::kClassIIByStack;
using test::kClassIII;

// Report lines as the table prints them.
struct ReportLines {
    const char* A;
    const char* B;
    const char* C;
    const char* D;
};

std::string ReportOf(const ReportLines& c)
{
    return std::string("系数取值:\r\n    A = ") + c.A + "\r\n    B = " + c.B + "\r\n    C = " + c.C
        + "\r\n    D = " + c.D;
}

// ---- the emission rate for a distance ---------------------------------------------

TEST(EmissionFromDistance, gives_the_reference_emission_rates)
{
    struct Case {
        float L;
        double emission;
        double tolerance;
        ReportLines report;
    };
    const Case cases[] = {
        {100, 0.13944, 5e-6, {"700", "0.021", "1.85", "0.84"}},
        {1331, 9.99457, 5e-6, {"700", "0.036", "1.77", "0.84"}},
        {0, 0.0, 0.0, {"700", "0.021", "1.85", "0.84"}},
        {1e25f, 9.99e36, 0.005e36, {"380", "0.036", "1.77", "0.76"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "L = " << c.L);
        CalcState state = StartUpState();
        FakeWindow window(kClassI);
        const CalcResult result = EmissionFromDistance(state, window, c.L);
        ASSERT_TRUE(result.ok());
        EXPECT_NEAR(result.value, c.emission, c.tolerance);
        EXPECT_EQ(window.report, ReportOf(c.report));
        EXPECT_EQ(state.Emission, 0.0f) << "the caller stores the result";
        EXPECT_EQ(state.Distance, 0.0f);
    }
}

TEST(EmissionFromDistance, depends_on_nothing_but_the_distance_and_the_entries)
{
    // Nothing random and nothing an earlier calculation left takes part: a state that
    // holds another emission, distance and coefficients, after a distance search has
    // drawn numbers, gives the bits of a fresh state, call after call.
    for (const float L : {100.0f, 1331.0f, 3000.0f, 1e25f}) {
        SCOPED_TRACE(L);
        CalcState fresh = StartUpState();
        FakeWindow freshWindow(kClassI);
        const CalcResult expected = EmissionFromDistance(fresh, freshWindow, L);
        ASSERT_TRUE(expected.ok());

        CalcState used = StartUpState();
        used.Emission = 30.5f;
        used.Distance = 1991.93f;
        FakeWindow window(kClassI);
        RandomSource random;
        ASSERT_TRUE(DistanceFromEmission(used, window, random, 30.5f).ok());
        for (int call = 0; call < 2; ++call) {
            const CalcResult again = EmissionFromDistance(used, window, L);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(again.value),
                      std::bit_cast<std::uint32_t>(expected.value));
            EXPECT_EQ(window.report, freshWindow.report);
        }
    }
}

TEST(EmissionFromDistance, a_fault_leaves_the_coefficients_for_L_and_the_report_untouched)
{
    struct Case {
        const char* name;
        float L;
        FpFault fault;
        Coefficients left;
    };
    const Case cases[] = {
        // 1e26^0.76 * sqrt(0.036 * 1e26^1.77) / 380 * 0.15 is about 1.6e38 * 64 > 3.4e38
        {"emission_beyond_single_range", 1e26f, FpFault::Overflow, {380, 0.036f, 1.77f, 0.76f}},
        {"power_of_negative_distance", -1, FpFault::InvalidOperation, {700, 0.021f, 1.85f, 0.84f}},
        {"not_a_number", std::nanf(""), FpFault::InvalidOperation, {700, 0.021f, 1.85f, 0.84f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalcState state = StartUpState();
        FakeWindow window(kClassI);
        const CalcResult result = EmissionFromDistance(state, window, c.L);
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.fault, std::optional(c.fault));
        EXPECT_EQ((Coefficients{state.A, state.B, state.C, state.D}), c.left);
        EXPECT_EQ(window.reports, 0);
        EXPECT_EQ(window.report, "Text2");
    }
}

// ---- the distance for an emission rate --------------------------------------------

struct DistanceCase {
    const char* name;
    float windSpeed;
    Selections selections;
    float emission;
    double distance;
    double tolerance;
    int stages;
    ReportLines report;
};

std::ostream& operator<<(std::ostream& out, const DistanceCase& c)
{
    return out << c.name;
}

class DistanceFromEmissionGives : public testing::TestWithParam<DistanceCase> {};

TEST_P(DistanceFromEmissionGives, the_reference_distance_and_coefficients)
{
    const DistanceCase& c = GetParam();
    CalcState state = StartUpState();
    state.WindSpeed = c.windSpeed;
    const CalcState before = state;
    FakeWindow window(c.selections);
    RandomSource random;

    const CalcResult result = DistanceFromEmission(state, window, random, c.emission);

    ASSERT_FALSE(result.fault);
    EXPECT_TRUE(result.solved);
    EXPECT_NEAR(result.value, c.distance, c.tolerance);
    EXPECT_EQ(window.report, ReportOf(c.report));
    EXPECT_EQ(window.reports, 1);
    EXPECT_LE(static_cast<int>(random.Draws()), c.stages * kMaxDraws);
    EXPECT_EQ(state.Emission, before.Emission) << "the caller stores the result";
    EXPECT_EQ(state.Distance, before.Distance);
}

// Area 1000, limit 0.15 throughout.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, DistanceFromEmissionGives,
    testing::Values(
        DistanceCase{"class_I", 3, kClassI, 10, 1331.42, 0.01, 2, {"700", "0.036", "1.77", "0.84"}},
        DistanceCase{"class_II_by_stack",
                     3,
                     kClassIIByStack,
                     10,
                     1055.87,
                     0.01,
                     2,
                     {"470", "0.036", "1.77", "0.84"}},
        DistanceCase{"class_II_by_acute_index",
                     3,
                     kClassIIByAcute,
                     10,
                     1055.87,
                     0.01,
                     2,
                     {"470", "0.036", "1.77", "0.84"}},
        DistanceCase{
            "class_III", 3, kClassIII, 10, 888.06, 0.01, 1, {"350", "0.021", "1.85", "0.84"}},
        DistanceCase{"no_emission", 3, kClassI, 0, 0.0, 0.0, 1, {"700", "0.021", "1.85", "0.84"}},
        DistanceCase{"third_stage_result_inside_the_middle_range",
                     3,
                     kClassIIByStack,
                     30.5f,
                     1991.93,
                     0.01,
                     3,
                     {"250", "0.036", "1.77", "0.76"}},
        DistanceCase{"emission_10000",
                     3,
                     kClassI,
                     10000,
                     87003.8,
                     0.05,
                     3,
                     {"380", "0.036", "1.77", "0.76"}},
        DistanceCase{
            "low_wind_class_I", 1, kClassI, 10, 1532.71, 0.01, 2, {"400", "0.015", "1.79", "0.78"}},
        DistanceCase{"low_wind_class_II",
                     1,
                     kClassIIByStack,
                     10,
                     1532.71,
                     0.01,
                     2,
                     {"400", "0.015", "1.79", "0.78"}},
        DistanceCase{"low_wind_class_III",
                     1,
                     kClassIII,
                     10,
                     1532.71,
                     0.01,
                     2,
                     {"400", "0.015", "1.79", "0.78"}},
        DistanceCase{"high_wind_class_I",
                     4,
                     kClassI,
                     10,
                     1132.41,
                     0.01,
                     2,
                     {"530", "0.036", "1.77", "0.84"}},
        DistanceCase{"high_wind_class_II",
                     4,
                     kClassIIByStack,
                     10,
                     888.06,
                     0.01,
                     1,
                     {"350", "0.021", "1.85", "0.84"}},
        DistanceCase{"high_wind_class_III",
                     4,
                     kClassIII,
                     10,
                     749.38,
                     0.01,
                     1,
                     {"260", "0.021", "1.85", "0.84"}}),
    [](const auto& row) { return std::string(row.param.name); });

// The selections are asked for at each coefficient selection, so each stage counts one.
class SelectionsCounter final : public CalcPort {
public:
    explicit SelectionsCounter(Selections s) : selections_(s) {}
    [[nodiscard]] Selections CurrentSelections() const override
    {
        ++queries;
        return selections_;
    }
    void ReplaceReport(std::string_view) override {}
    mutable int queries = 0;

private:
    Selections selections_;
};

TEST(DistanceFromEmission, runs_one_stage_per_range_and_asks_for_the_selections_each_time)
{
    struct Case {
        Selections selections;
        float emission;
        int stages;
    };
    for (const Case& c :
         {Case{kClassIII, 10, 1}, Case{kClassI, 10, 2}, Case{kClassIIByStack, 30.5f, 3}}) {
        SCOPED_TRACE(c.emission);
        CalcState state = StartUpState();
        SelectionsCounter window(c.selections);
        RandomSource random;
        (void)DistanceFromEmission(state, window, random, c.emission);
        EXPECT_EQ(window.queries, c.stages);
    }
}

TEST(DistanceFromEmission, returns_exactly_what_its_stages_searches_give)
{
    // Stage by stage by hand, from a generator in the same state: the 30.5 kg/h case
    // runs all three stages on one continuing sequence of numbers.
    const CalcState start = StartUpState();
    RandomSource byHand;
    const float L0 = static_cast<float>(30.5 / static_cast<double>(0.15f));
    float X1 = 500;
    const float L1 = GetRoot(X1, L0, start.Radius, 470, 0.021f, 1.85f, 0.84f, byHand);
    float X2 = 1500;
    const float L2 = GetRoot(X2, L0, start.Radius, 470, 0.036f, 1.77f, 0.84f, byHand);
    float X3 = 10000;
    const float L3 = GetRoot(X3, L0, start.Radius, 250, 0.036f, 1.77f, 0.76f, byHand);
    ASSERT_GT(L1, 1000.0f);
    ASSERT_GT(L2, 2000.0f);
    EXPECT_NEAR(L1, 1979.81, 0.01);
    EXPECT_NEAR(L2, 2019.32, 0.01);

    CalcState state = start;
    FakeWindow window(kClassIIByStack);
    RandomSource random;
    const CalcResult result = DistanceFromEmission(state, window, random, 30.5f);
    EXPECT_EQ(result.value, L3);
}

TEST(DistanceFromEmission, a_repeated_calculation_continues_the_random_sequence)
{
    CalcState state = StartUpState();
    FakeWindow window(kClassI);
    RandomSource random;
    const float first = DistanceFromEmission(state, window, random, 10).value;
    const float second = DistanceFromEmission(state, window, random, 10).value;
    EXPECT_NEAR(first, 1331.42, 0.01);
    EXPECT_NEAR(second, 1331.42, 0.01);
    EXPECT_NE(first, second);
}

TEST(DistanceFromEmission, a_root_beyond_the_searchs_reach_is_reported_unsolved)
{
    // 10000 kg/h over 0.001 mg/m3: L0 = 1e7, whose root lies near 1.8 million metres,
    // beyond the 1.2 million metres or so that 500 draws of the last stage reach.
    CalcState state = StartUpState();
    state.StdLimit = 0.001f;
    FakeWindow window(kClassI);
    RandomSource random;
    const CalcResult result = DistanceFromEmission(state, window, random, 10000);
    ASSERT_FALSE(result.fault);
    EXPECT_FALSE(result.solved);
    EXPECT_FALSE(result.ok());
    const auto L0 = static_cast<float>(10000 / static_cast<double>(state.StdLimit));
    const RootEquation eq(L0, state.Radius, state.A, state.B, state.C, state.D);
    EXPECT_GT(ResidualAt(eq, result.value * 1.001), 0) << "the root lies well above";
    EXPECT_EQ(window.reports, 1) << "the search ran; its coefficients are reported";

    // The flag changes nothing about the value: the three stages run by hand on a
    // generator in the same state end at the same point.
    RandomSource byHand;
    float X1 = 500;
    EXPECT_GT(GetRoot(X1, L0, state.Radius, 700, 0.021f, 1.85f, 0.84f, byHand), 1000.0f);
    float X2 = 1500;
    EXPECT_GT(GetRoot(X2, L0, state.Radius, 700, 0.036f, 1.77f, 0.84f, byHand), 2000.0f);
    float X3 = 10000;
    EXPECT_EQ(GetRoot(X3, L0, state.Radius, 380, 0.036f, 1.77f, 0.76f, byHand), result.value);
}

// Whether a result counts as solved is judged against the root found independently by
// bisection: within 1 m or 0.1 % it must be solved, beyond both it must not.
TEST(DistanceFromEmission, calls_a_result_solved_exactly_when_it_lies_near_the_root)
{
    int solvedCount = 0;
    int unsolvedCount = 0;
    RandomSource random;
    for (double emission = 1e-5; emission <= 1e4; emission *= 1.37) {
        for (const float limit : {0.001f, 0.01f, 0.15f, 2.0f}) {
            CalcState state = StartUpState();
            state.StdLimit = limit;
            FakeWindow window(kClassI);
            const auto qc = static_cast<float>(emission);
            const CalcResult result = DistanceFromEmission(state, window, random, qc);
            ASSERT_FALSE(result.fault);

            const float L0 = static_cast<float>(static_cast<double>(qc) / limit);
            const RootEquation eq(L0, state.Radius, state.A, state.B, state.C, state.D);
            double low = 0;
            double high = 1e9;
            for (int i = 0; i < 200; ++i) {
                const double mid = (low + high) / 2;
                (ResidualAt(eq, mid) > 0 ? low : high) = mid;
            }
            const double root = (low + high) / 2;
            const double off = std::fabs(result.value - root);
            SCOPED_TRACE(testing::Message() << "emission " << qc << ", limit " << limit << ": L "
                                            << result.value << ", root " << root);
            if (off <= 1 || off <= 0.001 * root) {
                EXPECT_TRUE(result.solved);
                ++solvedCount;
            } else if (off > 1.01 && off > 0.00101 * root) {
                EXPECT_FALSE(result.solved);
                ++unsolvedCount;
            }
            if (root < 1) {
                EXPECT_TRUE(result.solved) << "roots below a metre are found by the residual test";
            }
        }
    }
    EXPECT_GT(solvedCount, 100);
    EXPECT_GT(unsolvedCount, 0);
}

// The left side of the method's equation, f(x) = x^D * sqrt(B * x^C + 0.25 * r^2) / A,
// by the formula itself.
double LeftSide(const Coefficients& c, double r, double x)
{
    return std::pow(x, c.D) * std::sqrt(c.B * std::pow(x, c.C) + 0.25 * r * r) / c.A;
}

// Each stage's search is scripted to end on a point of its choosing: its first draw
// lands there, and every later one falls on the side away from the root and improves
// nothing until the step, halved after every ten misses, has fallen below 0.0001: 27
// halvings, 270 draws. The emission places the root a given offset from that point,
// just inside or just outside the bounds of a solved result: 1 m or 0.1 %.
TEST(DistanceFromEmission, calls_a_result_solved_within_1_m_or_0_1_percent_of_the_root)
{
    constexpr float kAbove = 0.0f;                   // a draw at X - step: below X
    const float kBelow = std::nextafter(1.0f, 0.0f); // a draw just short of X + step
    // From the start points 500 and 1500 with the step 10000, a first draw z lands on
    // X - 10000 + 20000 z: 0.515625 on 812.5 (stage 1) and on 1812.5 (stage 2),
    // 0.53125 on 1125 (stage 1, above 1000, so stage 2 runs).
    struct Case {
        const char* name;
        bool twoStages;
        double offset; // root minus the end point, in m
        bool solved;
    };
    // At 812.5 the bounds are 1 m: 812.5 / 1.001 = 811.69 and 812.5 / 0.999 = 813.31
    // lie within 811.5 and 813.5. At 1812.5 they are 0.1 %: 1812.5 / 1.001 = 1810.69 and
    // 1812.5 / 0.999 = 1814.31 lie beyond 1811.5 and 1813.5.
    const Case cases[] = {
        {"root_0_99_m_above", false, 0.99, true},
        {"root_1_01_m_above", false, 1.01, false},
        {"root_0_99_m_below", false, -0.99, true},
        {"root_1_01_m_below", false, -1.01, false},
        {"root_0_0993_percent_above", true, 1.80, true},   // 1814.30, 0.011 m inside
        {"root_0_1010_percent_above", true, 1.83, false},  // 1814.33, 0.016 m outside
        {"root_0_0993_percent_below", true, -1.80, true},  // 1810.70, 0.011 m inside
        {"root_0_1010_percent_below", true, -1.83, false}, // 1810.67, 0.019 m outside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float end = c.twoStages ? 1812.5f : 812.5f;
        const float away = c.offset > 0 ? kAbove : kBelow;
        std::vector<float> script;
        const auto stage = [&script](float first, float later) {
            script.push_back(first);
            script.insert(script.end(), 270, later);
        };
        if (c.twoStages) {
            stage(0.53125f, kAbove); // the root lies far above 1125 in either case
            stage(0.515625f, away);
        } else {
            stage(0.515625f, away);
        }
        const Coefficients last = c.twoStages ? Coefficients{700, 0.036f, 1.77f, 0.84f}
                                              : Coefficients{700, 0.021f, 1.85f, 0.84f};
        CalcState state = StartUpState();
        // Rounding the emission and Qc / Cm to singles moves the root by about 1e-4 m,
        // far less than the margins above.
        const auto emission = static_cast<float>(LeftSide(last, state.Radius, end + c.offset)
                                                 * static_cast<double>(state.StdLimit));
        FakeWindow window(kClassI);
        test::ScriptedSource random(std::move(script));
        const CalcResult result = DistanceFromEmission(state, window, random, emission);
        ASSERT_FALSE(result.fault);
        EXPECT_EQ(result.value, end);
        EXPECT_EQ(result.solved, c.solved);
        EXPECT_EQ(random.Draws(), c.twoStages ? 542u : 271u);
        EXPECT_EQ(window.report,
                  ReportOf(c.twoStages ? ReportLines{"700", "0.036", "1.77", "0.84"}
                                       : ReportLines{"700", "0.021", "1.85", "0.84"}));
    }
}

// A stage moves on only when its result lies beyond its range's upper bound: a result
// of exactly 1000 m is stage 1's, one of exactly 2000 m stage 2's. Each search is
// scripted as above: a first draw lands on the chosen point, then 270 draws of 0 land
// below it, on the side away from the root, until the step has fallen below 0.0001.
// The 30.5 kg/h class II case has its roots above both bounds (1979.81 in range
// 1, 2019.32 in range 2), so nothing below the chosen points beats them.
TEST(DistanceFromEmission, a_stage_result_on_its_range_bound_stays_in_its_stage)
{
    // 0.525f is 0.52499997615814..., and 20000 times that, 10499.99952316..., rounds to
    // the single 10500: singles there are 2^-10 apart, and the halfway point below 10500
    // is 10499.99951171875. So the draw lands on (500 - 10000) + 10500 = 1000 from
    // stage 1's start and on (1500 - 10000) + 10500 = 2000 from stage 2's. The draw
    // 0.53125 lands on -9500 + 10625 = 1125, above 1000.
    constexpr float kOnBound = 0.525f;
    struct Case {
        const char* name;
        std::vector<float> firstDraws; // one per stage
        float distance;
        std::size_t stages;
        Coefficients last;
        ReportLines report;
    };
    const Case cases[] = {
        {"stage_1_ends_on_1000",
         {kOnBound},
         1000,
         1,
         {470, 0.021f, 1.85f, 0.84f},
         {"470", "0.021", "1.85", "0.84"}},
        {"stage_2_ends_on_2000",
         {0.53125f, kOnBound},
         2000,
         2,
         {470, 0.036f, 1.77f, 0.84f},
         {"470", "0.036", "1.77", "0.84"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> script;
        for (const float first : c.firstDraws) {
            script.push_back(first);
            script.insert(script.end(), 270, 0.0f);
        }
        // Any further stage would draw past the end of the script and fail the test.
        test::ScriptedSource random(std::move(script));
        CalcState state = StartUpState();
        FakeWindow window(kClassIIByStack);
        StageTrace trace;
        const CalcResult result = DistanceFromEmission(state, window, random, 30.5f, &trace);
        ASSERT_FALSE(result.fault);
        EXPECT_EQ(result.value, c.distance);
        ASSERT_EQ(trace.count, c.stages);
        EXPECT_EQ(trace.stages[trace.count - 1].result, c.distance);
        EXPECT_EQ((Coefficients{state.A, state.B, state.C, state.D}), c.last);
        EXPECT_EQ(window.report, ReportOf(c.report));
        EXPECT_EQ(random.Draws(), 271u * c.stages);
    }
}

TEST(DistanceFromEmission, a_fault_returns_nothing_and_leaves_coefficients_and_report)
{
    struct Case {
        const char* name;
        float limit;
        float emission;
        FpFault fault;
    };
    const Case cases[] = {
        {"limit_zero", 0.0f, 10, FpFault::DivisionByZero},
        {"limit_zero_no_emission", 0.0f, 0, FpFault::InvalidOperation},
        {"ratio_beyond_single_range", 1e-35f, 10000, FpFault::Overflow},
        {"subnormal_limit", 1e-40f, 10, FpFault::Overflow},
        {"emission_not_a_number", 0.15f, std::nanf(""), FpFault::InvalidOperation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalcState state = StartUpState();
        state.StdLimit = c.limit;
        state.A = 1; // what an earlier selection left
        state.B = 2;
        state.C = 3;
        state.D = 4;
        FakeWindow window(kClassI);
        RandomSource random;
        const CalcResult result = DistanceFromEmission(state, window, random, c.emission);
        EXPECT_EQ(result.fault, std::optional(c.fault));
        EXPECT_FALSE(result.ok());
        EXPECT_EQ((Coefficients{state.A, state.B, state.C, state.D}), (Coefficients{1, 2, 3, 4}));
        EXPECT_EQ(window.reports, 0);
    }
}

TEST(DistanceFromEmission, a_negative_emission_has_no_distance_but_zero)
{
    CalcState state = StartUpState();
    FakeWindow window(kClassI);
    RandomSource random;
    const CalcResult result = DistanceFromEmission(state, window, random, -5);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.value, 0.0f);
}

} // namespace
} // namespace hpd
