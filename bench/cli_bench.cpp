// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Cost of the command line on a large input, against the calculation it cannot avoid:
//  - single core: hpdcalc-cli --jobs 1 on ROWS rows (CSV in, CSV to /dev/null), against
//    ROWS bare DistanceFromEmission calls of the same inputs on one thread (budget 1.15),
//    compared by the processor time each took: on a machine that others share, the wall
//    time of one thread counts their time slices too (both are printed);
//  - all cores: the same run with one worker per core, as the speed-up over the single
//    core run (budget 0.8 x the physical cores that lscpu reports);
//  - the processor time of the all-core run against the single core one (budget 1.03):
//    what sharing the rows out costs in the threads' hand-overs and in their contention
//    for the allocator;
//  - peak memory (the largest resident size) of the all-core run, beside that of a run on
//    a tenth of the rows: streaming keeps it from growing with the input.
// Each figure is the best of its repetitions, run in turns, so that a passing load on
// the machine does not decide a ratio. CLI, when given, is the program measured instead
// of this build's (another build of it, measured the same way).
//   cli_bench [ROWS] [REPETITIONS] [CLI]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "cli/vector_state.h"
#include "model/calc_state.h"
#include "model/calculation.h"
#include "model/random_source.h"

extern char** environ;

namespace {

constexpr double kSingleCoreBudget = 1.15;
constexpr double kSpeedUpShare = 0.8;
constexpr double kParallelCpuBudget = 1.03;

using Clock = std::chrono::steady_clock;

struct Input {
    double area;
    float wind;
    float limit;
    hpd::Selections selections;
    float emission;
};

// A spread of the inputs a plant's inventory holds: all four ways to a class, three wind
// classes, emissions over four decades, so that every stage count of the search shows.
Input InputOf(int i)
{
    constexpr std::array<double, 4> areas{500, 1000, 2000, 5000};
    constexpr std::array<float, 3> winds{1.5f, 3.0f, 5.0f};
    constexpr std::array<float, 3> limits{0.15f, 0.5f, 1.0f};
    constexpr std::array<float, 4> emissions{0.1f, 1.0f, 10.0f, 50.0f};
    constexpr std::array<hpd::Selections, 4> classes{
        {{true, true, true}, {true, false, true}, {false, true, true}, {false, true, false}}};
    return {areas[i % 4], winds[i % 3], limits[i % 3], classes[(i / 3) % 4],
            emissions[(i / 5) % 4]};
}

std::string CsvOf(int rows)
{
    std::string csv = "source,gas,area,wind,limit,stack,share,index,emission\n";
    for (int i = 0; i < rows; ++i) {
        const Input in = InputOf(i);
        const hpd::Selections s = in.selections;
        char line[160];
        std::snprintf(line, sizeof line, "源%d,气%d,%g,%g,%g,%s,%s,%s,%g\n", i / 5, i % 5, in.area,
                      static_cast<double>(in.wind), static_cast<double>(in.limit),
                      s.StackPresent ? "有" : "无",
                      s.StackPresent ? (s.StackAboveThird ? "大于" : "小于") : "",
                      s.StackPresent ? "" : (s.AcuteBasis ? "急性" : "慢性"),
                      static_cast<double>(in.emission));
        csv += line;
    }
    return csv;
}

class Port final : public hpd::CalcPort {
public:
    explicit Port(hpd::Selections s) : selections_(s) {}
    [[nodiscard]] hpd::Selections CurrentSelections() const override { return selections_; }
    void ReplaceReport(std::string_view /*text*/) override {}

private:
    hpd::Selections selections_;
};

struct Timing {
    double wall = 0.0;
    double cpu = 0.0;
};

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The calculations alone: one fresh state and random source per row, as each row has.
// The vector registers' upper state is cleared first, as the command line clears it
// before each batch: the bare calls then run at the model's own speed, not at the
// slower one that this program's string code before them would leave.
Timing BareSeconds(const std::vector<Input>& inputs, float& sink)
{
    hpd::cli::ClearUpperVectorState();
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    for (const Input& in : inputs) {
        hpd::CalcState state;
        state.Radius = hpd::RadiusFromArea(in.area);
        state.WindSpeed = in.wind;
        state.StdLimit = in.limit;
        Port port(in.selections);
        hpd::RandomSource random;
        sink += hpd::DistanceFromEmission(state, port, random, in.emission).value;
    }
    return {std::chrono::duration<double>(Clock::now() - start).count(),
            ProcessCpuSeconds() - cpuStart};
}

struct ChildRun {
    double seconds = 0.0;
    double cpu = 0.0; // user and system time
    long peakKiB = 0;
    int status = -1;
};

ChildRun RunCli(const char* cli, const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(cli));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, cli, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child) {
            run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            run.peakKiB = usage.ru_maxrss;
            run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The physical cores, as lscpu counts them: distinct (core, socket) pairs.
int PhysicalCores()
{
    std::FILE* lscpu = popen("lscpu -p=CORE,SOCKET", "r");
    if (lscpu == nullptr)
        return 0;
    std::set<std::string> cores;
    char line[128];
    while (std::fgets(line, sizeof line, lscpu) != nullptr) {
        if (line[0] != '#')
            cores.insert(line);
    }
    pclose(lscpu);
    return static_cast<int>(cores.size());
}

} // namespace

