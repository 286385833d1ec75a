// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Speed of the project layer. It checks the budget of a recomputation: evaluating a
// 1,000-row project (reading every cell, computing every row, the repeats, sources and
// rule) may cost at most 1.10 times 1,000 bare DistanceFromEmission calls of the same
// values, measured in turns in the same run. It also times one cell's edit in such a
// project, and opening and saving a 10,000-row file.
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/budget_reporter.h"
#include "model/calculation.h"
#include "model/random_source.h"
#include "project/project.h"
#include "project/project_file.h"

namespace {

using namespace hpd;

class BenchPort final : public CalcPort {
public:
    explicit BenchPort(Selections s) : selections_(s) {}
    [[nodiscard]] Selections CurrentSelections() const override { return selections_; }
    void ReplaceReport(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }

private:
    Selections selections_;
};

// n rows over n / 5 sources, with the four ways to a class and emissions from 0.5 to
// 50 kg/h, so that the calculations end in each of the three stages.
std::vector<Row> Rows(std::size_t n)
{
    static const char* const gases[] = {"氨", "硫化氢", "甲苯", "二甲苯", "非甲烷总烃"};
    static const char* const answers[][3] = {
        {"有", "大于", ""}, {"有", "小于", ""}, {"无", "", "急性"}, {"无", "", "慢性"}};
    std::vector<Row> rows;
    rows.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        Row row;
        row[Column::Source] = QStringLiteral("污染源 %1").arg(i / 5 + 1);
        row[Column::Gas] = QString::fromUtf8(gases[i % 5]);
        row[Column::Area] = QString::number(500 + 100 * (i / 5 % 20));
        row[Column::Wind] = QStringLiteral("2.6");
        row[Column::Limit] = QStringLiteral("0.15");
        const auto& a = answers[i % 4];
        row[Column::Stack] = QString::fromUtf8(a[0]);
        row[Column::Share] = QString::fromUtf8(a[1]);
        row[Column::Index] = QString::fromUtf8(a[2]);
        row[Column::Emission] = QString::number(0.5 + static_cast<double>(i % 100) * 0.5);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The whole evaluation of 1,000 rows against as many bare calculations of their values
// (state and selections prepared beforehand, a fresh random source each), in turns.
void BM_ProjectAgainstBareCalls(benchmark::State& bench)
{
    using Clock = std::chrono::steady_clock;
    const std::vector<Row> rows = Rows(1000);
    std::vector<RowInput> inputs;
    for (const Row& row : rows)
        inputs.push_back(*CheckRow(row).input);
    const auto evaluate = [&] {
        const ProjectResult result = Evaluate(rows, true);
        benchmark::DoNotOptimize(result.sources.data());
    };
    const auto callBare = [&] {
        for (const RowInput& input : inputs) {
            CalcState state = StateOf(input);
            BenchPort port(input.selections);
            RandomSource random;
            benchmark::DoNotOptimize(
                DistanceFromEmission(state, port, random, state.Emission).value);
        }
    };
    // Which of the two runs first alternates, so that neither gains from the other's
    // warm caches or suffers from its freed memory.
    Clock::duration project{};
    Clock::duration bare{};
    bool projectFirst = true;
    for (auto _ : bench) {
        const auto start = Clock::now();
        projectFirst ? evaluate() : callBare();
        const auto middle = Clock::now();
        projectFirst ? callBare() : evaluate();
        const auto end = Clock::now();
        project += projectFirst ? middle - start : end - middle;
        bare += projectFirst ? end - middle : middle - start;
        projectFirst = !projectFirst;
    }
    bench.counters["ratio"] = std::chrono::duration<double>(project).count()
        / std::chrono::duration<double>(bare).count();
    bench.counters["bare_us_per_row"] = std::chrono::duration<double, std::micro>(bare).count()
        / static_cast<double>(bench.iterations() * rows.size());
}
BENCHMARK(BM_ProjectAgainstBareCalls)->Unit(benchmark::kMillisecond);

// One cell's edit in a 1,000-row project: one calculation and the bookkeeping.
void BM_EditOneCell(benchmark::State& bench)
{
    Project project(ProjectDocument{{}, true, Rows(1000), {}});
    int i = 0;
    for (auto _ : bench) {
        project.SetCell(500, Column::Emission, QString::number(1 + (i++ % 7)));
        benchmark::DoNotOptimize(project.Result().sources.data());
    }
}
BENCHMARK(BM_EditOneCell)->Unit(benchmark::kMicrosecond);

void BM_Save10000Rows(benchmark::State& bench)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.hpdproj"));
    const ProjectDocument document{{}, true, Rows(10000), {}};
    for (auto _ : bench) {
        if (WriteProjectFile(path, document))
            bench.SkipWithError("save failed");
    }
}
BENCHMARK(BM_Save10000Rows)->Unit(benchmark::kMillisecond);

void BM_Open10000Rows(benchmark::State& bench)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.hpdproj"));
    if (WriteProjectFile(path, ProjectDocument{{}, true, Rows(10000), {}}))
        bench.SkipWithError("save failed");
    for (auto _ : bench) {
        const ProjectReading reading = ReadProjectFile(path);
        if (!reading.document)
            bench.SkipWithError("open failed");
        benchmark::DoNotOptimize(reading.document->rows.data());
    }
}
BENCHMARK(BM_Open10000Rows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    hpd::bench::BudgetReporter reporter("BM_ProjectAgainstBareCalls");
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!reporter.counters)
        return 0; // filtered out: nothing to compare

    constexpr double kBudget = 1.10;
    std::printf("1,000-row project: evaluation costs %.3f x 1,000 bare calculations "
                "(budget %.2f)\n",
                reporter.Counter("ratio"), kBudget);
    return reporter.Counter("ratio") <= kBudget ? 0 : 1;
}
