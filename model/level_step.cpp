// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "model/level_step.h"

#include <algorithm>
#include <cmath>

#include "model/calculation.h"
#include "model/coefficients.h"
#include "model/search_tolerance.h"

namespace hpd {

namespace {

// The level of a distance x given in double; every x up to 50 has the first level.
// Boundaries are whole multiples of the step, so a distance that sits exactly on one
// divides to a whole number and stays there.
double LevelOf(double x) noexcept
{
    if (x <= 50.0)
        return 50.0;
    if (x <= 100.0)
        return 100.0;
    if (x <= 1000.0)
        return std::ceil(x / 100.0) * 100.0;
    return 1000.0 + std::ceil((x - 1000.0) / 200.0) * 200.0;
}

// Above this distance one coefficient range holds, so the admissible emission grows
// with the distance and the first boundary that admits can be found by halving.
constexpr double kLastRangeBoundary = 2000.0;
constexpr double kFarSpacing = 200.0;

bool HasLevel(float L) noexcept
{
    return L >= 0.0f && !std::isinf(L);
}

BoundaryCheck CheckAt(double D, const LevelInputs& in)
{
    // Every level up to 2^24 m is a single; one beyond rounds to the nearest single, as
    // a distance typed for "←" would.
    const auto d = static_cast<float>(D);
    const CalcResult q = AdmissibleEmission(d, in.radius, in.stdLimit,
                                            CoefficientsFor(d, in.windSpeed, in.sourceClass));
    BoundaryCheck check{D, std::nullopt, in.emission, false};
    // A boundary whose formula faults admits nothing; the wider level is taken.
    if (!q.fault) {
        check.admissible = q.value;
        check.admits = q.value >= in.emission;
    }
    return check;
}

} // namespace

double AdoptedLevel(float L) noexcept
{
    if (!HasLevel(L))
        return 0.0;
    return LevelOf(L);
}

double LevelAbove(double level) noexcept
{
    // The next level is the level of any distance just above this one.
    return LevelOf(level + 1.0);
}

LevelStep LevelStepOf(float L) noexcept
{
    LevelStep step;
    if (!HasLevel(L))
        return step;
    step.defined = true;
    step.adopted = LevelOf(L);
    // A positive distance has a positive root, which has the first level at least
    // however far below 0 the band reaches.
    const auto [low, high] = SolvedBandAround(L);
    step.lowestLevel = LevelOf(low);
    step.highestLevel = LevelOf(high);
    step.nearBoundary = step.lowestLevel != step.highestLevel;
    return step;
}

LevelStep DecideLevel(float L, const LevelInputs& inputs)
{
    LevelStep step = LevelStepOf(L);
    if (!(inputs.emission > 0.0f)) {
        step = LevelStep{};
        return step;
    }
    if (!step.nearBoundary)
        return step;
    const auto [low, high] = SolvedBandAround(L);
    // The band's boundaries are the levels D with low <= D < high: a root in the band
    // lies on either side of each.
    double D = LevelOf(std::max(low, 0.0));
    for (; D < high && D <= kLastRangeBoundary; D = LevelAbove(D)) {
        step.checks.push_back(CheckAt(D, inputs));
        if (step.checks.back().admits) {
            step.adopted = D;
            return step;
        }
    }
    if (D < high) {
        // D, D + 200, ... below high, in one coefficient range: halve to the first that
        // admits, and keep the two checks that decide it.
        double first = 0.0; // in steps of 200 m from D
        double count = std::floor((high - D) / kFarSpacing) + 1.0;
        if (D + (count - 1.0) * kFarSpacing >= high)
            count -= 1.0;
        double last = count; // the first index known to admit; count for none
        std::optional<BoundaryCheck> admitting;
        while (first < last) {
            const double middle = std::floor((first + last) / 2.0);
            BoundaryCheck check = CheckAt(D + middle * kFarSpacing, inputs);
            if (check.admits) {
                last = middle;
                admitting = check;
            } else {
                first = middle + 1.0;
            }
        }
        if (last > 0.0)
            step.checks.push_back(CheckAt(D + (last - 1.0) * kFarSpacing, inputs));
        if (last < count) {
            step.checks.push_back(*admitting);
            step.adopted = admitting->boundary;
            return step;
        }
    }
    step.adopted = LevelOf(high);
    return step;
}

double LevelSpacing(double level) noexcept
{
    if (!(level > 0.0))
        return 0.0;
    if (level <= 100.0)
        return 50.0;
    if (level <= 1000.0)
        return 100.0;
    return 200.0;
}

} // namespace hpd
