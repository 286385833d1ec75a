// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "model/coefficients.h"

#include <array>

#include "model/calculation.h"

namespace hpd {

namespace {

struct Row {
    std::array<float, 3> A; // by source class I, II, III
    float B;
    float C;
    float D;
};

// Rows by distance range (L <= 1000, <= 2000, above) and wind class (u < 2, < 4, above).
constexpr std::array<std::array<Row, 3>, 3> kTable{{
    {{
        {{400.0f, 400.0f, 400.0f}, 0.01f, 1.85f, 0.78f},
        {{700.0f, 470.0f, 350.0f}, 0.021f, 1.85f, 0.84f},
        {{530.0f, 350.0f, 260.0f}, 0.021f, 1.85f, 0.84f},
    }},
    {{
        {{400.0f, 400.0f, 400.0f}, 0.015f, 1.79f, 0.78f},
        {{700.0f, 470.0f, 350.0f}, 0.036f, 1.77f, 0.84f},
        {{530.0f, 350.0f, 260.0f}, 0.036f, 1.77f, 0.84f},
    }},
    {{
        {{80.0f, 80.0f, 80.0f}, 0.015f, 1.79f, 0.57f},
        {{380.0f, 250.0f, 190.0f}, 0.036f, 1.77f, 0.76f},
        {{290.0f, 190.0f, 140.0f}, 0.036f, 1.77f, 0.76f},
    }},
}};

// Comparisons are between singles, so the boundaries are the single constants.
constexpr std::size_t RangeOf(float L) noexcept
{
    if (L > 2000.0f)
        return 2;
    if (L > 1000.0f)
        return 1;
    return 0; // every L up to 1000, including 0 and negative distances
}

} // namespace

Coefficients CoefficientsFor(float L, float windSpeed, SourceClass k) noexcept
{
    const Row& row = kTable[RangeOf(L)][static_cast<std::size_t>(WindClassOf(windSpeed))];
    return {row.A[static_cast<std::size_t>(k) - 1], row.B, row.C, row.D};
}

void SelectCoefficients(CalcState& state, const CalcPort& window, float L)
{
    const Coefficients c =
        CoefficientsFor(L, state.WindSpeed, SourceClassOf(window.CurrentSelections()));
    state.A = c.A;
    state.B = c.B;
    state.C = c.C;
    state.D = c.D;
}

} // namespace hpd
