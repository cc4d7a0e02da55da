// parse_date on numbers longer than a line of the console can hold. The function takes a
// text of any length, and a value out of the range of a double must come out as an
// infinity of its sign or +0 however many digits spell it, with nothing written outside
// the function's own storage. The cases put the exponent's sign against the magnitude,
// so that only the digits' true order of magnitude gives the right answer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "console.hpp"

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
        ASSERT_TRUE(mars_orbit::console::parse_date(c.text.data(), c.text.size(), date));
        EXPECT_EQ(date, c.expected);
        EXPECT_FALSE(std::signbit(date) && date == 0.0) << "a zero must be +0";
        // Too long for the short conversion: it takes none of them.
        double short_date = -1.0;
        EXPECT_EQ(mars_orbit::console::scan_date_short(c.text.data(), c.text.size(), short_date),
                  0u);
        EXPECT_EQ(short_date, -1.0);
    }
}

}  // namespace
