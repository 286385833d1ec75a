// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hpd {

// Reads a box's text leniently: blanks, tabs and line feeds anywhere are ignored, then
// the longest leading decimal number (optional sign, digits with at most one ".",
// optional exponent) is taken. "." is the decimal point whatever the locale. A text
// with no leading number, and a number beyond the range of a double, read as 0; the
// result is never infinite or NaN.
[[nodiscard]] double ReadNumber(std::string_view text);

// Why a text is no number by the strict reading.
enum class StrictNumberError {
    Empty,      // nothing but blanks
    NotANumber, // anything beyond one decimal number: "1,000", "12abc", "inf", "nan"
    OutOfRange, // a number beyond the range of a double
};

// The outcome of the strict reading: a finite double, or why there is none.
struct [[nodiscard]] StrictNumber {
    double value = 0.0;
    std::optional<StrictNumberError> error;

    [[nodiscard]] bool ok() const noexcept { return !error; }
};

// Reads a cell's text strictly, as a table, a file and the command line must: after
// blanks, tabs, CR and LF are trimmed from both ends, the whole text must be one decimal
// number: an optional sign, digits with at most one "." (at least one digit), and an
// optional exponent ("e" or "E", an optional sign, digits). Nothing else is taken, not
// even the inf and nan that std::from_chars would. "." is the point whatever the locale.
// A number too small for a double reads as 0 or a subnormal, as from_chars rounds it.
[[nodiscard]] StrictNumber ReadNumberStrict(std::string_view text);

// What the lenient reading made of a text: its value (ReadNumber's), and how much of the
// text that value stands for. Whole: all of it, blanks aside ("1 000", "10."). Partial:
// a leading number with more after it ("1,000" as 1, "2.5.3" as 2.5, "12 kg" as 12).
// None: no number at all, or one beyond the range of a double ("abc", "1e999"), read
// as 0.
enum class ReadExtent { Whole, Partial, None };
struct Reading {
    double value = 0.0;
    ReadExtent extent = ReadExtent::None;
};
[[nodiscard]] Reading ReadLeniently(std::string_view text);

// A single written with seven significant digits, trailing zeros and a trailing point
// dropped ("700", "0.021", "1.85"); magnitudes of 1e7 and above or below 1e-4 take an
// exponent ("1.234568e+07").
[[nodiscard]] std::string NumberText(float value);

// The shortest text that reads back as the same double, or the same single
// (std::to_chars): what a file or a CSV writes for a value it must keep exactly.
[[nodiscard]] std::string ShortestText(double value);
[[nodiscard]] std::string ShortestText(float value);

// The significant digits the table, the reports and the sheets show a computed single
// with (Qc/Cm, the coefficients).
inline constexpr int kShownDigits = 7;

// The texts of every output but the calculator's own boxes and report box. Between 1e-6
// and 1e15 in magnitude (both included) a number is written in plain decimals, never with
// an exponent: "0.0005", "0.000001", "123456789", "1000000000000000". Outside that range,
// and for 0, infinities and NaN, the text is std::to_chars's shortest ("1e-07", "1e+16"),
// or NumberText's for a number of shown digits ("1e-07", "3.402823e+38").
// - DecimalText(value): the shortest text that reads back as the same double, or the
//   same single;
// - DecimalText(value, digits): the single rounded to that many significant digits,
//   trailing zeros and a trailing point dropped ("1.3" for 1.3000001f at 7 digits);
//   0 and -0 are "0".
[[nodiscard]] std::string DecimalText(double value);
[[nodiscard]] std::string DecimalText(float value);
[[nodiscard]] std::string DecimalText(float value, int digits);

// DecimalText written into [first, last), which must hold kDecimalTextRoom characters;
// returns the end of the text. For a writer that builds its lines in place.
inline constexpr std::size_t kDecimalTextRoom = 32;
char* WriteDecimalText(char* first, char* last, double value) noexcept;
char* WriteDecimalText(char* first, char* last, float value) noexcept;
char* WriteDecimalText(char* first, char* last, float value, int digits) noexcept;

// A distance rounded to the nearest whole number, halves to even.
[[nodiscard]] std::string RoundedDistanceText(float distance);

// A distance by its whole part, the largest whole number not above it.
[[nodiscard]] std::string WholePartDistanceText(float distance);

// An emission rate in the format "#.##": two decimals at most, no digit before the
// point below 1, the point always written (9.99, .14, "10."). A non-zero rate that
// rounds to no hundredth keeps three significant digits in that style (.00398, -.001),
// so that its text never reads back as 0; zero itself is ".".
[[nodiscard]] std::string EmissionText(float emission);

// The five-line coefficient report, lines separated by CR LF. It lives in a fixed
// buffer so that a calculation needs no heap memory.
class CoefficientReport {
public:
    CoefficientReport(float A, float B, float C, float D) noexcept;
    [[nodiscard]] std::string_view Text() const noexcept { return {buffer_.data(), size_}; }

private:
    std::array<char, 160> buffer_{};
    std::size_t size_ = 0;
};

} // namespace hpd
