// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QTextDocument>

#include "project/file_io.h"
#include "report/fonts.h"

namespace hpd {

namespace {

// The margins of a report page: 2.5 cm at the binding edge, 2 cm on the other side,
// 1.5 cm above and below; the page numbers take the body's last two lines.
constexpr QMarginsF kMarginsMm(25.0, 15.0, 20.0, 15.0);

} // namespace

// QTextDocument::print() would paginate as well, but it writes a bare page number and
// offers no place for a foot line of one's own.
bool PaintHtmlPages(QPagedPaintDevice* device, const QString& html)
{
    QPagedPaintDevice& writer = *device;
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    QTextDocument document;
    // Laid out in the writer's own units, so that the fonts' metrics and the tables'
    // pixel lengths are scaled to its resolution as they will be painted.
    document.documentLayout()->setPaintDevice(&writer);
    document.setDefaultFont(SheetFont());
    document.setDocumentMargin(0);
    document.setHtml(html);

    const QFontMetricsF metrics(SheetFont(), &writer);
    const double width = writer.width();
    // One line of the foot and a line's space above it.
    const double foot = 2.0 * metrics.lineSpacing();
    const double height = writer.height() - foot;
    document.setPageSize(QSizeF(width, height));

    const int pages = document.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0 && !writer.newPage())
            return false;
        const QRectF view(0.0, page * height, width, height);
        painter.save();
        painter.translate(0.0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.setFont(SheetFont());
        painter.drawText(QRectF(0.0, height, width, foot), Qt::AlignHCenter | Qt::AlignBottom,
                         QStringLiteral("第 %1 页 共 %2 页").arg(page + 1).arg(pages));
    }
    return painter.end();
}

WriteError WriteHtmlPdf(const QString& title, const QString& html, const QString& path)
{
    // Painted whole into memory first: QPdfWriter writes through a buffered device and
    // checks none of its writes, so only a complete document goes to the disk, where
    // WriteWholeFile checks every write and the sync.
    QByteArray bytes;
    bool painted = false;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("hpdcalc %1").arg(QCoreApplication::applicationVersion()));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         kMarginsMm, QPageLayout::Millimeter));
        painted = PaintHtmlPages(&writer, html);
    }
    if (!painted)
        return QStringLiteral("PDF 文件未能生成");
    return WriteWholeFile(path, bytes);
}

} // namespace hpd
