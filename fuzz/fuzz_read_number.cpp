// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Differential fuzzing of the lenient and the strict reading: every input is read by
// hpd::ReadNumber, hpd::ReadLeniently and hpd::ReadNumberStrict and by references
// written here in a different way (a hand-written scanner for the grammar, then the C
// library's strtod in the "C" locale); they must agree on the value, on how much of
// the text the lenient reading used, and on the strict verdict.
// A hand-written scanner rather than std::regex keeps each run linear in the input
// length, so long inputs cost no more than they should.
#include <bit>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

#include "model/number_text.h"

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The reading as the box texts are meant to be read:
//   drop ' ', '\t' and '\n' everywhere, then take the longest prefix matching
//   [+-]? ( [0-9]+ \.? [0-9]* | \. [0-9]+ ) ( [eE] [+-]? [0-9]+ )?
// and convert it; no match reads 0, and so does a number beyond the range of a double.
// The prefix is the whole text, or a part of it; no number at all, or one beyond the
// range, stands for none of it.
hpd::Reading ReferenceRead(std::string_view text)
{
    std::string s;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n')
            s.push_back(c);
    }

    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::size_t mantissaDigits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return {};
    // The exponent counts only when it is complete: "1e", "1e+" read as 1.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j]))
                ++j;
            i = j;
        }
    }

    const std::string number = s.substr(0, i);
    char* end = nullptr;
    const double value = strtod_l(number.c_str(), &end, CLocale());
    if (end != number.c_str() + number.size()) {
        std::fprintf(stderr, "reference: strtod stopped early in \"%s\"\n", number.c_str());
        std::abort();
    }
    // Overflow comes back as +-HUGE_VAL. An underflow to a subnormal is a value in the
    // double range and is kept; one that rounds to zero from a non-zero mantissa is
    // beyond the range as an overflow is.
    const bool nonZeroMantissa = number.find_first_of("123456789") < number.find_first_of("eE");
    if (std::isinf(value) || (value == 0.0 && nonZeroMantissa))
        return {};
    return {value, i == s.size() ? hpd::ReadExtent::Whole : hpd::ReadExtent::Partial};
}

// The strict reading as cells are meant to be read: blanks, tabs, CR and LF trimmed from
// both ends, then the whole rest must match
//   [+-]? ( [0-9]+ \.? [0-9]* | \. [0-9]+ ) ( [eE] [+-]? [0-9]+ )?
// An overflow is out of range; an underflow is the number strtod rounds it to.
hpd::StrictNumber ReferenceStrict(std::string_view text)
{
    using hpd::StrictNumberError;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return {0.0, StrictNumberError::Empty};
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    std::size_t mantissaDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++mantissaDigits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return {0.0, StrictNumberError::NotANumber};
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j == text.size() || !IsDigit(text[j]))
            return {0.0, StrictNumberError::NotANumber};
        while (j < text.size() && IsDigit(text[j]))
            ++j;
        i = j;
    }
    if (i != text.size())
        return {0.0, StrictNumberError::NotANumber};
    const std::string number(text);
    char* end = nullptr;
    const double value = strtod_l(number.c_str(), &end, CLocale());
    if (end != number.c_str() + number.size()) {
        std::fprintf(stderr, "reference: strtod stopped early in \"%s\"\n", number.c_str());
        std::abort();
    }
    if (std::isinf(value))
        return {0.0, StrictNumberError::OutOfRange};
    return {value, std::nullopt};
}

// The sign of a zero is not compared: every use of a read value either compares it
// (v > 0, v > 0.00001 ...) or computes with it, and -0 behaves as 0 in both, and the
// number texts write both zeros alike.
bool Agree(double a, double b)
{
    if (a == 0.0 && b == 0.0)
        return true;
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void Fail(std::string_view text, const char* what, double got, double expected)
{
    std::fprintf(stderr, "ReadNumber(%zu bytes): %s: got %a (%.17g), expected %a (%.17g)\n",
                 text.size(), what, got, got, expected, expected);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reading must not depend on the locale. Where a locale with a decimal comma
    // is installed, run under it; the reference uses the "C" locale explicitly.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr)
            break;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double got = hpd::ReadNumber(text);
    if (!std::isfinite(got))
        Fail(text, "not finite", got, 0.0);
    const hpd::Reading expected = ReferenceRead(text);
    if (!Agree(got, expected.value))
        Fail(text, "differs from the reference", got, expected.value);
    const hpd::Reading reading = hpd::ReadLeniently(text);
    if (!Agree(reading.value, got))
        Fail(text, "ReadLeniently differs from ReadNumber", reading.value, got);
    if (reading.extent != expected.extent)
        Fail(text, "used another part of the text than the reference", reading.value,
             expected.value);

    const hpd::StrictNumber strict = hpd::ReadNumberStrict(text);
    const hpd::StrictNumber strictExpected = ReferenceStrict(text);
    if (strict.error != strictExpected.error)
        Fail(text, "ReadNumberStrict: the verdict differs from the reference",
             static_cast<double>(strict.error ? static_cast<int>(*strict.error) : -1),
             static_cast<double>(strictExpected.error ? static_cast<int>(*strictExpected.error)
                                                      : -1));
    if (strict.ok() && !Agree(strict.value, strictExpected.value))
        Fail(text, "ReadNumberStrict: differs from the reference", strict.value,
             strictExpected.value);
    if (strict.ok() && !std::isfinite(strict.value))
        Fail(text, "ReadNumberStrict: not finite", strict.value, 0.0);
    return 0;
}
