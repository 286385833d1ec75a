// SPDX-FileCopyrightText: 2026 The hpdcalc developers
// SPDX-License-Identifier: MIT
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "model/number_text.h"

namespace hpd {
namespace {

// Each text with its value and how much of it the value stands for: the sheet names
// every box whose text was read only in part (W whole, P partial, N no number).
TEST(ReadNumber, reads_the_longest_leading_decimal_number_ignoring_blanks)
{
    constexpr ReadExtent W = ReadExtent::Whole;
    constexpr ReadExtent P = ReadExtent::Partial;
    constexpr ReadExtent N = ReadExtent::None;
    struct Case {
        const char* text;
        double value;
        ReadExtent extent;
    };
    const Case cases[] = {
        {"1000", 1000, W},
        {"0.15", 0.15, W},
        {"12 kg", 12, P},
        {"1 000", 1000, W},
        {" \t3\n", 3, W},
        {"1\n2\t3 4", 1234, W},
        {"+5", 5, W},
        {"-3", -3, W},
        {"-.5", -0.5, W},
        {"5.", 5, W},
        {".25", 0.25, W},
        {"1.2.3", 1.2, P},
        {"1e3", 1000, W},
        {"2.5E-2", 0.025, W},
        {"1 e 3", 1000, W},
        {"1e", 1, P},
        {"1e+", 1, P},
        {"1e-x", 1, P},
        {"1,5", 1, P},
        {"1,000", 1, P},
        {"1\r2", 1, P},
        {"0x10", 0, P},
        {"1e40", 1e40, W},
        {"", 0, N},
        {"   ", 0, N},
        {"abc", 0, N},
        {"-", 0, N},
        {"+", 0, N},
        {".", 0, N},
        {"-.", 0, N},
        {"+-5", 0, N},
        {"--5", 0, N},
        {".e5", 0, N},
        {"inf", 0, N},
        {"-inf", 0, N},
        {"infinity", 0, N},
        {"nan", 0, N},
        {"NaN(1)", 0, N},
        {"\xef\xbc\x91\xef\xbc\x92", 0, N}, // full-width digits "１２"
        {"无效", 0, N},
        // Beyond the range of a double the text is no usable number.
        {"1e400", 0, N},
        {"-1e400", 0, N},
        {"1e-400", 0, N},
        {"1e-310", 1e-310, W},
        {"1.7976931348623157e308", 1.7976931348623157e308, W},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        const double value = ReadNumber(c.text);
        EXPECT_EQ(value, c.value);
        EXPECT_TRUE(std::isfinite(value));
        const Reading reading = ReadLeniently(c.text);
        EXPECT_EQ(reading.value, value);
        EXPECT_EQ(reading.extent, c.extent);
    }
}

TEST(ReadNumber, survives_a_very_long_text)
{
    EXPECT_EQ(ReadNumber(std::string(10000, '1')), 0.0)
        << "a 10000-digit number is beyond a double";
    EXPECT_EQ(ReadNumber("0." + std::string(10000, '0') + "1"), 0.0);
    EXPECT_EQ(ReadNumber(std::string(5000, ' ') + "42" + std::string(5000, '\n')), 42.0);
}

TEST(ReadNumberStrict, takes_a_whole_trimmed_decimal_number_and_nothing_else)
{
    using E = StrictNumberError;
    struct Case {
        const char* text;
        double value; // when error is empty
        std::optional<E> error;
    };
    const Case cases[] = {
        {"1000", 1000, {}},
        {" \t0.15\r\n", 0.15, {}},
        {"+5", 5, {}},
        {"-3", -3, {}},
        {"-.5", -0.5, {}},
        {"5.", 5, {}},
        {".25", 0.25, {}},
        {"1e3", 1000, {}},
        {"2.5E-2", 0.025, {}},
        {"1e+3", 1000, {}},
        {"0", 0, {}},
        {"1e-310", 1e-310, {}},
        {"1.7976931348623157e308", 1.7976931348623157e308, {}},
        // Closer to 0 than any subnormal: the double nearest the number is 0.
        {"1e-400", 0, {}},
        {"0.0000e-99999", 0, {}},
        {"", 0, E::Empty},
        {" \t\r\n", 0, E::Empty},
        // What the lenient reading would take in part, and from_chars in part or whole.
        {"1,000", 0, E::NotANumber},
        {"1,5", 0, E::NotANumber},
        {"12abc", 0, E::NotANumber},
        {"12 kg", 0, E::NotANumber},
        {"1 000", 0, E::NotANumber},
        {"inf", 0, E::NotANumber},
        {"-inf", 0, E::NotANumber},
        {"infinity", 0, E::NotANumber},
        {"nan", 0, E::NotANumber},
        {"NaN", 0, E::NotANumber},
        {"0x10", 0, E::NotANumber},
        {"1.2.3", 0, E::NotANumber},
        {"1e", 0, E::NotANumber},
        {"1e+", 0, E::NotANumber},
        {".", 0, E::NotANumber},
        {"-", 0, E::NotANumber},
        {"+-5", 0, E::NotANumber},
        {"--5", 0, E::NotANumber},
        {".e5", 0, E::NotANumber},
        {"5e3.5", 0, E::NotANumber},
        {"1\n2", 0, E::NotANumber},
        {"\xef\xbc\x91\xef\xbc\x92", 0, E::NotANumber}, // full-width digits "１２"
        {"1e400", 0, E::OutOfRange},
        {"-1e400", 0, E::OutOfRange},
        {"1.8e308", 0, E::OutOfRange},
        {"0.001e312", 0, E::OutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        const StrictNumber n = ReadNumberStrict(c.text);
        EXPECT_EQ(n.error, c.error);
        if (!c.error) {
            EXPECT_EQ(n.value, c.value);
        }
    }
}

TEST(ReadNumberStrict, reads_every_shortest_single_text_back_as_that_single)
{
    // The shortest text of a single (std::to_chars) is what the exports write; read
    // back strictly and rounded to single it is the single again.
    for (const float f : {0.15f, 0.036f, 17.841242f, 1331.4197f, 1e-38f, 3.4028235e38f, 1e-45f,
                          0.00001f, 10000.0f}) {
        std::array<char, 32> buffer{};
        const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), f).ptr;
        const StrictNumber n = ReadNumberStrict(std::string_view(buffer.data(), end));
        ASSERT_TRUE(n.ok()) << buffer.data();
        EXPECT_EQ(static_cast<float>(n.value), f) << buffer.data();
    }
}

TEST(NumberText, writes_seven_significant_digits_without_trailing_zeros)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        // Every coefficient of the table appears as written there.
        {400, "400"},
        {700, "700"},
        {470, "470"},
        {350, "350"},
        {530, "530"},
        {260, "260"},
        {80, "80"},
        {380, "380"},
        {250, "250"},
        {190, "190"},
        {290, "290"},
        {140, "140"},
        {0.01f, "0.01"},
        {0.021f, "0.021"},
        {0.015f, "0.015"},
        {0.036f, "0.036"},
        {1.85f, "1.85"},
        {1.79f, "1.79"},
        {1.77f, "1.77"},
        {0.78f, "0.78"},
        {0.84f, "0.84"},
        {0.57f, "0.57"},
        {0.76f, "0.76"},
        {17.841242f, "17.84124"},
        {0, "0"},
        {-0.0f, "0"},
        {-3, "-3"},
        {0.5f, "0.5"},
        {1234567, "1234567"},
        {9999999, "9999999"},
        {0.0001f, "0.0001"},
        {-0.00012345678f, "-0.0001234568"},
        // Eight or more integer digits, or below 0.0001, take an exponent.
        {12345678, "1.234568e+07"},
        {0.00001f, "1e-05"},
        {3.4028235e38f, "3.402823e+38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberText(c.value), c.text);
    }
}

