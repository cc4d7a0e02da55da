// The compile-time expanded evaluator against the general loop sum_series, the fast
// mars_elements against the plain evaluation, and the batch call, through its dispatcher
// and at every width, against mars_elements: equal bit for bit, not merely close.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "elements_detail.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "series.hpp"
#include "series_unrolled.hpp"
#include "term_tables.hpp"

namespace {

using namespace mars_orbit;

constexpr double DAYS_PER_MILLENNIUM = 365250.0;

std::uint64_t bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// True when x and y are the same double bit for bit, or both NaN: the sign and payload of
// a NaN depend on the order the compiler gives the operands of a commutative operation
// and on whether it did the operation two-wide, and nothing reads them (a NaN prints as
// "nan").
bool same_double(double x, double y) {
    return bits(x) == bits(y) || (std::isnan(x) && std::isnan(y));
}

// Rows that the Mars tables do not have but the evaluator must handle: multiples built
// from several eighths with and without a remainder, the extreme multipliers, every
// column at once, a first factor that is negative, a row with no argument, and pairs
// with one or both coefficients zero. Every row of the multiple tables is filled to 8.
// clang-format off
constexpr term_row edge_rows[] = {
    {{     0,      0,      1,      0,      0},      1,      2,      3,      4,      5,      6,      7,      8},
    {{     0,      0,      0,     -2,      0},   -300,    200,      0,     17,    -40,      0,      0,      0},
    {{     0,      1,     -2,      0,      0},  32767, -32768,      0,      0,      9,      9,     -1,      1},
    {{     9,    -10,     16,      0,      0},     11,      0,      0,    -13,    100,    200,    300,    400},
    {{     0,      0,     17,    -19,     24},   -500,    500,   1000,  -1000,      0,      0,      5,      5},
    {{ 32767, -32767,      0,      8,     -8},     21,     22,     23,     24,     25,     26,     27,     28},
    {{     0,      0,      0,      0,      0},      7,     11,     13,     17,     19,     23,     29,     31},
    {{    -3,      5,     -7,      2,     -1},      0,      0,      0,      0,      0,      0,      3,      0},
    {{     0,      0,      0,      0,     40},    -99,     98,    -97,     96,    -95,     94,    -93,     92},
};
// clang-format on

// Sets the accumulators to start, sums rows with both evaluators, and expects equal
// a, lambda, k and h bit for bit (or both NaN), with q and p untouched by either.
template <const auto& Rows>
void expect_same_sums(const element_sums& start, const char* what, std::size_t index) {
    sums = start;
    sum_series(Rows, std::size(Rows));
    const element_sums general = sums;
    element_sums fast = start;
    sum_series_unrolled<Rows>(sine_multiples, cosine_multiples, fast);
    EXPECT_TRUE(same_double(general.a, fast.a)) << what << " " << index;
    EXPECT_TRUE(same_double(general.lambda, fast.lambda)) << what << " " << index;
    EXPECT_TRUE(same_double(general.k, fast.k)) << what << " " << index;
    EXPECT_TRUE(same_double(general.h, fast.h)) << what << " " << index;
    EXPECT_EQ(bits(fast.q), bits(start.q)) << what << " " << index;
    EXPECT_EQ(bits(fast.p), bits(start.p)) << what << " " << index;
    EXPECT_EQ(bits(general.q), bits(start.q)) << what << " " << index;
    EXPECT_EQ(bits(general.p), bits(start.p)) << what << " " << index;
}

// The dates the theory singles out, dates far beyond its range, dates that are not finite,
// and the smallest and the subnormal ones.
std::vector<double> special_dates() {
    return {
        J2000,
        2433282.5,  // T = -0.05: the Poisson factor is zero
        4643045.0,
        -1000.25,
        0.0,
        J2000 + 80.0 * DAYS_PER_MILLENNIUM,
        J2000 - 90.0 * DAYS_PER_MILLENNIUM,
        5e12,
        -5e12,
        1e300,
        std::numeric_limits<double>::max(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN(),
        -1e300,
        std::numeric_limits<double>::lowest(),
        -0.0,
        std::numeric_limits<double>::denorm_min(),
        -1e-310,
        std::numeric_limits<double>::min(),
    };
}

// Julian dates over J2000 +- 100 Julian millennia (well past the 80 where the theory
// stops having real elements), after the special dates.
std::vector<double> test_dates() {
    std::vector<double> dates = special_dates();
    std::mt19937_64 engine(20260101);
    std::uniform_real_distribution<double> offset(-100.0 * DAYS_PER_MILLENNIUM,
                                                  100.0 * DAYS_PER_MILLENNIUM);
    for (int i = 0; i < 150000; ++i) dates.push_back(J2000 + offset(engine));
    // A regular grid as well, every 7.3 days over 200 years around J2000.
    for (int i = 0; i < 10000; ++i) dates.push_back(J2000 - 36525.0 + 7.3 * i);
    return dates;
}

TEST(SeriesUnrolled, SumsTheMarsTablesAsTheGeneralLoopOnEveryDate) {
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> start_value(-1e5, 1e5);
    const std::vector<double> dates = test_dates();
    ASSERT_GE(dates.size(), 100000u);
    for (std::size_t i = 0; i < dates.size(); ++i) {
        orbital_elements el;
        detail::mars_elements_plain(el, dates[i]);  // fills the multiple tables for this date
        // From zero, as the theory starts, and from arbitrary sums: both only add.
        const element_sums zero = {0.0, 0.0, 0.0, 0.0, 0.5, -0.5};
        const element_sums start = {start_value(engine), start_value(engine), start_value(engine),
                                    start_value(engine), start_value(engine), start_value(engine)};
        expect_same_sums<poisson_terms>(zero, "poisson_terms, date", i);
        expect_same_sums<periodic_terms>(zero, "periodic_terms, date", i);
        expect_same_sums<poisson_terms>(start, "poisson_terms from a start, date", i);
        expect_same_sums<periodic_terms>(start, "periodic_terms from a start, date", i);
        if (HasFailure()) return;
    }
}

TEST(SeriesUnrolled, SumsUnusualRowsAsTheGeneralLoop) {
    std::mt19937_64 engine(11);
    std::uniform_real_distribution<double> wide(-2e5, 2e5);
    std::uniform_real_distribution<double> start_value(-10.0, 10.0);
    const double pi = std::numbers::pi;
    // Angles that make exact zeros and ones in the tables, then arbitrary ones.
    std::vector<double> angles = {0.0, pi / 2, -pi / 2, pi, 2 * pi, 1e-300, 1e6};
    for (int i = 0; i < 30000; ++i) angles.push_back(wide(engine));
    for (std::size_t i = 0; i + multiple_rows <= angles.size(); ++i) {
        for (int j = 0; j < multiple_rows; ++j) fill_multiples(j, angles[i + j], max_multiple);
        const element_sums start = {start_value(engine), 0.0, -0.0, start_value(engine), 1.0, 2.0};
        expect_same_sums<edge_rows>(start, "angle set", i);
        if (HasFailure()) return;
    }
}

// The ten fields of a record, in order.
std::vector<double> fields_of(const orbital_elements& el) {
    return {el.epoch,        el.inclination,  el.node,         el.arg_perihelion, el.semimajor_axis,
            el.daily_motion, el.eccentricity, el.mean_anomaly, el.mean_longitude, el.equinox};
}

// Expects x and y to be the same record bit for bit (a NaN field aside, whose sign may
// differ); what names the date in the message.
void expect_same_elements(const orbital_elements& x, const orbital_elements& y,
                          const std::string& what) {
    const std::vector<double> xs = fields_of(x);
    const std::vector<double> ys = fields_of(y);
    for (std::size_t f = 0; f < xs.size(); ++f) {
        EXPECT_TRUE(same_double(xs[f], ys[f]))
            << "field " << f << " of " << what << ": " << xs[f] << " against " << ys[f];
    }
}

TEST(SeriesUnrolled, MarsElementsAgreesWithThePlainEvaluationOnEveryDate) {
    const std::vector<double> dates = test_dates();
    ASSERT_GE(dates.size(), 100000u);
    for (std::size_t i = 0; i < dates.size(); ++i) {
        orbital_elements fast;
        orbital_elements plain;
        mars_elements(fast, dates[i]);
        detail::mars_elements_plain(plain, dates[i]);
        expect_same_elements(fast, plain, "date " + std::to_string(dates[i]));
        // The element variables before the conversion, whose results can hide a difference
        // (a NaN inclination, an angle reduced to the same degrees).
        detail::element_variables fast_v;
        detail::element_variables plain_v;
        detail::element_variables_fast(fast_v, dates[i]);
        detail::element_variables_plain(plain_v, dates[i]);
        EXPECT_TRUE(same_double(fast_v.a, plain_v.a) &&
                    same_double(fast_v.lambda, plain_v.lambda) &&
                    same_double(fast_v.k, plain_v.k) && same_double(fast_v.h, plain_v.h) &&
                    same_double(fast_v.q, plain_v.q) && same_double(fast_v.p, plain_v.p))
            << "element variables of date " << dates[i];
        if (HasFailure()) return;
    }
}

// One way of computing a batch: out[i] for jd[i], i below the smaller size.
struct batch_path {
    const char* name;
    void (*run)(std::span<orbital_elements>, std::span<const double>);
};

// The public call, which picks a width, and each width this processor can run.
std::vector<batch_path> batch_paths() {
    std::vector<batch_path> paths = {
        {"mars_elements_many", [](std::span<orbital_elements> out,
                                  std::span<const double> jd) { mars_elements_many(out, jd); }},
        {"two dates at a time", detail::mars_elements_lanes2},
    };
    if (detail::lanes4_available()) {
        paths.push_back({"four dates at a time", detail::mars_elements_lanes4});
    }
    return paths;
}

// The test dates, then every special date in each place of a group of four among ordinary
// dates, so that each lane of each width meets it.
std::vector<double> batch_dates() {
    std::vector<double> dates = test_dates();
    for (const double special : special_dates()) {
        for (int place = 0; place < 4; ++place) {
            for (int i = 0; i < 4; ++i) dates.push_back(i == place ? special : J2000 + 1234.5 * i);
        }
    }
    return dates;
}

TEST(ElementsMany, EveryWidthGivesTheRecordsOfMarsElements) {
    const std::vector<double> dates = batch_dates();
    for (const batch_path& path : batch_paths()) {
        std::vector<orbital_elements> out(dates.size());
        path.run(out, dates);
        for (std::size_t i = 0; i < dates.size(); ++i) {
            orbital_elements one;
            mars_elements(one, dates[i]);
            expect_same_elements(out[i], one,
                                 std::string(path.name) + ", date " + std::to_string(dates[i]));
            if (HasFailure()) return;
        }
    }
}

TEST(ElementsMany, WritesExactlyTheRecordsOfTheShorterSpan) {
    // Counts around every multiple of the widths, and spans that start at an odd place in
    // memory. Records past the count must keep their contents.
    std::vector<double> dates(40);
    for (std::size_t i = 0; i < dates.size(); ++i) dates[i] = J2000 + 3652.5 * i - 70000.0;
    orbital_elements untouched;
    for (double* field :
         {&untouched.epoch, &untouched.inclination, &untouched.node, &untouched.arg_perihelion,
          &untouched.semimajor_axis, &untouched.daily_motion, &untouched.eccentricity,
          &untouched.mean_anomaly, &untouched.mean_longitude, &untouched.equinox}) {
        *field = -7.0;
    }
    for (const batch_path& path : batch_paths()) {
        for (std::size_t n = 0; n <= 13; ++n) {
            const std::span<const double> jd = std::span<const double>(dates).subspan(1);
            std::vector<orbital_elements> longer(n + 3, untouched);
            std::vector<orbital_elements> shorter(n + 3, untouched);
            path.run(std::span(longer).subspan(1, n + 2), jd.first(n));
            path.run(std::span(shorter).subspan(1, n), jd.first(n + 3));
            for (std::size_t i = 0; i < n + 3; ++i) {
                const std::string what = std::string(path.name) + ", " + std::to_string(n) +
                                         " dates, record " + std::to_string(i);
                orbital_elements one = untouched;
                if (i >= 1 && i <= n) mars_elements(one, jd[i - 1]);
                expect_same_elements(longer[i], one, what + " (more records than dates)");
                expect_same_elements(shorter[i], one, what + " (more dates than records)");
            }
            if (HasFailure()) return;
        }
    }
}

// Angles where the reduction to one turn is on an edge: zeros, a hair either side of
// whole turns (where x / 360 rounds up to the next whole number and the first remainder
// is negative, or lands on 360), the end of the range of exact whole numbers, infinities
// and NaN; then random angles of every size.
std::vector<double> reduction_edges() {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // clang-format off
    std::vector<double> edges = {
        0.0,     -0.0,    5e-324,  -5e-324,  1e-300,  -1e-300,   // zeros and tiny angles
        360.0,   -360.0,  720.0,                                 // whole turns
        1e15,    -1e15,   1e300,   -1e300,                       // large angles
        9007199254740991.0, 9007199254740992.0, -9007199254740992.0,  // about 2^53
        inf,     -inf,    std::nan(""),
    };
    // clang-format on
    for (const double turns : {1.0, 2.0, 3.0, 7.0, 1e3, 12345.0, 1e9, 3e12}) {
        for (const double sign : {1.0, -1.0}) {
            const double whole = sign * 360.0 * turns;
            edges.push_back(std::nextafter(whole, -inf));
            edges.push_back(std::nextafter(whole, inf));
            edges.push_back(whole);
        }
    }
    std::mt19937_64 engine(360);
    std::uniform_real_distribution<double> exponent(-40.0, 60.0);
    for (int i = 0; i < 4000; ++i) {
        const double x = std::exp2(exponent(engine));
        edges.push_back(i % 2 == 0 ? x : -x);
    }
    return edges;
}

// Reduces x[0 .. W-1] side by side, W = 2 or 4.
template <int W>
void reduce_side_by_side(double (&x)[W]) {
    if constexpr (W == 2) {
        detail::reduce_degrees_lanes2(x);
    } else {
        detail::reduce_degrees_lanes4(x);
    }
}

// Each edge angle in each lane among ordinary ones, at width W: every lane as reduce_degrees.
template <int W>
void expect_lanes_reduced_as_one_by_one(const std::vector<double>& edges) {
    const double ordinary[] = {123.25, -4567.5, 1e6 + 0.125, 33.0};
    for (const double x : edges) {
        for (int place = 0; place < W; ++place) {
            double lanes[W];
            double wanted[W];
            for (int i = 0; i < W; ++i) {
                lanes[i] = i == place ? x : ordinary[i];
                wanted[i] = reduce_degrees(lanes[i]);
            }
            reduce_side_by_side<W>(lanes);
            for (int i = 0; i < W; ++i) {
                EXPECT_TRUE(same_double(lanes[i], wanted[i]))
                    << W << " lanes, " << x << " in lane " << place << ": lane " << i << " is "
                    << lanes[i] << ", not " << wanted[i];
            }
        }
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(ElementsMany, AnglesReducedSideBySideAsOneByOne) {
    const std::vector<double> edges = reduction_edges();
    expect_lanes_reduced_as_one_by_one<2>(edges);
    if (detail::lanes4_available()) expect_lanes_reduced_as_one_by_one<4>(edges);
}

#if defined(__x86_64__) && defined(__GNUC__)
TEST(ElementsMany, FourDatesAtATimeWhereverTheProcessorHasAvx2) {
    __builtin_cpu_init();
    EXPECT_EQ(detail::lanes4_available(), __builtin_cpu_supports("avx2") != 0);
}
#endif

}  // namespace
