// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

namespace hpd {

class UniformSource;

// The equation GetRoot solves, f(x) = L0 with
// f(x) = x^D * ((1 / A) * sqrt(x^C * b0 + q)), q = (R0 * 0.25) * R0.
struct RootEquation {
    RootEquation(float L0, float R0, float A, float b0, float C, float D) noexcept;

    float L0;
    float A;
    float b0;
    float C;
    float D;
    double q;
};

// L0 - f(x) in double precision: positive below the root, negative above it.
[[nodiscard]] double ResidualAt(const RootEquation& eq, double x) noexcept;

// Most draws one search may make.
inline constexpr int kMaxDraws = 500;

// Bounded random-step search with step halving for x >= 0 solving the equation.
// X is the start point on entry and the best point found on return (unchanged when no
// draw improves on it); the result is that same point. At most kMaxDraws draws.
float GetRoot(float& X, float L0, float R0, float A, float b0, float C, float D,
              UniformSource& random) noexcept;

} // namespace hpd
