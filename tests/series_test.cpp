// The multiple-angle recurrence and the term-table evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "series.hpp"

namespace mars_orbit {
namespace {

// Products of a few recurrence steps agree with libm to this many units of 1 (absolute):
// each angle-addition step adds a rounding error of a few 1e-16.
constexpr double RECURRENCE_TOLERANCE = 1e-14;

// Distinct arguments for the five rows, several beyond one turn, as real dates give them.
constexpr double ROW_ANGLES[multiple_rows] = {37.1, -5.3, 12.345678, 0.77, -91.4};

class series : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int j = 0; j < multiple_rows; ++j) fill_multiples(j, ROW_ANGLES[j], max_multiple);
        sums = element_sums{};
    }
};

TEST(fill_multiples, zero_angle_gives_unit_cosines) {
    fill_multiples(1, 0.0, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(sine_multiples[1][i], 0.0) << "multiple " << i + 1;
        EXPECT_EQ(cosine_multiples[1][i], 1.0) << "multiple " << i + 1;
    }
}

TEST(fill_multiples, writes_only_the_multiples_asked_for) {
    for (int i = 0; i < 8; ++i) sine_multiples[4][i] = cosine_multiples[4][i] = 42.0;
    fill_multiples(4, 0.3, 2);
    EXPECT_EQ(sine_multiples[4][0], std::sin(0.3));
    EXPECT_EQ(cosine_multiples[4][0], std::cos(0.3));
    EXPECT_NEAR(sine_multiples[4][1], std::sin(0.6), RECURRENCE_TOLERANCE);
    EXPECT_NEAR(cosine_multiples[4][1], std::cos(0.6), RECURRENCE_TOLERANCE);
    for (int i = 2; i < 8; ++i) {
        EXPECT_EQ(sine_multiples[4][i], 42.0) << "column " << i;
        EXPECT_EQ(cosine_multiples[4][i], 42.0) << "column " << i;
    }
}

TEST(fill_multiples, quarter_turn_cycles_through_the_axes) {
    fill_multiples(0, std::numbers::pi / 2, 4);
    const double sines[] = {1, 0, -1, 0};
    const double cosines[] = {0, -1, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(sine_multiples[0][i], sines[i], RECURRENCE_TOLERANCE) << "multiple " << i + 1;
        EXPECT_NEAR(cosine_multiples[0][i], cosines[i], RECURRENCE_TOLERANCE)
            << "multiple " << i + 1;
    }
}

TEST(fill_multiples, recurrence_matches_direct_multiples) {
    const double angle = 2.2801;
    fill_multiples(2, angle, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(sine_multiples[2][i], std::sin((i + 1) * angle), RECURRENCE_TOLERANCE);
        EXPECT_NEAR(cosine_multiples[2][i], std::cos((i + 1) * angle), RECURRENCE_TOLERANCE);
    }
}

// One single-row table per case: the row's argument, built from the tables, must be the
// direct combination of the five arguments.
struct argument_case {
    std::int16_t m[multiple_rows];
    const char* what;
};

TEST_F(series, row_argument_is_the_integer_combination) {
    const argument_case cases[] = {
        {{0, 0, 1, 0, 0}, "one argument unchanged"},
        {{0, 0, 0, -2, 0}, "negated double angle"},
        {{0, 1, -2, 0, 0}, "first argument starts, second is added"},
        {{3, -7, 4, 0, 0}, "three arguments"},
        {{0, 10, -19, 0, 3}, "eighth step plus remainder 2, and 8 + 8 + 3"},
        {{0, 16, 0, 0, 0}, "two eighth steps, no remainder"},
        {{0, 0, 17, 0, 0}, "8 + 8 + 1"},
        {{0, 8, -8, 0, 0}, "exactly the eighth multiple"},
        {{1, 1, 1, 1, 1}, "every argument"},
    };
    for (const argument_case& c : cases) {
        double theta = 0.0;
        for (int j = 0; j < multiple_rows; ++j) theta += c.m[j] * ROW_ANGLES[j];
        term_row row = {};
        for (int j = 0; j < multiple_rows; ++j) row.m[j] = c.m[j];
        row.a_sin = 1000;  // a collects sin(theta), lambda cos(theta)
        row.lambda_cos = 1000;
        sums = element_sums{};
        sum_series(&row, 1);
        // theta (up to ~600 rad) carries rounding of ~1e-13 rad, the recurrences a little more.
        EXPECT_NEAR(sums.a / 1000, std::sin(theta), 1e-12) << c.what;
        EXPECT_NEAR(sums.lambda / 1000, std::cos(theta), 1e-12) << c.what;
        EXPECT_EQ(sums.k, 0.0) << c.what;
        EXPECT_EQ(sums.h, 0.0) << c.what;
    }
}

