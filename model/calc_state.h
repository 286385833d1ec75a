// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

namespace hpd {

// The one record every calculation works on. Each quantity is a single-precision
// float, the precision the method's reference figures were computed in; arithmetic
// happens in double and is rounded back when a value is stored.
struct CalcState {
    float Radius = 0.0f;    // r [m], equivalent radius of the area source
    float WindSpeed = 0.0f; // u [m/s], five-year mean wind speed
    float StdLimit = 0.0f;  // Cm [mg/m^3], ambient standard concentration limit
    float Emission = 0.0f;  // Qc [kg/h], emission rate of the last calculation
    float Distance = 0.0f;  // L [m], protection distance of the last calculation
    float A = 0.0f;         // coefficients of the last coefficient selection
    float B = 0.0f;
    float C = 0.0f;
    float D = 0.0f;
};

// The three yes/no answers on the window that decide the source class. They are not
// part of CalcState: the window is asked for them afresh at every coefficient selection.
struct Selections {
    bool StackPresent = true;    // the stack frame is set visible ("有")
    bool StackAboveThird = true; // "大于允许的1/3"
    bool AcuteBasis = true;      // "按急性反应指标确定"
};

// Class I, II or III of the source; the numeric values are the class numbers.
enum class SourceClass : int { I = 1, II = 2, III = 3 };

// With a stack only its share counts, without one only the reaction index does; the
// answer in the hidden frame is kept but ignored.
[[nodiscard]] constexpr SourceClass SourceClassOf(Selections s) noexcept
{
    if (s.StackPresent)
        return s.StackAboveThird ? SourceClass::I : SourceClass::II;
    return s.AcuteBasis ? SourceClass::II : SourceClass::III;
}

// The method's value of pi, deliberately not a full-precision one.
inline constexpr double kPi = 3.1415927;

// Radius of the circle with the source's area, computed in double and stored as a float.
[[nodiscard]] float RadiusFromArea(double area) noexcept;

} // namespace hpd
