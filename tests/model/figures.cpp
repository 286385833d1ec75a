// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Prints the bit patterns of a fixed battery of results, one per line. Two builds of
// the model compute the same figures exactly when their outputs are identical.
#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "model/calculation.h"
#include "model/coefficients.h"
#include "model/number_text.h"
#include "model/random_source.h"
#include "model/root_search.h"
#include "tests/model/bit_arguments.h"
#include "tests/model/fake_window.h"

namespace {

void Print(const char* what, float value)
{
    std::printf("%s %08" PRIx32 " %s\n", what, std::bit_cast<std::uint32_t>(value),
                hpd::NumberText(value).c_str());
}

void PrintDouble(const char* what, double value)
{
    std::printf("%s %016" PRIx64 "\n", what, std::bit_cast<std::uint64_t>(value));
}

// Residuals and emissions over wide arguments. The figures above end in singles,
// which hide most last-bit differences of a power; a residual is a double and keeps
// them, so these lines differ between two builds whose powers differ at all.
void WideBattery()
{
    using namespace hpd;
    hpd::test::BitArguments args(20261222);
    constexpr float kWinds[] = {1.0f, 3.0f, 5.0f};
    constexpr float kRepresentative[] = {500.0f, 1500.0f, 3000.0f};
    for (int i = 0; i < 4000; ++i) {
        // One draw per statement: the order in which a call's arguments are evaluated
        // is the compiler's choice.
        const auto sourceClass = static_cast<SourceClass>(1 + args.Below(3));
        const float wind = kWinds[args.Below(3)];
        const float representative = kRepresentative[args.Below(3)];
        const Coefficients c = CoefficientsFor(representative, wind, sourceClass);
        const float L0 = args.SpreadFloat(-20, 40);
        const float R0 = RadiusFromArea(args.Spread(-4, 40));
        const RootEquation eq(L0, R0, c.A, c.B, c.C, c.D);
        double x = 0;
        switch (args.Below(4)) {
        case 0: // where the searches draw their candidates: singles up to 10^5
            x = static_cast<float>(args.Spread(-14, 16));
            break;
        case 1: // whole distances, as the searches start from and the window shows
            x = static_cast<double>(args.Below(100000));
            break;
        default: // every distance a single can hold, and below one metre
            x = args.Spread(-40, 86);
            break;
        }
        PrintDouble("residual", ResidualAt(eq, x));
    }
    for (int i = 0; i < 1000; ++i) {
        CalcState state;
        state.Radius = RadiusFromArea(args.Spread(-4, 40));
        state.WindSpeed = kWinds[args.Below(3)];
        state.StdLimit = args.SpreadFloat(-20, 10);
        test::FakeWindow window(
            Selections{args.Below(2) == 0, args.Below(2) == 0, args.Below(2) == 0});
        const float L =
            args.Below(4) == 0 ? static_cast<float>(args.Below(20000)) : args.SpreadFloat(-10, 86);
        const CalcResult e = EmissionFromDistance(state, window, L);
        Print(e.fault ? "emission-fault" : "emission", e.value);
    }
}

} // namespace

int main()
{
    using namespace hpd;
    const Selections selections[] = {
        {true, true, true}, {true, false, true}, {false, true, true}, {false, true, false}};
    RandomSource random; // one continuing sequence, as in the program
    for (const float wind : {1.0f, 3.0f, 4.0f, 5.0f}) {
        for (const Selections& s : selections) {
            for (const float emission : {0.00002f, 0.5f, 10.0f, 30.5f, 300.0f, 10000.0f}) {
                CalcState state = test::StartUpState();
                state.WindSpeed = wind;
                test::FakeWindow window(s);
                const CalcResult d = DistanceFromEmission(state, window, random, emission);
                Print("distance", d.value);
                Print("A", state.A);
                const CalcResult e = EmissionFromDistance(state, window, d.value);
                Print("emission", e.value);
            }
        }
    }
    for (const float L : {0.5f, 100.0f, 999.9f, 1331.0f, 1999.0f, 5000.0f, 1e6f, 1e25f}) {
        CalcState state = test::StartUpState();
        test::FakeWindow window;
        Print("emission", EmissionFromDistance(state, window, L).value);
    }
    WideBattery();
    return 0;
}
