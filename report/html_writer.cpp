// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/html_writer.h"

#include <QList>
#include <QStringList>

#include <utility>

namespace hpd {

namespace {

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
QString HtmlRow(const QList<HtmlCell>& cells)
{
    QString html = QStringLiteral("<tr>");
    for (const HtmlCell& cell : cells) {
        const QString tag = cell.head ? QStringLiteral("th") : QStringLiteral("td");
        html += QLatin1Char('<') + tag;
        if (!cell.width.isEmpty())
            html += QStringLiteral(" width=\"%1\"").arg(cell.width);
        if (cell.span > 1)
            html += QStringLiteral(" colspan=\"%1\"").arg(cell.span);
        if (cell.left)
            html += QStringLiteral(" align=\"left\"");
        if (cell.nowrap)
            html += QStringLiteral(" style=\"white-space: nowrap\"");
        html += QLatin1Char('>') + cell.html + QStringLiteral("</") + tag + QLatin1Char('>');
    }
    return html + QStringLiteral("</tr>");
}

// A header row: each text escaped, with its width in percent where widths has one.
QString HtmlHeaderRow(const QStringList& header, const QList<int>& widths)
{
    QList<HtmlCell> cells;
    for (qsizetype c = 0; c < header.size(); ++c) {
        HtmlCell cell{header[c].toHtmlEscaped()};
        cell.head = true;
        if (c < widths.size())
            cell.width = QStringLiteral("%1%").arg(widths[c]);
        cells.append(cell);
    }
    return HtmlRow(cells);
}

// A line of a calculation sheet as a row of its four columns: a section heading across
// them all; a value with nothing beside it running on into the empty cells, so that
// texts such as the trigger stay on one line; a note with no unit beside it taking the
// unit's column too.
QString SheetRowHtml(const CalcSheet::Row& row)
{
    const HtmlCell item{row.item.toHtmlEscaped()};
    if (row.heading) {
        HtmlCell heading = item;
        heading.span = 4;
        heading.head = true;
        heading.left = true;
        return HtmlRow({heading});
    }
    if (!row.formula.isEmpty()) {
        QString formula;
        for (const TextRun& run : row.formula)
            formula += run.superscript
                ? QStringLiteral("<sup>%1</sup>").arg(run.text.toHtmlEscaped())
                : run.text.toHtmlEscaped();
        HtmlCell value(formula, 3);
        value.nowrap = true;
        return HtmlRow({item, value});
    }
    const QString value = row.value.toHtmlEscaped();
    if (row.unit.isEmpty() && row.note.isEmpty())
        return HtmlRow({item, HtmlCell{value, 3}});
    if (row.unit.isEmpty())
        return HtmlRow({item, HtmlCell{value}, HtmlCell{row.note.toHtmlEscaped(), 2}});
    return HtmlRow({item, HtmlCell{value}, HtmlCell{row.unit.toHtmlEscaped()},
                    HtmlCell{row.note.toHtmlEscaped()}});
}

// A sheet's table: its header row in <thead>, so that a paginated layout repeats it on
// every page the table runs onto, then a row per line.
QString SheetTableHtml(const QList<CalcSheet::Row>& rows)
{
    QString html =
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\">"
                       "<thead>")
        + HtmlHeaderRow({QStringLiteral("项目"), QStringLiteral("数值"), QStringLiteral("单位"),
                         QStringLiteral("说明")},
                        {25, 14, 12, 49})
        + QStringLiteral("</thead>");
    for (const CalcSheet::Row& row : rows)
        html += SheetRowHtml(row);
    return html + QStringLiteral("</table>");
}

// The sheet's title, the same over the calculator's sheet and over each of a project's.
QString SheetTitleHtml()
{
    return QStringLiteral("<p align=\"center\" style=\"font-size: 16pt; font-weight: bold; "
                          "margin-bottom: 6px\">%1</p>")
        .arg(CalcSheet::Title().toHtmlEscaped());
}

} // namespace

