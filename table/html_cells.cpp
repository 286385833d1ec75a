// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "table/html_cells.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace hpd {

namespace {

// The first table in frame or in a frame inside it, depth first as the document runs.
QTextTable* FirstTableIn(QTextFrame* frame)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child))
            return table;
        if (QTextTable* inner = FirstTableIn(child))
            return inner;
    }
    return nullptr;
}

QString CellText(const QTextTableCell& cell)
{
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    // A table inside the cell marks its cells' starts and its end: each its own line.
    text.replace(QChar(0xFDD0), QLatin1Char('\n'));
    text.replace(QChar(0xFDD1), QLatin1Char('\n'));
    // An image stands in its place as one character, which is no text.
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    return text.trimmed();
}

} // namespace

std::vector<QStringList> FirstHtmlTable(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    const QTextTable* table = FirstTableIn(document.rootFrame());
    if (!table)
        return {};
    std::vector<QStringList> lines;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList line;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            line << (cell.row() == r && cell.column() == c ? CellText(cell) : QString());
        }
        lines.push_back(line);
    }
    return lines;
}

} // namespace hpd
