// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The arithmetic of copying and pasting blocks of cells, apart from any view: which
// cells a selection copies, what a clipboard's text pastes, and where its cells go.
// Rows and columns are those of the table's model (project/columns.h).

#include <QString>
#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

#include "project/columns.h"
#include "project/row.h"

namespace hpd {

// One cell's new text, as an edit or a paste gives it.
struct CellEdit {
    std::size_t row = 0;
    Column column = Column::Source;
    QString text;
};

// A cell of the table by its model row and column.
struct CellAt {
    int row = 0;
    int column = 0;
};

// A selected cell and the text it shows.
struct ShownCell {
    int row = 0;
    int column = 0;
    QString text;
};

// The cells of a selection: its rows, and the columns from its first to its last, so
// that a row copied whole keeps its cells in their columns; a cell of the block that is
// not selected is empty. (A greyed answer is never selected, and shows nothing anyway.)
[[nodiscard]] std::vector<QStringList> SelectedBlock(const std::vector<ShownCell>& selected);

// The same block under a line of its columns' headers (headers holds every column's,
// by column), so that a document it is pasted into says what each column holds.
[[nodiscard]] std::vector<QStringList>
SelectedBlockWithHeader(const std::vector<ShownCell>& selected, const QStringList& headers);

// The clipboard's lines of cells as the block they paste: a header line copied along
// with the rows is no row, and neither are the empty lines a block ends in (a
// spreadsheet ends its copy with a line break, some with an empty line more), whose
// cells hold nothing but blanks. An empty line between rows stays a line of one empty
// cell. A block of nothing but empty lines keeps its first, so that copied empty cells
// still empty what they are pasted on.
[[nodiscard]] std::vector<QStringList> PastedBlock(std::vector<QStringList> lines);
// The same for the clipboard's tab-separated text.
[[nodiscard]] std::vector<QStringList> PastedBlock(const QString& text);

// Where a pasted block goes. One value fills every selected input cell, as a
// spreadsheet fills a range. Otherwise the block starts at the selection's top left
// (or, with nothing current, below the last row), and a block of whole rows, nine
// columns or more, starts in the first column whatever the selection: its cells are
// in the table's column order. Cells beyond the inputs are left out; rows past the
// end are added. The block is not empty.
[[nodiscard]] std::vector<CellEdit> PasteEdits(const std::vector<QStringList>& block,
                                               const std::vector<CellAt>& selected,
                                               std::optional<CellAt> current, int rowCount);

// The rows a block makes when it is put in as new rows: each line a row, its cells from
// column on (from the first column for whole rows, as PasteEdits places them), the rest
// empty. The block is not empty.
[[nodiscard]] std::vector<Row> InsertedRows(const std::vector<QStringList>& block, int column);

} // namespace hpd
