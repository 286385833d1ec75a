// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <optional>

#include "report/project_report.h"
#include "report/write_error.h"

class QPagedPaintDevice;

namespace hpd {

// Lays the report's HTML out on the pages of device and paints them (PaintHtmlPages),
// inside the device's page layout (a QPrinter as the print dialog set it up), with
// "第 N 页 共 M 页" at the foot of each page. Long tables repeat their header row on every
// page; the signature block ends the summary, and with sheets each row's sheet starts a
// page after it. For print and its preview the window passes its QPrinter here. False
// when the device cannot be painted on.
bool PaintProjectReport(const ProjectReport& report, bool withSheets, QPagedPaintDevice* device);

// Writes the report as an A4 PDF (WriteHtmlPdf) with its font embedded, atomically: the
// file appears whole or not at all, and an earlier file stays as it was on failure. The
// summary's pages are turned to landscape where its table of rows is too wide for an
// upright page (RowTableNeedsLandscape); the sheets that follow it are upright, as the
// calculator prints them. Returns the bare reason of a failure.
[[nodiscard]] WriteError WriteProjectPdf(const ProjectReport& report, bool withSheets,
                                         const QString& path);

} // namespace hpd