// Whether a text reads back strictly as exactly the value given, bit for bit.
template <typename T>
bool ReadsBackAs(const std::string& text, T value)
{
    const StrictNumber n = ReadNumberStrict(text);
    if (!n.ok())
        return false;
    const T back = static_cast<T>(n.value);
    return std::signbit(back) == std::signbit(value) && back == value;
}

TEST(DecimalText, writes_plain_decimals_from_1e_minus_6_to_1e15_that_read_back_exactly)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1e-6, "0.000001"},
        {1.5e-6, "0.0000015"},
        {0.0005, "0.0005"},
        {-0.0005, "-0.0005"},
        {0.00001, "0.00001"},
        {0.1, "0.1"},
        {2.6, "2.6"},
        {2400, "2400"},
        {123456.789, "123456.789"},
        {123456789, "123456789"},
        {0.000123456789012345, "0.000123456789012345"},
        {99999999999999.98, "99999999999999.98"},
        {1e15, "1000000000000000"},
        // Outside the range, and 0, as std::to_chars writes them.
        {9.9e-7, "9.9e-07"},
        {1e16, "1e+16"},
        {0, "0"},
        {-0.0, "-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = DecimalText(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(ReadsBackAs(text, c.value));
    }
}

TEST(DecimalText, writes_a_single_by_its_own_shortest_digits)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1e-6f, "0.000001"},
        {0.0005f, "0.0005"},
        {0.036f, "0.036"},
        {1.3f, "1.3"},
        // 13/10 in single arithmetic rounds one step above 1.3f.
        {std::nextafter(1.3f, 2.0f), "1.3000001"},
        // The single nearest 123456789 is 123456792; eight digits pick it out.
        {123456789.0f, "123456790"},
        {1e15f, "1000000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = DecimalText(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(ReadsBackAs(text, c.value));
    }
}