TEST_F(series, negative_multiplier_negates_only_the_sine) {
    const term_row row = {{0, 0, 0, -2, 0}, 1, 0, 0, 1, 0, 0, 0, 0};
    sum_series(&row, 1);
    EXPECT_EQ(sums.a, -sine_multiples[3][1]);
    EXPECT_EQ(sums.lambda, cosine_multiples[3][1]);
}

TEST_F(series, each_pair_goes_to_its_own_accumulator) {
    const term_row row = {{0, 0, 1, 0, 0}, 2, 0, 0, 3, 5, 7, -11, 13};
    sum_series(&row, 1);
    const double s = sine_multiples[2][0];
    const double c = cosine_multiples[2][0];
    EXPECT_EQ(sums.a, 2 * s);
    EXPECT_EQ(sums.lambda, 3 * c);
    EXPECT_EQ(sums.k, 5 * s + 7 * c);
    EXPECT_EQ(sums.h, -11 * s + 13 * c);
    EXPECT_EQ(sums.q, 0.0);
    EXPECT_EQ(sums.p, 0.0);
}

TEST_F(series, zero_pairs_are_skipped) {
    // On an argument that is not a number, any pair that was added would turn its
    // accumulator into NaN; the (0, 0) pairs must leave theirs untouched.
    fill_multiples(0, std::numeric_limits<double>::infinity(), 3);
    const term_row row = {{1, 0, 0, 0, 0}, 0, 0, 1, 0, 0, 0, 0, 0};
    sums.a = 1.5;
    sums.k = -0.25;
    sum_series(&row, 1);
    EXPECT_EQ(sums.a, 1.5);
    EXPECT_TRUE(std::isnan(sums.lambda));
    EXPECT_EQ(sums.k, -0.25);
    EXPECT_EQ(sums.h, 0.0);
}

TEST_F(series, summing_twice_doubles_the_sums) {
    const term_row rows[] = {
        {{0, 0, 2, -2, 0}, 43, 13618, -17319, 68, -437, -327, -815, 56},
        {{0, 10, -19, 0, 3}, 0, 0, 240, 512, 0, 0, 0, 0},
        {{3, -7, 4, 0, 0}, 0, 0, -510, 326, 0, 0, 0, 0},
    };
    sum_series(rows, 3);
    const element_sums once = sums;
    sum_series(rows, 3);
    const double tolerance = 1e-11;  // a few roundings of sums of size 1e4
    EXPECT_NEAR(sums.a, 2 * once.a, tolerance);
    EXPECT_NEAR(sums.lambda, 2 * once.lambda, tolerance);
    EXPECT_NEAR(sums.k, 2 * once.k, tolerance);
    EXPECT_NEAR(sums.h, 2 * once.h, tolerance);
}

TEST_F(series, row_without_argument_is_a_constant_term) {
    const term_row row = {{0, 0, 0, 0, 0}, 5, 7, 0, 0, 0, 0, 0, -3};
    sum_series(&row, 1);
    EXPECT_EQ(sums.a, 7.0);  // 5 sin 0 + 7 cos 0
    EXPECT_EQ(sums.h, -3.0);
}

TEST_F(series, extreme_multiplier_stays_bounded) {
    // 32767 = 4095 eighth steps plus a remainder of 7: a long but bounded loop whose
    // result is still a unit vector.
    const term_row row = {{0, 32767, 0, 0, 0}, 1000, 0, 0, 1000, 0, 0, 0, 0};
    sum_series(&row, 1);
    const double norm = std::hypot(sums.a, sums.lambda) / 1000;
    EXPECT_NEAR(norm, 1.0, 1e-10);
}

}  // namespace
}  // namespace mars_orbit
