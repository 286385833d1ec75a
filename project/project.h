// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// How data moves through a project:
//
//   rows of nine cell texts (hpd::Row), as typed, pasted, imported (csv_reader.h) or
//   read from a .hpdproj file (project_file.h)
//     -> each row on its own: CheckRow reads every cell strictly and names each bad
//        cell; a good row is computed by ComputeRow with hpd::DistanceFromEmission and
//        a fresh random source (row.h), giving an hpd::CalcRecord
//     -> the rows together (Summarize): a repeated source-and-gas pair is an error on
//        the later row; rows of one source name make a source, whose governing gas,
//        level, several-gases rule and adopted distance follow (SourceResult)
//     -> the front ends (the table window, the command line) and the report show the
//        texts, the errors, the records and the sources; nothing flows back up.
//
// Everything computed is a pure function of the rows and the rule switch (Evaluate).
// Project keeps the rows and the last evaluation, and after an edit recomputes only
// the edited row's calculation; the rest is bookkeeping.

#include <QString>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "model/calc_record.h"
#include "project/columns.h"
#include "project/row.h"
#include "project/site.h"

namespace hpd {

// One row evaluated: its own check and, when its cells are good, its calculation.
// In a ProjectResult, errors also holds the repeat of an earlier row's pair.
struct RowOutcome {
    QString source; // the source and gas cells trimmed, even when the row is bad
    QString gas;
    std::vector<CellError> errors;
    std::optional<RowInput> input;    // when the row's own cells are good
    std::optional<CalcRecord> record; // computed whenever input is there
    // The earlier row whose source and gas this row repeats; the repeat's error is then
    // the last of errors. Only Summarize sets it.
    std::optional<std::size_t> repeatOf;
    // The area cell was empty and the row took its source's footprint area (site.h):
    // input->area is that area, and the table shows it as derived, not typed.
    bool areaDerived = false;

    // No bad cell (and no repeat): the row counts in its source.
    [[nodiscard]] bool Good() const noexcept { return errors.empty() && record.has_value(); }
    // Good and computed to a distance: neither a fault nor an unreached root.
    [[nodiscard]] bool Solved() const noexcept { return Good() && record->HasResult(); }
};

// Check and compute one row alone (no repeat check). footprintArea is the area of the
// footprint tied to the row's source, when it has one: an empty area cell takes it.
[[nodiscard]] RowOutcome EvaluateRow(const Row& row,
                                     std::optional<double> footprintArea = std::nullopt);

// The area of the footprint tied to row's source, for EvaluateRow: none when the site has
// no footprint of that name or the footprint gives no area (FootprintArea).
[[nodiscard]] std::optional<double> AreaFor(const Site& site, const Row& row);

// Why a source has no adopted distance.
enum class SourceBlock {
    None,     // it has one
    BadRow,   // a row has a bad cell or repeats an earlier pair
    Fault,    // a row's calculation ended in a floating-point fault
    Unsolved, // a row's search did not reach its root
};

// A source: the rows that share a (trimmed) source name. Row numbers are 0-based
// indices into the project's rows; the sheet writes them 1-based ("第 3 行").
struct SourceResult {
    QString name;
    std::vector<std::size_t> rows; // in row order

    // The governing gas: among the solved rows, the one of the highest level and within it
    // the largest L, the first row on a tie.
    // Filled whenever one row is solved, even when the source is blocked, for showing;
    // only adopted tells whether the source has a distance.
    std::optional<std::size_t> governingRow;
    float distance = 0.0f; // its L [m]
    double level = 0.0;    // its level, the highest of the rows', before any raise [m]

    // The solved rows whose level equals level, the governing row included, in row
    // order: the gases the several-gases rule looks at.
    std::vector<std::size_t> sameLevelRows;
    // The rule raised the level (two or more gases in level, the switch on, and the
    // source not blocked).
    bool raised = false;
    // 卫生防护距离 [m]: level, or the level above it when raised; nothing when blocked.
    std::optional<double> adopted;

    SourceBlock block = SourceBlock::None;
    std::optional<std::size_t> blockingRow; // the first row that blocks

    // The row with the largest Qc/Cm (L0), the first on a tie. The clause chooses the gas
    // by Qc/Cm; while the classes agree that is the governing row, but with classes that
    // differ it can have the smaller L, and the larger L is adopted as the reading that
    // protects. A sheet then names both gases and says why.
    std::optional<std::size_t> largestRatioRow;
    [[nodiscard]] bool RatioRowDiffers() const noexcept
    {
        return largestRatioRow && governingRow && *largestRatioRow != *governingRow;
    }

