// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "model/calc_record.h"
#include "model/calc_state.h"
#include "project/columns.h"

namespace hpd {

// One row of a project: one gas of one source, the nine cells' texts exactly as typed
// (or pasted, imported, read from a file). The texts are the row; everything else is
// computed from them.
struct Row {
    std::array<QString, kColumnCount> cells;

    [[nodiscard]] QString& operator[](Column c) { return cells[IndexOf(c)]; }
    [[nodiscard]] const QString& operator[](Column c) const { return cells[IndexOf(c)]; }

    friend bool operator==(const Row&, const Row&) = default;
};

// What is wrong with one cell. reason leaves the column's name out ("须大于 0"), so
// that the command line can write "风速(wind): "0" 须大于 0"; Message() puts it in
// front for a tooltip or the status bar ("风速须大于 0").
struct CellError {
    Column column = Column::Source;
    QString reason;

    [[nodiscard]] QString Message() const { return ColumnName(column) + reason; }
    friend bool operator==(const CellError&, const CellError&) = default;
};

// A row whose cells all read: the values as doubles read from the texts, the names
// trimmed, and the three answers. What the model stores of them (singles, the radius)
// is derived by StateOf, so the same texts give the same bits everywhere.
struct RowInput {
    QString source;        // trimmed
    QString gas;           // trimmed
    double area = 0.0;     // S [m²]
    double wind = 0.0;     // u [m/s]
    double limit = 0.0;    // Cm [mg/m³]
    double emission = 0.0; // Qc [kg/h]
    Selections selections; // the answer of the column that does not apply is true
};

// A row read and checked on its own: either input, or at least one error, one per bad
// cell in column order.
struct RowCheck {
    std::optional<RowInput> input;
    std::vector<CellError> errors;
};

// Reads and checks every cell of row strictly:
// - any cell that is read: at most kMaxCellLength characters (名称过长 for the names)
//   and no control character but tab, LF and CR (ForbiddenControl); such a cell is
//   flagged for that alone;
// - source and gas: not empty after trimming;
// - area, wind, limit: one decimal number (ReadNumberStrict) greater than 0, whose
//   single (for the area, the radius sqrt(S / 3.1415927)) is finite and not 0;
// - emission: one decimal number greater than 0.00001 and not above 10000;
// - a number may be written as spreadsheets show it: commas as thousands separators in
//   groups of three ("12,345.6"; "1,2" is refused: 逗号只能作千位分隔符), full-width
//   digits, point and comma, and the column's own unit after it ("900 m²", "0.25kg/h";
//   another unit is refused: 单位应为 kg/h);
// - stack: 有/无 (yes/no, 是/否); share: 大于/小于 (more/less), only when 有; index:
//   急性/慢性 (acute/chronic), only when 无. The column that does not apply is ignored,
//   whatever it holds. Choices are trimmed; the English words are taken in any case.
[[nodiscard]] RowCheck CheckRow(const Row& row);

// The number a number cell of column c holds, read as CheckRow reads it (the forms
// above, the column's unit), before any range check; none where CheckRow would find no
// number in it.
[[nodiscard]] std::optional<double> ReadNumberCell(Column c, const QString& cell);

// The calculation state a row's values give, as the calculator window stores the same
// accepted texts: u, Cm and Qc rounded to single, the radius from the double area as
// the area box's handler computes it; Distance and A-D are 0.
[[nodiscard]] CalcState StateOf(const RowInput& input);

// The distance calculation of one row, with a random source of its own in the
// program's start state: the result depends on this row's values alone, never on
// other rows, their order or what else ran before. The record's trigger is Forward;
// a fault or an unreached root is recorded in its outcome, with no distance. Safe to
// call from several threads at once.
[[nodiscard]] CalcRecord ComputeRow(const RowInput& input);

// What a choice cell's text answers: true for the first word of its column's pair
// (有, 大于, 急性, or yes, more, acute), false for the second, none for any other text.
// Trimmed; the English words are taken in any case.
[[nodiscard]] std::optional<bool> ChoiceAnswer(Column c, QStringView cell);

// A row's answers in the choice columns' canonical words (有/无, 大于/小于, 急性/慢性),
// with the column that does not apply empty: for writing a good row back.
[[nodiscard]] QString ChoiceText(Column c, Selections s);
// The same words as UTF-8, for writers that build their bytes directly.
[[nodiscard]] std::string_view ChoiceUtf8(Column c, Selections s);

} // namespace hpd
