// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <bit>
#include <cstdint>

namespace hpd::test {

// Arguments made from bits alone (splitmix64), with no library function between the
// generator and the value, so that every system feeds the calculation exactly the same
// numbers.
class BitArguments {
public:
    explicit BitArguments(std::uint64_t seed) noexcept : state_(seed) {}

    std::uint64_t Next() noexcept
    {
        state_ += 0x9e3779b97f4a7c15u;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }

    int Below(int n) noexcept { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

    // Uniform in [0, 1).
    double Unit() noexcept { return static_cast<double>(Next() >> 11) * 0x1p-53; }

    // A double with a random 52-bit fraction and a binary exponent in [low, high]:
    // spread evenly over the orders of magnitude in between.
    double Spread(int low, int high) noexcept
    {
        const auto exponent = static_cast<std::uint64_t>(1023 + low + Below(high - low + 1));
        return std::bit_cast<double>((exponent << 52) | (Next() >> 12));
    }

    float SpreadFloat(int low, int high) noexcept
    {
        const auto exponent = static_cast<std::uint32_t>(127 + low + Below(high - low + 1));
        return std::bit_cast<float>((exponent << 23) | static_cast<std::uint32_t>(Next() >> 41));
    }

    // Any positive finite double, subnormals included, each bit pattern alike.
    double AnyPositive() noexcept
    {
        return std::bit_cast<double>(Next() % 0x7fefffffffffffffu + 1);
    }

private:
    std::uint64_t state_;
};

} // namespace hpd::test
