// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/calc_record.h"
#include "model/calculation.h"
#include "model/random_source.h"
#include "tests/model/fake_window.h"

namespace hpd {
namespace {

using test::FakeWindow;
using test::StartUpState;

using test::kClassI;
using test::kClassIIByAcute;
using test::kClassIIByStack;
using test::kClassIII;

// Runs a distance calculation as the window does and records it.
CalcRecord Distance(CalcState state, Selections selections, float emission,
                    Trigger trigger = Trigger::Activation)
{
    FakeWindow window(selections);
    RandomSource random;
    StageTrace trace;
    const CalcResult result = DistanceFromEmission(state, window, random, emission, &trace);
    return RecordDistance(trigger, {1000.0f, state}, selections, emission, result, trace);
}

std::uint32_t Bits(float x)
{
    return std::bit_cast<std::uint32_t>(x);
}

TEST(CalcRecord, holds_every_figure_of_the_start_up_case)
{
    const CalcRecord r = Distance(StartUpState(), kClassI, 10);

    EXPECT_TRUE(r.IsDistance());
    ASSERT_EQ(r.outcome, Outcome::Result);
    EXPECT_EQ(r.area, 1000.0);
    EXPECT_EQ(r.radius, 17.841242f); // sqrt(1000 / 3.1415927)
    EXPECT_EQ(r.windSpeed, 3.0f);
    EXPECT_EQ(r.stdLimit, 0.15f);
    EXPECT_EQ(r.emission, 10.0f);
    EXPECT_EQ(r.sourceClass, SourceClass::I);
    EXPECT_EQ(r.windClass, WindClass::Middle);
    EXPECT_EQ(r.L0, 66.666664f); // 10 / 0.15f rounded to single

    ASSERT_EQ(r.trace.count, 2u);
    const StageRecord& first = r.trace.stages[0];
    EXPECT_EQ(first.representative, 500.0f);
    EXPECT_EQ(first.start, 500.0f);
    EXPECT_EQ(first.coefficients, (Coefficients{700, 0.021f, 1.85f, 0.84f}));
    EXPECT_NEAR(first.result, 1317.76, 0.01);
    const StageRecord& second = r.trace.stages[1];
    EXPECT_EQ(second.representative, 1500.0f);
    EXPECT_EQ(second.start, 1500.0f);
    EXPECT_EQ(second.coefficients, (Coefficients{700, 0.036f, 1.77f, 0.84f}));
    EXPECT_NEAR(second.result, 1331.42, 0.01);

    EXPECT_EQ(r.coefficients, second.coefficients);
    EXPECT_EQ(Bits(r.distance), Bits(second.result));
    EXPECT_EQ(TwoDecimalsText(r.distance), "1331.42");
    EXPECT_EQ(ShownText(r), "1331");
    EXPECT_TRUE(r.level.defined);
    EXPECT_EQ(r.level.adopted, 1400.0); // 1000 + 2 * 200, the level above 1331.42
    EXPECT_FALSE(r.level.nearBoundary);
}

TEST(CalcRecord, records_one_two_or_three_stages_as_they_ran)
{
    struct Case {
        const char* name;
        Selections selections;
        float emission;
        std::vector<double> results; // by stage, to 0.01
        Coefficients last;
        double adopted;
    };
    const Case cases[] = {
        {"class_III", kClassIII, 10, {888.06}, {350, 0.021f, 1.85f, 0.84f}, 900},
        // stage 3 ends at 1991.93 inside range 2 and is kept: 1000 + 5 * 200
        {"three_stages",
         kClassIIByStack,
         30.5f,
         {1979.81, 2019.32, 1991.93},
         {250, 0.036f, 1.77f, 0.76f},
         2000},
    };
    const float representatives[] = {500, 1500, 3000};
    const float starts[] = {500, 1500, 10000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CalcRecord r = Distance(StartUpState(), c.selections, c.emission);
        ASSERT_EQ(r.outcome, Outcome::Result);
        ASSERT_EQ(r.trace.count, c.results.size());
        for (std::size_t i = 0; i < r.trace.count; ++i) {
            EXPECT_EQ(r.trace.stages[i].representative, representatives[i]);
            EXPECT_EQ(r.trace.stages[i].start, starts[i]);
            EXPECT_NEAR(r.trace.stages[i].result, c.results[i], 0.01);
        }
        EXPECT_EQ(r.trace.stages[r.trace.count - 1].coefficients, c.last);
        EXPECT_EQ(r.coefficients, c.last);
        EXPECT_EQ(r.level.adopted, c.adopted);
    }
}

TEST(CalcRecord, shows_a_recalculated_distance_by_its_whole_part)
{
    // 1055.87 for class II: rounded 1056 after "→", whole part 1055 after a class change.
    const CalcRecord forward = Distance(StartUpState(), kClassIIByAcute, 10, Trigger::Forward);
    const CalcRecord again = Distance(StartUpState(), kClassIIByAcute, 10, Trigger::Recalculation);
    EXPECT_EQ(ShownText(forward), "1056");
    EXPECT_EQ(ShownText(again), "1055");
    EXPECT_EQ(again.level.adopted, 1200.0);
}

// Where the search's L lies within its tolerance of a level boundary, the level is the
// one the closed formula gives at that boundary (Q(100 m) = 1.40943 kg/h for 2400 m2,
// 1.5 m/s, 1 mg/m3 in class I; see level_step_test), and a root below the search's
// resolution, returned as 0, has the first level.
TEST(CalcRecord, a_distance_near_a_level_boundary_or_of_zero_gets_the_exact_level)
{
    struct Case {
        const char* name;
        double area;
        float wind, limit;
        Selections selections;
        float emission;
        double L; // roughly where the search ends
        double level;
    };
    const Case cases[] = {
        {"below_100_yet_200", 2400, 1.5f, 1, kClassI, 1.4095f, 99.9987, 200},
        {"above_100_yet_100", 2400, 1.5f, 1, kClassI, 1.40936f, 100.001, 100},
        {"stage_3_in_range_2", 1000, 3, 0.15f, kClassIIByStack, 30.5f, 1991.93, 2000},
        {"band_reaches_2000", 1000, 3, 0.15f, kClassIIByStack, 30.68f, 1999.08, 2200},
        {"root_below_resolution", 24.5, 2, 4.87f, kClassIIByStack, 0.0004073f, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalcState state = StartUpState();
        state.Radius = static_cast<float>(std::sqrt(c.area / 3.1415927));
        state.WindSpeed = c.wind;
        state.StdLimit = c.limit;
        const CalcRecord r = Distance(state, c.selections, c.emission);
        ASSERT_EQ(r.outcome, Outcome::Result);
        EXPECT_NEAR(r.distance, c.L, 0.01);
        EXPECT_TRUE(r.level.defined);
        EXPECT_EQ(r.level.adopted, c.level);
    }
}

TEST(CalcRecord, a_zero_emission_has_a_zero_distance_and_no_level)
{
    const CalcRecord r = Distance(StartUpState(), kClassI, 0);
    ASSERT_EQ(r.outcome, Outcome::Result);
    EXPECT_EQ(r.distance, 0.0f);
    EXPECT_EQ(r.L0, 0.0f);
    EXPECT_EQ(r.trace.count, 1u);
    EXPECT_FALSE(r.level.defined);
    EXPECT_EQ(ShownText(r), "0");
}

TEST(CalcRecord, an_emission_from_a_distance_has_its_full_value)
{
    CalcState state = StartUpState();
    FakeWindow window(kClassI);
    const CalcResult result = EmissionFromDistance(state, window, 1331);
    const CalcRecord r = RecordEmission({1000.0f, state}, kClassI, 1331, result);

    EXPECT_FALSE(r.IsDistance());
    ASSERT_EQ(r.outcome, Outcome::Result);
    EXPECT_EQ(r.distance, 1331.0f);
    EXPECT_NEAR(r.emission, 9.99457, 5e-6);
    EXPECT_EQ(ShownText(r), "9.99");
    EXPECT_EQ(r.coefficients, (Coefficients{700, 0.036f, 1.77f, 0.84f}));
    EXPECT_NEAR(r.L0, 9.99457 / 0.15, 5e-5);
    EXPECT_EQ(r.trace.count, 0u);
    EXPECT_FALSE(r.level.defined);
}

TEST(CalcRecord, a_fault_or_an_unreached_root_is_recorded_without_a_number)
{
    CalcState zeroLimit = StartUpState();
    zeroLimit.StdLimit = 0;
    const CalcRecord fault = Distance(zeroLimit, kClassI, 10);
    EXPECT_EQ(fault.outcome, Outcome::Fault);
    EXPECT_EQ(fault.fault, std::optional(FpFault::DivisionByZero));
    EXPECT_EQ(fault.distance, 0.0f);
    EXPECT_EQ(fault.trace.count, 0u);
    EXPECT_FALSE(fault.level.defined);
    EXPECT_EQ(ShownText(fault), "");

    // L0 = 1e7: the root near 1.8 million metres is beyond the last stage's reach.
    CalcState far = StartUpState();
    far.StdLimit = 0.001f;
    const CalcRecord unsolved = Distance(far, kClassI, 10000);
    EXPECT_EQ(unsolved.outcome, Outcome::Unsolved);
    EXPECT_FALSE(unsolved.fault);
    EXPECT_EQ(unsolved.distance, 0.0f);
    EXPECT_EQ(unsolved.trace.count, 3u);
    EXPECT_FALSE(unsolved.level.defined);
    EXPECT_EQ(ShownText(unsolved), "");

    CalcState negative = StartUpState();
    FakeWindow window(kClassI);
    const CalcResult result = EmissionFromDistance(negative, window, -1);
    const CalcRecord invalid = RecordEmission({1000.0f, negative}, kClassI, -1, result);
    EXPECT_EQ(invalid.outcome, Outcome::Fault);
    EXPECT_EQ(invalid.fault, std::optional(FpFault::InvalidOperation));
    EXPECT_EQ(invalid.emission, 0.0f);
}

TEST(CalcRecord, tells_each_class_by_its_reason)
{
    EXPECT_EQ(ClassReason(kClassI), "有排气筒、排放量大于允许的1/3 → I类");
    EXPECT_EQ(ClassReason(kClassIIByStack), "有排气筒、排放量小于允许的1/3 → II类");
    EXPECT_EQ(ClassReason(kClassIIByAcute), "无排气筒、容许浓度按急性反应指标确定 → II类");
    EXPECT_EQ(ClassReason(kClassIII), "无排气筒、容许浓度按慢性反应指标确定 → III类");
    // The hidden frame's answer does not count.
    EXPECT_EQ(ClassReason({true, true, false}), ClassReason(kClassI));
    EXPECT_EQ(ClassReason({false, false, false}), ClassReason(kClassIII));
}

// The trace only copies what the calculation computed: with and without it, from
// generators in the same state, every result, coefficient and report is the same bit
// for bit, and so is the generator's position afterwards.
TEST(CalcRecord, tracing_changes_nothing_of_what_is_computed)
{
    RandomSource plain;
    RandomSource traced;
    for (const float wind : {1.0f, 3.0f, 4.0f}) {
        for (const Selections s : {kClassI, kClassIIByStack, kClassIII}) {
            for (const float emission : {0.0f, 0.00002f, 10.0f, 30.5f, 10000.0f}) {
                SCOPED_TRACE(testing::Message() << "u " << wind << ", Qc " << emission);
                CalcState a = StartUpState();
                a.WindSpeed = wind;
                CalcState b = a;
                FakeWindow wa(s);
                FakeWindow wb(s);
                StageTrace trace;
                const CalcResult ra = DistanceFromEmission(a, wa, plain, emission);
                const CalcResult rb = DistanceFromEmission(b, wb, traced, emission, &trace);
                EXPECT_EQ(Bits(ra.value), Bits(rb.value));
                EXPECT_EQ(ra.solved, rb.solved);
                EXPECT_EQ((Coefficients{a.A, a.B, a.C, a.D}), (Coefficients{b.A, b.B, b.C, b.D}));
                EXPECT_EQ(wa.report, wb.report);
                EXPECT_EQ(plain.Draws(), traced.Draws());
                ASSERT_GE(trace.count, 1u);
                EXPECT_EQ(Bits(trace.stages[trace.count - 1].result), Bits(rb.value));
            }
        }
    }
}

TEST(CalcRecord, a_box_agrees_with_the_value_it_shows_or_reads_as)
{
    struct Case {
        const char* text;
        float stored;
        const char* shown;
        bool agrees;
    };
    const Case cases[] = {
        {"10", 10, "10", true},
        {"10.0", 10, "10", true},         // reads as the same single
        {" 1 0", 10, "10", true},         // the lenient reading ignores blanks
        {"9.99", 9.99457f, "9.99", true}, // what "←" wrote for its full value
        {"12", 10, "10", false},
        {"", 10, "10", false},
        // singles near 10 are 2^-20 = 9.5e-7 apart: 4e-7 above rounds to 10, 1e-6 does not
        {"10.0000004", 10, "10", true},
        {"10.000001", 10, "10", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BoxAgrees(c.text, c.stored, c.shown), c.agrees);
    }
}

// The report's precisions. L0 of the start-up case is 10 / 0.15 rounded to a single,
// 66.666664; to six significant digits 66.6667. A single just below 100 (99.99999)
// rounds up to 1.00000e+02 and keeps its five zeros: 100.000. The exact texts are the
// shortest that read back as the same single or double.
TEST(CalcRecord, writes_derived_values_at_a_reports_precision_and_keeps_the_exact_ones)
{
    struct Six {
        float value;
        const char* text;
    };
    const Six six[] = {
        {66.666664f, "66.6667"},
        {99.99999f, "100.000"}, // rounding carries into a new digit
        {100.0f, "100.000"},
        {0.0f, "0.00000"},
        {1.0f / 3.0f, "0.333333"},
        {123456.7f, "123457"},      // 6 digits before the point, no point left
        {999999.6f, "1.00000e+06"}, // rounds to a seventh integer digit
        {0.00012345678f, "0.000123457"},
        {0.000012345678f, "1.23457e-05"},
    };
    for (const Six& c : six) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SixSignificantText(c.value), c.text);
    }

    EXPECT_EQ(ExactText(66.666664f), "66.666664");
    EXPECT_EQ(ExactText(17.841242f), "17.841242"); // sqrt(1000 / 3.1415927) as a single
    EXPECT_EQ(ExactText(1331.0f), "1331");
    // 0.1f is 0.100000001490116...; 0.1 is the shortest text that reads back as it
    EXPECT_EQ(ExactText(0.1f), "0.1");
    // An area past a single's range is written as read, never as inf.
    EXPECT_EQ(ExactText(1e40), "1e+40");
    EXPECT_EQ(ExactText(1000.0), "1000");
    EXPECT_EQ(ExactText(0.15), "0.15");
}

} // namespace
} // namespace hpd
