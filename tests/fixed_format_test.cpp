// put_fixed against printf's "%.Nf": the same bytes for over a million values, ties,
// signs, zeros, huge and tiny magnitudes and infinities included; NaN prints "nan".
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console.hpp"

namespace {

using namespace mars_orbit::console;

// The decimals of the report (3 for the epoch, 4, 5 and 7 for the elements), then a few
// more that the formatting must get right as well.
constexpr int DECIMALS[] = {3, 4, 5, 7, 0, 1, 2, 6, 9, 17};

// What printf prints for value with "%.Nf".
std::string printf_fixed(double value, int decimals) {
    char text[512];
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return std::string(text, static_cast<std::size_t>(n));
}

// Doubles m / 2^(N+1) for odd m have N+1 decimals, the last a 5: exact ties at N decimals,
// where printf rounds the exact value half to even. Over magnitudes from 1e-7 to 2^52.
void add_ties(std::vector<double>& values, std::mt19937_64& engine) {
    for (const int decimals : DECIMALS) {
        const double scale = std::ldexp(1.0, -(decimals + 1));
        for (std::int64_t m = 1; m < 40000; m += 2) values.push_back(m * scale);
        std::uniform_int_distribution<std::int64_t> odd(0, (std::int64_t{1} << 52) - 1);
        for (int i = 0; i < 10000; ++i) values.push_back((2 * odd(engine) + 1) * scale);
    }
}

// Every value the formatting should meet, and its negative.
std::vector<double> test_values() {
    std::mt19937_64 engine(31415);
    std::vector<double> values = {
        0.0,
        0.5,
        1.5,
        2.5,
        0.125,
        0.0625,
        1e-300,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min(),
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(),
        9007199254740993.0,
        1e15,
        1e22,
        1e23,
        123456789012345678901234567890.0,
        2451545.0015,
        2451545.0005,
        0.00005,
        0.99999995,
        359.999995,
    };
    add_ties(values, engine);
    // Values of the report's sizes: angles to 720 degrees, the semimajor axis, the daily
    // motion and the eccentricity, and Julian dates.
    std::uniform_real_distribution<double> angle(0.0, 720.0);
    std::uniform_real_distribution<double> unit(0.0, 2.0);
    std::uniform_real_distribution<double> date(-1e7, 1e7);
    for (int i = 0; i < 100000; ++i) {
        values.push_back(angle(engine));
        values.push_back(unit(engine));
        values.push_back(date(engine));
    }
    // Any finite double at all: random bit patterns, so every exponent from subnormal to
    // 1e308 is met.
    std::uniform_int_distribution<std::uint64_t> pattern;
    for (int i = 0; i < 150000; ++i) {
        const double x = std::bit_cast<double>(pattern(engine));
        if (std::isfinite(x)) values.push_back(x);
    }
    // Powers of two and ten across the whole range.
    for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
    for (int e = -30; e <= 308; ++e) values.push_back(std::pow(10.0, e));
    // Each value's neighbours, which sit on either side of a rounding boundary when the
    // value is a tie.
    const std::size_t count = values.size();
    for (std::size_t i = 0; i < 60000 && i < count; ++i) {
        values.push_back(std::nextafter(values[i], 0.0));
        values.push_back(std::nextafter(values[i], std::numeric_limits<double>::infinity()));
    }
    const std::size_t with_neighbours = values.size();
    for (std::size_t i = 0; i < with_neighbours; ++i) values.push_back(-values[i]);
    return values;
}

// An output stream writing to memory, with the memory, for the tests.
struct memory_output {
    std::unique_ptr<output_stream> out = std::make_unique<output_stream>();
    std::vector<char> memory;

    explicit memory_output(std::size_t capacity) : memory(capacity) {
        open_output_memory(*out, memory.data(), memory.size());
    }

    // What has reached the memory so far.
    std::string text() const { return std::string(memory.data(), out->memory_used); }
};

TEST(FixedFormat, MatchesPrintfOverAMillionValues) {
    const std::vector<double> values = test_values();
    ASSERT_GE(values.size(), 1000000u);
    memory_output sink(16);
    output_stream& out = *sink.out;
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The report's decimals for every value, and one of the others in turn.
        const int extra = DECIMALS[4 + i % (std::size(DECIMALS) - 4)];
        for (const int decimals : {3, 4, 5, 7, extra}) {
            out.used = 0;
            put_fixed(out, values[i], decimals);
            const std::string got(out.buffer, out.used);
            const std::string wanted = printf_fixed(values[i], decimals);
            if (got != wanted && ++mismatches <= 10) {
                ADD_FAILURE() << "%." << decimals << "f of " << std::hexfloat << values[i]
                              << ": wanted " << wanted << ", got " << got;
            }
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(FixedFormat, NotANumberPrintsNanWithoutSign) {
    const double nans[] = {
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::signaling_NaN(),
        std::bit_cast<double>(std::uint64_t{0xfff0000000000001}),
        std::bit_cast<double>(std::uint64_t{0x7ff8dead0000beef}),
    };
    memory_output sink(64);
    for (const double x : nans) {
        for (const int decimals : {0, 3, 7}) {
            sink.out->used = 0;
            put_fixed(*sink.out, x, decimals);
            EXPECT_EQ(std::string(sink.out->buffer, sink.out->used), "nan") << decimals;
        }
    }
}

// Near the end of the block a number no longer goes straight into it; it must still come
// out whole and in order, whatever the room left.
TEST(FixedFormat, NumbersAcrossTheEndOfTheBlockComeOutWhole) {
    constexpr std::size_t block = sizeof(output_stream::buffer);
    const double values[] = {-std::numeric_limits<double>::max(), 336.1003, -0.0};
    for (std::size_t room = 0; room <= 420; ++room) {
        memory_output sink(2 * block);
        output_stream& out = *sink.out;
        std::string wanted(block - room, 'x');
        put_text(out, wanted.data(), wanted.size());
        for (const double x : values) {
            put_fixed(out, x, 7);
            wanted += printf_fixed(x, 7);
            put_literal(out, "|");
            wanted += "|";
        }
        ASSERT_TRUE(flush_output(out));
        ASSERT_EQ(sink.text(), wanted) << "room " << room;
    }
}

// The longest numbers: the largest double with the most decimals takes 411 characters.
// Decimals outside 0 .. max_decimals are taken as the nearest end.
TEST(FixedFormat, TheLongestNumbersAndDecimalsOutOfRange) {
    const double largest = std::numeric_limits<double>::max();
    struct {
        double value;
        int decimals;
        int printf_decimals;
    } const cases[] = {
        {-largest, max_decimals, max_decimals},
        {largest, max_decimals + 50, max_decimals},
        {std::numeric_limits<double>::denorm_min(), max_decimals, max_decimals},
        {2.5, -1, 0},
        {-0.75, -100, 0},
    };
    for (const auto& c : cases) {
        memory_output sink(1024);
        put_fixed(*sink.out, c.value, c.decimals);
        ASSERT_TRUE(flush_output(*sink.out));
        EXPECT_EQ(sink.text(), printf_fixed(c.value, c.printf_decimals)) << c.decimals;
    }
}

}  // namespace