int main(int argc, char** argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;
    if (rows < 10 || repetitions < 1) {
        std::fprintf(stderr, "usage: cli_bench [ROWS >= 10] [REPETITIONS] [CLI]\n");
        return 2;
    }
    const char* cli = argc > 3 ? argv[3] : HPDCALC_CLI;
    const std::string dir = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
    const std::string big = dir + "/hpdcalc-cli-bench-" + std::to_string(getpid()) + ".csv";
    const std::string small = dir + "/hpdcalc-cli-bench-" + std::to_string(getpid()) + "-small.csv";
    std::ofstream(big, std::ios::binary) << CsvOf(rows);
    std::ofstream(small, std::ios::binary) << CsvOf(rows / 10);

    std::vector<Input> inputs;
    inputs.reserve(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        inputs.push_back(InputOf(i));

    float sink = 0.0f;
    Timing bare{1e300, 1e300};
    ChildRun one{1e300, 1e300, 0, 0};
    ChildRun all{1e300, 1e300, 0, 0};
    ChildRun tenth{1e300, 1e300, 0, 0};
    bool failed = false;
    for (int r = 0; r < repetitions; ++r) {
        const Timing t = BareSeconds(inputs, sink);
        bare.wall = std::min(bare.wall, t.wall);
        bare.cpu = std::min(bare.cpu, t.cpu);
        const ChildRun a = RunCli(cli, {"--jobs", "1", big});
        const ChildRun b = RunCli(cli, {big});
        const ChildRun c = RunCli(cli, {small});
        failed = failed || a.status != 0 || b.status != 0 || c.status != 0;
        one.seconds = std::min(one.seconds, a.seconds);
        one.cpu = std::min(one.cpu, a.cpu);
        const double allCpu = std::min(all.cpu, b.cpu);
        if (b.seconds < all.seconds)
            all = b;
        all.cpu = allCpu;
        tenth.peakKiB = std::max(tenth.peakKiB, c.peakKiB);
        all.peakKiB = std::max(all.peakKiB, b.peakKiB);
    }
    std::remove(big.c_str());
    std::remove(small.c_str());
    if (failed) {
        std::fprintf(stderr, "cli_bench: hpdcalc-cli did not exit with status 0\n");
        return 1;
    }

    const int cores = PhysicalCores();
    const double ratio = one.cpu / bare.cpu;
    const double speedUp = one.seconds / all.seconds;
    const double parallelCpu = all.cpu / one.cpu;
    std::printf("cli_bench: %s, %d rows, best of %d (checksum %g)\n", cli, rows, repetitions,
                static_cast<double>(sink));
    std::printf("  bare DistanceFromEmission, one thread  %8.3f s wall %8.3f s cpu  %6.2f us/row\n",
                bare.wall, bare.cpu, bare.cpu / rows * 1e6);
    std::printf(
        "  hpdcalc-cli --jobs 1                   %8.3f s wall %8.3f s cpu  ratio %.3f by cpu"
        " (budget %.2f), %.3f by wall\n",
        one.seconds, one.cpu, ratio, kSingleCoreBudget, one.seconds / bare.wall);
    std::printf("  hpdcalc-cli, all cores                 %8.3f s  speed-up %.2f (budget %.1f = "
                "%.1f x %d physical cores)\n",
                all.seconds, speedUp, kSpeedUpShare * cores, kSpeedUpShare, cores);
    std::printf("  processor time, all cores              %8.3f s cpu  ratio %.3f to --jobs 1 "
                "(budget %.2f)\n",
                all.cpu, parallelCpu, kParallelCpuBudget);
    std::printf("  peak memory: %ld KiB for %d rows, %ld KiB for %d rows\n", all.peakKiB, rows,
                tenth.peakKiB, rows / 10);
    const bool good = ratio <= kSingleCoreBudget && speedUp >= kSpeedUpShare * cores
        && parallelCpu <= kParallelCpuBudget;
    if (!good)
        std::printf("cli_bench: over budget\n");
    return good ? 0 : 1;
}
