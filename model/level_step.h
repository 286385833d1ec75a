// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <vector>

#include "model/calc_state.h"

namespace hpd {

// The level (级差) GB/T 13201-91 adopts a distance L [m] at: the next level at or
// above L, never one below ("取偏宽的一级"). Levels are 50 m apart up to 100 m, 100 m
// apart up to 1000 m and 200 m apart above. A distance of 0 has the first level, 50 m:
// the root then lies below the search's resolution, and it is still a distance. A
// negative, infinite or NaN distance has no level.
[[nodiscard]] double AdoptedLevel(float L) noexcept;

// The level one above a level: 50 -> 100, 100 -> 200, 900 -> 1000, 1000 -> 1200. It is
// where the standard's rule for several gases takes a source. level must be one of the
// levels (50, 100, ..., 1000, 1200, ...).
[[nodiscard]] double LevelAbove(double level) noexcept;

// The closed formula at a level boundary D that the band around a solved distance holds:
// the emission D admits, against the emission the distance was solved for.
struct BoundaryCheck {
    double boundary = 0.0;           // D [m], a level
    std::optional<float> admissible; // Q(D) [kg/h] as "←" computes it; none on a fault
    float emission = 0.0f;           // Qc [kg/h], what Q(D) was compared with
    bool admits = false;             // Q(D) >= Qc: the root lies at D or below it
};

// The adopted level of a computed distance. A solved distance promises its root only
// within 1 m or 0.1 % (SolvedBandAround); where that band holds a level boundary, the
// search's L cannot tell the level, and the closed formula at the boundary decides it.
struct LevelStep {
    bool defined = false;      // false for a negative, infinite or NaN L: no level at all
    double adopted = 0.0;      // the level the distance is adopted at
    bool nearBoundary = false; // the band around L reaches into another level
    double lowestLevel = 0.0;  // the levels of the band's two ends; they differ
    double highestLevel = 0.0; // exactly when nearBoundary
    // The boundaries checked, lowest first; the last one decided, or none admitted and
    // the band's top was taken. Empty where L's own level stands.
    std::vector<BoundaryCheck> checks;

    [[nodiscard]] bool DecidedAtBoundary() const noexcept { return !checks.empty(); }
};

// The level of a distance taken as it is, with the band around it: a distance typed or
// read, with no emission to check a boundary against.
[[nodiscard]] LevelStep LevelStepOf(float L) noexcept;

// What a solved distance was computed from, for the checks at a boundary.
struct LevelInputs {
    float emission = 0.0f;  // Qc [kg/h], the single the distance was solved for
    float radius = 0.0f;    // r [m]
    float windSpeed = 0.0f; // u [m/s]
    float stdLimit = 0.0f;  // Cm [mg/m^3]
    SourceClass sourceClass = SourceClass::I;
};

// The level of the distance L solved for inputs. Where the band around L holds level
// boundaries, lowest first, the level is the first boundary D whose admissible emission,
// computed with D's own coefficient range, is at least Qc; when none is, the level of the
// band's top. Elsewhere it is L's own level. An emission of 0 or less has no level: there
// is nothing to keep a distance from.
[[nodiscard]] LevelStep DecideLevel(float L, const LevelInputs& inputs);

// The step (级差) that leads up to a level from the one below it: 50 m for the levels up
// to 100 m, 100 m up to 1000 m, 200 m above; 0 for what is no level (0 or less).
[[nodiscard]] double LevelSpacing(double level) noexcept;

} // namespace hpd
