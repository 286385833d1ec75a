// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// hpd::Pow must give the one correctly rounded double. The references here are exact
// by construction (IEEE multiplication, division and square root round correctly,
// and powers of two are exact) or come from quadruple precision, which is the same
// library code on every system; the C library's pow is exactly what differs between
// systems, so it is no reference.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <quadmath.h>

#include "model/exact_pow.h"
#include "tests/model/bit_arguments.h"

namespace hpd {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

std::string Hex(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// Bit for bit, so that -0 differs from +0; any NaN equals any NaN.
testing::AssertionResult SameDouble(double actual, double expected)
{
    if (std::bit_cast<std::uint64_t>(actual) == std::bit_cast<std::uint64_t>(expected)
        || (std::isnan(actual) && std::isnan(expected)))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << Hex(actual) << " instead of " << Hex(expected);
}

#define EXPECT_POW(x, y, expected)                                                                 \
    EXPECT_TRUE(SameDouble(Pow(x, y), expected)) << "Pow(" << Hex(x) << ", " << Hex(y) << ")"

// ---- exact results ----------------------------------------------------------------

TEST(Pow, gives_exact_powers_exactly)
{
    struct Case {
        double x;
        double y;
        double expected;
    };
    const Case cases[] = {
        {4, 0.5, 2},
        {2, 10, 1024},
        {2, -3, 0.125},
        {10, 2, 100},
        {10, 15, 1e15}, // 5^15 < 2^53, so 10^15 is a double
        {9, 1.5, 27},
        {0.25, -0.5, 2},
        {1024, 0.1, 2}, // 0.1 is a little above 1/10: 2^(10 * 0.1) = 2 (1 + 4e-17)
        {3.7, 1, 3.7},
        {0x1p-1070, 1, 0x1p-1070},
        {-3, 3, -27},
        {-2, -3, -0.125},
        {-0.5, 2, 0.25},
        {-1, 1e300, 1}, // every double that large is even
        {-1, 3, -1},
        // (1 + 2^-26)^2 = 1 + 2^-25 + 2^-52 has 53 bits.
        {1 + 0x1p-26, 2, 1 + 0x1p-25 + 0x1p-52},
    };
    for (const Case& c : cases)
        EXPECT_POW(c.x, c.y, c.expected);
}

// 2^k from its bits: a subnormal below 2^-1022.
double TwoTo(int k)
{
    if (k < -1022)
        return std::bit_cast<double>(std::uint64_t{1} << (k + 1074));
    return std::bit_cast<double>(static_cast<std::uint64_t>(1023 + k) << 52);
}

TEST(Pow, gives_powers_of_two_down_through_the_subnormals_and_up_to_infinity)
{
    for (int k = -1074; k <= 1023; ++k) {
        EXPECT_POW(2.0, static_cast<double>(k), TwoTo(k));
        EXPECT_POW(0.5, static_cast<double>(-k), TwoTo(k));
    }
    EXPECT_POW(2.0, 1024.0, kInf);
    // 2^-1075 lies halfway between 0 and the least subnormal and rounds to the even 0;
    // 2^-1074.5 is 0.71 of the least subnormal and rounds up to it.
    EXPECT_POW(2.0, -1075.0, 0.0);
    EXPECT_POW(2.0, -1074.5, 0x1p-1074);
    // 4^-537.25 = 2^-1074.5 again, reached through another logarithm.
    EXPECT_POW(4.0, -537.25, 0x1p-1074);
}

// A power that is exactly halfway between two doubles rounds to the even one. These
// are where a power that only approximates can go either way.
TEST(Pow, rounds_exact_midpoints_to_even)
{
    struct Case {
        const char* name;
        double x;
        double y;
        double expected;
    };
    constexpr double t = 0x1p18 - 1; // 18 bits: t^3 has 54
    const Case cases[] = {
        // (2^27 - 1)^2 = 2^54 - 2^28 + 1 lies between 2^54 - 2^28 (even last bit, as
        // (2^54 - 2^28) / 2 = 2^53 - 2^27 is even) and 2^54 - 2^28 + 2.
        {"square_below", 0x1p27 - 1, 2, 0x1p54 - 0x1p28},
        // (2^27 - 3)^2 = 2^54 - 3 * 2^28 + 9: between ... + 8 (half is even) and ... + 10.
        {"square_lower", 0x1p27 - 3, 2, 0x1p54 - 3 * 0x1p28 + 8},
        // (t^2)^1.5 = t^3 = 2^54 - 3 * 2^36 + 3 * 2^18 - 1, between that -1 (half odd)
        // and +1 (half even).
        {"three_halves", t * t, 1.5, 0x1p54 - 3 * 0x1p36 + 3 * 0x1p18},
        // (1 - 2^-27)^2 = 1 - 2^-26 + 2^-54, the first case scaled by 2^-54, where the
        // doubles are 2^-53 apart: 1 - 2^-26 is the even neighbour.
        {"square_of_negative_below_one", -(1 - 0x1p-27), 2, 1 - 0x1p-26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_POW(c.x, c.y, c.expected);
    }
}

// IEEE multiplication, division and square root are correctly rounded, so for these
// exponents the power must equal them bit for bit, whatever the range.
TEST(Pow, agrees_with_the_correctly_rounded_operations)
{
    test::BitArguments args(7);
    for (int i = 0; i < 4000; ++i) {
        const double x = args.AnyPositive();
        EXPECT_POW(x, 2.0, x * x);
        EXPECT_POW(-x, 2.0, x * x);
        EXPECT_POW(x, 0.5, std::sqrt(x));
        EXPECT_POW(x, -1.0, 1.0 / x);
        EXPECT_POW(-x, -1.0, -1.0 / x);
        EXPECT_POW(x, 1.0, x);
        EXPECT_POW(-x, 1.0, -x);
    }
}

// ---- special values ---------------------------------------------------------------

TEST(Pow, treats_zeros_infinities_and_nans_as_c_does)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x;
        double y;
        double expected;
    };
    const Case cases[] = {
        {0.0, 1.85, 0.0}, // the model's L = 0: a vanishing term
        {0.0, 0.57, 0.0},
        {-0.0, 3, -0.0},
        {-0.0, 2, 0.0},
        {-0.0, 0.5, 0.0},
        {0.0, -1, kInf},
        {-0.0, -1, -kInf},
        {-0.0, -2, kInf},
        {-0.0, -0.5, kInf},
        {nan, 0.0, 1.0},
        {nan, -0.0, 1.0},
        {1.0, nan, 1.0},
        {1.0, kInf, 1.0},
        {-1.0, kInf, 1.0},
        {-1.0, -kInf, 1.0},
        {0.5, kInf, 0.0},
        {2.0, kInf, kInf},
        {0.5, -kInf, kInf},
        {2.0, -kInf, 0.0},
        {-2.0, kInf, kInf},
        {kInf, 0.5, kInf},
        {kInf, -1, 0.0},
        {-kInf, 3, -kInf},
        {-kInf, 2, kInf},
        {-kInf, -3, -0.0},
        {-kInf, -0.5, 0.0},
        {-2.0, 0.5, nan}, // a negative base with a non-integral exponent
        {-1000.0, 1.85, nan},
        {-1.0, 0.5, nan},
        {nan, 1.0, nan},
        {2.0, nan, nan},
        {10.0, 400, kInf}, // beyond the range
        {10.0, -400, 0.0},
        {-10.0, 401, -kInf},
        {-10.0, -401, -0.0},
        {1 + 0x1p-52, 0x1p63, kInf}, // (1 + 2^-52)^(2^63) = e^2048
        {1 - 0x1p-53, 0x1p70, 0.0},
        {3.0, 0x1p-70, 1.0}, // y ln x = 2^-70 * 1.1
        {1e300, -0x1p-70, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_POW(c.x, c.y, c.expected);
}

TEST(Pow, reaches_the_largest_double_and_the_subnormals)
{
    // (2^512 (1 - 2^-53))^2 = 2^1024 - 2^972 + 2^918, which rounds to 2^1024 - 2^972,
    // the double below the largest one.
    EXPECT_POW(0x1.fffffffffffffp511, 2.0, 0x1.ffffffffffffep1023);
    // 2^1024 2^-0.00001 = 2^1024 (1 - 6.9e-6) is below the largest double, 2^1024 (1 - 2^-53).
    EXPECT_TRUE(std::isfinite(Pow(2.0, 1023.99999)));
    EXPECT_POW(2.0, 1024.00001, kInf);
    EXPECT_POW(0x1p-600, 1.8, 0.0);      // 2^-1080 is below half the least subnormal
    EXPECT_GT(Pow(0x1p-600, 1.78), 0.0); // 2^-1068
}

// ---- against quadruple precision --------------------------------------------------

// powq rounded to double, or nothing where powq's own value (about 113 bits) lies so
// near the middle of two doubles that it cannot tell which way the power rounds.
std::optional<double> QuadReference(double x, double y)
{
    const __float128 q = powq(static_cast<__float128>(x), static_cast<__float128>(y));
    const auto rounded = static_cast<double>(q);
    if (rounded == 0.0 || !std::isfinite(rounded))
        return rounded;
    const __float128 magnitude = q < 0 ? -q : q;
    const double d = std::fabs(rounded);
    const double neighbour = magnitude > d ? std::nextafter(d, kInf) : std::nextafter(d, 0.0);
    const __float128 middle = (static_cast<__float128>(d) + neighbour) / 2;
    const __float128 gap = magnitude > middle ? magnitude - middle : middle - magnitude;
    if (gap <= magnitude * 0x1p-100)
        return std::nullopt;
    return rounded;
}

void ExpectAgreesWithQuad(double x, double y, int& undecided)
{
    const std::optional<double> reference = QuadReference(x, y);
    if (!reference) {
        ++undecided;
        return;
    }
    EXPECT_POW(x, y, *reference);
}

// The exponents C and D of the coefficient table, as the model passes them.
constexpr float kCoefficientExponents[] = {1.85f, 1.77f, 1.79f, 0.84f, 0.78f, 0.76f, 0.57f};

TEST(Pow, agrees_with_quad_precision_over_the_distances_of_the_model)
{
    test::BitArguments args(7);
    int undecided = 0;
    for (const float c : kCoefficientExponents) {
        const auto y = static_cast<double>(c);
        for (int i = 0; i < 300; ++i) {
            // Search candidates (singles up to 2 * 10^4), whole distances, and every
            // order of magnitude from 10^-9 to 10^26.
            ExpectAgreesWithQuad(static_cast<float>(args.Unit() * 20000), y, undecided);
            ExpectAgreesWithQuad(static_cast<double>(args.Next() % 100000), y, undecided);
            ExpectAgreesWithQuad(args.Spread(-30, 86), y, undecided);
        }
    }
    EXPECT_EQ(undecided, 0);
}

// Arguments whose power lies within about 10^-20 of the middle of two doubles, so
// close that a first approximation to 2^-66 cannot decide the rounding.
TEST(Pow, agrees_with_quad_precision_next_to_midpoints)
{
    struct Case {
        double x;
        double y;
    };
    const Case cases[] = {
        {0x1.dda22fc2896b1p+78, 0x1.851eb8p-1}, {0x1.04225485df7d6p+82, 0x1.ae147ap-1},
        {0x1.e854aab4cfab3p+7, 0x1.d9999ap+0},  {0x1.4f890761345e5p+8, 0x1.c51eb8p+0},
        {0x1.597b6p+16, 0x1.8f5c28p-1},         {0x1.6bbabcp+14, 0x1.8f5c28p-1},
        {0x1.5b67acp+15, 0x1.23d70ap-1},        {0x1.c98704a20d272p-19, 0x1.851eb8p-1},
        {0x1.c89c708326485p-9, 0x1.851eb8p-1},  {0x1.066b5a2797a74p+0, 0x1.d9999ap+0},
        {0x1.efc3bcdc8a319p+79, 0x1.c51eb8p+0}, {0x1.6791aa8d0f9dfp+80, 0x1.d9999ap+0},
    };
    int undecided = 0;
    for (const Case& c : cases)
        ExpectAgreesWithQuad(c.x, c.y, undecided);
    EXPECT_EQ(undecided, 0);
}

TEST(Pow, agrees_with_quad_precision_over_wide_arguments)
{
    test::BitArguments args(7);
    int undecided = 0;
    for (int i = 0; i < 1500; ++i) {
        // One draw per statement, as the order in which a call's arguments are
        // evaluated is the compiler's choice.
        // Any base, subnormals included, with exponents of either sign from 2^-40 to 2^12.
        const double x = args.AnyPositive();
        const double y = args.Spread(-40, 12);
        const bool negativeY = (args.Next() & 1) != 0;
        ExpectAgreesWithQuad(x, negativeY ? -y : y, undecided);
        // Bases next to 1 with large exponents, where the logarithm must hold its
        // relative precision.
        const int k = 1 + static_cast<int>(args.Next() % 52);
        const double near = args.Spread(-k - 1, -k);
        const double large = args.Spread(0, 60);
        const bool below = (args.Next() & 1) != 0;
        const bool negativeLarge = (args.Next() & 1) != 0;
        ExpectAgreesWithQuad(below ? 1 - near : 1 + near, negativeLarge ? -large : large,
                             undecided);
        // Negative bases with whole exponents.
        const double base = -args.Spread(-20, 20);
        const auto whole = static_cast<double>(static_cast<int>(args.Next() % 201) - 100);
        ExpectAgreesWithQuad(base, whole, undecided);
    }
    EXPECT_EQ(undecided, 0);
}

} // namespace
} // namespace hpd
