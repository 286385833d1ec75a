// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

namespace hpd {

// The font a sheet is printed in, at the body size of Chinese reports (五号, 10.5 pt).
// Every family it names maps its glyphs back to the ideographs themselves, so that the
// text of the PDF can be copied and searched.
[[nodiscard]] QFont SheetFont();

} // namespace hpd
