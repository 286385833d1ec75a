// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include "report/write_error.h"

class QPagedPaintDevice;

namespace hpd {

// Lays an HTML document out on the pages of device, inside its page layout, and paints
// them as WriteHtmlPdf does: SheetFont(), <thead> rows repeated, "第 N 页 共 M 页" at each
// foot. Print and print preview pass their QPrinter here. False when the device cannot
// be painted on.
bool PaintHtmlPages(QPagedPaintDevice* device, const QString& html);

// Writes an HTML document as an A4 PDF set in SheetFont(), with the font embedded.
// The header rows of a table (<thead>) repeat at the top of every page it runs onto,
// and each page carries "第 N 页 共 M 页" at its foot. The document is made in memory
// and written by WriteWholeFile: path gets the complete file or nothing, and an earlier
// file there stays as it was when the write fails.
[[nodiscard]] WriteError WriteHtmlPdf(const QString& title, const QString& html,
                                      const QString& path);

} // namespace hpd
