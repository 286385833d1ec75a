// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// The number texts against their meaning. The input's first four bytes are a single's
// bit pattern; for every finite single each text must have the documented form and
// read back through hpd::ReadNumber to exactly the value it stands for:
//   NumberText             v rounded to 7 significant digits (ties to even);
//   RoundedDistanceText    v rounded to a whole number, ties to even, then as above;
//   WholePartDistanceText  the largest whole number not above v, then as above;
//   EmissionText           v rounded to hundredths, an exact half away from zero; a
//                          non-zero v that keeps no hundredth rounded to three
//                          significant digits instead.
// The expected values come from the C library's printf, which prints a binary value
// exactly, and from decimal string arithmetic here, not from std::to_chars.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "model/number_text.h"

namespace {

[[noreturn]] void Fail(float v, const char* function, const std::string& text, const char* what,
                       double got = 0.0, double expected = 0.0)
{
    std::fprintf(stderr, "%s(%a = %.9g) = \"%s\": %s (read %.17g, expected %.17g)\n", function,
                 static_cast<double>(v), static_cast<double>(v), text.c_str(), what, got, expected);
    std::abort();
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// v rounded to 7 significant digits, as the double nearest to that decimal.
double SevenDigits(double v)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6e", v);
    return std::strtod(buffer, nullptr);
}

// The number text's form: an optional "-", then either plain "0", "123", "0.0021",
// "12.5" or one digit with an exponent, "1.234568e+07", "5e-05"; no trailing zero
// decimals, no trailing point, at most seven significant digits. Whether it takes an
// exponent follows the magnitude of the value it stands for.
void CheckNumberTextForm(float v, const char* function, const std::string& text, double value)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-')
        ++i;
    const std::size_t mantissaStart = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    const std::size_t integerDigits = i - mantissaStart;
    if (integerDigits == 0)
        Fail(v, function, text, "no digit before the point");
    if (integerDigits > 1 && text[mantissaStart] == '0')
        Fail(v, function, text, "leading zero");
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t fractionStart = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        if (i == fractionStart)
            Fail(v, function, text, "trailing point");
        if (text[i - 1] == '0')
            Fail(v, function, text, "trailing zero decimal");
    }
    const std::size_t mantissaEnd = i;
    bool exponent = false;
    if (i < text.size() && text[i] == 'e') {
        exponent = true;
        ++i;
        if (i == text.size() || (text[i] != '+' && text[i] != '-'))
            Fail(v, function, text, "exponent without sign");
        ++i;
        const std::size_t exponentStart = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        if (i - exponentStart < 2)
            Fail(v, function, text, "exponent of fewer than two digits");
        if (integerDigits != 1 || text[mantissaStart] == '0')
            Fail(v, function, text, "exponent form without one leading nonzero digit");
    }
    if (i != text.size())
        Fail(v, function, text, "unexpected character");

    int significant = 0;
    bool started = false;
    for (std::size_t k = mantissaStart; k < mantissaEnd; ++k) {
        if (text[k] == '.')
            continue;
        started = started || text[k] != '0';
        if (started)
            ++significant;
    }
    if (significant > 7)
        Fail(v, function, text, "more than seven significant digits");
    if (value == 0.0 && text != "0")
        Fail(v, function, text, "zero not written as 0");
    const double magnitude = std::fabs(value);
    const bool wantsExponent = magnitude != 0.0 && (magnitude >= 1e7 || magnitude < 1e-4);
    if (exponent != wantsExponent)
        Fail(v, function, text, exponent ? "needless exponent" : "missing exponent");
}

void CheckReadsBack(float v, const char* function, const std::string& text, double expected)
{
    const double got = hpd::ReadNumber(text);
    if (got != expected)
        Fail(v, function, text, "reads back to another value", got, expected);
}

void CheckNumberText(float v)
{
    const double expected = v == 0.0f ? 0.0 : SevenDigits(v);
    const std::string text = hpd::NumberText(v);
    CheckNumberTextForm(v, "NumberText", text, expected);
    CheckReadsBack(v, "NumberText", text, expected);
    // Seven digits are within half a unit of the seventh digit of the value.
    if (std::fabs(expected - v) > 5e-7 * std::fabs(static_cast<double>(v)))
        Fail(v, "NumberText", text, "more than 5e-7 relative error", expected, v);
}