QString SheetHtmlBody(const CalcSheet& sheet)
{
    QString html = SheetTitleHtml() + SheetTableHtml(sheet.Rows());
    // The signature block: a line to sign on for each role, then the date.
    html += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"4\" "
                           "style=\"margin-top: 12px\"><tr>");
    for (const QString& role : CalcSheet::Signatures())
        html += QStringLiteral("<td width=\"24%\">%1:______________</td>").arg(role);
    html += QStringLiteral("<td width=\"28%\" align=\"right\">日期:%1</td></tr></table>")
                .arg(sheet.Date().toHtmlEscaped());
    return html;
}

QString SheetHtml(const CalcSheet& sheet)
{
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>%2"
                          "</body></html>")
        .arg(CalcSheet::Title(), SheetHtmlBody(sheet));
}

namespace {

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString TableHtml(const ReportTable& table, const QString& style)
{
    if (table.header.isEmpty())
        return {};
    QString html = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" "
                                  "width=\"100%\" style=\"%1\"><thead>")
                       .arg(style)
        + HtmlHeaderRow(table.header, table.widths) + QStringLiteral("</thead><tbody>");
    for (const QList<ReportCell>& row : table.rows) {
        // A number stays on one line however narrow its column: broken, "0.00001"
        // reads as two numbers.
        QList<HtmlCell> cells;
        for (const ReportCell& cell : row) {
            cells.append(HtmlCell{CellText(cell).toHtmlEscaped()});
            cells.back().nowrap = cell.kind == ReportCell::Kind::Number;
        }
        html += HtmlRow(cells);
    }
    return html + QStringLiteral("</tbody></table>");
}

QString SectionHtml(const ReportSection& section, const QString& tableStyle = {})
{
    QString html = QStringLiteral("<h2>%1</h2>").arg(Escaped(section.title));
    if (!section.fields.isEmpty()) {
        html += QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
        for (const auto& [label, value] : section.fields)
            html += QStringLiteral("<tr><td>%1：</td><td>%2</td></tr>")
                        .arg(Escaped(label), Escaped(value));
        html += QStringLiteral("</table>");
    }
    html += TableHtml(section.table, tableStyle);
    for (const QString& note : section.notes)
        html += QStringLiteral("<p>%1</p>").arg(Escaped(note));
    return html;
}

// A row's sheet as the calculator's sheet lays it out (SheetHtmlBody) but without
// its signature lines: the project's document is signed once, at its end.
QString RowSheetHtml(const RowSheet& sheet)
{
    return QStringLiteral("<h2 style=\"page-break-before: always\">%1</h2>")
               .arg(sheet.heading.toHtmlEscaped())
        + SheetTitleHtml() + SheetTableHtml(sheet.lines);
}

} // namespace

QString ProjectReportHtml(const ProjectReport& report, bool withSheets)
{
    const QStringList& signers = report.Signers();
    QString html =
        QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head><body>"
                       "<h1 align=\"center\">%1</h1>")
            .arg(Escaped(ProjectReport::Title()));
    html += SectionHtml(report.InfoSection());
    html += SectionHtml(report.SourceSection());
    // Fourteen columns share the A4 width: a smaller type keeps every number on one line.
    html += SectionHtml(report.RowSection(), QStringLiteral("font-size: 8pt"));
    if (withSheets) {
        for (const RowSheet& sheet : report.Sheets())
            html += RowSheetHtml(sheet);
    }
    html +=
        QStringLiteral("<p>&nbsp;</p><table cellspacing=\"0\" cellpadding=\"6\" width=\"100%\"><tr>"
                       "<td>计算：%1</td><td>校核：%2</td><td>审核：%3</td><td>日期：%4</td>"
                       "</tr></table></body></html>")
            .arg(Escaped(signers[0]), Escaped(signers[1]), Escaped(signers[2]),
                 Escaped(signers[3]));
    return html;
}

} // namespace hpd
