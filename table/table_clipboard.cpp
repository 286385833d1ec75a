// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "table/table_clipboard.h"

#include <utility>

namespace hpd {

namespace {

// Reads the block one character at a time, holding the cell and the line being read.
class BlockReader {
public:
    // Keeps a reference to the text, not a copy, so the string must outlive the reader.
    explicit BlockReader(const QString& text) : text_(text) {}

    // Call it once per reader: the rows are moved out and the position and flags carry over from
    // one character to the next.
    std::vector<QStringList> Read()
    {
        for (i_ = 0; i_ < text_.size(); ++i_) {
            if (quoted_)
                Quoted(text_[i_]);
            else
                Plain(text_[i_]);
        }
        // Text without a final line end still yields its last row. A trailing tab counts too:
        // "a\t" leaves row_ holding "a", and EndRow adds an empty second cell.
        if (started_ || !row_.isEmpty())
            EndRow();
        return std::move(rows_);
    }

private:
    [[nodiscard]] bool Next(QChar ch) const { return i_ + 1 < text_.size() && text_[i_ + 1] == ch; }

    // Inside quotes a doubled quote is one; a single one ends the quoted part.
    void Quoted(QChar ch)
    {
        if (ch != QLatin1Char('"')) {
            cell_ += ch;
        } else if (Next(QLatin1Char('"'))) {
            cell_ += ch;
            // Steps over the second quote of the pair, which would otherwise be taken as the
            // closing one.
            ++i_;
        } else {
            // started_ stays true, so what follows up to the next tab or line end joins the same
            // cell, later quotes included: "a"b" reads as ab".
            quoted_ = false;
        }
    }

    void Plain(QChar ch)
    {
        // A quote opens a quoted part only as the cell's first character; in 5" it is plain text.
        if (ch == QLatin1Char('"') && !started_) {
            quoted_ = true;
            started_ = true;
        } else if (ch == QLatin1Char('\t')) {
            EndCell();
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            // CR LF is one line end.
            if (ch == QLatin1Char('\r') && Next(QLatin1Char('\n')))
                ++i_;
            // A blank line between others becomes a row of one empty cell.
            EndRow();
        } else {
            cell_ += ch;
            started_ = true;
        }
    }

    void EndCell()
    {
        row_ << std::exchange(cell_, QString());
        started_ = false;
    }

    void EndRow()
    {
        EndCell();
        rows_.push_back(std::exchange(row_, QStringList()));
    }

    const QString& text_;
    qsizetype i_ = 0;
    QString cell_;
    QStringList row_;
    std::vector<QStringList> rows_;
    bool quoted_ = false;
    // Set once the cell has a character or an opening quote, so a final "" still counts as a cell
    // although cell_ is empty.
    bool started_ = false;
};

} // namespace

std::vector<QStringList> ParseTabSeparated(const QString& text)
{
    return BlockReader(text).Read();
}

QString TabSeparated(const std::vector<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList cells;
        for (const QString& cell : row) {
            // A quote further in needs no quoting, since Plain reads it literally.
            if (cell.contains(QLatin1Char('\t')) || cell.contains(QLatin1Char('\n'))
                || cell.contains(QLatin1Char('\r')) || cell.startsWith(QLatin1Char('"'))) {
                QString quoted = cell;
                // Doubling comes before wrapping, so that the outer quotes stay single.
                quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
                cells << QLatin1Char('"') + quoted + QLatin1Char('"');
            } else {
                cells << cell;
            }
        }
        text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

namespace {

QString HtmlRow(const QStringList& row, const QString& tag)
{
    QString html = QStringLiteral("<tr>");
    // The two-argument arg() fills both places in one pass, so a cell holding "%1" is not
    // substituted again.
    for (const QString& cell : row)
        html += QStringLiteral("<%1>%2</%1>").arg(tag, cell.toHtmlEscaped());
    return html + QStringLiteral("</tr>");
}

constexpr QLatin1String kHtmlStart("<html><head><meta charset=\"utf-8\"></head><body>");
constexpr QLatin1String kHtmlEnd("</body></html>");

} // namespace

QString HtmlTable(const std::vector<QStringList>& rows)
{
    QString html = kHtmlStart + QStringLiteral("<table>");
    for (const QStringList& row : rows)
        html += HtmlRow(row, QStringLiteral("td"));
    return html + QStringLiteral("</table>") + kHtmlEnd;
}

QString HtmlTableWithHeader(const std::vector<QStringList>& rows)
{
    QString html = kHtmlStart
        + QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><thead>");
    // Row 0 closes the head and opens the body, which the closing tags after the loop rely on.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        html += HtmlRow(rows[i], i == 0 ? QStringLiteral("th") : QStringLiteral("td"));
        if (i == 0)
            html += QStringLiteral("</thead><tbody>");
    }
    return html + QStringLiteral("</tbody></table>") + kHtmlEnd;
}

} // namespace hpd
