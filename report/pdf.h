// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace hpd {

// Writes an HTML document as an A4 PDF set in SheetFont(), with the font embedded.
// The header rows of a table (<thead>) repeat at the top of every page it runs onto,
// and each page carries "第 N 页 共 M 页" at its foot. The write is atomic (QSaveFile):
// path gets the complete file or nothing, and an earlier file there stays as it was
// when the write fails. On failure returns false with the reason in error.
bool WriteHtmlPdf(const QString& title, const QString& html, const QString& path,
                  QString* error);

} // namespace hpd
