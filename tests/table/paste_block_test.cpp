// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Copying and pasting blocks of the table's cells, without a view or a display: the
// cells a selection copies, what a clipboard's text pastes, and where each cell lands.
// Columns by number: 0 污染源, 1 污染物, 2 面积 ... 8 排放量 are the inputs, 9 and on the
// computed results.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "table/paste_block.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace hpd {
namespace {

using Block = std::vector<QStringList>;
// An edit as row, column number and text, to compare whole lists of them.
using Placed = std::tuple<std::size_t, int, std::string>;

std::vector<Placed> Placements(const std::vector<CellEdit>& edits)
{
    std::vector<Placed> placed;
    for (const CellEdit& edit : edits)
        placed.emplace_back(edit.row, static_cast<int>(edit.column), edit.text.toStdString());
    return placed;
}

TEST(SelectedBlock, SpansTheSelectedRowsAndColumnsWithEmptyGaps)
{
    EXPECT_TRUE(SelectedBlock({}).empty());
    // Two cells on a diagonal: a 2 × 3 block, the cells between them empty.
    EXPECT_EQ(SelectedBlock({{0, 2, "a"}, {1, 4, "b"}}), (Block{{"a", "", ""}, {"", "", "b"}}));
    // Rows come out in the table's order, whatever the order they were selected in;
    // rows not selected between them are left out.
    EXPECT_EQ(SelectedBlock({{5, 1, "late"}, {2, 1, "early"}}), (Block{{"early"}, {"late"}}));
    // A whole row keeps its cells in their columns, results after the inputs.
    EXPECT_EQ(SelectedBlock({{3, 10, "II"}, {3, 9, "1"}}), (Block{{"1", "II"}}));
}

TEST(PastedBlock, DropsAHeaderLineCopiedWithTheRows)
{
    EXPECT_EQ(PastedBlock(QStringLiteral("污染源\t污染物\t面积 (m²)\n车间\t氨\t1000\n")),
              (Block{{"车间", "氨", "1000"}}));
    // The file's keys name the columns too.
    EXPECT_EQ(PastedBlock(QStringLiteral("source\tgas\n车间\t氨\n")), (Block{{"车间", "氨"}}));
    // A first line that does not name both the source and the gas is a row.
    EXPECT_EQ(PastedBlock(QStringLiteral("污染源\t1000\n车间\t氨\n")),
              (Block{{"污染源", "1000"}, {"车间", "氨"}}));
    EXPECT_EQ(PastedBlock(QStringLiteral("污染物\t污染源\n")), (Block{{"污染物", "污染源"}}));
    EXPECT_TRUE(PastedBlock(QString()).empty());
}

// With its columns' headers above it: those of the block's columns only, from its first
// to its last, the headers of the gaps included.
TEST(SelectedBlockWithHeader, PutsTheHeadersOfItsOwnColumnsAbove)
{
    QStringList headers;
    for (int c = 0; c < 17; ++c)
        headers << QStringLiteral("h%1").arg(c);
    EXPECT_TRUE(SelectedBlockWithHeader({}, headers).empty());
    EXPECT_EQ(SelectedBlockWithHeader({{1, 4, "b"}, {0, 2, "a"}}, headers),
              (Block{{"h2", "h3", "h4"}, {"a", "", ""}, {"", "", "b"}}));
    EXPECT_EQ(SelectedBlockWithHeader({{7, 16, "50"}}, headers), (Block{{"h16"}, {"50"}}));
}

// The empty lines a copied block ends in are no rows (Excel ends it with CR LF, some
// programs with an empty line more, a copied range may end in a row of empty cells);
// an empty line between rows stays a line of one empty cell, which empties the cell it
// lands on, as a copied empty cell does.
TEST(PastedBlock, EndsAtItsLastLineThatHoldsAnything)
{
    const struct {
        const char* text;
        Block expected;
    } cases[] = {
        {"车间\t氨\r\n\r\n", {{"车间", "氨"}}},
        {"车间\t氨\n\n\n", {{"车间", "氨"}}},
        {"车间\t氨\r\n\t\r\n \t\r\n", {{"车间", "氨"}}},
        {"车间\n\n仓库\n\n", {{"车间"}, {""}, {"仓库"}}},
        {"污染源\t污染物\r\n\r\n", {}},
        {"污染源\t污染物\n车间\t氨\n\t\n", {{"车间", "氨"}}},
        // Nothing but empty cells: the first line of them, to empty what it lands on.
        {"\r\n", {{""}}},
        {"\t\r\n\r\n", {{"", ""}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PastedBlock(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(PasteEdits, OneValueFillsEverySelectedInputCell)
{
    // Three cells selected, one of them a result (column 9): the value goes into the
    // two inputs only, the current cell no different from the others.
    const std::vector<CellEdit> edits =
        PasteEdits({{"3.5"}}, {{4, 3}, {6, 3}, {4, 9}}, CellAt{6, 3}, 10);
    EXPECT_EQ(Placements(edits), (std::vector<Placed>{{4, 3, "3.5"}, {6, 3, "3.5"}}));
}

struct PlaceCase {
    const char* name;
    Block block;
    std::vector<CellAt> selected;
    std::optional<CellAt> current;
    int rowCount;
    std::vector<Placed> expected;
};

class PasteEditsPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PasteEditsPlace, StartsWhereTheBlockBelongs)
{
    const PlaceCase& c = GetParam();
    EXPECT_EQ(Placements(PasteEdits(c.block, c.selected, c.current, c.rowCount)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasteEditsPlace,
    ::testing::Values(
        // One value into one selected cell: that cell.
        PlaceCase{"OneIntoOne", {{"x"}}, {{2, 4}}, CellAt{2, 4}, 5, {{2, 4, "x"}}},
        // The selection's top left, not the current cell at its bottom right.
        PlaceCase{"AtTheSelectionsTopLeft",
                  {{"a", "b"}, {"c", "d"}},
                  {{3, 2}, {3, 3}, {4, 2}, {4, 3}},
                  CellAt{4, 3},
                  10,
                  {{3, 2, "a"}, {3, 3, "b"}, {4, 2, "c"}, {4, 3, "d"}}},
        // Nothing current: below the last row, from the first column; rows past the
        // end are added.
        PlaceCase{"BelowTheLastRow",
                  {{"车间", "氨"}, {"仓库"}},
                  {},
                  std::nullopt,
                  5,
                  {{5, 0, "车间"}, {5, 1, "氨"}, {6, 0, "仓库"}}},
        // Cells past the last input (column 8) are left out.
        PlaceCase{
            "CutAtTheInputs", {{"a", "b", "c"}}, {}, CellAt{1, 7}, 3, {{1, 7, "a"}, {1, 8, "b"}}},
        // Nine cells or more are whole rows: from the first column whatever the
        // current cell, and a tenth cell (a result copied along) is left out.
        PlaceCase{"WholeRowsFromTheFirstColumn",
                  {{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}},
                  {},
                  CellAt{2, 4},
                  3,
                  {{2, 0, "0"},
                   {2, 1, "1"},
                   {2, 2, "2"},
                   {2, 3, "3"},
                   {2, 4, "4"},
                   {2, 5, "5"},
                   {2, 6, "6"},
                   {2, 7, "7"},
                   {2, 8, "8"}}},
        // A ragged block: the widest line decides whether it is whole rows; a
        // shorter line fills only its own cells.
        PlaceCase{"RaggedLines",
                  {{"a"}, {"b", "c", "d", "e", "f", "g", "h", "i", "j"}},
                  {},
                  CellAt{0, 5},
                  1,
                  {{0, 0, "a"},
                   {1, 0, "b"},
                   {1, 1, "c"},
                   {1, 2, "d"},
                   {1, 3, "e"},
                   {1, 4, "f"},
                   {1, 5, "g"},
                   {1, 6, "h"},
                   {1, 7, "i"},
                   {1, 8, "j"}}}),
    [](const ::testing::TestParamInfo<PlaceCase>& param) { return std::string(param.param.name); });

// Put in as new rows: a short block lands from the current column, the rest of each
// row empty; whole rows land from the first column wherever the cursor is, and a
// result copied along is left out.
TEST(InsertedRows, ShortBlocksFromTheColumnWholeRowsFromTheFirst)
{
    const std::vector<Row> shortRows = InsertedRows({{"氨", "1000"}, {"甲苯"}}, 1);
    ASSERT_EQ(shortRows.size(), 2U);
    Row first;
    first[Column::Gas] = QStringLiteral("氨");
    first[Column::Area] = QStringLiteral("1000");
    Row second;
    second[Column::Gas] = QStringLiteral("甲苯");
    EXPECT_EQ(shortRows[0], first);
    EXPECT_EQ(shortRows[1], second);

    const std::vector<Row> whole =
        InsertedRows({{"罐区", "甲苯", "1800", "2.6", "0.2", "有", "大于", "", "0.5", "II类"}}, 4);
    ASSERT_EQ(whole.size(), 1U);
    const char* cells[] = {"罐区", "甲苯", "1800", "2.6", "0.2", "有", "大于", "", "0.5"};
    for (std::size_t i = 0; i < kColumnCount; ++i)
        EXPECT_EQ(whole[0].cells[i], QString::fromUtf8(cells[i])) << i;
}

} // namespace
} // namespace hpd
