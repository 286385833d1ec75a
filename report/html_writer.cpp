// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/html_writer.h"

namespace hpd {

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

QString HtmlTextRow(const QStringList& cells)
{
    QList<HtmlCell> row;
    for (const QString& text : cells)
        row.append(HtmlCell{text.toHtmlEscaped()});
    return HtmlRow(row);
}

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
    if (!row.html.isEmpty()) {
        HtmlCell value{row.html, 3};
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

} // namespace hpd