// Across the range and a little beyond it, at each power of ten, its neighbours and
// numbers of many digits: every text reads back bit for bit, and has no exponent
// where the number lies in [1e-6, 1e15]; just outside, the shortest text is taken as
// it is, and below 1e-6 that has one.
TEST(DecimalText, has_no_exponent_inside_the_range_and_always_reads_back)
{
    const auto check = [](auto value, auto lowest, auto highest) {
        const std::string text = DecimalText(value);
        SCOPED_TRACE(text);
        EXPECT_TRUE(ReadsBackAs(text, value));
        const auto magnitude = std::fabs(value);
        if (magnitude >= lowest && magnitude <= highest) {
            EXPECT_EQ(text.find('e'), std::string::npos);
        }
        if (magnitude < lowest && magnitude > 0) {
            EXPECT_NE(text.find('e'), std::string::npos);
        }
    };
    for (int k = -8; k <= 17; ++k) {
        for (const double m : {1.0, 1.3, 2.0 / 3.0, 9.999999999999999, 5.0, 1.0 / 7.0}) {
            const double d = m * std::pow(10.0, k);
            for (const double v : {d, std::nextafter(d, 0.0), std::nextafter(d, 1e300), -d}) {
                check(v, 1e-6, 1e15);
                const auto f = static_cast<float>(v);
                check(f, 1e-6f, 1e15f);
            }
        }
    }
}

TEST(DecimalText, rounds_a_single_to_the_digits_shown)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {std::nextafter(1.3f, 2.0f), "1.3"},
        {2.1f, "2.1"},
        {66.666664f, "66.66666"},
        {0.0005f, "0.0005"},
        {0.00001f, "0.00001"},
        {1e-6f, "0.000001"},
        {-0.00012345678f, "-0.0001234568"},
        {12345678, "12345680"},
        {0, "0"},
        {-0.0f, "0"},
        // Outside the range, as NumberText writes them.
        {1e-7f, "1e-07"},
        {3.4028235e38f, "3.402823e+38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DecimalText(c.value, kShownDigits), c.text);
    }
}

