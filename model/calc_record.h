// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "model/calc_state.h"
#include "model/calculation.h"
#include "model/coefficients.h"
#include "model/level_step.h"
#include "model/stage_trace.h"

namespace hpd {

// What started a calculation. It fixes the direction and how the window showed the
// result: the distance rounded after the activation and "→", by its whole part after
// a recalculation; the emission rate of "←" as "#.##".
enum class Trigger { Activation, Forward, Backward, Recalculation };

// How a calculation ended: with a value, with a floating-point fault, or with a
// distance the search could not reach. Only the first has a number.
enum class Outcome { Result, Fault, Unsolved };

// Everything one calculation used and gave, as a plain value: what the calculation
// sheet reports. Inputs are the values as stored, not the texts of the boxes.
struct CalcRecord {
    Trigger trigger = Trigger::Activation;
    std::chrono::system_clock::time_point when;

    // S [m^2], the last accepted area as read, kept beside CalcState. A double: the
    // radius is computed from it, and an area beyond the range of a single (1e40) is
    // still a valid entry whose radius fits one.
    double area = 0.0;
    float radius = 0.0f;    // r [m]
    float windSpeed = 0.0f; // u [m/s]
    float stdLimit = 0.0f;  // Cm [mg/m^3]
    float emission = 0.0f;  // Qc [kg/h]: the input of "→", the result of "←"
    float distance = 0.0f;  // L [m]: the input of "←", the result of "→"

    Selections selections;
    SourceClass sourceClass = SourceClass::I;
    WindClass windClass = WindClass::Middle;

    float L0 = 0.0f;  // Qc / Cm
    StageTrace trace; // the stages of a distance calculation, in the order they ran
    Coefficients coefficients;

    Outcome outcome = Outcome::Result;
    std::optional<FpFault> fault;
    LevelStep level; // of a distance result

    [[nodiscard]] bool IsDistance() const noexcept { return trigger != Trigger::Backward; }
    [[nodiscard]] bool HasResult() const noexcept { return outcome == Outcome::Result; }
    // Whether L0 holds Qc / Cm. A distance calculation whose Qc / Cm itself overflowed
    // faulted before its first stage and has none: its L0 is the 0 it started with. An
    // emission calculation has one with its result.
    [[nodiscard]] bool HasRatio() const noexcept
    {
        return IsDistance() ? outcome != Outcome::Fault || trace.count > 0 : HasResult();
    }
};

// The stored parameters of a calculation: the area beside the state's own fields.
struct StoredInputs {
    double area = 0.0;
    const CalcState& state;
};

// The record of a distance calculation from emission Qc, made right after
// DistanceFromEmission returned result and filled trace; state holds what it left.
[[nodiscard]] CalcRecord RecordDistance(Trigger trigger, const StoredInputs& inputs,
                                        Selections selections, float Qc, const CalcResult& result,
                                        const StageTrace& trace);

// The record of an emission calculation from distance L, made right after
// EmissionFromDistance returned result.
[[nodiscard]] CalcRecord RecordEmission(const StoredInputs& inputs, Selections selections, float L,
                                        const CalcResult& result);

// Why the selections give their class, in one line: "有排气筒、排放量大于允许的1/3 → I类".
[[nodiscard]] std::string ClassReason(Selections selections);

// "I类", "II类", "III类".
[[nodiscard]] std::string_view ClassName(SourceClass k) noexcept;

// The result as the window showed it in its box: a distance rounded or by its whole
// part as the trigger gave, an emission rate as "#.##". Empty without a result.
[[nodiscard]] std::string ShownText(const CalcRecord& record);

// A value with exactly two decimals ("1331.42", "0.00"), for the unrounded result.
[[nodiscard]] std::string TwoDecimalsText(float value);

// A value with six significant digits, trailing zeros kept ("66.6667", "100.000"), and
// an exponent outside 1e-4 to 1e6 ("1.23457e+07"): L0 at a report's precision, where
// the single's own digits (66.66666, 99.99999) would read as rounding errors.
[[nodiscard]] std::string SixSignificantText(float value);

// The shortest text that reads back as exactly this single ("17.841242", "66.666664"):
// what a checker compares with a calculation of their own.
[[nodiscard]] std::string ExactText(float value);

// The shortest text that reads back as exactly this double ("1000", "0.15", "1e+40"):
// a value as read from a box, before it was stored as a single.
[[nodiscard]] std::string ExactText(double value);

// Whether a box's text stands for the stored value: it is what the window would write
// for it (shown), or it reads, stored as a single, as that very value. "10.0" agrees
// with 10, and "9.99" with the 9.99457 that "←" wrote as 9.99.
[[nodiscard]] bool BoxAgrees(std::string_view boxText, float stored, std::string_view shown);

} // namespace hpd
