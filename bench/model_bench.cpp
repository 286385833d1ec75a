// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Speed of the calculation. Besides the plain benchmarks it checks the budget of the
// distance search: a three-stage DistanceFromEmission may cost at most 1.25 times a
// bare loop over as many ResidualAt evaluations as it makes, measured in the same run.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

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

// Residual evaluations of one three-stage calculation: the start point and each draw
// of each stage, one to check the result is finite and two to check it solves the
// equation.
double MeanEvaluationsOfThreeStages()
{
    const StageCase& c = kStageCases[2];
    CalcState state = StartUp();
    BenchWindow window(c.selections);
    RandomSource random;
    constexpr int kRuns = 2000;
    for (int i = 0; i < kRuns; ++i)
        (void)DistanceFromEmission(state, window, random, c.emission);
    return static_cast<double>(random.Draws()) / kRuns + 3 + 1 + 2;
}

long g_evaluations = 0;

void BM_BareResidualLoop(benchmark::State& bench)
{
    const RootEquation eq(203.33333f, 17.841242f, 250, 0.036f, 1.77f, 0.76f);
    for (auto _ : bench) {
        double x = 1500;
        for (long i = 0; i < g_evaluations; ++i) {
            benchmark::DoNotOptimize(ResidualAt(eq, x));
            x += 0.37;
        }
    }
}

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

// Keeps the real time per iteration of every benchmark while printing as usual: the
// median of its repetitions when it has several, which a busy machine disturbs least.
class RecordingReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                singles[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    [[nodiscard]] std::optional<double> Seconds(const std::string& name) const
    {
        if (const auto m = medians.find(name); m != medians.end())
            return m->second;
        if (const auto s = singles.find(name); s != singles.end())
            return s->second;
        return std::nullopt;
    }

private:
    std::map<std::string, double> medians;
    std::map<std::string, double> singles;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const double evaluations = MeanEvaluationsOfThreeStages();
    g_evaluations = static_cast<long>(evaluations + 0.5);
    benchmark::RegisterBenchmark("BM_BareResidualLoop", BM_BareResidualLoop);

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto search = reporter.Seconds("BM_DistanceFromEmission/stages:3");
    const auto bare = reporter.Seconds("BM_BareResidualLoop");
    if (!search || !bare)
        return 0; // filtered out: nothing to compare
    const double ratio = *search / *bare;
    constexpr double kBudget = 1.25;
    std::printf("three-stage search: %.0f residual evaluations a call; cost %.3f x a bare "
                "loop over as many (budget %.2f)\n",
                evaluations, ratio, kBudget);
    return ratio <= kBudget ? 0 : 1;
}
