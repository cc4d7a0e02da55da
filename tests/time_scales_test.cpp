// Delta T by the polynomials of Espenak and Meeus (2006), and TT from UT and back.
#include "mars_orbit/time_scales.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

using mars_orbit::delta_t;
using mars_orbit::delta_t_model;
using mars_orbit::tt_from_ut;
using mars_orbit::ut_from_tt;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double SECONDS_PER_DAY = 86400.0;

// The Julian date (UT) of the decimal year y, by the model's own definition of y.
double jd_of_year(double y) {
    return 2451544.5 + (y - 2000.0) * 365.2425;
}
double year_of_jd(double jd) {
    return 2000.0 + (jd - 2451544.5) / 365.2425;
}

// The first double whose decimal year is y or later: where a segment starting at y begins.
double first_jd_of_year(double y) {
    double jd = jd_of_year(y);
    while (year_of_jd(jd) < y) jd = std::nextafter(jd, INF);
    while (year_of_jd(std::nextafter(jd, -INF)) >= y) jd = std::nextafter(jd, -INF);
    return jd;
}

// The published expressions as printed (Espenak & Meeus, Five Millennium Canon of Solar
// Eclipses, NASA TP-2006-214141, section 2.6), written out independently of the
// library's table.
double parabola(double y) {
    const double u = (y - 1820.0) / 100.0;
    return -20.0 + 32.0 * u * u;
}
double published_delta_t(double y) {
    if (y < -500.0) return parabola(y);
    if (y < 500.0) {
        const double u = y / 100.0;
        return 10583.6 - 1014.41 * u + 33.78311 * std::pow(u, 2) - 5.952053 * std::pow(u, 3) -
               0.1798452 * std::pow(u, 4) + 0.022174192 * std::pow(u, 5) +
               0.0090316521 * std::pow(u, 6);
    }
    if (y < 1600.0) {
        const double u = (y - 1000.0) / 100.0;
        return 1574.2 - 556.01 * u + 71.23472 * std::pow(u, 2) + 0.319781 * std::pow(u, 3) -
               0.8503463 * std::pow(u, 4) - 0.005050998 * std::pow(u, 5) +
               0.0083572073 * std::pow(u, 6);
    }
    if (y < 1700.0) {
        const double t = y - 1600.0;
        return 120.0 - 0.9808 * t - 0.01532 * std::pow(t, 2) + std::pow(t, 3) / 7129.0;
    }
    if (y < 1800.0) {
        const double t = y - 1700.0;
        return 8.83 + 0.1603 * t - 0.0059285 * std::pow(t, 2) + 0.00013336 * std::pow(t, 3) -
               std::pow(t, 4) / 1174000.0;
    }
    if (y < 1860.0) {
        const double t = y - 1800.0;
        return 13.72 - 0.332447 * t + 0.0068612 * std::pow(t, 2) + 0.0041116 * std::pow(t, 3) -
               0.00037436 * std::pow(t, 4) + 0.0000121272 * std::pow(t, 5) -
               0.0000001699 * std::pow(t, 6) + 0.000000000875 * std::pow(t, 7);
    }
    if (y < 1900.0) {
        const double t = y - 1860.0;
        return 7.62 + 0.5737 * t - 0.251754 * std::pow(t, 2) + 0.01680668 * std::pow(t, 3) -
               0.0004473624 * std::pow(t, 4) + std::pow(t, 5) / 233174.0;
    }
    if (y < 1920.0) {
        const double t = y - 1900.0;
        return -2.79 + 1.494119 * t - 0.0598939 * std::pow(t, 2) + 0.0061966 * std::pow(t, 3) -
               0.000197 * std::pow(t, 4);
    }
    if (y < 1941.0) {
        const double t = y - 1920.0;
        return 21.20 + 0.84493 * t - 0.076100 * std::pow(t, 2) + 0.0020936 * std::pow(t, 3);
    }
    if (y < 1961.0) {
        const double t = y - 1950.0;
        return 29.07 + 0.407 * t - std::pow(t, 2) / 233.0 + std::pow(t, 3) / 2547.0;
    }
    if (y < 1986.0) {
        const double t = y - 1975.0;
        return 45.45 + 1.067 * t - std::pow(t, 2) / 260.0 - std::pow(t, 3) / 718.0;
    }
    if (y < 2005.0) {
        const double t = y - 2000.0;
        return 63.86 + 0.3345 * t - 0.060374 * std::pow(t, 2) + 0.0017275 * std::pow(t, 3) +
               0.000651814 * std::pow(t, 4) + 0.00002373599 * std::pow(t, 5);
    }
    if (y < 2050.0) {
        const double t = y - 2000.0;
        return 62.92 + 0.32217 * t + 0.005589 * std::pow(t, 2);
    }
    if (y < 2150.0) return parabola(y) - 0.5628 * (2150.0 - y);
    return parabola(y);
}

