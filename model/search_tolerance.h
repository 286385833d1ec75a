// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>

namespace hpd {

// Where the root of the distance equation may lie when the staged search calls a
// distance L solved: within 1 m or within 0.1 % of L, whichever is wider. The random
// search usually ends a few thousandths from the root, but this band is all that a
// solved result promises.
struct SolvedBand {
    double low;
    double high;
};

[[nodiscard]] constexpr SolvedBand SolvedBandAround(float L) noexcept
{
    const double x = L;
    return {std::min(x - 1.0, x / 1.001), std::max(x + 1.0, x / 0.999)};
}

} // namespace hpd
