// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/calculation.h"
#include "model/level_step.h"
#include "model/random_source.h"
#include "project/project.h"
#include "project/repeated_pairs.h"
#include "tests/project/project_fixtures.h"

namespace hpd {
namespace {

using test::Bits;
using test::EmissionFor;
using test::kClassI;
using test::kClassIII;
using test::MakeRow;
using test::StartUpRow;

// Every figure of two records of the same inputs, bit for bit.
void ExpectSameFigures(const CalcRecord& a, const CalcRecord& b)
{
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(Bits(a.distance), Bits(b.distance));
    EXPECT_EQ(Bits(a.L0), Bits(b.L0));
    EXPECT_EQ(Bits(a.radius), Bits(b.radius));
    EXPECT_EQ(Bits(a.coefficients.A), Bits(b.coefficients.A));
    EXPECT_EQ(Bits(a.coefficients.B), Bits(b.coefficients.B));
    EXPECT_EQ(Bits(a.coefficients.C), Bits(b.coefficients.C));
    EXPECT_EQ(Bits(a.coefficients.D), Bits(b.coefficients.D));
    ASSERT_EQ(a.trace.count, b.trace.count);
    for (std::size_t i = 0; i < a.trace.count; ++i)
        EXPECT_EQ(Bits(a.trace.stages[i].result), Bits(b.trace.stages[i].result));
    EXPECT_EQ(a.level.adopted, b.level.adopted);
}

TEST(ProjectRow, agrees_bit_for_bit_with_a_fresh_calculation_of_the_same_inputs)
{
    // The calculator's first calculation: the window stores the radius from the double
    // area, u, Cm and Qc as singles, and draws from a random source in its start state.
    CalcState state;
    state.Radius = RadiusFromArea(1000.0);
    state.WindSpeed = 3.0f;
    state.StdLimit = 0.15f;
    test::FakeWindow window(kClassI);
    RandomSource random;
    const CalcResult expected = DistanceFromEmission(state, window, random, 10.0f);
    ASSERT_TRUE(expected.ok());

    // The same values written otherwise read as the same doubles, and give the same bits.
    const Row rows[] = {
        StartUpRow(),
        MakeRow(" 车间 ", "氨", "1e3", "3.0", ".15", "yes", "MORE", "慢性", "1E1"),
        MakeRow("车间", "氨", "+1000.000", "30e-1", "0.150", " 有 ", " 大于 ", "garbage", "10."),
    };
    for (const Row& row : rows) {
        const RowOutcome outcome = EvaluateRow(row);
        ASSERT_TRUE(outcome.Solved()) << outcome.errors.size();
        const CalcRecord& r = *outcome.record;
        EXPECT_EQ(Bits(r.distance), Bits(expected.value));
        EXPECT_EQ(Bits(r.coefficients.A), Bits(state.A));
        EXPECT_EQ(Bits(r.coefficients.D), Bits(state.D));
        EXPECT_EQ(r.sourceClass, SourceClass::I);
        // Area 1000, u 3, Cm 0.15, Qc 10, class I: stage 2 returns about 1331.42 with
        // A 700, B 0.036, C 1.77, D 0.84, in the 1400 m level (1000 + 2 x 200).
        EXPECT_NEAR(r.distance, 1331.42, 0.01);
        EXPECT_EQ(r.trace.count, 2u);
        EXPECT_EQ(r.coefficients.B, 0.036f);
        EXPECT_EQ(r.level.adopted, 1400.0);
    }
}

TEST(ProjectRow, two_identical_rows_and_any_order_give_the_same_figures)
{
    const float levelSpots[] = {950.0f, 450.0f, 75.0f, 1331.0f, 3000.0f};
    std::vector<Row> rows;
    int n = 0;
    for (const float L : levelSpots) {
        const std::string gas = "gas" + std::to_string(n++);
        rows.push_back(MakeRow("A", gas.c_str(), "1000", "3", "0.15", "无", "", "慢性",
                               EmissionFor(L, kClassIII).toUtf8().constData()));
    }
    rows.push_back(StartUpRow("B", "x"));
    rows.push_back(StartUpRow("C", "x"));

    const ProjectResult forward = Evaluate(rows, true);
    std::vector<Row> reversed(rows.rbegin(), rows.rend());
    const ProjectResult backward = Evaluate(reversed, true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const RowOutcome& a = forward.rows[i];
        const RowOutcome& b = backward.rows[rows.size() - 1 - i];
        ASSERT_TRUE(a.record && b.record);
        ExpectSameFigures(*a.record, *b.record);
    }
    // Rows B and C hold the same inputs.
    ExpectSameFigures(*forward.rows[5].record, *forward.rows[6].record);
    ASSERT_EQ(forward.sources.size(), 3u);
    ASSERT_EQ(backward.sources.size(), 3u);
    EXPECT_EQ(forward.sources[0].name, QStringLiteral("A"));
    EXPECT_EQ(backward.sources[2].name, QStringLiteral("A"));
    EXPECT_EQ(forward.sources[0].adopted, backward.sources[2].adopted);
    EXPECT_EQ(Bits(forward.sources[0].distance), Bits(backward.sources[2].distance));
}

TEST(ProjectRow, reads_every_cell_strictly_and_says_why_a_cell_is_bad)
{
    struct Case {
        Column column;
        const char* text;
        const char* message; // nullptr: accepted
    };
    const Case cases[] = {
        {Column::Source, "  ", "污染源不能为空"},
        {Column::Gas, "", "污染物不能为空"},
        {Column::Wind, "0", "风速须大于 0"},
        {Column::Wind, "-3", "风速须大于 0"},
        {Column::Area, "1,00", "面积逗号只能作千位分隔符"},
        {Column::Area, "12abc", "面积单位应为 m²"},
        {Column::Area, "1 000", "面积须为一个数"},
        {Column::Limit, "", "浓度限值不能为空"},
        {Column::Limit, "inf", "浓度限值须为一个数"},
        {Column::Limit, "nan", "浓度限值须为一个数"},
        {Column::Wind, "1e400", "风速超出数值范围"},
        // A single rounds 1e-50 to 0 and 1e39 to infinity: the model could not hold them.
        {Column::Wind, "1e-50", "风速超出单精度数的范围"},
        {Column::Limit, "1e39", "浓度限值超出单精度数的范围"},
        // 1e-400 is closer to 0 than the least double, so it reads as 0; but it was typed
        // as a positive number, and is as far out of a single's range as 1e-50. A
        // negative one still is no value above 0.
        {Column::Wind, "1e-400", "风速超出单精度数的范围"},
        {Column::Area, "0.001e-400", "面积超出范围：等效半径须为非零的单精度数"},
        {Column::Wind, "-1e-400", "风速须大于 0"},
        {Column::Limit, "0.000e5", "浓度限值须大于 0"},
        // sqrt(1e-80 / 3.1415927) = 5.6e-41 is a (subnormal) single; 5.6e-48 is below
        // the least one, 1.4e-45.
        {Column::Area, "1e-80", nullptr},
        {Column::Area, "1e-95", "面积超出范围：等效半径须为非零的单精度数"},
        // The model stores the radius, not the area: 1e39 m² is beyond a single, but its
        // radius sqrt(1e39 / 3.1415927) = 1.8e19 is not, as the calculator's area box
        // takes it; the radius of 1e78 m², 5.6e38, is beyond 3.4e38.
        {Column::Area, "1e39", nullptr},
        {Column::Area, "1e78", "面积超出范围：等效半径须为非零的单精度数"},
        {Column::Emission, "0.00001", "排放量须大于 0.00001 且不大于 10000"},
        {Column::Emission, "0.000011", nullptr},
        {Column::Emission, "10000", nullptr},
        {Column::Emission, "10000.5", "排放量须大于 0.00001 且不大于 10000"},
        {Column::Stack, "maybe", "排气筒须为“有”或“无”"},
        {Column::Stack, "YES", nullptr},
        {Column::Share, "", "排放量比例不能为空"},
        {Column::Share, "约一半", "排放量比例须为“大于”或“小于”"},
        {Column::Index, "whatever", nullptr}, // 有: the reaction index does not apply
        // Blanks of other kinds are trimmed too: a no-break space pasted from a web page,
        // a full-width space typed with a Chinese input method.
        {Column::Wind, "3\u00A0", nullptr},
        {Column::Area, "\u30001000", nullptr},
        {Column::Emission, "\u300010\u00A0", nullptr},
        // A control character other than tab, LF and CR is no text of a cell.
        {Column::Source, "车\x01间", "污染源含有控制字符 U+0001"},
        {Column::Wind, "3\x1b", "风速含有控制字符 U+001B"},
        {Column::Gas, "\t氨\r\n", nullptr},
    };
    for (const Case& c : cases) {
        Row row = StartUpRow();
        row[c.column] = QString::fromUtf8(c.text);
        SCOPED_TRACE(testing::Message() << SpecOf(c.column).key << " = \"" << c.text << '"');
        const RowCheck check = CheckRow(row);
        if (c.message == nullptr) {
            EXPECT_TRUE(check.errors.empty()) << check.errors.front().Message().toStdString();
            EXPECT_TRUE(check.input.has_value());
            continue;
        }
        ASSERT_EQ(check.errors.size(), 1u);
        EXPECT_FALSE(check.input.has_value());
        EXPECT_EQ(check.errors[0].column, c.column);
        EXPECT_EQ(check.errors[0].Message(), QString::fromUtf8(c.message));
    }

    // A cell of at most 200 characters is read; a longer one is flagged for its length
    // alone, a name as 名称过长, and its value is not read.
    for (const Column c : {Column::Source, Column::Gas, Column::Area}) {
        SCOPED_TRACE(SpecOf(c).key);
        Row row = StartUpRow();
        row[c] = c == Column::Area ? QStringLiteral("1000.") + QString(195, QLatin1Char('0'))
                                   : QString(200, QChar(u'车'));
        EXPECT_TRUE(CheckRow(row).errors.empty());
        row[c] += QLatin1Char('0');
        const RowCheck check = CheckRow(row);
        ASSERT_EQ(check.errors.size(), 1u);
        EXPECT_EQ(check.errors[0].Message(),
                  ColumnName(c) + (c == Column::Area ? QString() : QStringLiteral("名称"))
                      + QStringLiteral("过长（共 201 个字符，最多 200 个）"));
    }
    // The cell that does not apply is not read, however long.
    Row idle = StartUpRow();
    idle[Column::Index] = QString(1000, QLatin1Char('x'));
    EXPECT_TRUE(CheckRow(idle).errors.empty());

    // Without a stack the share is ignored and the index is required.
    Row noStack = MakeRow("车间", "氨", "1000", "3", "0.15", "无", "x", "", "10");
    const RowCheck check = CheckRow(noStack);
    ASSERT_EQ(check.errors.size(), 1u);
    EXPECT_EQ(check.errors[0].column, Column::Index);

    // Every bad cell is named, in column order.
    const RowCheck many = CheckRow(MakeRow("", "氨", "0", "3", "abc", "有", "大于", "", "1e5"));
    ASSERT_EQ(many.errors.size(), 4u);
    EXPECT_EQ(many.errors[0].column, Column::Source);
    EXPECT_EQ(many.errors[1].column, Column::Area);
    EXPECT_EQ(many.errors[2].column, Column::Limit);
    EXPECT_EQ(many.errors[3].column, Column::Emission);
}

TEST(ProjectRow, reads_numbers_as_spreadsheets_show_them_and_names_what_is_wrong)
{
    struct Case {
        Column column;
        const char* text;
        double value;        // the value read, when accepted
        const char* message; // nullptr: accepted
    };
    const Case cases[] = {
        // Thousands separators, in groups of three in the whole part only.
        {Column::Area, "1,200", 1200.0, nullptr},
        {Column::Area, "12,345.6", 12345.6, nullptr},
        {Column::Area, "1,234,567", 1234567.0, nullptr},
        {Column::Wind, "+1,000.5", 1000.5, nullptr},
        {Column::Area, "1,2", 0, "面积逗号只能作千位分隔符"},
        {Column::Area, "1,2345", 0, "面积逗号只能作千位分隔符"},
        {Column::Area, "1234,567", 0, "面积逗号只能作千位分隔符"},
        {Column::Area, ",123", 0, "面积逗号只能作千位分隔符"},
        {Column::Area, "1,,234", 0, "面积逗号只能作千位分隔符"},
        {Column::Area, "1,234,", 0, "面积逗号只能作千位分隔符"},
        {Column::Area, "1.234,5", 0, "面积逗号只能作千位分隔符"},
        // A decimal comma is no thousands separator: 0,500 is not five hundred.
        {Column::Wind, "0,500", 0, "风速逗号只能作千位分隔符"},
        {Column::Wind, "2,5", 0, "风速逗号只能作千位分隔符"},
        // The column's own unit after the number, with or without a blank.
        {Column::Area, "900 m²", 900.0, nullptr},
        {Column::Area, "900m2", 900.0, nullptr},
        {Column::Area, "900 平方米", 900.0, nullptr},
        {Column::Area, "1,200 ㎡", 1200.0, nullptr},
        {Column::Wind, "2.5 m/s", 2.5, nullptr},
        {Column::Limit, "0.15mg/m³", 0.15, nullptr},
        {Column::Limit, "0.15 MG/M3", 0.15, nullptr},
        {Column::Emission, "0.25 kg/h", 0.25, nullptr},
        {Column::Emission, "0.25 t/a", 0, "排放量单位应为 kg/h"},
        {Column::Emission, "0.25 kg", 0, "排放量单位应为 kg/h"},
        {Column::Wind, "3 km/h", 0, "风速单位应为 m/s"},
        {Column::Area, "2 km²", 0, "面积单位应为 m²"},
        {Column::Limit, "0.15 kg/h", 0, "浓度限值单位应为 mg/m³"},
        {Column::Wind, "m/s", 0, "风速须为一个数"},
        {Column::Wind, "3 m/s m/s", 0, "风速单位应为 m/s"},
        // Full-width digits, point and comma, as an input method's full-width mode types.
        {Column::Area, "１２００", 1200.0, nullptr},
        {Column::Wind, "２．５", 2.5, nullptr},
        {Column::Area, "１，２００ m²", 1200.0, nullptr},
        {Column::Area, "１，２", 0, "面积逗号只能作千位分隔符"},
        // The checks of the value see the number read: "-1,200" is no value above 0.
        {Column::Wind, "-1,200 m/s", 0, "风速须大于 0"},
        {Column::Emission, "10,000.5 kg/h", 0, "排放量须大于 0.00001 且不大于 10000"},
    };
    for (const Case& c : cases) {
        Row row = StartUpRow();
        row[c.column] = QString::fromUtf8(c.text);
        SCOPED_TRACE(testing::Message() << SpecOf(c.column).key << " = \"" << c.text << '"');
        const RowCheck check = CheckRow(row);
        if (c.message != nullptr) {
            ASSERT_EQ(check.errors.size(), 1u);
            EXPECT_EQ(check.errors[0].Message(), QString::fromUtf8(c.message));
            continue;
        }
        ASSERT_TRUE(check.input.has_value()) << check.errors.front().Message().toStdString();
        const RowInput& in = *check.input;
        const double read = c.column == Column::Area ? in.area
            : c.column == Column::Wind               ? in.wind
            : c.column == Column::Limit              ? in.limit
                                                     : in.emission;
        EXPECT_EQ(read, c.value);
    }

    // 是 and 否 answer the stack's question as 有 and 无 do.
    EXPECT_TRUE(CheckRow(MakeRow("车间", "氨", "1000", "3", "0.15", "是", "大于", "", "10"))
                    .input->selections.StackPresent);
    EXPECT_FALSE(CheckRow(MakeRow("车间", "氨", "1000", "3", "0.15", "否", "", "急性", "10"))
                     .input->selections.StackPresent);
}

// A source of gases whose distances lie well inside the given levels, for the rule.
struct RuleCase {
    const char* name;
    std::vector<float> distances; // one gas each, class I
    bool rule;
    double level;
    std::size_t sameLevel;
    bool raised;
    double adopted;
};

class SeveralGases : public testing::TestWithParam<RuleCase> {};

TEST_P(SeveralGases, raise_the_level_only_when_two_share_the_sources_own_level)
{
    const RuleCase& c = GetParam();
    std::vector<Row> rows;
    for (std::size_t i = 0; i < c.distances.size(); ++i) {
        const std::string gas = "gas" + std::to_string(i);
        rows.push_back(MakeRow("车间", gas.c_str(), "1000", "3", "0.15", "有", "大于", "",
                               EmissionFor(c.distances[i], kClassI).toUtf8().constData()));
    }
    const ProjectResult result = Evaluate(rows, c.rule);
    ASSERT_EQ(result.sources.size(), 1u);
    const SourceResult& s = result.sources[0];
    EXPECT_EQ(s.block, SourceBlock::None);
    EXPECT_EQ(s.level, c.level);
    EXPECT_EQ(s.sameLevelRows.size(), c.sameLevel);
    EXPECT_EQ(s.raised, c.raised);
    EXPECT_EQ(s.adopted, c.adopted);
    // The governing row is the one with the largest distance.
    const auto largest = std::max_element(c.distances.begin(), c.distances.end());
    EXPECT_EQ(s.governingRow, static_cast<std::size_t>(largest - c.distances.begin()));
}

// Levels: 50, 100, then every 100 m up to 1000, then every 200 m. Each distance lies at
// least 5 m from a level boundary, beyond the search's tolerance of 1 m or 0.1 %.
void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Rule, SeveralGases,
    testing::Values(
        RuleCase{"one_gas_stays", {950}, true, 1000, 1, false, 1000},
        RuleCase{"two_in_the_1000_level_go_to_1200", {950, 960}, true, 1000, 2, true, 1200},
        RuleCase{"two_in_a_lower_level_leave_it", {450, 960, 460}, true, 1000, 1, false, 1000},
        RuleCase{"switched_off", {950, 960}, false, 1000, 2, false, 1000},
        RuleCase{"two_in_100_go_to_200", {75, 80, 30}, true, 100, 2, true, 200},
        RuleCase{"two_in_50_go_to_100", {40, 45}, true, 50, 2, true, 100},
        RuleCase{"three_in_1400_go_to_1600", {1300, 1250, 1390}, true, 1400, 3, true, 1600}),
    [](const testing::TestParamInfo<RuleCase>& p) { return std::string(p.param.name); });

TEST(ProjectSource, two_identical_gases_tie_and_the_first_governs)
{
    // Same inputs, same bits: class II (stack, below 1/3), about 1055.87 m, level 1200.
    const Row a = MakeRow("车间", "氨", "1000", "3", "0.15", "有", "小于", "", "10");
    Row b = a;
    b[Column::Gas] = QStringLiteral("硫化氢");
    const ProjectResult result = Evaluate(std::vector<Row>{a, b}, true);
    const SourceResult& s = result.sources.at(0);
    EXPECT_EQ(s.governingRow, 0u);
    // The Qc/Cm tie too: the first row, so no note that another gas has the larger one.
    EXPECT_EQ(s.largestRatioRow, 0u);
    EXPECT_FALSE(s.RatioRowDiffers());
    EXPECT_NEAR(s.distance, 1055.87, 0.01);
    EXPECT_EQ(s.level, 1200.0);
    EXPECT_EQ(s.adopted, 1400.0);
    EXPECT_EQ(s.sameLevelRows, (std::vector<std::size_t>{0, 1}));
}

TEST(ProjectSource, the_larger_distance_governs_where_the_larger_ratio_has_the_lower_class)
{
    // Class III over 850 m has A 350, class I over 950 m A 700: with the same B, C and D
    // the class III gas emits Qc/Cm = (1/A) sqrt(B L^C + r^2/4) L^D, about
    // 2 x (850/950)^(0.84 + 1.85/2) = 1.64 times as much, yet has the smaller L. The
    // levels differ (900 and 1000), so the rule does not come in.
    const std::vector<Row> rows{
        MakeRow("车间", "苯", "1000", "3", "0.15", "无", "", "慢性",
                EmissionFor(850, kClassIII).toUtf8().constData()),
        MakeRow("车间", "氨", "1000", "3", "0.15", "有", "大于", "",
                EmissionFor(950, kClassI).toUtf8().constData()),
    };
    const ProjectResult result = Evaluate(rows, true);
    const SourceResult& s = result.sources.at(0);
    EXPECT_EQ(s.largestRatioRow, 0u);
    EXPECT_EQ(s.governingRow, 1u);
    EXPECT_TRUE(s.RatioRowDiffers());
    EXPECT_EQ(s.adopted, 1000.0);
}

// A level decided at a boundary (see the model's level tests: at 2400 m2, 1.5 m/s and
// 1 mg/m3 in class I, 100 m admits 1.40943 kg/h) can put the gas of the smaller L in the
// higher level. The source takes the highest level, and its governing gas is the row of
// that level, whatever the other's L.
TEST(ProjectSource, the_governing_gas_is_the_one_of_the_highest_level)
{
    const std::vector<Row> rows{
        MakeRow("车间", "甲苯", "2400", "1.5", "1", "有", "大于", "", "1.40936"), // 100.0013 m
        MakeRow("车间", "苯", "2400", "1.5", "1", "有", "大于", "", "1.4095"),    // 99.9987 m
    };
    const ProjectResult result = Evaluate(rows, true);
    ASSERT_TRUE(result.rows[0].Solved() && result.rows[1].Solved());
    // The premise: the first gas has the larger L, the second the higher level.
    ASSERT_GT(result.rows[0].record->distance, result.rows[1].record->distance);
    ASSERT_EQ(result.rows[0].record->level.adopted, 100.0);
    ASSERT_EQ(result.rows[1].record->level.adopted, 200.0);
    const SourceResult& s = result.sources.at(0);
    EXPECT_EQ(s.governingRow, 1u);
    EXPECT_EQ(s.distance, result.rows[1].record->distance);
    EXPECT_EQ(s.level, 200.0);
    // Only the gases of the source's level count for the rule: one, so no raise.
    EXPECT_EQ(s.sameLevelRows, (std::vector<std::size_t>{1}));
    EXPECT_FALSE(s.raised);
    EXPECT_EQ(s.adopted, 200.0);
}

// A root below the search's resolution comes back as 0 m (Qc 0.0004073 kg/h over 4.87
// mg/m3 from 24.5 m2 at 2 m/s, class II by its stack): the first level, which keeps its
// source from nothing.
TEST(ProjectSource, a_distance_of_zero_is_the_first_level_and_blocks_nothing)
{
    const Row zero = MakeRow("车间", "氨", "24.5", "2", "4.87", "有", "小于", "", "0.0004073");
    const Row large = MakeRow("车间", "TVOC", "24.5", "2", "0.6", "有", "小于", "", "50");
    for (const bool withOther : {false, true}) {
        SCOPED_TRACE(withOther ? "with a gas of a larger distance" : "alone");
        std::vector<Row> rows{zero};
        if (withOther)
            rows.push_back(large);
        const ProjectResult result = Evaluate(rows, true);
        ASSERT_TRUE(result.rows[0].Solved());
        EXPECT_EQ(result.rows[0].record->distance, 0.0f);
        EXPECT_EQ(result.rows[0].record->level.adopted, 50.0);
        const SourceResult& s = result.sources.at(0);
        EXPECT_EQ(s.block, SourceBlock::None);
        ASSERT_TRUE(s.adopted);
        if (withOther) {
            ASSERT_TRUE(result.rows[1].Solved());
            EXPECT_EQ(s.governingRow, 1u);
            EXPECT_EQ(*s.adopted, AdoptedLevel(result.rows[1].record->distance));
        } else {
            EXPECT_EQ(*s.adopted, 50.0);
        }
    }
}

TEST(ProjectSource, has_no_adopted_distance_with_a_bad_faulted_or_unsolved_row)
{
    struct Case {
        const char* name;
        Row row;
        SourceBlock block;
        Outcome outcome;
    };
    const Case cases[] = {
        {"bad cell", MakeRow("车间", "苯", "1000", "abc", "0.15", "有", "大于", "", "10"),
         SourceBlock::BadRow, Outcome::Result},
        // 10000 / 1e-40 = 1e44 lies beyond the single range: the calculation overflows.
        {"fault", MakeRow("车间", "苯", "1000", "3", "1e-40", "有", "大于", "", "10000"),
         SourceBlock::Fault, Outcome::Fault},
        // L0 = 10000 / 0.0001 = 1e8: the root, about 7.42 million m, is beyond the
        // search's reach.
        {"unsolved", MakeRow("车间", "苯", "1000", "3", "0.0001", "有", "大于", "", "10000"),
         SourceBlock::Unsolved, Outcome::Unsolved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two good gases of one level: the source would be raised but for the blocking row.
        const std::vector<Row> rows{StartUpRow("车间", "氨"), c.row, StartUpRow("仓库", "氨"),
                                    StartUpRow("车间", "硫化氢")};
        const ProjectResult result = Evaluate(rows, true);
        ASSERT_EQ(result.sources.size(), 2u);
        const SourceResult& s = result.sources[0];
        EXPECT_EQ(s.sameLevelRows, (std::vector<std::size_t>{0, 3}));
        EXPECT_EQ(s.block, c.block);
        EXPECT_EQ(s.blockingRow, 1u);
        EXPECT_FALSE(s.adopted.has_value());
        EXPECT_FALSE(s.raised);
        if (c.block != SourceBlock::BadRow) {
            ASSERT_TRUE(result.rows[1].record.has_value());
            EXPECT_EQ(result.rows[1].record->outcome, c.outcome);
        }
        // The governing gas of the good rows is still shown, and the other source is
        // not touched.
        EXPECT_EQ(s.governingRow, 0u);
        EXPECT_EQ(result.sources[1].adopted, 1400.0);
    }
}

// The rule as the command line's stream takes it, a row at a time under the numbers
// its messages give (file lines): a repeat names the pair's first row, however many
// came between, and names run together in another split are another pair.
TEST(RepeatedPairs, names_the_first_row_of_a_pair_by_its_number)
{
    struct Step {
        const char* source;
        const char* gas;
        qint64 number;
        std::optional<qint64> earlier;
    };
    const Step steps[] = {
        {"a", "bc", 2, std::nullopt},
        {"ab", "c", 3, std::nullopt},
        {"1", ":ab", 5, std::nullopt},
        {"1:a", "b", 6, std::nullopt},
        {"a", "bc", 9, 2},
        {"a", "bc", 10, 2},
        {"ab", "c", 11, 3},
        {"", "c", 12, std::nullopt},
        {"", "c", 13, std::nullopt},
        {"a", "", 14, std::nullopt},
    };
    // By key, as the command line's stream keeps them, and by names, as the project does.
    RepeatedPairs byKey;
    RepeatedPairs byNames;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.number);
        const QString source = QString::fromUtf8(step.source);
        const QString gas = QString::fromUtf8(step.gas);
        EXPECT_EQ(byKey.Add(RepeatedPairs::Key(source, gas), step.number), step.earlier);
        EXPECT_EQ(byNames.Add(source, gas, step.number), step.earlier);
    }
}

