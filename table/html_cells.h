// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

// The cells of a table in HTML, as WPS, some spreadsheets and a web page put a copied
// table on the clipboard with no text beside it. Read by Qt's own HTML reader
// (QTextDocument), which wants a QGuiApplication: hence apart from table_clipboard.h,
// whose tests run without one.

#include <QString>
#include <QStringList>

#include <vector>

namespace hpd {

// The lines of cells of the first table in html (document order: an outer table before
// one inside it), its header rows included; none when html holds no table. A cell
// spanning rows or columns gives its text to its top left place, the places it covers
// being empty. A cell's text is what it shows: its paragraphs, line breaks and the cells
// of a table inside it as lines, a non-breaking space as a space, no image, and the
// blanks around it, which are the page's layout, trimmed.
[[nodiscard]] std::vector<QStringList> FirstHtmlTable(const QString& html);

} // namespace hpd