// Nearest whole number, an exact half to the even neighbour, done by hand rather than
// by trusting the current rounding mode.
double HalfEven(double v)
{
    const double below = std::floor(v);
    const double fraction = v - below; // exact: v is a single
    if (fraction > 0.5)
        return below + 1.0;
    if (fraction < 0.5)
        return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

void CheckDistanceText(float v, const char* function, const std::string& text, double whole)
{
    const double expected = whole == 0.0 ? 0.0 : SevenDigits(whole);
    CheckNumberTextForm(v, function, text, expected);
    CheckReadsBack(v, function, text, expected);
    if (std::fabs(whole) < 1e7 && expected != whole)
        Fail(v, function, text, "whole number below 1e7 not written in full", expected, whole);
}

// The exact decimal digits of |v| after the point; 150 decimals hold every single
// exactly, the smallest has 149.
std::string ExactDecimal(float v)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%.150f", std::fabs(static_cast<double>(v)));
    return buffer;
}

// Adds one to the last digit of a string of decimal digits, carrying; false when the
// carry runs out of the front.
bool Increment(std::string& digits)
{
    std::size_t k = digits.size();
    while (k > 0 && digits[k - 1] == '9')
        digits[--k] = '0';
    if (k == 0)
        return false;
    ++digits[k - 1];
    return true;
}

// The "#.##" text by decimal string arithmetic on the single's exact value.
std::string ExpectedEmissionText(float v)
{
    const std::string exact = ExactDecimal(v);
    const std::size_t point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, 2); // hundredths
    if (exact[point + 3] >= '5' && !Increment(digits))                        // half or more
        digits.insert(digits.begin(), '1');
    std::string whole = digits.substr(0, digits.size() - 2);
    std::string decimals = digits.substr(digits.size() - 2);
    whole.erase(0, whole.find_first_not_of('0'));
    decimals.erase(decimals.find_last_not_of('0') + 1);
    const bool zero = whole.empty() && decimals.empty();
    if (zero && v != 0.0f) {
        // No hundredth left: three significant digits of the fraction, rounded at the
        // fourth (the rest is never exactly a half: such a decimal is no single).
        const std::string fraction = exact.substr(point + 1);
        const std::size_t first = fraction.find_first_not_of('0');
        std::string kept = fraction.substr(0, first + 3);
        if (fraction[first + 3] >= '5')
            (void)Increment(kept); // cannot carry past the point: v is below 0.005
        kept.erase(kept.find_last_not_of('0') + 1);
        return (std::signbit(v) ? "-." : ".") + kept;
    }
    return (std::signbit(v) && !zero ? "-" : "") + whole + "." + decimals;
}

void CheckEmissionText(float v)
{
    const std::string text = hpd::EmissionText(v);
    const std::string expected = ExpectedEmissionText(v);
    if (text != expected)
        Fail(v, "EmissionText", text, ("expected \"" + expected + "\"").c_str());
    const double got = hpd::ReadNumber(text);
    const double error = std::fabs(got - static_cast<double>(v));
    if (error > 0.005 + 4e-16 * std::fabs(static_cast<double>(v)))
        Fail(v, "EmissionText", text, "more than half a hundredth away", got, v);
    if (v != 0.0f && got == 0.0)
        Fail(v, "EmissionText", text, "a non-zero emission reads back as 0", got, v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);

    if (!std::isfinite(v)) {
        // No text is promised for these; they must merely not break anything.
        (void)hpd::NumberText(v);
        (void)hpd::RoundedDistanceText(v);
        (void)hpd::WholePartDistanceText(v);
        (void)hpd::EmissionText(v);
        return 0;
    }

    CheckNumberText(v);
    CheckDistanceText(v, "RoundedDistanceText", hpd::RoundedDistanceText(v), HalfEven(v));
    CheckDistanceText(v, "WholePartDistanceText", hpd::WholePartDistanceText(v),
                      std::floor(static_cast<double>(v)));
    CheckEmissionText(v);
    return 0;
}
