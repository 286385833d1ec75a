// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

namespace hpd {

// x^y, correctly rounded to nearest (ties to even), with the special values of C's pow:
// Pow(x, +-0) = 1 and Pow(1, y) = 1 even for a NaN, Pow(0, y > 0) = 0 (-0 for -0 and an
// odd whole y), a negative x with a non-integral y gives NaN, and results beyond the
// double range become infinity or, through the subnormals, zero.
//
// The calculation uses it instead of std::pow. Each C library rounds its pow a little
// differently in the last bit, and the search magnifies such a bit into a different
// distance now and then; a correctly rounded result has only one possible value, so
// the figures are the same on every system. It is built from additions,
// multiplications and exact splittings of doubles alone: no fused multiply-add, no
// long double and no library function, whose results differ between systems.
[[nodiscard]] double Pow(double x, double y) noexcept;

} // namespace hpd
