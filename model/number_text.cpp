// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include "model/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

namespace hpd {

namespace {

constexpr bool IsIgnoredInNumber(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n';
}

constexpr bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Whether a decimal number (digits, an optional point and an optional exponent, no
// sign) that a double cannot hold stands above 1 in magnitude.
bool MagnitudeAboveOne(std::string_view number) noexcept
{
    long long order = 0; // the power of ten of the leading digit, plus one
    std::size_t i = 0;
    while (i < number.size() && number[i] == '0')
        ++i;
    bool seenDigit = false;
    while (i < number.size() && IsDigit(number[i])) {
        ++order;
        ++i;
        seenDigit = true;
    }
    if (i < number.size() && number[i] == '.') {
        ++i;
        while (!seenDigit && i < number.size() && number[i] == '0') {
            --order;
            ++i;
        }
        while (i < number.size() && IsDigit(number[i]))
            ++i;
    }
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            ++i;
        long long exponent = 0;
        for (; i < number.size() && IsDigit(number[i]); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000LL);
        order += negative ? -exponent : exponent;
    }
    return order > 0;
}

// Writes the number text of value into [first, last), which must hold 16 characters.
char* WriteNumberText(char* first, char* last, float value) noexcept
{
    if (value == 0.0f) { // also -0, which would print a sign
        *first = '0';
        return first + 1;
    }
    return std::to_chars(first, last, static_cast<double>(value), std::chars_format::general, 7)
        .ptr;
}

// A non-zero emission that rounds to no hundredth, with three significant digits in
// the style of "#.##" (".00398", "-.001"). Written as a lone "." it would read back as
// 0, and the next "→" would compute from 0.
std::string SmallEmissionText(float emission)
{
    // Rounded once, from the single's exact value, to three significant digits:
    // "d.dde-XX". Below 0.005 the exponent is -3 or lower, so the text has no
    // integer part.
    std::array<char, 32> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                      std::fabs(static_cast<double>(emission)), std::chars_format::scientific, 2);
    const std::string_view scientific(buffer.data(), error == std::errc{} ? end : buffer.data());
    const std::size_t e = scientific.find('e');
    const char* const last = scientific.data() + scientific.size();
    int exponent = 0;
    if (e == std::string_view::npos
        || std::from_chars(scientific.data() + e + 1, last, exponent).ec != std::errc{}
        || exponent > -3)
        return "."; // not reached for a finite single below 0.005
    std::string text = std::signbit(emission) ? "-." : ".";
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text += scientific[0];
    text.append(scientific.substr(2, e - 2)); // the two digits after the point
    text.erase(text.find_last_not_of('0') + 1);
    return text;
}

} // namespace

Reading ReadLeniently(std::string_view text)
{
    std::string compact;
    compact.reserve(text.size());
    std::remove_copy_if(text.begin(), text.end(), std::back_inserter(compact), IsIgnoredInNumber);

    const char* first = compact.data();
    const char* const last = first + compact.size();
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // from_chars takes no "+" and would accept "inf", "nan" and a second sign: only a
    // digit or a decimal point may start the number proper.
    if (first == last || !(IsDigit(*first) || *first == '.'))
        return {};
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc{})
        return {}; // no digits at all, or a number beyond the range of a double
    return {negative ? -value : value, end == last ? ReadExtent::Whole : ReadExtent::Partial};
}

double ReadNumber(std::string_view text)
{
    return ReadLeniently(text).value;
}

// Whether text is one decimal number as a whole: an optional sign, digits with at most
// one "." (at least one digit), an optional complete exponent.
bool IsDecimalNumber(std::string_view text) noexcept
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && IsDigit(text[i]))
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t mantissaDigits = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0)
        return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == text.size();
}

