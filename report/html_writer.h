// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The HTML writer of the report floor's documents: the calculation sheet and a
// project's report, both plain data, set here a table row at a time, so that the
// calculator's sheet, a project's sheet pages and a project's tables use the same
// markup.

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

#include "report/calc_sheet.h"
#include "report/project_report.h"

namespace hpd {

// One cell of a table row, its contents already HTML.
struct HtmlCell {
    explicit HtmlCell(QString contents, int columns = 1) : html(std::move(contents)), span(columns)
    {}

    QString html;
    int span = 1;      // the columns it takes
    QString width;     // its share of the width, as "25%"; empty: as laid out
    bool head = false; // a header cell (<th>)
    bool left = false; // set to the left, as a header cell that heads a section
    bool nowrap = false;
};

// One <tr> of the cells.
[[nodiscard]] QString HtmlRow(const QList<HtmlCell>& cells);
// A header row: each text escaped, with its width in percent where widths has one.
[[nodiscard]] QString HtmlHeaderRow(const QStringList& header, const QList<int>& widths = {});
// A body row of plain texts, each escaped.
[[nodiscard]] QString HtmlTextRow(const QStringList& cells);

// A line of a calculation sheet as a row of its four columns: a section heading across
// them all; a value with nothing beside it running on into the empty cells, so that
// texts such as the trigger stay on one line; a note with no unit beside it taking the
// unit's column too.
[[nodiscard]] QString SheetRowHtml(const CalcSheet::Row& row);
// A sheet's table: its header row in <thead>, so that a paginated layout repeats it on
// every page the table runs onto, then a row per line.
[[nodiscard]] QString SheetTableHtml(const QList<CalcSheet::Row>& rows);

// The sheet's title, its table and its signature block, as an HTML fragment without
// <html> and <body>.
[[nodiscard]] QString SheetHtmlBody(const CalcSheet& sheet);
// SheetHtmlBody() as a whole HTML document.
[[nodiscard]] QString SheetHtml(const CalcSheet& sheet);

// The whole report as one HTML document, set for QTextDocument: the tables' header
// rows in <thead>, so that a paginated document repeats them on every page; with
// sheets, each row's sheet starts a new page, without its signature lines. One
// signature block ends it.
[[nodiscard]] QString ProjectReportHtml(const ProjectReport& report, bool withSheets);

} // namespace hpd
