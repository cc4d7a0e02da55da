// format_fixed against snprintf("%.*f"), byte for byte: the numbers of the report by the
// million, exact ties and their neighbours, carries, signs and zeros, subnormals, powers
// of two and ten, both sides of the end of the exact path, and every decimal count.
// Built twice: with the 128-bit integer type and with the portable two-word product.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "fixed_format.hpp"

namespace {

using mars_orbit::console::format_fixed;
using mars_orbit::console::format_fixed_size;

constexpr double INF = std::numeric_limits<double>::infinity();

std::string printf_fixed(double value, int decimals) {
    char text[format_fixed_size(120) + 1];
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::string(text, static_cast<std::size_t>(n));
}

std::string formatted(double value, int decimals) {
    char text[format_fixed_size(120)];
    const char* const end = format_fixed(text, value, decimals);
    return std::string(text, static_cast<std::size_t>(end - text));
}

// Counts the values (and their negatives) whose text differs from printf's at decimals,
// reporting the first few.
std::size_t mismatches(const std::vector<double>& values, int decimals) {
    std::size_t count = 0;
    for (const double magnitude : values) {
        for (const double x : {magnitude, -magnitude}) {
            const std::string got = formatted(x, decimals);
            const std::string wanted = printf_fixed(x, decimals);
            if (got != wanted && ++count <= 5) {
                ADD_FAILURE() << "%." << decimals << "f of " << std::hexfloat << x << ": wanted "
                              << wanted << ", got " << got;
            }
        }
    }
    return count;
}

// Values of the kinds the report prints, each with its decimals: Julian dates with 3
// (typed to 5 decimals, so the third decimal is often followed by 50 or 49999...), angles
// in [0, 720) with 4 and 5, the semimajor axis near 1.52, the daily motion near 0.524 and
// the eccentricity near 0.093 with 7.
TEST(FormatFixed, TheReportsNumbersByTheMillion) {
    std::mt19937_64 engine(2451545);
    std::uniform_real_distribution<double> date_offset(-3652500.0, 3652500.0);
    std::uniform_int_distribution<std::int64_t> typed(-365250000000, 365250000000);
    std::uniform_real_distribution<double> angle(0.0, 720.0);
    std::uniform_real_distribution<double> axis(1.5236, 1.5238);
    std::uniform_real_distribution<double> motion(0.5239, 0.5241);
    std::uniform_real_distribution<double> eccentricity(0.08, 0.11);
    constexpr int ROUNDS = 200000;
    std::vector<double> dates;
    std::vector<double> angles;
    std::vector<double> small;
    for (int i = 0; i < ROUNDS; ++i) {
        dates.push_back(2451545.0 + date_offset(engine));
        dates.push_back(2451545.0 + static_cast<double>(typed(engine)) / 1e5);
        angles.push_back(angle(engine));
        small.push_back(axis(engine));
        small.push_back(motion(engine));
        small.push_back(eccentricity(engine));
    }
    EXPECT_EQ(mismatches(dates, 3), 0u);
    EXPECT_EQ(mismatches(angles, 4), 0u);
    EXPECT_EQ(mismatches(angles, 5), 0u);
    EXPECT_EQ(mismatches(small, 7), 0u);
    EXPECT_GE(2 * (dates.size() + 2 * angles.size() + small.size()), 2000000u);
}

// Where rounding decides, at every decimal count of the exact path and past it.
TEST(FormatFixed, TiesCarriesAndBoundariesAtEveryDecimalCount) {
    std::mt19937_64 engine(1953125);
    std::uniform_int_distribution<std::int64_t> odd_below_2_40(0, (std::int64_t{1} << 39) - 1);
    for (const int decimals : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 17, 20, 30, 100}) {
        std::vector<double> values;
        // Exact ties: odd multiples of 2^-(decimals + 1) have decimals + 1 decimals, the
        // last a 5, so printf rounds them half to even; from tiny to near 2^53.
        const double tie_unit = std::ldexp(1.0, -(decimals + 1));
        for (std::int64_t m = 1; m < 2000; m += 2)
            values.push_back(static_cast<double>(m) * tie_unit);
        for (int i = 0; i < 2000; ++i) {
            const auto m = static_cast<double>(2 * odd_below_2_40(engine) + 1);
            values.push_back(m * tie_unit);
            values.push_back(std::ldexp(m, 12 - decimals));  // ties of integers too, below 2^53
        }
        // The doubles nearest the decimal boundaries k + 1/2 units of the last decimal, and
        // the carries 9.99..95 -> 10.00..0 across every power of ten.
        const double unit = std::pow(10.0, -decimals);
        for (int k = 0; k < 2000; ++k) values.push_back((k + 0.5) * unit);
        for (int p = -3; p <= 16; ++p) values.push_back(std::pow(10.0, p) - 0.5 * unit);
        // Zero, subnormals and the smallest normal numbers, and the ends of the exact path:
        // 2^30 and 2^53 from either side.
        const double edges[] = {0.0,
                                std::numeric_limits<double>::denorm_min(),
                                3 * std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::min(),
                                0x1.fffffffffffffp-1023,
                                std::ldexp(1.0, 30),
                                std::ldexp(1.0, 30) - 0.5,
                                std::ldexp(1.0, 53),
                                std::ldexp(1.0, 53) - 1.0,
                                std::ldexp(1.0, 64),
                                std::numeric_limits<double>::max()};
        values.insert(values.end(), std::begin(edges), std::end(edges));
        // Powers of two from the smallest subnormal to past the exact path, powers of ten.
        for (int e = -1074; e <= 70; ++e) values.push_back(std::ldexp(1.0, e));
        for (int e = -40; e <= 25; ++e) values.push_back(std::pow(10.0, e));
        // Each value's neighbours: one step either side of a tie rounds the other way.
        const std::size_t count = values.size();
        for (std::size_t i = 0; i < count; ++i) {
            double below = values[i];
            double above = values[i];
            for (int step = 0; step < 2; ++step) {
                below = std::nextafter(below, 0.0);
                above = std::nextafter(above, INF);
                values.push_back(below);
                values.push_back(above);
            }
        }
        EXPECT_EQ(mismatches(values, decimals), 0u) << decimals << " decimals";
    }
}

TEST(FormatFixed, InfinitiesNaNsAndDecimalsOutOfRange) {
    struct special_case {
        double value;
        int decimals;
        const char* wanted;
    } const cases[] = {
        {INF, 3, "inf"},
        {-INF, 0, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), 5, "nan"},
        {-std::numeric_limits<double>::quiet_NaN(), 5, "nan"},
        {std::bit_cast<double>(std::uint64_t{0xfff0000000000001}), 9, "nan"},
        {-0.0, 3, "-0.000"},
        {-0.0004, 3, "-0.000"},
        {2.5, -4, "2"},
        {3.5, -1, "4"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {1e-7, 7, "0.0000001"},
        {0.1, 100,
         "0.1000000000000000055511151231257827021181583404541015625"
         "000000000000000000000000000000000000000000000"},
    };
    for (const special_case& c : cases) {
        EXPECT_EQ(formatted(c.value, c.decimals), c.wanted) << c.value << ' ' << c.decimals;
    }
    // More than the most decimals are taken as the most, and never overrun the size given.
    EXPECT_EQ(formatted(-std::numeric_limits<double>::max(), 1000),
              printf_fixed(-std::numeric_limits<double>::max(), 100));
    EXPECT_EQ(formatted(-std::numeric_limits<double>::max(), 100).size(), format_fixed_size(100));
}

}  // namespace