StrictNumber ReadNumberStrict(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t begin = text.find_first_not_of(kBlanks);
    if (begin == std::string_view::npos)
        return {0.0, StrictNumberError::Empty};
    text = text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);

    // The grammar is checked here, before from_chars sees the text: from_chars would
    // take "inf", "nan" and a hexadecimal-looking "0x1" in part, and no "+".
    if (!IsDecimalNumber(text))
        return {0.0, StrictNumberError::NotANumber};
    const bool negative = text.front() == '-';
    if (text.front() == '+' || text.front() == '-')
        text.remove_prefix(1);

    double value = 0.0;
    const char* const last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        // from_chars says so for an overflow and for an underflow alike, and leaves
        // value alone. The digits tell which: a number whose leading digit stands above
        // the units overflowed, any other one is closer to 0 than the least subnormal.
        if (MagnitudeAboveOne(text))
            return {0.0, StrictNumberError::OutOfRange};
        return {negative ? -0.0 : 0.0, std::nullopt};
    }
    if (error != std::errc{} || end != last)
        return {0.0, StrictNumberError::NotANumber};
    return {negative ? -value : value, std::nullopt};
}

std::string NumberText(float value)
{
    std::array<char, 32> buffer{};
    char* const end = WriteNumberText(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), end};
}

std::string RoundedDistanceText(float distance)
{
    // nearbyint rounds in the current rounding mode, which is to nearest, ties to even.
    return NumberText(std::nearbyint(distance));
}

std::string WholePartDistanceText(float distance)
{
    return NumberText(std::floor(distance));
}

std::string EmissionText(float emission)
{
    // A single times 100 is exact in double, so rounding to hundredths happens once,
    // on the value itself; an exact half goes away from zero, as in hand rounding.
    const double hundredths = std::round(static_cast<double>(emission) * 100.0);
    if (hundredths == 0.0 && emission != 0.0f)
        return SmallEmissionText(emission);
    std::array<char, 64> buffer{};
    // hundredths + 0.0 turns a -0 into +0: zero is written "." without a sign.
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), (hundredths + 0.0) / 100.0,
                      std::chars_format::fixed, 2);
    std::string text(buffer.data(), error == std::errc{} ? end : buffer.data());
    // "#.##": no trailing zero decimals, no leading zero before the point.
    text.erase(text.find_last_not_of('0') + 1);
    const std::size_t point = text.find('.');
    if (point != std::string::npos && point > 0 && text[point - 1] == '0'
        && (point == 1 || text[point - 2] == '-'))
        text.erase(point - 1, 1);
    return text;
}

CoefficientReport::CoefficientReport(float A, float B, float C, float D) noexcept
{
    static constexpr std::string_view kTitle = "系数取值:";
    static constexpr std::string_view kLineStart[] = {
        "\r\n    A = ", "\r\n    B = ", "\r\n    C = ", "\r\n    D = "};
    const float values[] = {A, B, C, D};

    char* out = buffer_.data();
    char* const last = buffer_.data() + buffer_.size();
    out = std::copy(kTitle.begin(), kTitle.end(), out);
    for (std::size_t i = 0; i < 4; ++i) {
        out = std::copy(kLineStart[i].begin(), kLineStart[i].end(), out);
        out = WriteNumberText(out, last, values[i]);
    }
    size_ = static_cast<std::size_t>(out - buffer_.data());
}

namespace {

template <typename T>
std::string Shortest(T value)
{
    // 32 characters hold any double's shortest form ("-2.2250738585072014e-308").
    std::array<char, 32> buffer{};
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (ec != std::errc())
        return {};
    return {buffer.data(), end};
}

} // namespace

namespace {

// The lowest and highest power of ten of a leading digit that DecimalText writes in plain
// decimals; at the top, only 1e15 itself.
constexpr int kLowestPlainExponent = -6;
constexpr int kHighestPlainExponent = 15;

// The text outside the plain range: to_chars's shortest, or NumberText's with digits.
template <typename T>
char* WriteOutsideRange(char* first, char* last, T value, int digits) noexcept
{
    if (digits <= 0)
        return std::to_chars(first, last, value).ptr;
    if (value == T{0})
        return std::copy_n("0", 1, first);
    return std::to_chars(first, last, static_cast<double>(value), std::chars_format::general,
                         digits)
        .ptr;
}

// A finite non-zero number's decimal digits as to_chars's scientific form gives them:
// its sign, its significant digits without trailing zeros, and the power of ten of the
// first.
struct DecimalDigits {
    bool negative = false;
    std::array<char, 40> digits{};
    std::size_t count = 0;
    int exponent = 0;

