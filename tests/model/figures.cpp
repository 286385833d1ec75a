// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Prints the bit patterns of a fixed battery of results, one per line. Two builds of
// the model compute the same figures exactly when their outputs are identical.
#include <bit>
#include <cinttypes>
#include <cstdio>

#include "model/calculation.h"
#include "model/number_text.h"
#include "model/random_source.h"
#include "tests/model/fake_window.h"

namespace {

void Print(const char* what, float value)
{
    std::printf("%s %08" PRIx32 " %s\n", what, std::bit_cast<std::uint32_t>(value),
                hpd::NumberText(value).c_str());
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
    return 0;
}
