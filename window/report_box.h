// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

class QTextEdit;

namespace hpd {

// Readies the coefficient report box: read-only text whose lines lie linePitch pixels
// apart.
void SetUpReportBox(QTextEdit& box, int linePitch);

// Shows the report (lines ending in CR LF) in the box, in one edit, and leaves the box
// alone when it shows that text already.
void ReplaceReportText(QTextEdit& box, std::string_view report);

} // namespace hpd
