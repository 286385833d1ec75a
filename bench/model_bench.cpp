// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Speed of the calculation. Besides the plain benchmarks it checks the budget of the
// distance search: a three-stage DistanceFromEmission may cost at most 1.25 times a
// bare loop over as many ResidualAt evaluations as it makes, measured in the same run.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/budget_reporter.h"
#include "model/calculation.h"
#include "model/number_text.h"
#include "model/random_source.h"
#include "model/root_search.h"

namespace {

using namespace hpd;

class BenchWindow final : public CalcPort {
public:
    explicit BenchWindow(Selections s) : selections_(s) {}
    [[nodiscard]] Selections CurrentSelections() const override { return selections_; }
    void ReplaceReport(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }

private:
    Selections selections_;
};

CalcState StartUp()
{
    CalcState state;
    state.Radius = RadiusFromArea(1000);
    state.WindSpeed = 3;
    state.StdLimit = 0.15f;
    return state;
}

struct StageCase {
    Selections selections;
    float emission;
};

// Emission 10 with class III ends in stage 1, with class I in stage 2; 30.5 with
// class II runs all three.
constexpr StageCase kStageCases[] = {
    {{false, true, false}, 10.0f},
    {{true, true, true}, 10.0f},
    {{true, false, true}, 30.5f},
};

void BM_DistanceFromEmission(benchmark::State& bench)
{
    const StageCase& c = kStageCases[bench.range(0) - 1];
    CalcState state = StartUp();
    BenchWindow window(c.selections);
    RandomSource random;
    for (auto _ : bench)
        benchmark::DoNotOptimize(DistanceFromEmission(state, window, random, c.emission).value);
}
BENCHMARK(BM_DistanceFromEmission)->ArgName("stages")->DenseRange(1, 3);

// A three-stage calculation and a bare loop over exactly as many residual evaluations
// as it made (the start point and each draw of each stage, one to check the result is
// finite, two to check it solves the equation), timed in turns so that whatever else
// the machine is doing weighs on both alike. The counter "ratio" is the budget's
// measure.
void BM_SearchAgainstBareLoop(benchmark::State& bench)
{
    using Clock = std::chrono::steady_clock;
    const StageCase& c = kStageCases[2];
    CalcState state = StartUp();
    BenchWindow window(c.selections);
    RandomSource random;
    const RootEquation eq(203.33333f, 17.841242f, 250, 0.036f, 1.77f, 0.76f);
    Clock::duration search{};
    Clock::duration bare{};
    std::uint64_t evaluations = 0;
    for (auto _ : bench) {
        const std::uint64_t drawsBefore = random.Draws();
        const auto start = Clock::now();
        benchmark::DoNotOptimize(DistanceFromEmission(state, window, random, c.emission).value);
        const auto searched = Clock::now();
        const std::uint64_t count = random.Draws() - drawsBefore + 3 + 1 + 2;
        double x = 1500;
        for (std::uint64_t i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(ResidualAt(eq, x));
            x += 0.37;
        }
        const auto looped = Clock::now();
        search += searched - start;
        bare += looped - searched;
        evaluations += count;
    }
    bench.counters["ratio"] =
        std::chrono::duration<double>(search).count() / std::chrono::duration<double>(bare).count();
    bench.counters["evaluations"] =
        static_cast<double>(evaluations) / static_cast<double>(bench.iterations());
}
BENCHMARK(BM_SearchAgainstBareLoop);

void BM_EmissionFromDistance(benchmark::State& bench)
{
    CalcState state = StartUp();
    BenchWindow window({true, true, true});
    for (auto _ : bench)
        benchmark::DoNotOptimize(EmissionFromDistance(state, window, 1331).value);
}
BENCHMARK(BM_EmissionFromDistance);

void BM_ReadNumber(benchmark::State& bench)
{
    const std::string texts[] = {"1000", "0.15", " 1 000 m^2", "-2.5e-3", "abc"};
    for (auto _ : bench)
        for (const std::string& t : texts)
            benchmark::DoNotOptimize(ReadNumber(t));
}
BENCHMARK(BM_ReadNumber);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    hpd::bench::BudgetReporter reporter("BM_SearchAgainstBareLoop");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!reporter.counters)
        return 0; // filtered out: nothing to compare

    constexpr double kBudget = 1.25;
    std::printf("three-stage search: %.0f residual evaluations a call; cost %.3f x a bare "
                "loop over as many (budget %.2f)\n",
                reporter.Counter("evaluations"), reporter.Counter("ratio"), kBudget);
    return reporter.Counter("ratio") <= kBudget ? 0 : 1;
}
