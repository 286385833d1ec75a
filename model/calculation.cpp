// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "model/calculation.h"

#include <algorithm>
#include <cmath>

#include "model/coefficients.h"
#include "model/exact_pow.h"
#include "model/number_text.h"
#include "model/root_search.h"
#include "model/search_tolerance.h"

namespace hpd {

namespace {

// The fault a non-finite intermediate stands for. Faults are told by the values
// themselves rather than by the floating-point status flags, which an optimising
// compiler is free to move computations across.
std::optional<FpFault> FaultOf(double value) noexcept
{
    if (std::isnan(value))
        return FpFault::InvalidOperation;
    if (std::isinf(value))
        return FpFault::Overflow;
    return std::nullopt;
}

CalcResult Fault(FpFault kind) noexcept
{
    return CalcResult{0.0f, kind};
}

void Report(CalcPort& window, const CalcState& state)
{
    window.ReplaceReport(CoefficientReport(state.A, state.B, state.C, state.D).Text());
}

// Whether the equation's root lies within the band a solved distance promises. The
// left side of the equation grows with x, so that holds exactly when the residual
// changes sign across the band.
bool SolvesEquation(const RootEquation& eq, float L) noexcept
{
    const auto [low, high] = SolvedBandAround(L);
    const bool rootAboveLow = low <= 0.0 || ResidualAt(eq, low) >= 0.0;
    const bool rootBelowHigh = ResidualAt(eq, high) <= 0.0;
    return rootAboveLow && rootBelowHigh;
}

} // namespace

CalcResult AdmissibleEmission(float L, float radius, float stdLimit, const Coefficients& c) noexcept
{
    const double r = radius;
    const double p = Pow(static_cast<double>(L), static_cast<double>(c.C));
    const double sum = p * c.B + (r * 0.25) * r;
    if (const auto fault = FaultOf(sum))
        return Fault(*fault);
    const double s = std::sqrt(sum);
    if (c.A == 0.0f)
        return Fault(FpFault::DivisionByZero);
    const double inverseA = 1.0 / c.A;
    if (const auto fault = FaultOf(inverseA))
        return Fault(*fault);
    const double qc = Pow(static_cast<double>(L), static_cast<double>(c.D)) * (inverseA * s)
        * static_cast<double>(stdLimit);
    const auto emission = static_cast<float>(qc);
    if (const auto fault = FaultOf(emission))
        return Fault(*fault);
    return CalcResult{emission, std::nullopt, true};
}

CalcResult EmissionFromDistance(CalcState& state, CalcPort& window, float L)
{
    SelectCoefficients(state, window, L);
    const CalcResult result =
        AdmissibleEmission(L, state.Radius, state.StdLimit, {state.A, state.B, state.C, state.D});
    if (result.fault)
        return result;
    Report(window, state);
    return result;
}

CalcResult DistanceFromEmission(CalcState& state, CalcPort& window, UniformSource& random, float Qc,
                                StageTrace* trace)
{
    if (trace)
        *trace = StageTrace{};
    if (state.StdLimit == 0.0f && Qc != 0.0f && !std::isnan(Qc))
        return Fault(FpFault::DivisionByZero);
    const auto L0 = static_cast<float>(static_cast<double>(Qc) / state.StdLimit);
    if (const auto fault = FaultOf(L0))
        return Fault(*fault);
    if (trace)
        trace->L0 = L0;

    // Each stage selects the coefficients for a representative distance of its range
    // and searches afresh from its own start point; no stage steps back.
    const auto stage = [&](float representative, float start) {
        SelectCoefficients(state, window, representative);
        float X = start;
        const float found =
            GetRoot(X, L0, state.Radius, state.A, state.B, state.C, state.D, random);
        if (trace && trace->count < trace->stages.size())
            trace->stages[trace->count++] = {
                representative, {state.A, state.B, state.C, state.D}, start, found};
        return found;
    };
    float L = stage(500.0f, 500.0f);
    if (L > 1000.0f) {
        L = stage(1500.0f, 1500.0f);
        if (L > 2000.0f)
            L = stage(3000.0f, 10000.0f);
    }

    const RootEquation eq(L0, state.Radius, state.A, state.B, state.C, state.D);
    if (const auto fault = FaultOf(ResidualAt(eq, L)))
        return Fault(*fault);
    Report(window, state);
    return CalcResult{L, std::nullopt, SolvesEquation(eq, L)};
}

} // namespace hpd
