// parse_date on numbers longer than a line of the console can hold. The function takes a
// text of any length, and a value out of the range of a double must come out as an
// infinity of its sign or +0 however many digits spell it, with nothing written outside
// the function's own storage. The cases put the exponent's sign against the magnitude,
// so that only the digits' true order of magnitude gives the right answer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "number_grammar.hpp"

namespace {

struct long_number_case {
    std::string text;
    double expected;
};

TEST(ParseLengthTest, NumbersOfAnyLengthConvertWithInfinitiesAndPositiveZero) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::string zeros(400, '0');
    const long_number_case cases[] = {
        {"1" + zeros, inf},
        {"-1" + zeros, -inf},
        {"+1" + zeros + ".5", inf},
        {"1" + zeros + "e-80", inf},  // 1e320 in spite of the negative exponent
        {"-1" + zeros + "e-80", -inf},
        {"0." + zeros + "1", 0.0},  // 1e-401
        {"-0." + zeros + "1", 0.0},
        {"0." + zeros + "1e70", 0.0},  // 1e-331 in spite of the positive exponent
        {"-." + zeros + "1e+70", 0.0},
        {"0." + zeros + "1e405", 10000.0},  // in range: converted as usual
        {"1" + zeros + "e-400", 1.0},
        {zeros + "2451545.5" + zeros, 2451545.5},
        {"1e" + zeros + "999999999999999999999", inf},
        {"1e-" + zeros + "999999999999999999999", 0.0},
        {"1" + zeros + "e-999999999999999999999", 0.0},
    };
    for (const long_number_case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12) + "... (" + std::to_string(c.text.size()) + " chars)");
        double date = -1.0;
        ASSERT_TRUE(mars_orbit::text_io::parse_date(c.text.data(), c.text.size(), date));
        EXPECT_EQ(date, c.expected);
        EXPECT_FALSE(std::signbit(date) && date == 0.0) << "a zero must be +0";
        // Too long for the short conversion: it takes none of them.
        double short_date = -1.0;
        EXPECT_EQ(mars_orbit::text_io::scan_date_short(c.text.data(), c.text.size(), short_date),
                  0u);
        EXPECT_EQ(short_date, -1.0);
    }
}

// Returns the decimal digits of 5^power.
std::string digits_of_power_of_five(int power) {
    std::string digits = "1";  // least significant digit first
    for (int i = 0; i < power; ++i) {
        int carry = 0;
        for (char& d : digits) {
            const int product = (d - '0') * 5 + carry;
            d = static_cast<char>('0' + product % 10);
            carry = product / 10;
        }
        if (carry != 0) digits += static_cast<char>('0' + carry);
    }
    return {digits.rbegin(), digits.rend()};
}

// Points exactly halfway between two doubles, written out in full (up to 752 significant
// digits), round to even; the same digits followed by zeros and then a 1, beyond any
// digit a double could need, round up.
TEST(ParseLengthTest, DigitsFarBeyondAHalfwayPointDecideItsRounding) {
    const double unit = std::numeric_limits<double>::denorm_min();
    // 1 + 2^-53, halfway between 1 and the next double.
    const std::string one_and_half_ulp = "1.00000000000000011102230246251565404236316680908203125";
    // 5 * 2^-1075 = 5^1076 * 10^-1075, halfway between 2 and 3 times the smallest subnormal,
    // as d.ddd...e-N.
    const std::string power = digits_of_power_of_five(1076);
    const std::string subnormal_mantissa = power.substr(0, 1) + "." + power.substr(1);
    std::string subnormal_exponent = "e";
    subnormal_exponent += std::to_string(static_cast<int>(power.size()) - 1 - 1075);
    const std::string zeros(1000, '0');
    const long_number_case cases[] = {
        {one_and_half_ulp, 1.0},
        {one_and_half_ulp + zeros, 1.0},
        {one_and_half_ulp + zeros + "1", std::nextafter(1.0, 2.0)},
        {"-" + one_and_half_ulp + zeros + "1e0", -std::nextafter(1.0, 2.0)},
        {subnormal_mantissa + subnormal_exponent, 2 * unit},
        {subnormal_mantissa + zeros + subnormal_exponent, 2 * unit},
        {subnormal_mantissa + zeros + "1" + subnormal_exponent, 3 * unit},
    };
    for (const long_number_case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12) + "... (" + std::to_string(c.text.size()) + " chars)");
        double date = -1.0;
        ASSERT_TRUE(mars_orbit::text_io::parse_date(c.text.data(), c.text.size(), date));
        EXPECT_EQ(date, c.expected);
    }
}

}  // namespace
