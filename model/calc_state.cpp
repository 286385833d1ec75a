// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "model/calc_state.h"

#include <cmath>

namespace hpd {

float RadiusFromArea(double area) noexcept
{
    return static_cast<float>(std::sqrt(area / kPi));
}

} // namespace hpd
