// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>

namespace hpd {

// "宋体" at the given size, with the CJK fonts of common Linux distributions standing
// in where it is missing, so that no Chinese text falls back to boxes.
[[nodiscard]] QFont SongTi(qreal points, bool bold);

} // namespace hpd
