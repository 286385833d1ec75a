// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "model/calc_record.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "model/number_text.h"

namespace hpd {

namespace {

CalcRecord Common(Trigger trigger, const StoredInputs& inputs, Selections selections,
                  const CalcResult& result)
{
    CalcRecord r;
    r.trigger = trigger;
    r.area = inputs.area;
    r.radius = inputs.state.Radius;
    r.windSpeed = inputs.state.WindSpeed;
    r.stdLimit = inputs.state.StdLimit;
    r.selections = selections;
    r.sourceClass = SourceClassOf(selections);
    r.windClass = WindClassOf(inputs.state.WindSpeed);
    r.coefficients = {inputs.state.A, inputs.state.B, inputs.state.C, inputs.state.D};
    r.fault = result.fault;
    r.outcome = result.fault ? Outcome::Fault : result.solved ? Outcome::Result : Outcome::Unsolved;
    return r;
}

} // namespace

CalcRecord RecordDistance(Trigger trigger, const StoredInputs& inputs, Selections selections,
                          float Qc, const CalcResult& result, const StageTrace& trace)
{
    CalcRecord r = Common(trigger, inputs, selections, result);
    r.emission = Qc;
    r.trace = trace;
    r.L0 = trace.L0;
    if (r.HasResult()) {
        r.distance = result.value;
        r.level = DecideLevel(result.value, {Qc, r.radius, r.windSpeed, r.stdLimit, r.sourceClass});
    }
    return r;
}

CalcRecord RecordEmission(const StoredInputs& inputs, Selections selections, float L,
                          const CalcResult& result)
{
    CalcRecord r = Common(Trigger::Backward, inputs, selections, result);
    r.distance = L;
    if (r.HasResult()) {
        r.emission = result.value;
        r.L0 = static_cast<float>(static_cast<double>(result.value) / inputs.state.StdLimit);
    }
    return r;
}

std::string ClassReason(Selections s)
{
    std::string reason;
    if (s.StackPresent)
        reason =
            s.StackAboveThird ? "有排气筒、排放量大于允许的1/3" : "有排气筒、排放量小于允许的1/3";
    else
        reason = s.AcuteBasis ? "无排气筒、容许浓度按急性反应指标确定"
                              : "无排气筒、容许浓度按慢性反应指标确定";
    reason += " → ";
    reason += ClassName(SourceClassOf(s));
    return reason;
}

std::string_view ClassName(SourceClass k) noexcept
{
    switch (k) {
    case SourceClass::I: return "I类";
    case SourceClass::II: return "II类";
    case SourceClass::III: return "III类";
    }
    return {};
}

std::string ShownText(const CalcRecord& record)
{
    if (!record.HasResult())
        return {};
    switch (record.trigger) {
    case Trigger::Activation:
    case Trigger::Forward: return RoundedDistanceText(record.distance);
    case Trigger::Recalculation: return WholePartDistanceText(record.distance);
    case Trigger::Backward: return EmissionText(record.emission);
    }
    return {};
}

std::string TwoDecimalsText(float value)
{
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(value),
                      std::chars_format::fixed, 2);
    if (error != std::errc{})
        return NumberText(value); // beyond 60 digits; no distance gets there
    return {buffer.data(), end};
}

std::string SixSignificantText(float value)
{
    if (!std::isfinite(value))
        return NumberText(value);
    if (value == 0.0f)
        return "0.00000";
    // The exponent after rounding to six digits decides the form: 99.99999 rounds to
    // 1.00000e+02 and so prints as 100.000, not as 99.9999 or 100.00.
    const double x = value;
    std::array<char, 64> buffer{};
    char* const first = buffer.data();
    char* const last = first + buffer.size();
    const char* end = std::to_chars(first, last, x, std::chars_format::scientific, 5).ptr;
    const std::string_view scientific(first, static_cast<std::size_t>(end - first));
    // from_chars takes a "-" but no "+": skip the exponent's sign and apply it here.
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + e + 2, end, exponent);
    if (scientific[e + 1] == '-')
        exponent = -exponent;
    if (exponent < -4 || exponent >= 6)
        return std::string(scientific);
    end = std::to_chars(first, last, x, std::chars_format::fixed, 5 - exponent).ptr;
    return {first, static_cast<std::size_t>(end - first)};
}

std::string ExactText(float value)
{
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), error == std::errc{} ? end : buffer.data()};
}

std::string ExactText(double value)
{
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), error == std::errc{} ? end : buffer.data()};
}

bool BoxAgrees(std::string_view boxText, float stored, std::string_view shown)
{
    if (boxText == shown)
        return true;
    return static_cast<float>(ReadNumber(boxText)) == stored;
}

} // namespace hpd