// The library evaluates each polynomial by Horner's rule with 1/d for the published t^n/d:
// a few roundings of the largest term, which is below 2e4 s inside the historical
// segments and grows as u^2 outside.
constexpr double HORNER_RELATIVE = 1e-13;
constexpr double HORNER_ABSOLUTE = 1e-9;  // seconds

TEST(DeltaT, EverySegmentIsThePublishedPolynomial) {
    for (int i = 0; i <= 16000; ++i) {
        const double y = -3000.0 + 0.37 * i;
        const double want = published_delta_t(y);
        const double got = delta_t_model(jd_of_year(y));
        // The decimal year of the computed date differs from y by its rounding; Delta T
        // changes by less than 1e-6 s over it.
        ASSERT_NEAR(got, want, HORNER_ABSOLUTE + HORNER_RELATIVE * std::fabs(want) + 1e-6)
            << "y " << y;
    }
    for (const double y : {-1e6, -2e4, 5e3, 1e6}) {
        EXPECT_NEAR(delta_t_model(jd_of_year(y)), parabola(y), HORNER_RELATIVE * parabola(y)) << y;
    }
}

TEST(DeltaT, JumpsAtTheSegmentBoundariesAreThoseOfThePublishedModel) {
    // Measured from the published expressions: the polynomials were fitted segment by
    // segment, and meet to within a quarter of a second. At 2150 the two expressions are
    // equal, so the model is continuous there.
    struct boundary {
        double year;
        double jump;  // right minus left at the boundary (seconds), to 1e-6 s
    };
    const boundary boundaries[] = {
        {-500, -0.023661}, {500, -0.087119}, {1600, -0.251115}, {1700, -0.162128},
        {1800, -0.036124}, {1860, 0.050180}, {1900, -0.088400}, {1920, 0.012380},
        {1941, 0.000882},  {1961, 0.029619}, {1986, 0.009883},  {2005, -0.050071},
        {2050, -0.001000}, {2150, 0.000000},
    };
    constexpr double LARGEST_JUMP = 0.2512;  // seconds, at 1600
    constexpr double JUMP_DIGITS = 6e-7;     // the rounding of the table above (seconds)
    for (const boundary& b : boundaries) {
        const double first = first_jd_of_year(b.year);
        const double last_before = std::nextafter(first, -INF);
        const double jump = delta_t_model(first) - delta_t_model(last_before);
        EXPECT_NEAR(jump, b.jump, JUMP_DIGITS) << "at " << b.year;
        EXPECT_LE(std::fabs(jump), LARGEST_JUMP) << "at " << b.year;
        EXPECT_NEAR(delta_t_model(first), published_delta_t(b.year), HORNER_ABSOLUTE) << b.year;
    }
    const double at_2150 = first_jd_of_year(2150);
    EXPECT_LE(std::fabs(delta_t_model(at_2150) - delta_t_model(std::nextafter(at_2150, -INF))),
              1e-9);
}

TEST(DeltaT, ReproducesTheCanonsTableOfDeltaT) {
    // The Canon's table 2.1 of Delta T, rounded there to 10 s before 1600, to 1 s from
    // 1600 to 1900 and to 0.1 s after. At -500 the fitted polynomial departs from the
    // tabulated value by 13.7 s (its stated uncertainty is 430 s), at 2000 by 0.06 s.
    struct tabulated {
        double year;
        double delta_t;    // seconds
        double tolerance;  // seconds
    };
    const tabulated table[] = {
        {-500, 17190, 14.0}, {0, 10580, 5.0}, {1000, 1570, 5.0}, {1600, 120, 0.5},   {1700, 9, 0.5},
        {1800, 14, 0.5},     {1900, -3, 0.5}, {1950, 29, 0.5},   {2000, 63.8, 0.07},
    };
    for (const tabulated& row : table) {
        EXPECT_NEAR(delta_t_model(first_jd_of_year(row.year)), row.delta_t, row.tolerance)
            << row.year;
    }
}

