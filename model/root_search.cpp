// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "model/root_search.h"

#include <cmath>
#include <cstdint>

#include "model/exact_pow.h"
#include "model/random_source.h"

namespace hpd {

RootEquation::RootEquation(float L0_, float R0, float A_, float b0_, float C_, float D_) noexcept
    : L0(L0_), A(A_), b0(b0_), C(C_), D(D_),
      q((static_cast<double>(R0) * 0.25) * static_cast<double>(R0))
{}

double ResidualAt(const RootEquation& eq, double x) noexcept
{
    const double root = std::sqrt(Pow(x, static_cast<double>(eq.C)) * eq.b0 + eq.q);
    return static_cast<double>(eq.L0) - Pow(x, static_cast<double>(eq.D)) * ((1.0 / eq.A) * root);
}

float GetRoot(float& X, float L0, float R0, float A, float b0, float C, float D,
              UniformSource& random) noexcept
{
    const RootEquation eq(L0, R0, A, b0, C, D);
    constexpr float kMinStep = 0.0001f;
    constexpr float kGoodEnough = 0.0001f;
    constexpr std::int16_t kMissesBeforeHalving = 10;

    // Residuals are compared as singles, which is what makes a draw that only ties
    // the best no improvement.
    auto best = static_cast<float>(ResidualAt(eq, X));
    float step = 10000.0f;
    std::int16_t misses = 1;
    std::int16_t draws = 0;

    for (;;) {
        if (step < kMinStep)
            break;
        ++draws;
        if (draws > kMaxDraws)
            break;
        const float z = random.NextUniform();
        // A point uniform in [X - step, X + step), each term and the sum rounded to
        // single. Single arithmetic does exactly that: a sum or product of two singles
        // computed in double and then rounded equals the one rounded single operation,
        // and 2 * step is exact. It keeps conversions off the search's critical path.
        const float low = X - step;
        const float span = 2.0f * step * z;
        float cand = low + span;
        if (cand < 0.0f)
            cand = 0.0f;
        const auto res = static_cast<float>(ResidualAt(eq, cand));
        ++misses;
        if (std::fabs(best) > std::fabs(res)) {
            X = cand;
            misses = 1;
            best = res;
            if (std::fabs(res) < kGoodEnough)
                break;
        } else if (misses > kMissesBeforeHalving) {
            misses = 1;
            step = step / 2.0f;
        }
    }
    return X;
}

} // namespace hpd
