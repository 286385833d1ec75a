// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

namespace hpd {

// The level (级差) GB/T 13201-91 adopts a distance L [m] at: the next level at or
// above L, never one below ("取偏宽的一级"). Levels are 50 m apart up to 100 m, 100 m
// apart up to 1000 m and 200 m apart above. A distance of 0 or less has no level;
// the method gives no protection distance there.
[[nodiscard]] double AdoptedLevel(float L) noexcept;

// The level one above a level: 50 -> 100, 100 -> 200, 900 -> 1000, 1000 -> 1200. It is
// where the standard's rule for several gases takes a source. level must be one of the
// levels (50, 100, ..., 1000, 1200, ...).
[[nodiscard]] double LevelAbove(double level) noexcept;

// The adopted level of a computed distance, and whether the search's tolerance
// leaves it open: a solved distance promises its root only within 1 m or 0.1 %
// (SolvedBandAround), so when a level boundary lies inside that band the root may
// belong to another level than L does.
struct LevelStep {
    bool defined = false;      // false for L <= 0 (and a NaN L): no level at all
    double adopted = 0.0;      // the level L is adopted at
    bool nearBoundary = false; // the band around L reaches into another level
    double lowestLevel = 0.0;  // the levels of the band's two ends; they differ
    double highestLevel = 0.0; // exactly when nearBoundary
};

[[nodiscard]] LevelStep LevelStepOf(float L) noexcept;

// The step (级差) that leads up to a level from the one below it: 50 m for the levels up
// to 100 m, 100 m up to 1000 m, 200 m above; 0 for what is no level (0 or less).
[[nodiscard]] double LevelSpacing(double level) noexcept;

} // namespace hpd
