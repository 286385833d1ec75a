// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The calculation with arbitrary state: every CalcState field, the selections, the
// emission, the distance and a root search's parameters come from the input, each
// either one of a list of awkward values (zeros, subnormals, the float limits,
// infinities, NaN, the start-up figures, the range bounds) or a raw bit pattern; the
// input's remaining bytes steer the random draws. Each call must end with a finite
// result or with a fault, exactly as an independent evaluation of the method's
// equation (in long double, written here from the formula) says it should, report
// exactly when it has a result, keep its hands off the entries and stay within its
// draw budget.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/calc_state.h"
#include "model/calculation.h"
#include "model/number_text.h"
#include "model/random_source.h"
#include "model/root_search.h"

namespace {

using hpd::CalcState;
using hpd::FpFault;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz_model: %s\n", what);
    std::abort();
}

void Expect(bool condition, const char* what)
{
    if (!condition)
        Fail(what);
}

// Stands in for the window: fixed selections, and a record of every report.
class Port final : public hpd::CalcPort {
public:
    explicit Port(hpd::Selections s) : selections_(s) {}
    [[nodiscard]] hpd::Selections CurrentSelections() const override { return selections_; }
    void ReplaceReport(std::string_view text) override
    {
        report = text;
        ++reports;
    }

    std::string report;
    int reports = 0;

private:
    hpd::Selections selections_;
};

