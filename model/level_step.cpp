// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "model/level_step.h"

#include <cmath>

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

} // namespace

double AdoptedLevel(float L) noexcept
{
    if (!(L > 0.0f))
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
    if (!(L > 0.0f) || std::isinf(L))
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