TEST(ProjectSource, a_repeated_pair_is_an_error_on_the_later_row)
{
    const std::vector<Row> rows{StartUpRow("车间", "氨"), StartUpRow("仓库", "氨"),
                                StartUpRow(" 车间\t", " 氨 ")};
    const ProjectResult result = Evaluate(rows, true);
    EXPECT_TRUE(result.rows[0].Good());
    EXPECT_TRUE(result.rows[1].Good());
    ASSERT_EQ(result.rows[2].errors.size(), 1u);
    EXPECT_EQ(result.rows[2].repeatOf, 0u);
    EXPECT_EQ(result.rows[2].errors[0].column, Column::Gas);
    EXPECT_EQ(result.rows[2].errors[0].Message(),
              QString::fromUtf8("污染物与第 1 行重复（污染源、污染物均相同）"));
    ASSERT_EQ(result.sources.size(), 2u);
    EXPECT_EQ(result.sources[0].rows, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(result.sources[0].block, SourceBlock::BadRow);
    EXPECT_EQ(result.sources[0].blockingRow, 2u);
    EXPECT_EQ(result.sourceOfRow[2], 0u);

    // Two empty gases of one source are two empty cells, not a pair repeated.
    Row empty = StartUpRow("车间", "");
    Row blank = StartUpRow("车间", " ");
    const ProjectResult gasless = Evaluate(std::vector<Row>{empty, blank}, true);
    for (const RowOutcome& row : gasless.rows) {
        EXPECT_EQ(row.errors,
                  (std::vector<CellError>{{Column::Gas, QString::fromUtf8("不能为空")}}));
        EXPECT_FALSE(row.repeatOf.has_value());
    }
}

TEST(ProjectSource, warns_when_its_rows_differ_in_area_or_wind)
{
    struct Case {
        const char* area;
        const char* wind;
        bool areaDiffers;
        bool windDiffers;
    };
    const Case cases[] = {
        {"1000", "3", false, false},
        {"1e3", "3.0", false, false}, // the same values
        {"1001", "3", true, false},
        {"1000", "3.5", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << ", " << c.wind);
        const std::vector<Row> rows{
            StartUpRow("车间", "氨"),
            MakeRow("车间", "苯", c.area, c.wind, "0.15", "有", "大于", "", "1")};
        const SourceResult s = Evaluate(rows, true).sources.at(0);
        EXPECT_EQ(s.areaDiffers, c.areaDiffers);
        EXPECT_EQ(s.windDiffers, c.windDiffers);
        EXPECT_TRUE(s.adopted.has_value()) << "a warning, not an error";
    }
    // A repeated pair is an error, and its row no row of the source: its area and wind,
    // though its cells are good, are no second value.
    const std::vector<Row> repeated{
        StartUpRow("车间", "氨"),
        MakeRow("车间", "氨", "2000", "4", "0.15", "有", "大于", "", "10")};
    const ProjectResult result = Evaluate(repeated, true);
    ASSERT_TRUE(result.rows[1].input.has_value() && result.rows[1].repeatOf.has_value());
    EXPECT_FALSE(result.sources.at(0).areaDiffers);
    EXPECT_FALSE(result.sources.at(0).windDiffers);
}

// A project after edits holds what a fresh evaluation of its rows gives.
void ExpectFresh(const Project& project)
{
    const ProjectResult fresh = Evaluate(project.Document().rows, project.Document().raiseRule);
    const ProjectResult& kept = project.Result();
    ASSERT_EQ(kept.rows.size(), fresh.rows.size());
    for (std::size_t i = 0; i < fresh.rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kept.rows[i].errors, fresh.rows[i].errors);
        EXPECT_EQ(kept.rows[i].repeatOf, fresh.rows[i].repeatOf);
        ASSERT_EQ(kept.rows[i].record.has_value(), fresh.rows[i].record.has_value());
        if (fresh.rows[i].record)
            ExpectSameFigures(*kept.rows[i].record, *fresh.rows[i].record);
    }
    ASSERT_EQ(kept.sources.size(), fresh.sources.size());
    for (std::size_t i = 0; i < fresh.sources.size(); ++i) {
        EXPECT_EQ(kept.sources[i].name, fresh.sources[i].name);
        EXPECT_EQ(kept.sources[i].rows, fresh.sources[i].rows);
        EXPECT_EQ(kept.sources[i].adopted, fresh.sources[i].adopted);
        EXPECT_EQ(kept.sources[i].raised, fresh.sources[i].raised);
        EXPECT_EQ(kept.sources[i].governingRow, fresh.sources[i].governingRow);
    }
    EXPECT_EQ(kept.sourceOfRow, fresh.sourceOfRow);
}