TEST(DistanceText, rounds_half_to_even_or_takes_the_whole_part)
{
    struct Case {
        float distance;
        const char* rounded;
        const char* wholePart;
    };
    const Case cases[] = {
        {1331.42f, "1331", "1331"}, {1055.87f, "1056", "1055"},
        {888.06f, "888", "888"},    {0.5f, "0", "0"},
        {1.5f, "2", "1"},           {2.5f, "2", "2"},
        {3.5f, "4", "3"},           {0, "0", "0"},
        {0.99f, "1", "0"},          {87003.79f, "87004", "87003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(RoundedDistanceText(c.distance), c.rounded);
        EXPECT_EQ(WholePartDistanceText(c.distance), c.wholePart);
    }
}

TEST(EmissionText, writes_two_decimals_at_most_and_always_the_point)
{
    struct Case {
        float emission;
        const char* text;
    };
    const Case cases[] = {
        {9.99457f, "9.99"},
        {0.13944f, ".14"},
        {10, "10."},
        {0, "."},
        {-0.0f, "."},
        {1.5f, "1.5"},
        {100.1f, "100.1"},
        {9.996f, "10."},
        {0.05f, ".05"},
        {12345.678f, "12345.68"},
        // Exact halves (0.125 and 0.375 are exact singles) go away from zero.
        {0.125f, ".13"},
        {0.375f, ".38"},
        {2.625f, "2.63"},
        {-0.5f, "-.5"},
        {-0.006f, "-.01"},
        // The single next above 0.005 (0.005000000353) is the smallest that keeps a
        // hundredth, and is written as before.
        {std::nextafter(0.005f, 1.0f), ".01"},
        {1e20f, "100000002004087734272."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EmissionText(c.emission), c.text);
    }
}

TEST(EmissionText, keeps_three_significant_digits_where_no_hundredth_is_left)
{
    // Each of these rounds to 0 hundredths, which "#.##" would write as a lone "." that
    // reads back as 0. The single's exact value, rounded to three significant digits:
    struct Case {
        float emission;
        const char* text;
    };
    const Case cases[] = {
        {0.004f, ".004"},       // 0.0040000002: 4.00e-3
        {0.00398f, ".00398"},   // 0.0039800000: 3.98e-3
        {0.0012345f, ".00123"}, // 0.0012344999: 1.23e-3, rounded down
        {0.0012355f, ".00124"}, // 0.0012354999: 1.24e-3, rounded up
        {0.0049f, ".0049"},     // 0.0049000001: 4.90e-3
        // 0.005 is no exact single; the one stored, 0.0049999999, is 5.00e-3 to three
        // digits, though "#.##" rounds it down to no hundredth.
        {0.005f, ".005"},
        {0.000999999f, ".001"}, // 9.99998999e-4 rounds up into the next decade: 1.00e-3
        {0.00001f, ".00001"},   // 0.0000099999997: 1.00e-5
        {-0.001f, "-.001"},     // -0.0010000000: the sign stays
        {-0.00398f, "-.00398"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = EmissionText(c.emission);
        EXPECT_EQ(text, c.text);
        EXPECT_NE(ReadNumber(text), 0.0) << "reads back as no emission";
    }
    // The smallest single, 2^-149 = 1.401298e-45 = 1.40e-45: 44 zeros after the point.
    EXPECT_EQ(EmissionText(std::numeric_limits<float>::denorm_min()),
              "." + std::string(44, '0') + "14");
}

TEST(CoefficientReport, lists_the_four_coefficients_on_lines_of_their_own)
{
    EXPECT_EQ(CoefficientReport(700, 0.021f, 1.85f, 0.84f).Text(),
              "系数取值:\r\n    A = 700\r\n    B = 0.021\r\n    C = 1.85\r\n    D = 0.84");
    // The widest numbers still fit its buffer.
    const float wide = -1.2345678e-30f;
    EXPECT_EQ(CoefficientReport(wide, wide, wide, wide).Text(),
              "系数取值:\r\n    A = -1.234568e-30\r\n    B = -1.234568e-30\r\n"
              "    C = -1.234568e-30\r\n    D = -1.234568e-30");
}

} // namespace
} // namespace hpd
