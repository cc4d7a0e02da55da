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

using mars_orbit::text_io::format_fixed;
using mars_orbit::text_io::format_fixed_size;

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
        // Exact ties on either side of every power of ten, where the number of digits
        // changes (and with it the words the digits are made in).
        for (int p = 0; p <= 16; ++p) {
            values.push_back(std::pow(10.0, p) - tie_unit);
            values.push_back(std::pow(10.0, p) + tie_unit);
        }
        // Zero, subnormals and the smallest normal numbers, and the ends of the exact path:
        // 2^-11, 2^30 and 2^53 from either side.
        const double edges[] = {0.0,
                                std::ldexp(1.0, -11),
                                std::ldexp(1.0, -11) - std::ldexp(1.0, -64),
                                std::ldexp(1.0, -11) + std::ldexp(1.0, -63),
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

// Every binade from below 2^-11 to above 2^30, with random mantissas, at every decimal
// count of the exact path: the integer part and the fraction split at every position.
TEST(FormatFixed, EveryBinadeAroundTheExactPath) {
    std::mt19937_64 engine(1075);
    std::uniform_int_distribution<std::uint64_t> mantissa(0, (std::uint64_t{1} << 52) - 1);
    for (int decimals = 0; decimals <= 9; ++decimals) {
        std::vector<double> values;
        for (int e = -14; e <= 33; ++e) {
            for (int i = 0; i < 400; ++i) {
                const std::uint64_t bits =
                    (static_cast<std::uint64_t>(1023 + e) << 52) | mantissa(engine);
                values.push_back(std::bit_cast<double>(bits));
            }
        }
        EXPECT_EQ(mismatches(values, decimals), 0u) << decimals << " decimals";
    }
}

// The eight digits of every number below 10^8, one at a time and two side by side,
// against digits counted up one by one.
TEST(FormatFixed, EightDigitsOfEveryNumberBelowAHundredMillion) {
    using mars_orbit::text_io::fixed_detail::eight_digits;
    using mars_orbit::text_io::fixed_detail::eight_digits_pair;
    constexpr std::uint64_t COUNT = 100000000;
    // digits[0] is the first (most significant) digit, in the lowest byte of the word.
    std::uint64_t digits[8] = {};
    std::size_t failures = 0;
    for (std::uint64_t n = 0; n < COUNT; ++n) {
        std::uint64_t wanted = 0;
        for (int i = 0; i < 8; ++i) wanted |= digits[i] << (8 * i);
        const std::uint64_t got = eight_digits(n);
        // Paired with its mirror, so that the two lanes never hold the same number.
        const auto pair = eight_digits_pair(n, COUNT - 1 - n);
        if ((got != wanted || pair.first != wanted) && ++failures <= 5) {
            ADD_FAILURE() << n << ": wanted " << std::hex << wanted << ", got " << got
                          << " alone and " << pair.first << " paired";
        }
        if (pair.second != eight_digits(COUNT - 1 - n) && ++failures <= 5) {
            ADD_FAILURE() << COUNT - 1 - n << " paired: " << std::hex << pair.second;
        }
        for (int i = 7; i >= 0 && ++digits[i] == 10; --i) digits[i] = 0;
    }
    EXPECT_EQ(failures, 0u);
}

// Two numbers side by side give what each gives alone, with the text between them, for
// pairs that take the side-by-side path and pairs that cannot (a number of more than
// eight digits, out of the exact path, negative, zero, NaN).
template <int D1, int D2>
std::size_t pair_mismatches(const std::vector<double>& values) {
    using mars_orbit::text_io::format_fixed_pair;
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        const double x = values[i];
        const double y = values[values.size() - 1 - i];
        char text[2 * format_fixed_size(9) + 8];
        const char* const end = format_fixed_pair<D1, D2>(text, x, " | ", y);
        const std::string got(text, static_cast<std::size_t>(end - text));
        const std::string wanted = printf_fixed(x, D1) + " | " + printf_fixed(y, D2);
        if (got != wanted && ++count <= 5) {
            ADD_FAILURE() << "pair " << D1 << ", " << D2 << " of " << std::hexfloat << x << ", "
                          << y << ": wanted " << wanted << ", got " << got;
        }
    }
    return count;
}

TEST(FormatFixed, TwoNumbersSideBySide) {
    std::mt19937_64 engine(4643045);
    std::uniform_real_distribution<double> angle(0.0, 720.0);
    std::uniform_real_distribution<double> small(0.0, 2.0);
    std::uniform_real_distribution<double> large(0.0, 2e9);
    std::vector<double> values = {0.0,    -0.0,   -1.5,    9.99999995, 99.9999995,  999.999995,
                                  1e8,    1e9,    0x1p-12, 0x1p30,     0x1p29,      1e300,
                                  -336.1, 0.0625, 0.9375,  INF,        std::nan("")};
    for (int i = 0; i < 200000; ++i) {
        values.push_back(angle(engine));
        values.push_back(small(engine));
        values.push_back(i % 16 == 0 ? large(engine) : small(engine));
    }
    EXPECT_EQ((pair_mismatches<5, 4>(values)), 0u);
    EXPECT_EQ((pair_mismatches<4, 5>(values)), 0u);
    EXPECT_EQ((pair_mismatches<7, 7>(values)), 0u);
    EXPECT_EQ((pair_mismatches<7, 5>(values)), 0u);
    EXPECT_EQ((pair_mismatches<1, 3>(values)), 0u);
    EXPECT_EQ((pair_mismatches<0, 9>(values)), 0u);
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
        {-0.0, 0, "-0"},
        {0.0, 0, "0"},
        {-0x1p-12, 9, "-0.000244141"},
        {-0x1p-11, 9, "-0.000488281"},
        {0.9999996, 6, "1.000000"},
        {0.99999996, 7, "1.0000000"},
        {9.99999996, 7, "10.0000000"},
        {99999.9996, 3, "100000.000"},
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