    // Warnings, not errors: a source has one area and a site one wind, so rows of a
    // source that differ in them (the values read, among rows whose cells are good)
    // most likely hold a typing slip.
    bool areaDiffers = false;
    bool windDiffers = false;
    // The area of the source's footprint, when it has one that gives an area; a typed
    // area (not one derived from it) that differs from it by more than 1 % of it is
    // warned of, as a likely slip.
    std::optional<double> footprintArea;
    bool footprintAreaDiffers = false;
};

// How far a typed area may lie from its footprint's before the source is warned of:
// a share of the footprint's area.
inline constexpr double kFootprintAreaTolerance = 0.01;

// Everything computed of a project.
struct ProjectResult {
    std::vector<RowOutcome> rows;      // one per row
    std::vector<SourceResult> sources; // in the order of their first rows
    // For each row, the index of its source in sources; nothing when the row's source
    // cell is empty (the row is then in no source, and flagged).
    std::vector<std::optional<std::size_t>> sourceOfRow;
};

// Puts rows evaluated alone together: the repeats, the sources, the rule. No
// calculation runs here. own holds EvaluateRow of each row, in order.
// The site gives the sources their footprint areas, for the area warning.
[[nodiscard]] ProjectResult Summarize(std::vector<RowOutcome> own, bool raiseRule,
                                      const Site& site = {});

// The whole evaluation: EvaluateRow of every row, with its source's footprint area from
// the site, then Summarize.
[[nodiscard]] ProjectResult Evaluate(std::span<const Row> rows, bool raiseRule,
                                     const Site& site = {});

// A whole project as saved: information, the rule switch, the rows and the site plan.
struct ProjectDocument {
    ProjectInfo info;
    bool raiseRule = true; // the several-gases rule applies (on by default)
    std::vector<Row> rows;
    Site site;

    friend bool operator==(const ProjectDocument&, const ProjectDocument&) = default;
};

// A project being edited: its document and its evaluation, always in step. Every
// change recomputes what it must and no more: a cell edit one calculation, a rule or
// information change none; the repeats and sources are redone each time, which takes
// microseconds.
class Project {
public:
    Project();
    explicit Project(ProjectDocument document);

    [[nodiscard]] const ProjectDocument& Document() const noexcept { return document_; }
    [[nodiscard]] const ProjectResult& Result() const noexcept { return result_; }
    [[nodiscard]] std::size_t RowCount() const noexcept { return document_.rows.size(); }
    [[nodiscard]] const Row& RowAt(std::size_t row) const { return document_.rows.at(row); }

    void SetInfo(const ProjectInfo& info);
    void SetRaiseRule(bool on);

    // Replaces the whole document (open, new): every row is computed.
    void SetDocument(ProjectDocument document);
    // One cell's text: that row is computed again.
    void SetCell(std::size_t row, Column column, const QString& text);
    // One whole row: that row is computed again.
    void SetRow(std::size_t row, Row value);
    // Inserts rows before at (at == RowCount() appends): only they are computed.
    void InsertRows(std::size_t at, std::vector<Row> rows);
    // Removes count rows from at: no calculation.
    void RemoveRows(std::size_t at, std::size_t count);

    // Replaces the site plan: only the rows whose derived area it changes are computed.
    void SetSite(Site site);
    // Sets a row's 污染源 cell, as SetCell does; when that renames its source (no other
    // row keeps the old name, a footprint is tied to the old name and none to the new
    // one), the footprint is tied to the new name in the same step. Returns whether it
    // was: the table's undo passes that to RestoreSourceCell.
    bool SetSourceCell(std::size_t row, const QString& text);
    // Undoes SetSourceCell: the cell back to text and, when footprintMoved, the footprint
    // of the row's current name back to text's name.
    void RestoreSourceCell(std::size_t row, const QString& text, bool footprintMoved);

private:
    void Resummarize();
    [[nodiscard]] RowOutcome EvaluateOwn(const Row& row) const;
    // Ties the footprint of from (trimmed) to to, and computes the rows of both names.
    void MoveFootprint(const QString& from, const QString& to);

    ProjectDocument document_;
    ProjectResult result_;
};

} // namespace hpd
