// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "table/paste_block.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "table/table_clipboard.h"
#include "table/table_columns.h"

namespace hpd {

std::vector<QStringList> SelectedBlock(const std::vector<ShownCell>& selected)
{
    if (selected.empty())
        return {};
    std::set<int> rows;
    int first = selected.front().column;
    int last = first;
    std::map<std::pair<int, int>, QString> texts;
    for (const ShownCell& cell : selected) {
        rows.insert(cell.row);
        first = std::min(first, cell.column);
        last = std::max(last, cell.column);
        texts[{cell.row, cell.column}] = cell.text;
    }
    std::vector<QStringList> block;
    for (const int row : rows) {
        QStringList line;
        for (int column = first; column <= last; ++column) {
            const auto found = texts.find({row, column});
            line << (found == texts.end() ? QString() : found->second);
        }
        block.push_back(line);
    }
    return block;
}

std::vector<QStringList> SelectedBlockWithHeader(const std::vector<ShownCell>& selected,
                                                 const QStringList& headers)
{
    std::vector<QStringList> block = SelectedBlock(selected);
    if (block.empty())
        return block;
    const auto first =
        std::min_element(selected.begin(), selected.end(),
                         [](const ShownCell& a, const ShownCell& b) { return a.column < b.column; })
            ->column;
    QStringList header;
    for (qsizetype i = 0; i < block.front().size(); ++i)
        header << headers.value(first + static_cast<int>(i));
    block.insert(block.begin(), header);
    return block;
}

namespace {

bool IsEmptyLine(const QStringList& line)
{
    return std::all_of(line.begin(), line.end(),
                       [](const QString& cell) { return cell.trimmed().isEmpty(); });
}

} // namespace

std::vector<QStringList> PastedBlock(std::vector<QStringList> lines)
{
    // The first line stays, so that copied empty cells still empty what they are
    // pasted on.
    while (lines.size() > 1 && IsEmptyLine(lines.back()))
        lines.pop_back();
    if (!lines.empty() && ColumnOfHeader(lines.front().value(0)) == Column::Source
        && ColumnOfHeader(lines.front().value(1)) == Column::Gas)
        lines.erase(lines.begin());
    return lines;
}

std::vector<QStringList> PastedBlock(const QString& text)
{
    return PastedBlock(ParseTabSeparated(text));
}

std::vector<CellEdit> PasteEdits(const std::vector<QStringList>& block,
                                 const std::vector<CellAt>& selected, std::optional<CellAt> current,
                                 int rowCount)
{
    std::vector<CellEdit> edits;
    const int width =
        static_cast<int>(std::max_element(block.begin(), block.end(),
                                          [](const QStringList& a, const QStringList& b) {
                                              return a.size() < b.size();
                                          })
                             ->size());
    if (block.size() == 1 && width == 1 && selected.size() > 1) {
        for (const CellAt& cell : selected)
            if (const auto c = InputColumn(cell.column))
                edits.push_back({static_cast<std::size_t>(cell.row), *c, block.front().value(0)});
        return edits;
    }
    int top = current ? current->row : rowCount;
    int left = current ? current->column : 0;
    for (const CellAt& cell : selected) {
        top = std::min(top, cell.row);
        left = std::min(left, cell.column);
    }
    if (width >= kInputColumnCount)
        left = 0;
    for (std::size_t i = 0; i < block.size(); ++i) {
        const auto row = static_cast<std::size_t>(top) + i;
        for (int j = 0; j < static_cast<int>(block[i].size()); ++j)
            if (const auto c = InputColumn(left + j))
                edits.push_back({row, *c, block[i][j]});
    }
    return edits;
}

std::vector<Row> InsertedRows(const std::vector<QStringList>& block, int column)
{
    std::vector<Row> rows(block.size());
    for (const CellEdit& edit : PasteEdits(block, {}, CellAt{0, column}, 0))
        rows.at(edit.row)[edit.column] = edit.text;
    return rows;
}

} // namespace hpd