TEST(Project, stays_in_step_with_its_rows_through_every_edit)
{
    Project project(
        ProjectDocument{{}, true, {StartUpRow("车间", "氨"), StartUpRow("车间", "苯")}, {}});
    ASSERT_EQ(project.Result().sources.at(0).adopted, 1600.0) << "two gases in 1400 raise it";
    ExpectFresh(project);

    project.SetCell(1, Column::Emission, QStringLiteral("1"));
    EXPECT_EQ(project.Result().sources.at(0).adopted, 1400.0);
    ExpectFresh(project);

    project.SetCell(1, Column::Gas, QStringLiteral("氨")); // now a repeat
    EXPECT_FALSE(project.Result().sources.at(0).adopted.has_value());
    ExpectFresh(project);

    project.InsertRows(0, {StartUpRow("仓库", "甲苯"), StartUpRow("车间", "硫化氢")});
    ExpectFresh(project);
    EXPECT_EQ(project.Result().sources.at(0).name, QStringLiteral("仓库"));

    // An edit of the earlier row ends the later row's repeat, and another brings it back.
    ASSERT_EQ(project.Result().rows[3].repeatOf, 2u);
    project.SetCell(2, Column::Gas, QStringLiteral("苯"));
    ExpectFresh(project);
    EXPECT_TRUE(project.Result().rows[3].errors.empty());
    project.SetCell(2, Column::Gas, QStringLiteral("氨"));
    ExpectFresh(project);
    EXPECT_EQ(project.Result().rows[3].repeatOf, 2u);

    project.RemoveRows(3, 1); // the repeat goes
    ExpectFresh(project);
    EXPECT_EQ(project.Result().sources.at(1).adopted, 1600.0);

    project.SetRaiseRule(false);
    EXPECT_EQ(project.Result().sources.at(1).adopted, 1400.0);
    ExpectFresh(project);

    project.SetRow(0, MakeRow("仓库", "甲苯", "1000", "0", "0.15", "有", "大于", "", "10"));
    ExpectFresh(project);
    EXPECT_FALSE(project.Result().sources.at(0).adopted.has_value());
}

} // namespace
} // namespace hpd