// Draws taken from the input, two bytes each, while it lasts, then from the program's
// own generator. A refill hands over as many numbers as the input still holds, up to
// a block, so blocks of every length from 1 to full occur.
class InputDraws final : public hpd::UniformSource {
public:
    explicit InputDraws(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Numbers made so far: at least those drawn, and less than a block more.
    std::uint64_t made = 0;

protected:
    std::size_t Refill(std::span<float, kBlock> block) override
    {
        std::size_t n = 0;
        if (next_ + 2 <= bytes_.size()) {
            for (; n < block.size() && next_ + 2 <= bytes_.size(); ++n, next_ += 2) {
                const auto bits =
                    static_cast<std::uint16_t>(bytes_[next_] | bytes_[next_ + 1] << 8);
                block[n] = static_cast<float>(bits) * 0x1p-16f; // in [0, 1), never 1
            }
        } else {
            for (; n < block.size(); ++n)
                block[n] = random_.NextUniform();
        }
        made += n;
        return n;
    }

private:
    std::vector<std::uint8_t> bytes_;
    std::size_t next_ = 0;
    hpd::RandomSource random_;
};

// How many numbers a call drew, checked against what the source made.
class DrawCount {
public:
    explicit DrawCount(const InputDraws& draws) : draws_(draws), start_(draws.Draws()) {}
    [[nodiscard]] std::uint64_t Taken() const
    {
        const std::uint64_t total = draws_.Draws();
        Expect(draws_.made >= total && draws_.made < total + hpd::UniformSource::kBlock,
               "draw count disagrees with the numbers made");
        return total - start_;
    }

private:
    const InputDraws& draws_;
    std::uint64_t start_;
};

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::array kAwkward = {
    0.0f,    -0.0f,    0x1p-149f,  -0x1p-149f, FLT_MIN,  0x1p-140f, 1e-20f, 0.00001f,
    0.15f,   1.0f,     -1.0f,      3.0f,       2.0f,     4.0f,      10.0f,  17.841242f,
    500.0f,  1000.0f,  1000.0001f, 2000.0f,    10000.0f, 1e7f,      1e25f,  1e26f,
    FLT_MAX, -FLT_MAX, -0.15f,     kInf,       -kInf,    kNaN,      -kNaN,  66.666664f,
};

float AnyFloat(FuzzedDataProvider& in)
{
    const auto kind = in.ConsumeIntegral<std::uint8_t>();
    if ((kind & 1u) == 0)
        return kAwkward[(kind >> 1) % kAwkward.size()];
    const auto bits = in.ConsumeIntegral<std::uint32_t>();
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The calculations read the entries and write only the coefficients.
void ExpectEntriesKept(const CalcState& before, const CalcState& after)
{
    Expect(SameBits(before.Radius, after.Radius) && SameBits(before.WindSpeed, after.WindSpeed)
               && SameBits(before.StdLimit, after.StdLimit)
               && SameBits(before.Emission, after.Emission)
               && SameBits(before.Distance, after.Distance),
           "a calculation changed an entry of the state");
}

// Coefficients come from the table, whose every value is positive and finite.
void ExpectTableCoefficients(const CalcState& s)
{
    for (const float c : {s.A, s.B, s.C, s.D})
        Expect(std::isfinite(c) && c > 0.0f, "a selected coefficient is not positive and finite");
}

// The report is five CR LF separated lines whose numbers read back to A, B, C and D.
void ExpectReport(const Port& port, const CalcState& s)
{
    std::string_view text = port.report;
    constexpr std::string_view kTitle = "系数取值:";
    Expect(text.substr(0, kTitle.size()) == kTitle, "report title");
    text.remove_prefix(kTitle.size());
    constexpr std::array<std::string_view, 4> kLines = {
        "\r\n    A = ", "\r\n    B = ", "\r\n    C = ", "\r\n    D = "};
    const std::array<float, 4> values = {s.A, s.B, s.C, s.D};
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        Expect(text.substr(0, kLines[i].size()) == kLines[i], "report line start");
        text.remove_prefix(kLines[i].size());
        const std::size_t end = std::min(text.find('\r'), text.size());
        // The table's values have at most seven digits, so their texts are exact.
        Expect(static_cast<float>(hpd::ReadNumber(text.substr(0, end))) == values[i],
               "report number does not read back to the coefficient");
        text.remove_prefix(end);
    }
    Expect(text.empty(), "report has more than five lines");
}

// The method's equation, left side over right side: (1/A) sqrt(B x^C + r^2/4) x^D.
long double F(const CalcState& s, long double x)
{
    const long double r = s.Radius;
    return std::sqrt(s.B * std::pow(x, static_cast<long double>(s.C)) + 0.25L * r * r)
        * std::pow(x, static_cast<long double>(s.D)) / s.A;
}

// Bounds past which a double surely does, or surely does not, round to a finite single.
constexpr long double kSurelyFinite = FLT_MAX * (1.0L - 0x1p-30L);
constexpr long double kSurelyOverflows = FLT_MAX * (1.0L + 0x1p-23L);

void CheckDistance(CalcState state, hpd::Selections selections, float Qc,
                   std::vector<std::uint8_t> drawBytes)
{
    Port port(selections);
    InputDraws draws(std::move(drawBytes));
    const DrawCount count(draws);
    const CalcState before = state;
    const hpd::CalcResult result = hpd::DistanceFromEmission(state, port, draws, Qc);

    ExpectEntriesKept(before, state);
    Expect(count.Taken() <= 3 * hpd::kMaxDraws, "more than three searches' worth of draws");
    Expect(port.reports == (result.fault ? 0 : 1), "report written other than once per result");

    // Target of the searches: Qc / Cm as a single.
    const double quotient = static_cast<double>(Qc) / static_cast<double>(state.StdLimit);
    const bool radiusFinite = std::isfinite(state.Radius);
    if (state.StdLimit == 0.0f && Qc != 0.0f && !std::isnan(Qc))
        Expect(result.fault == FpFault::DivisionByZero, "no division fault for a zero limit");
    else if (std::isnan(quotient))
        Expect(result.fault == FpFault::InvalidOperation, "no invalid-operation fault for NaN");
    else if (std::fabs(quotient) > kSurelyOverflows)
        Expect(result.fault == FpFault::Overflow, "no overflow fault for Qc / Cm beyond a single");
    else if (!radiusFinite)
        Expect(result.fault.has_value(), "no fault for a radius that is not finite");
    else if (std::fabs(quotient) < kSurelyFinite)
        Expect(!result.fault, "a fault although every input is finite");
    if (result.fault)
        return;

    ExpectTableCoefficients(state);
    ExpectReport(port, state);
    Expect(std::isfinite(result.value) && result.value >= 0.0f,
           "distance not finite and non-negative");

    // Solved means the equation's root lies within 1 m or within 0.1 % of the result.
    // The left side grows with x, so that is a change of sign across the bracket. The
    // bracket is widened (or, for an unsolved result, narrowed) by a relative 1e-9 so
    // that double against long double rounding cannot decide the verdict.
    const long double L0 = static_cast<float>(quotient);
    const long double x = result.value;
    const long double low = std::min(x - 1.0L, x / 1.001L);
    const long double high = std::max(x + 1.0L, x / 0.999L);
    const long double slack = 1e-9L;
    if (result.solved) {
        const long double wideLow = low - slack * std::fabs(low);
        const long double wideHigh = high + slack * high;
        Expect(wideLow <= 0.0L || F(state, wideLow) <= L0, "solved, but the root is below");
        Expect(F(state, wideHigh) >= L0, "solved, but the root is above");
    } else {
        const long double narrowLow = low + slack * std::fabs(low);
        const long double narrowHigh = high - slack * high;
        const bool rootAboveLow = narrowLow <= 0.0L || F(state, narrowLow) <= L0;
        Expect(!(rootAboveLow && F(state, narrowHigh) >= L0), "unsolved, but the root is there");
    }
}

void CheckEmission(CalcState state, hpd::Selections selections, float L)
{
    Port port(selections);
    const CalcState before = state;
    const hpd::CalcResult result = hpd::EmissionFromDistance(state, port, L);

    ExpectEntriesKept(before, state);
    ExpectTableCoefficients(state); // selected for L even when the calculation fails
    Expect(result.solved || result.fault, "an emission is always solved");
    Expect(port.reports == (result.fault ? 0 : 1), "report written other than once per result");

    // Qc = L^D (1/A) sqrt(L^C B + r^2/4) Cm, with the faults tested where the method
    // tests them: the sum under the root, then the final result as a single.
    const long double length = L;
    const long double r = state.Radius;
    const long double sum =
        std::pow(length, static_cast<long double>(state.C)) * state.B + 0.25L * r * r;
    const long double qc = std::pow(length, static_cast<long double>(state.D))
        * (std::sqrt(sum) / state.A) * static_cast<long double>(state.StdLimit);
    if (std::isnan(sum))
        Expect(result.fault == FpFault::InvalidOperation, "no invalid-operation fault (sum)");
    else if (std::isinf(sum))
        Expect(result.fault == FpFault::Overflow, "no overflow fault (sum)");
    else if (std::isnan(qc))
        Expect(result.fault == FpFault::InvalidOperation, "no invalid-operation fault (Qc)");
    else if (std::fabs(qc) > kSurelyOverflows)
        Expect(result.fault == FpFault::Overflow, "no overflow fault for Qc beyond a single");
    else if (std::fabs(qc) < kSurelyFinite)
        Expect(!result.fault, "a fault although Qc is a finite single");
    if (result.fault)
        return;

    ExpectReport(port, state);
    Expect(std::isfinite(result.value), "emission not finite");
    // One rounding to single, plus a little for the double intermediates.
    const long double error = std::fabs(result.value - qc);
    Expect(error <= 0x1p-23L * std::fabs(qc) + 0x1p-149L, "emission differs from the formula");
}

void CheckRootSearch(float X, float L0, float R0, float A, float b0, float C, float D,
                     std::vector<std::uint8_t> drawBytes)
{
    InputDraws draws(std::move(drawBytes));
    const DrawCount count(draws);
    const float start = X;
    const float result = hpd::GetRoot(X, L0, R0, A, b0, C, D, draws);
    Expect(SameBits(result, X), "result differs from X on return");
    Expect(count.Taken() <= hpd::kMaxDraws, "more draws than one search may make");
    if (SameBits(result, start))
        return;
    Expect(std::isfinite(result) && result >= 0.0f, "a moved search point is negative");
    const hpd::RootEquation eq(L0, R0, A, b0, C, D);
    const auto residual = [&](float x) {
        return std::fabs(static_cast<float>(hpd::ResidualAt(eq, x)));
    };
    Expect(residual(result) < residual(start), "the search moved to a point no better");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    CalcState state;
    state.Radius = AnyFloat(in);
    state.WindSpeed = AnyFloat(in);
    state.StdLimit = AnyFloat(in);
    state.Emission = AnyFloat(in);
    state.Distance = AnyFloat(in);
    state.A = AnyFloat(in);
    state.B = AnyFloat(in);
    state.C = AnyFloat(in);
    state.D = AnyFloat(in);
    hpd::Selections selections;
    selections.StackPresent = in.ConsumeBool();
    selections.StackAboveThird = in.ConsumeBool();
    selections.AcuteBasis = in.ConsumeBool();
    const float Qc = AnyFloat(in);
    const float L = AnyFloat(in);
    std::array<float, 7> search{};
    for (float& parameter : search)
        parameter = AnyFloat(in);
    const std::vector<std::uint8_t> drawBytes = in.ConsumeRemainingBytes<std::uint8_t>();

    CheckDistance(state, selections, Qc, drawBytes);
    CheckEmission(state, selections, L);
    CheckRootSearch(search[0], search[1], search[2], search[3], search[4], search[5], search[6],
                    drawBytes);
    return 0;
}
