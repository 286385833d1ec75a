// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "model/random_source.h"

namespace hpd {

std::size_t RandomSource::Refill(std::span<float, kBlock> block)
{
    // The top 24 bits of one 32-bit draw, scaled by 2^-24: every value is an exact
    // single and the largest is 1 - 2^-24, so 1 itself can never come out (unlike
    // std::generate_canonical<float>, which can round up to 1).
    constexpr float kScale = 0x1p-24f;
    for (float& z : block)
        z = static_cast<float>(engine_() >> 8) * kScale;
    return block.size();
}

} // namespace hpd
