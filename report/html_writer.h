// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The HTML writer of the report floor's documents: the calculation sheet and a
// project's report, both plain data, set here a table row at a time, so that the
// calculator's sheet, a project's sheet pages and a project's tables use the same
// markup.

#include <QString>

#include "report/calc_sheet.h"
#include "report/project_report.h"

namespace hpd {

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
