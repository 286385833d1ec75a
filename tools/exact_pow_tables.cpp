// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Prints the tables and constants of model/exact_pow.cpp. They are computed once in
// quadruple precision (113 bits) and kept in the source as hexadecimal literals, so
// the program itself never depends on a library's logarithm or exponential.
//
//   g++ -std=gnu++20 -O1 tools/exact_pow_tables.cpp -lquadmath -o /tmp/exact_pow_tables
//   /tmp/exact_pow_tables
#include <cmath>
#include <cstdio>

#include <quadmath.h>

namespace {

// The double nearest to v, and the double nearest to what is left: together they hold
// v to about 106 bits.
void PrintPair(const char* indent, __float128 v, const char* end)
{
    const auto hi = static_cast<double>(v);
    const auto lo = static_cast<double>(v - hi);
    std::printf("%s{%a, %a}%s", indent, hi, lo, end);
}

// v rounded to a double of at most `bits` significant bits.
double RoundToBits(__float128 v, int bits)
{
    int e = 0;
    frexpq(v, &e);
    const __float128 scaled = ldexpq(v, bits - e);
    return static_cast<double>(ldexpq(nearbyintq(scaled), e - bits));
}

} // namespace

int main()
{
    // Logarithm: z in [0x1.6ap-1, 0x1.6ap0) falls into one of 128 intervals, 2^-8 wide
    // below 1 and 2^-7 wide above; the two next to 1 keep invc = 1 so that r = z - 1
    // there is exact and small arguments lose nothing to the table.
    std::printf("constexpr LogEntry kLog[128] = {\n");
    const __float128 offset = 0x1.6ap-1Q;
    for (int i = 0; i < 128; ++i) {
        const __float128 low = i < 75 ? offset + i * 0x1p-8Q : 1 + (i - 75) * 0x1p-7Q;
        const __float128 width = i < 75 ? 0x1p-8Q : 0x1p-7Q;
        const __float128 centre = low + width / 2;
        const double invc = (i == 74 || i == 75) ? 1.0 : RoundToBits(1 / centre, 21);
        std::printf("    {%a, ", invc);
        // 0 - ln(invc) rather than -ln(invc), so that ln(1) gives +0, not -0.
        PrintPair("", 0 - logq(static_cast<__float128>(invc)), "},\n");
    }
    std::printf("};\n\n");

    std::printf("constexpr DoubleDouble kExp2[128] = {\n");
    for (int j = 0; j < 128; ++j)
        PrintPair("    ", exp2q(static_cast<__float128>(j) / 128), ",\n");
    std::printf("};\n\n");

    const __float128 ln2 = M_LN2q;
    const double ln2a = RoundToBits(ln2, 42);
    const double ln2b = RoundToBits(ln2 - ln2a, 42);
    const auto ln2c = static_cast<double>(ln2 - ln2a - ln2b);
    std::printf("constexpr double kLn2A = %a;\nconstexpr double kLn2B = %a;\n"
                "constexpr double kLn2C = %a;\n",
                ln2a, ln2b, ln2c);
    std::printf("constexpr double kLn2Low = %a;\n", static_cast<double>(ln2 - ln2a));
    const __float128 step = ln2 / 128;
    const double stepa = RoundToBits(step, 35);
    const double stepb = RoundToBits(step - stepa, 35);
    const auto stepc = static_cast<double>(step - stepa - stepb);
    std::printf("constexpr double kStepA = %a;\nconstexpr double kStepB = %a;\n"
                "constexpr double kStepC = %a;\n",
                stepa, stepb, stepc);
    std::printf("constexpr double kStepLow = %a;\n", static_cast<double>(step - stepa));
    std::printf("constexpr double kInvStep = %a;\n\n", static_cast<double>(1 / step));

    std::printf("// (-1)^(i+1) / i for i = 1..%d\nconstexpr DoubleDouble kLog1pTerms[] = {\n", 17);
    for (int i = 1; i <= 17; ++i)
        PrintPair("    ", static_cast<__float128>(i % 2 ? 1 : -1) / i, ",\n");
    std::printf("};\n\n// 1 / i! for i = 0..%d\nconstexpr DoubleDouble kExpTerms[] = {\n", 12);
    __float128 factorial = 1;
    for (int i = 0; i <= 12; ++i) {
        if (i > 0)
            factorial *= i;
        PrintPair("    ", 1 / factorial, ",\n");
    }
    std::printf("};\n");
    return 0;
}