// Delta T from observation is continuous where it meets the model and where the
// observations end, and is the model beyond the joins.
TEST(DeltaT, ObservationsJoinTheModelWithoutAJump) {
    struct join {
        double jd;    // UT
        double jump;  // right minus left (seconds)
    };
    const join joins[] = {
        {first_jd_of_year(1961), 0.029619},  // the model's own jump, kept
        {2437665.5, 0.0},                    // 1962-01-01, the first observation
        {2459905.5, 0.0},                    // 2022-11-22, the last
        {2461406.5, 0.0},                    // 2027-01-01, the end of the leap seconds known
        {first_jd_of_year(2150), 0.0},
    };
    for (const join& j : joins) {
        const double before = delta_t(j.jd - 1e-6);
        const double after = delta_t(j.jd + 1e-6);
        EXPECT_NEAR(after - before, j.jump, 1e-6) << j.jd;
    }
    // The observed values: 2000-01-01 (UT1 - UTC = 0.3553880 s in the C04 series, the table
    // interpolated between its values of 1999-12-27 and 2000-01-06) and
    // the value held from the last observation to 2027.
    EXPECT_NEAR(delta_t(2451544.5), 32.184 + 32.0 - 0.3553880, 5e-4);
    EXPECT_EQ(delta_t(2460676.5), delta_t(2461406.5));
    // From 1972 on UTC keeps UT1 within 0.9 s: Delta T is 32.184 s + TAI - UTC less that.
    // 1980-01-01: TAI - UTC 19 s; 2017-01-01 on: 37 s.
    EXPECT_NEAR(delta_t(2444239.5), 32.184 + 19.0, 0.9);
    EXPECT_NEAR(delta_t(2457754.5 + 100.0), 32.184 + 37.0, 0.9);
    // Beyond the joins, the model itself.
    for (const double y : {1000.0, 1900.0, 1960.9, 2150.0, 3000.0}) {
        EXPECT_EQ(delta_t(first_jd_of_year(y)), delta_t_model(first_jd_of_year(y))) << y;
    }
    // Between 2027 and 2150 the model with an offset shrinking linearly from -6.49 s.
    EXPECT_NEAR(delta_t(first_jd_of_year(2100)) - delta_t_model(first_jd_of_year(2100)),
                -6.49 * 50.0 / 123.0, 0.01);
}

TEST(DeltaT, ValuesThatAreNotFinite) {
    EXPECT_TRUE(std::isnan(delta_t(NaN)));
    EXPECT_EQ(delta_t(INF), INF);
    EXPECT_EQ(delta_t(-INF), INF);
    EXPECT_TRUE(std::isnan(tt_from_ut(-INF)));  // -infinity plus an infinite Delta T
    EXPECT_EQ(delta_t(DBL_MAX), INF);
    EXPECT_EQ(tt_from_ut(INF), INF);
    EXPECT_TRUE(std::isnan(tt_from_ut(NaN)));
}

TEST(TimeScales, TtFromUtAddsDeltaT) {
    const double jd = 2451545.0;
    EXPECT_EQ(tt_from_ut(jd), jd + delta_t(jd) / SECONDS_PER_DAY);
    // Observed: 32.184 s + 32 s of TAI - UTC - 0.3554 s of UT1 - UTC.
    EXPECT_NEAR((tt_from_ut(jd) - jd) * SECONDS_PER_DAY, 63.828, 0.001);
}

// Where Delta T changes by far less than a day in a day, tt_from_ut has a slope of 1 to
// within 1e-3 and the round trip holds to a few units in the last place of either scale.
constexpr double ROUND_TRIP_ULPS = 4.0;

double ulp(double x) {
    return std::nextafter(std::fabs(x), INF) - std::fabs(x);
}

