// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string_view>

#include "model/calc_state.h"
#include "model/coefficients.h"
#include "model/stage_trace.h"

namespace hpd {

class UniformSource;

// What the calculations need of the window: the class selections as they stand at
// the moment of each coefficient selection, and the report box.
class CalcPort {
public:
    virtual ~CalcPort() = default;
    [[nodiscard]] virtual Selections CurrentSelections() const = 0;
    // Replaces the whole coefficient report with text (UTF-8, lines ended by CR LF).
    virtual void ReplaceReport(std::string_view text) = 0;

protected:
    CalcPort() = default;
    CalcPort(const CalcPort&) = default;
    CalcPort& operator=(const CalcPort&) = default;
};

// A floating-point fault that ends a calculation without a result.
enum class FpFault {
    InvalidOperation, // e.g. a power of a negative distance
    DivisionByZero,   // e.g. a concentration limit of 0
    Overflow,         // a result beyond the single-precision range
};

// The outcome of a calculation. With a fault there is no value and the report box
// was left alone; without one, value is the result. A distance can also come back
// unsolved: the search stopped short of a root it could not reach, and value is
// where it stopped, which is no protection distance. solved is false only then.
struct [[nodiscard]] CalcResult {
    float value = 0.0f;
    std::optional<FpFault> fault;
    bool solved = true;

    [[nodiscard]] bool ok() const noexcept { return !fault && solved; }
};

// Admissible emission rate Qc [kg/h] for distance L [m] by the closed formula, with the
// coefficients c, radius r [m] and limit Cm [mg/m^3] given: what "←" computes, to the bit.
[[nodiscard]] CalcResult AdmissibleEmission(float L, float radius, float stdLimit,
                                            const Coefficients& c) noexcept;

// Admissible emission rate Qc [kg/h] for distance L [m] (the closed formula), with
// the coefficients selected for L left in state.A..D and the coefficient report
// written to the window. Stores neither L nor Qc.
CalcResult EmissionFromDistance(CalcState& state, CalcPort& window, float L);

// Protection distance L [m] for emission rate Qc [kg/h] by up to three staged root
// searches, with the last stage's coefficients left in state.A..D and reported.
// Stores neither Qc nor L. With a trace, also records L0 and each stage that ran.
CalcResult DistanceFromEmission(CalcState& state, CalcPort& window, UniformSource& random, float Qc,
                                StageTrace* trace = nullptr);

} // namespace hpd
