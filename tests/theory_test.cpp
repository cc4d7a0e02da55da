// The element computation of the Mars theory, and the reduction of angles to one turn.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "elements_detail.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "series.hpp"
#include "term_tables.hpp"

namespace mars_orbit {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// value printed as "%.<decimals>f"
std::string fixed(double value, int decimals) {
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// The printed form of every element, with the decimals of the report.
struct printed_elements {
    double jd;
    const char* inclination;     // %.5f
    const char* node;            // %.4f
    const char* arg_perihelion;  // %.5f
    const char* semimajor_axis;  // %.7f
    const char* daily_motion;    // %.7f
    const char* eccentricity;    // %.7f
    const char* mean_anomaly;    // %.5f
    const char* mean_longitude;  // %.5f
};

void expect_printed(const printed_elements& want) {
    orbital_elements el;
    mars_elements(el, want.jd);
    const std::string at = "at jd " + fixed(want.jd, 3);
    EXPECT_EQ(fixed(el.inclination, 5), want.inclination) << at;
    EXPECT_EQ(fixed(el.node, 4), want.node) << at;
    EXPECT_EQ(fixed(el.arg_perihelion, 5), want.arg_perihelion) << at;
    EXPECT_EQ(fixed(el.semimajor_axis, 7), want.semimajor_axis) << at;
    EXPECT_EQ(fixed(el.daily_motion, 7), want.daily_motion) << at;
    EXPECT_EQ(fixed(el.eccentricity, 7), want.eccentricity) << at;
    EXPECT_EQ(fixed(el.mean_anomaly, 5), want.mean_anomaly) << at;
    EXPECT_EQ(fixed(el.mean_longitude, 5), want.mean_longitude) << at;
}

TEST(mars_elements, j2000_block) {
    expect_printed({2451545.0, "1.84982", "49.5589", "286.54142", "1.5236790", "0.5240394",
                    "0.0933137", "19.35599", "355.45630"});
}

TEST(mars_elements, six_millennia_out) {
    orbital_elements el;
    mars_elements(el, 4643045.0);
    EXPECT_EQ(fixed(el.node, 4), "28.5794");
    EXPECT_EQ(fixed(el.arg_perihelion, 5), "333.53227");
    EXPECT_EQ(fixed(el.node + el.arg_perihelion, 4), "362.1117");
}

TEST(mars_elements, epoch_and_equinox) {
    for (double jd : {2451545.0, 2451545.123456789, -1000.25, 0.0, 1e7, -3.5e6}) {
        orbital_elements el;
        mars_elements(el, jd);
        EXPECT_EQ(el.epoch, jd);
        EXPECT_EQ(el.equinox, 2451545.0);
    }
}

// The h sum of the periodic table alone, on the multiple tables as the last date left them.
double periodic_h_alone() {
    const element_sums saved = sums;
    sums = element_sums{};
    sum_series(periodic_terms, periodic_term_count);
    const double h = sums.h;
    sums = saved;
    return h;
}

TEST(mars_elements, poisson_part_vanishes_when_tau_is_zero) {
    // At jd 2433282.5, T = -0.05 exactly and the factor T + 0.05 of the Poisson terms is 0.
    // h has no fixed term, so its table sum is then the periodic table's alone, bit for bit.
    const double jd = 2433282.5;
    ASSERT_EQ((jd - J2000) / 365250.0 + 0.05, 0.0);
    // The plain evaluation leaves its tables and sums in the per-thread storage.
    orbital_elements el;
    detail::mars_elements_plain(el, jd);
    EXPECT_EQ(sums.h, periodic_h_alone());
    // At J2000 the Poisson terms do contribute to h.
    detail::mars_elements_plain(el, J2000);
    EXPECT_NE(sums.h, periodic_h_alone());
}

TEST(mars_elements, angles_stay_within_one_turn) {
    // Every 997 days over +-10 Julian millennia, and the edges of the range.
    for (int step = -3663; step <= 3663; ++step) {
        const double jd = J2000 + step * 997.0;
        orbital_elements el;
        mars_elements(el, jd);
        for (double angle : {el.node, el.arg_perihelion, el.mean_anomaly, el.mean_longitude}) {
            ASSERT_GE(angle, 0.0) << "jd " << fixed(jd, 1);
            ASSERT_LT(angle, 360.0) << "jd " << fixed(jd, 1);
        }
        ASSERT_TRUE(std::isfinite(el.inclination) && std::isfinite(el.daily_motion) &&
                    std::isfinite(el.eccentricity) && std::isfinite(el.semimajor_axis))
            << "jd " << fixed(jd, 1);
    }
}

TEST(mars_elements, dates_without_real_elements) {
    // 200 Julian millennia out, sin(i/2) = sqrt(q^2 + p^2) exceeds 1: no real inclination.
    orbital_elements el;
    mars_elements(el, J2000 + 200 * 365250.0);
    EXPECT_TRUE(std::isnan(el.inclination));
    EXPECT_GE(el.node, 0.0);
    EXPECT_LT(el.node, 360.0);

    // Dates that are not finite give NaN elements.
    for (double jd : {INF, -INF, NaN}) {
        mars_elements(el, jd);
        EXPECT_TRUE(std::isnan(el.inclination)) << jd;
        EXPECT_TRUE(std::isnan(el.node)) << jd;
        EXPECT_TRUE(std::isnan(el.mean_longitude)) << jd;
        EXPECT_EQ(el.equinox, J2000);
    }
    // Dates so far out that the polynomials overflow return promptly; what angles they
    // give still lie in one turn.
    for (double jd : {DBL_MAX, -DBL_MAX, 1e300, -1e20, 5e12}) {
        mars_elements(el, jd);
        for (double angle : {el.node, el.arg_perihelion, el.mean_anomaly, el.mean_longitude}) {
            if (!std::isnan(angle)) {
                EXPECT_GE(angle, 0.0) << jd;
                EXPECT_LT(angle, 360.0) << jd;
                EXPECT_FALSE(std::signbit(angle)) << jd;
            }
        }
    }
}

TEST(reduce_degrees, edge_values) {
    const struct {
        double x;
        double reduced;
    } cases[] = {
        {-90.0, 270.0},
        {360.0, 0.0},
        {725.0, 5.0},
        {-1e-20, 0.0},  // x - floor(x/360)*360 rounds to exactly 360
        {0.0, 0.0},
        {-0.0, 0.0},
        {359.5, 359.5},
        {-360.0, 0.0},
        {-DBL_MIN, 0.0},
        {1e15 + 0.5, 280.5},
        {9007199254740992.0, 32.0},  // 2^53: exact remainders from here on
        {-9007199254740992.0, 328.0},
        {1e17, 280.0},
        {1e300, 0.0},
        {-1e300, 0.0},  // the remainder is -0, which must not print as "-0.0000"
        {DBL_MAX, 128.0},
        {-DBL_MAX, 232.0},
    };
    for (const auto& c : cases) {
        const double r = reduce_degrees(c.x);
        EXPECT_EQ(r, c.reduced) << "x = " << c.x;
        EXPECT_FALSE(std::signbit(r)) << "x = " << c.x;
    }
    EXPECT_TRUE(std::isnan(reduce_degrees(INF)));
    EXPECT_TRUE(std::isnan(reduce_degrees(-INF)));
    EXPECT_TRUE(std::isnan(reduce_degrees(NaN)));
}

}  // namespace
}  // namespace mars_orbit
