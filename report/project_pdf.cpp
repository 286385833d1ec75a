// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/project_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

#include "report/fonts.h"

namespace hpd {

bool PaintProjectReport(const ProjectReport& report, bool withSheets, QPagedPaintDevice* device)
{
    QTextDocument document;
    // Laid out for the device itself, so that point sizes and line breaks are those of
    // the page and not of the screen.
    document.documentLayout()->setPaintDevice(device);
    document.setDefaultFont(SheetFont());
    document.setDocumentMargin(0);
    document.setHtml(report.Html(withSheets));

    const QRect page = device->pageLayout().paintRectPixels(device->logicalDpiX());
    const QFont footerFont = SheetFont();
    const double footer = QFontMetricsF(footerFont, device).height() * 2.0;
    const QSizeF body(page.width(), page.height() - footer);
    // A finite page height makes the layout paginate: it moves a table row that would
    // straddle a page to the next one and repeats the <thead> rows there.
    document.setPageSize(body);
    const int count = document.pageCount();

    QPainter painter;
    if (!painter.begin(device))
        return false;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            device->newPage();
        const QRectF view(0.0, i * body.height(), body.width(), body.height());
        painter.save();
        painter.translate(0.0, -view.top());
        document.drawContents(&painter, view);
        painter.restore();
        painter.setFont(footerFont);
        painter.drawText(QRectF(0.0, body.height(), body.width(), footer), Qt::AlignCenter,
                         QStringLiteral("第 %1 页 共 %2 页").arg(i + 1).arg(count));
    }
    return painter.end();
}

std::optional<QString> WriteProjectPdf(const ProjectReport& report, bool withSheets,
                                       const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(report.Info().name.isEmpty() ? ProjectReport::Title() : report.Info().name);
        writer.setCreator(QStringLiteral("hpdcalc %1").arg(QCoreApplication::applicationVersion()));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(20, 20, 20, 15), QPageLayout::Millimeter));
        painted = PaintProjectReport(report, withSheets, &writer);
    }
    if (!painted) {
        file.cancelWriting();
        return QStringLiteral("无法生成 PDF");
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace hpd
