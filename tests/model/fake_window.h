// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "model/calculation.h"
#include "model/coefficients.h"

namespace hpd {

// Lets a failed comparison show the four coefficients.
inline void PrintTo(const Coefficients& c, std::ostream* out)
{
    *out << "A " << c.A << ", B " << c.B << ", C " << c.C << ", D " << c.D;
}

} // namespace hpd

namespace hpd::test {

// Stands in for the window: selections set by the test, the report kept as text.
class FakeWindow final : public CalcPort {
public:
    FakeWindow() = default;
    explicit FakeWindow(Selections s) : selections(s) {}

    [[nodiscard]] Selections CurrentSelections() const override { return selections; }
    void ReplaceReport(std::string_view text) override
    {
        report = text;
        ++reports;
    }

    Selections selections;
    std::string report = "Text2";
    int reports = 0;
};

// The four ways the three answers can fall, by the class they give.
inline constexpr Selections kClassI{true, true, true};
inline constexpr Selections kClassIIByStack{true, false, true};
inline constexpr Selections kClassIIByAcute{false, true, true};
inline constexpr Selections kClassIII{false, true, false};

// The start-up entries: area 1000, wind speed 3, limit 0.15.
inline CalcState StartUpState()
{
    CalcState state;
    state.Radius = RadiusFromArea(1000.0);
    state.WindSpeed = 3.0f;
    state.StdLimit = 0.15f;
    return state;
}

} // namespace hpd::test
