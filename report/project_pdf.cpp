// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "report/project_pdf.h"

#include "report/html_writer.h"
#include "report/pdf.h"

namespace hpd {

bool PaintProjectReport(const ProjectReport& report, bool withSheets, QPagedPaintDevice* device)
{
    return PaintHtmlPages(device, ProjectReportHtml(report, withSheets));
}

WriteError WriteProjectPdf(const ProjectReport& report, bool withSheets, const QString& path)
{
    const QString title = report.Info().name.isEmpty()
        ? ProjectReport::Title()
        : ShownText(report.Info().name, kMaxInfoLength);
    return WriteHtmlPdf(title, ProjectReportHtml(report, withSheets), path);
}

} // namespace hpd