TEST(TimeScales, RoundTripsFromThePresentToFarDates) {
    std::mt19937_64 random(2006);
    std::uniform_real_distribution<double> near_years(-3000.0, 3000.0);
    std::uniform_real_distribution<double> exponents(3.0, 9.0);
    std::uniform_int_distribution<int> signs(0, 1);
    for (int i = 0; i < 200000; ++i) {
        double y = near_years(random);
        if (i % 2 == 1) y = (signs(random) ? 1.0 : -1.0) * std::pow(10.0, exponents(random));
        const double ut = jd_of_year(y);
        const double tt = tt_from_ut(ut);
        const double back = ut_from_tt(tt);
        ASSERT_LE(std::fabs(back - ut), ROUND_TRIP_ULPS * ulp(ut)) << "y " << y;
        ASSERT_LE(std::fabs(tt_from_ut(back) - tt), ROUND_TRIP_ULPS * ulp(tt)) << "y " << y;
    }
}

TEST(TimeScales, UtFromTtInsideAJumpOfTheModelGivesTheBoundary) {
    // At 1600 Delta T falls by 0.25 s: the TT of the last instant before the boundary
    // also belongs to an instant 0.25 s after it. Either is a true inverse.
    const double first = first_jd_of_year(1600);
    const double tt = tt_from_ut(std::nextafter(first, -INF));
    const double ut = ut_from_tt(tt);
    EXPECT_LE(std::fabs(tt_from_ut(ut) - tt), ROUND_TRIP_ULPS * ulp(tt));
    EXPECT_LE(std::fabs(ut - first) * SECONDS_PER_DAY, 0.26);

    // At 1860 it rises by 0.05 s: a TT inside the rise has no UT, and the boundary is the
    // nearest one.
    const double rise = first_jd_of_year(1860);
    const double inside = tt_from_ut(rise) - 0.025 / SECONDS_PER_DAY;
    EXPECT_LE(std::fabs(ut_from_tt(inside) - rise), ROUND_TRIP_ULPS * ulp(rise));
}

TEST(TimeScales, UtFromTtForEveryDouble) {
    // Far from the present Delta T grows as 32 u^2 s and its rate reaches one day per day
    // near year -4.93e9: before that UT, TT falls as UT falls, so TT has a least value,
    // about JD -9.0e11 (year -2.47e9), below which no UT has that TT.
    EXPECT_TRUE(std::isnan(ut_from_tt(NaN)));
    EXPECT_EQ(ut_from_tt(INF), INF);
    EXPECT_TRUE(std::isnan(ut_from_tt(-INF)));
    EXPECT_TRUE(std::isnan(ut_from_tt(-DBL_MAX)));
    EXPECT_TRUE(std::isnan(ut_from_tt(-9.1e11)));

    // Down to the least TT and out to the largest double: a UT whose TT is the one asked
    // for to the rounding of the slope of tt_from_ut there.
    const double tts[] = {-8.9e11, -5e11, -1e11, -1e9, -1e3, -1.0, 0.0,   1e-300,
                          1.0,     1e7,   1e9,   1e12, 1e15, 1e50, 1e150, 1e300};
    for (const double tt : tts) {
        const double ut = ut_from_tt(tt);
        ASSERT_TRUE(std::isfinite(ut)) << tt;
        const double slope_ulps =
            1.0 + std::fabs(tt_from_ut(std::nextafter(ut, INF)) - tt_from_ut(ut)) / ulp(tt);
        EXPECT_LE(std::fabs(tt_from_ut(ut) - tt), ROUND_TRIP_ULPS * slope_ulps * ulp(tt)) << tt;
    }

    // Beyond |UT| of about 8.7e157 days Delta T exceeds the largest double and TT cannot be
    // formed, but the outer parabola's inverse still gives the UT, in order.
    EXPECT_EQ(tt_from_ut(1e158), INF);
    const double largest = ut_from_tt(DBL_MAX);
    EXPECT_TRUE(std::isfinite(largest));
    EXPECT_GT(largest, ut_from_tt(1e300));
    EXPECT_NEAR(largest / ut_from_tt(DBL_MAX / 4.0), 2.0, 1e-12);  // UT grows as sqrt(TT)

    // Near the turning point the slope of tt_from_ut is small but the inverse still holds.
    for (const double y : {-4.9e9, -4.5e9, -3e9, -1e9}) {
        const double ut = jd_of_year(y);
        EXPECT_LE(std::fabs(tt_from_ut(ut_from_tt(tt_from_ut(ut))) - tt_from_ut(ut)),
                  ROUND_TRIP_ULPS * ulp(tt_from_ut(ut)))
            << y;
    }
}

}  // namespace
