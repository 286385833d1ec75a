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

// The wind class of the five-year mean wind speed u: u < 2, 2 <= u < 4, u >= 4 [m/s],
// compared as singles.
enum class WindClass : int { Low = 0, Middle = 1, High = 2 };

[[nodiscard]] constexpr WindClass WindClassOf(float u) noexcept
{
    if (u < 2.0f)
        return WindClass::Low;
    if (u < 4.0f)
        return WindClass::Middle;
    return WindClass::High; // also a NaN wind speed, which no comparison holds for
}

// The coefficient table of GB/T 13201-91 for distance L [m], wind speed u [m/s] and
// the source class; a pure lookup.
[[nodiscard]] Coefficients CoefficientsFor(float L, float windSpeed, SourceClass k) noexcept;

// Selects the coefficients for distance L with the state's wind speed and the source
// class the window shows right now, and leaves them in state.A..D.
void SelectCoefficients(CalcState& state, const CalcPort& window, float L);

} // namespace hpd
