// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>

#include "model/coefficients.h"

namespace hpd {

// One search of the staged distance calculation as it ran.
struct StageRecord {
    float representative = 0.0f; // the distance its coefficients were selected for [m]
    Coefficients coefficients;
    float start = 0.0f;  // the search's start point [m]
    float result = 0.0f; // where the search ended [m]
};

// What a distance calculation did, kept for the calculation sheet: the target L0 and
// the stages in the order they ran. Filling it reads values the calculation has
// computed anyway and changes nothing of what it computes.
struct StageTrace {
    float L0 = 0.0f;
    std::array<StageRecord, 3> stages{};
    std::size_t count = 0;
};

} // namespace hpd
