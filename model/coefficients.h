// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include "model/calc_state.h"

namespace hpd {

class CalcPort;

struct Coefficients {
    float A = 0.0f;
    float B = 0.0f;
    float C = 0.0f;
    float D = 0.0f;

    friend bool operator==(const Coefficients&, const Coefficients&) = default;
};

// The coefficient table of GB/T 13201-91 for distance L [m], wind speed u [m/s] and
// the source class; a pure lookup.
[[nodiscard]] Coefficients CoefficientsFor(float L, float windSpeed, SourceClass k) noexcept;

// Selects the coefficients for distance L with the state's wind speed and the source
// class the window shows right now, and leaves them in state.A..D.
void SelectCoefficients(CalcState& state, const CalcPort& window, float L);

} // namespace hpd
