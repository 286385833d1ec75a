// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Speed of the site floor. It checks the budget of a whole site's recomputation: 200
// sources with footprints of 50 vertices, a 厂界 and 2,000 receptors (the checks, the
// zones, the envelope and what lies outside the 厂界, every receptor's distances, its
// bearing and its answer) may cost at most 1.5 times the bare Boost.Geometry calls that
// it must make (the 200 buffers, the union of the zones, the 400,000 distances to the
// footprints and the 2,000 to the 厂界), measured in turns in the same run.
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/budget_reporter.h"
#include "site/geometry.h"
#include "site/site_plan.h"

namespace {

using namespace hpd;
namespace sg = hpd::site_geometry;

constexpr int kSources = 200;
constexpr int kVertices = 50;
constexpr int kReceptors = 2000;

// A fixed sequence in [0, 1), the same on every run and every machine.
class Sequence {
public:
    double Next()
    {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }

private:
    std::uint64_t state_ = 12345;
};

struct Input {
    Site site;
    ProjectResult result;
};

// Sources on a 20 × 10 grid 300 m apart, each a star-shaped 50-gon of radius 40 to 60 m
// (a simple polygon: its vertices go round its centre in order), adopted 50 to 400 m so
// that the zones overlap their neighbours'; receptors scattered over the grid and beyond.
Input MakeInput()
{
    Input in;
    Sequence random;
    for (int s = 0; s < kSources; ++s) {
        const double cx = 300.0 * (s % 20);
        const double cy = 300.0 * (s / 20);
        Footprint footprint;
        footprint.source = QStringLiteral("单元 %1").arg(s + 1);
        for (int v = 0; v < kVertices; ++v) {
            const double angle = 2.0 * std::numbers::pi * v / kVertices;
            const double radius = 40.0 + 20.0 * random.Next();
            footprint.outline.push_back(
                {cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
        }
        in.site.footprints.push_back(std::move(footprint));
        SourceResult source;
        source.name = in.site.footprints.back().source;
        source.adopted = 50.0 * (1 + s % 8);
        in.result.sources.push_back(std::move(source));
    }
    in.site.boundary = {{-200, -200}, {6000, -200}, {6000, 3000}, {-200, 3000}};
    for (int r = 0; r < kReceptors; ++r)
        in.site.receptors.push_back(
            {QStringLiteral("目标 %1").arg(r + 1),
             QStringLiteral("居民区"),
             {{-1000.0 + 8000.0 * random.Next(), -1000.0 + 5000.0 * random.Next()}}});
    return in;
}

// The calls the site must make, on geometry converted beforehand.
struct Bare {
    std::vector<sg::Polygon> footprints;
    std::vector<double> distances;
    sg::Polygon boundary;
    std::vector<sg::Point> receptors;

    explicit Bare(const Input& in)
    {
        for (const Footprint& f : in.site.footprints)
            footprints.push_back(sg::ToPolygon(f.outline));
        for (const SourceResult& s : in.result.sources)
            distances.push_back(*s.adopted);
        boundary = sg::ToPolygon(in.site.boundary);
        for (const Receptor& r : in.site.receptors)
            receptors.emplace_back(r.shape[0].x, r.shape[0].y);
    }

    void Run() const
    {
        std::vector<sg::MultiPolygon> zones;
        zones.reserve(footprints.size());
        for (std::size_t f = 0; f < footprints.size(); ++f)
            zones.push_back(sg::Buffer(footprints[f], distances[f], kPointsPerCircle));
        const sg::MultiPolygon envelope = sg::UnionOf(std::move(zones));
        benchmark::DoNotOptimize(envelope.data());
        double sum = 0.0;
        for (const sg::Point& p : receptors) {
            for (const sg::Polygon& f : footprints)
                sum += sg::bg::distance(p, f);
            sum += sg::bg::distance(p, boundary);
        }
        benchmark::DoNotOptimize(sum);
    }
};

void BM_SiteAgainstBareCalls(benchmark::State& bench)
{
    using Clock = std::chrono::steady_clock;
    const Input in = MakeInput();
    const Bare bare(in);
    const auto compute = [&] {
        const SitePlan plan = ComputeSitePlan(in.site, in.result);
        benchmark::DoNotOptimize(plan.receptors.data());
    };
    Clock::duration site{};
    Clock::duration calls{};
    bool siteFirst = true;
    for (auto _ : bench) {
        const auto start = Clock::now();
        siteFirst ? compute() : bare.Run();
        const auto middle = Clock::now();
        siteFirst ? bare.Run() : compute();
        const auto end = Clock::now();
        site += siteFirst ? middle - start : end - middle;
        calls += siteFirst ? end - middle : middle - start;
        siteFirst = !siteFirst;
    }
    const auto iterations = static_cast<double>(bench.iterations());
    bench.counters["ratio"] =
        std::chrono::duration<double>(site).count() / std::chrono::duration<double>(calls).count();
    bench.counters["site_ms"] =
        std::chrono::duration<double, std::milli>(site).count() / iterations;
    bench.counters["bare_ms"] =
        std::chrono::duration<double, std::milli>(calls).count() / iterations;
}
BENCHMARK(BM_SiteAgainstBareCalls)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    hpd::bench::BudgetReporter reporter("BM_SiteAgainstBareCalls");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!reporter.counters)
        return 0; // filtered out: nothing to compare

    constexpr double kBudget = 1.5;
    std::printf("site of 200 sources and 2,000 receptors: %.1f ms, %.3f x the bare Boost.Geometry "
                "calls' %.1f ms (budget %.2f)\n",
                reporter.Counter("site_ms"), reporter.Counter("ratio"), reporter.Counter("bare_ms"),
                kBudget);
    return reporter.Counter("ratio") <= kBudget ? 0 : 1;
}