    // Whether the number lies in the range written in plain decimals.
    [[nodiscard]] bool Plain() const noexcept
    {
        return exponent >= kLowestPlainExponent
            && (exponent < kHighestPlainExponent
                || (exponent == kHighestPlainExponent && count == 1 && digits[0] == '1'));
    }
};

// Reads "-d.ddde-XX"; false when the text is not of that form.
bool ReadScientific(std::string_view text, DecimalDigits& out) noexcept
{
    const std::size_t e = text.find('e');
    if (text.empty() || e == std::string_view::npos || e + 1 >= text.size())
        return false;
    out.negative = text.front() == '-';
    for (std::size_t i = out.negative ? 1 : 0; i < e && out.count < out.digits.size(); ++i) {
        if (IsDigit(text[i]))
            out.digits[out.count++] = text[i];
    }
    while (out.count > 1 && out.digits[out.count - 1] == '0')
        --out.count;
    const char* from = text.data() + e + 1;
    if (*from == '+')
        ++from;
    return std::from_chars(from, text.data() + text.size(), out.exponent).ec == std::errc{};
}

// Lays the digits out without an exponent: "0.000ddd", "ddd.dd", "ddd000".
char* WritePlainDigits(char* first, const char* last, const DecimalDigits& d) noexcept
{
    char* out = first;
    const auto put = [&](char c) {
        if (out != last)
            *out++ = c;
    };
    if (d.negative)
        put('-');
    if (d.exponent < 0) {
        put('0');
        put('.');
        for (int i = d.exponent + 1; i < 0; ++i)
            put('0');
        for (std::size_t i = 0; i < d.count; ++i)
            put(d.digits[i]);
        return out;
    }
    const auto whole = static_cast<std::size_t>(d.exponent) + 1;
    for (std::size_t i = 0; i < std::max(whole, d.count); ++i) {
        if (i == whole)
            put('.');
        put(i < d.count ? d.digits[i] : '0');
    }
    return out;
}

// Writes value in plain decimals when its rounded digits lie in the plain range. The
// digits and their power of ten come from to_chars's scientific form, so that a plain
// text holds the very digits an exponent form would.
template <typename T>
char* WritePlain(char* first, char* last, T value, int digits) noexcept
{
    if (!std::isfinite(value) || value == T{0})
        return WriteOutsideRange(first, last, value, digits);
    std::array<char, 48> scientific{};
    char* const begin = scientific.data();
    char* const end = begin + scientific.size();
    const std::to_chars_result written = digits > 0
        ? std::to_chars(begin, end, static_cast<double>(value), std::chars_format::scientific,
                        digits - 1)
        : std::to_chars(begin, end, value, std::chars_format::scientific);
    DecimalDigits d;
    if (written.ec != std::errc{}
        || !ReadScientific(std::string_view(begin, static_cast<std::size_t>(written.ptr - begin)),
                           d)
        || !d.Plain())
        return WriteOutsideRange(first, last, value, digits);
    return WritePlainDigits(first, last, d);
}

} // namespace

char* WriteDecimalText(char* first, char* last, double value) noexcept
{
    return WritePlain(first, last, value, 0);
}

char* WriteDecimalText(char* first, char* last, float value) noexcept
{
    return WritePlain(first, last, value, 0);
}

char* WriteDecimalText(char* first, char* last, float value, int digits) noexcept
{
    return WritePlain(first, last, value, std::clamp(digits, 1, 17));
}

std::string DecimalText(double value)
{
    std::array<char, kDecimalTextRoom> buffer{};
    return {buffer.data(), WriteDecimalText(buffer.data(), buffer.data() + buffer.size(), value)};
}

std::string DecimalText(float value)
{
    std::array<char, kDecimalTextRoom> buffer{};
    return {buffer.data(), WriteDecimalText(buffer.data(), buffer.data() + buffer.size(), value)};
}

std::string DecimalText(float value, int digits)
{
    std::array<char, kDecimalTextRoom> buffer{};
    return {buffer.data(),
            WriteDecimalText(buffer.data(), buffer.data() + buffer.size(), value, digits)};
}

std::string ShortestText(double value)
{
    return Shortest(value);
}

std::string ShortestText(float value)
{
    return Shortest(value);
}

} // namespace hpd
