// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
//
// Differential fuzzing of the lenient reading: every input is read by hpd::ReadNumber
// and hpd::ReadLeniently and by a reference written here in a different way (a
// hand-written scanner for the grammar, then the C library's strtod in the "C"
// locale), and they must agree on the value and on how much of the text it used.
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
    return 0;
}
