// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "window/report_box.h"

#include <QString>
#include <QStringList>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "project/utf8.h"

namespace hpd {

void SetUpReportBox(QTextEdit& box, int linePitch)
{
    box.setReadOnly(true);
    box.setAcceptRichText(false);
    box.setTabChangesFocus(true);
    box.setLineWrapMode(QTextEdit::NoWrap);
    QTextDocument* document = box.document();
    // Nobody can undo in a read-only box, and every replacement would stack up.
    document->setUndoRedoEnabled(false);
    QTextBlockFormat pitch;
    pitch.setLineHeight(linePitch, QTextBlockFormat::FixedHeight);
    QTextCursor(document).setBlockFormat(pitch);
}

void ReplaceReportText(QTextEdit& box, std::string_view report)
{
    // The box breaks lines at LF alone.
    QString text = Utf8(report);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Most calculations end with the coefficients they started with; laying the same
    // text out again would cost more than the calculation itself.
    if (text == box.toPlainText())
        return;
    // One edit with a single layout pass, of the lines that changed only (the heading
    // and the coefficients that stayed keep their layout). New lines take the block
    // format of the first, and with it the line pitch.
    QTextDocument* document = box.document();
    const QStringList lines = text.split(QLatin1Char('\n'));
    QTextCursor edit(document);
    edit.beginEditBlock();
    if (lines.size() != document->blockCount()) {
        edit.select(QTextCursor::Document);
        edit.insertText(text);
    } else {
        QTextBlock block = document->begin();
        for (const QString& line : lines) {
            if (block.text() != line) {
                edit.setPosition(block.position());
                edit.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
                edit.insertText(line);
            }
            block = block.next();
        }
    }
    edit.endEditBlock();
}

} // namespace hpd
