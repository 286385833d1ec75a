// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace hpd {

// A block of cells as spreadsheets put it on the clipboard: lines of tab-separated
// cells. Excel, WPS and LibreOffice quote a cell that holds a tab, a line break or a
// quote ("a""b"); such a cell is read back whole. A last empty line is no row.
[[nodiscard]] std::vector<QStringList> ParseTabSeparated(const QString& text);

// The block as tab-separated lines, quoting the cells that need it, and as an HTML
// table: the two forms a spreadsheet takes from the clipboard.
[[nodiscard]] QString TabSeparated(const std::vector<QStringList>& rows);
[[nodiscard]] QString HtmlTable(const std::vector<QStringList>& rows);
// A block whose first line is its header as an HTML table for a document (Word, WPS):
// the header's cells are header cells, in a head that a table broken across pages
// repeats, and every cell has its rules, as a table in a report has. The block is not empty.
[[nodiscard]] QString HtmlTableWithHeader(const std::vector<QStringList>& rows);

} // namespace hpd
