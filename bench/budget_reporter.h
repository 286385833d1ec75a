// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hpd::bench {

// Prints as usual and keeps the counters of one benchmark, the one a budget is checked
// against: the median over repetitions when there are several, which a busy machine
// disturbs least, else its single run.
class BudgetReporter final : public benchmark::ConsoleReporter {
public:
    explicit BudgetReporter(std::string benchmark) : benchmark_(std::move(benchmark)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_name.str() != benchmark_ || !run.counters.count("ratio"))
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && !haveMedian_)) {
                counters = run.counters;
                haveMedian_ = median;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The benchmark's counters, none when it was filtered out.
    std::optional<benchmark::UserCounters> counters;

    [[nodiscard]] double Counter(const std::string& name) const { return counters->at(name).value; }

private:
    std::string benchmark_;
    bool haveMedian_ = false;
};

} // namespace hpd::bench
