// Quantities derived from the elements: longitude of perihelion, true anomaly, apsidal
// distances, period and time of perihelion.
#include "mars_orbit/orbit_quantities.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

#include "mars_orbit/calendar.hpp"
#include "mars_orbit/positions.hpp"

namespace {

using mars_orbit::aphelion_distance;
using mars_orbit::calendar_system;
using mars_orbit::calendar_time;
using mars_orbit::J2000;
using mars_orbit::julian_date;
using mars_orbit::longitude_of_perihelion;
using mars_orbit::mars_elements;
using mars_orbit::orbital_elements;
using mars_orbit::perihelion_distance;
using mars_orbit::sidereal_period;
using mars_orbit::time_of_perihelion;
using mars_orbit::true_anomaly;

constexpr double PI = std::numbers::pi;
constexpr double EPS = std::numeric_limits<double>::epsilon();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

orbital_elements elements_at(double jd) {
    orbital_elements elements;
    mars_elements(elements, jd);
    return elements;
}

TEST(LongitudeOfPerihelion, NodePlusArgumentReducedToOneTurn) {
    // At J2000 the console prints 336.1003 for the sum; at 4643045 it prints 362.1117,
    // which is 2.1117 once reduced.
    EXPECT_NEAR(longitude_of_perihelion(elements_at(J2000)), 336.1003, 5e-5);
    EXPECT_NEAR(longitude_of_perihelion(elements_at(4643045.0)), 2.1117, 5e-5);
    orbital_elements elements = elements_at(J2000);
    elements.node = 359.5;
    elements.arg_perihelion = 0.5;
    EXPECT_EQ(longitude_of_perihelion(elements), 0.0);
    elements.node = NaN;
    EXPECT_TRUE(std::isnan(longitude_of_perihelion(elements)));
}

// The true anomaly by another route: the position in the orbit's plane, cos E - e and
// sqrt(1 - e^2) sin E in units of a, in long double. Its cancellation near perihelion for
// e close to 1 costs digits, so it is the reference only up to e = 0.99.
double true_anomaly_from_position(double E, double e) {
    const long double x = std::cos(static_cast<long double>(E)) - e;
    const long double y =
        std::sqrt(1.0L - static_cast<long double>(e) * e) * std::sin(static_cast<long double>(E));
    return static_cast<double>(std::atan2(y, x));
}

// A few roundings of angles up to pi, and the long double reference's own.
constexpr double TRUE_ANOMALY_ULPS = 8.0;

TEST(TrueAnomaly, AgreesWithThePositionInTheOrbitsPlane) {
    std::mt19937_64 random(686);
    std::uniform_real_distribution<double> anomalies(-PI, PI);
    for (const double e : {0.0, 1e-8, 0.0933, 0.3, 0.7, 0.9, 0.99}) {
        for (int i = 0; i < 20000; ++i) {
            const double E = anomalies(random);
            const double nu = true_anomaly(E, e);
            // The reference loses a factor (1 + e) / (1 - e) of precision near perihelion.
            const double tolerance = TRUE_ANOMALY_ULPS * EPS * PI * (1.0 + e) / (1.0 - e);
            ASSERT_NEAR(nu, true_anomaly_from_position(E, e), tolerance) << "e " << e << " E " << E;
        }
    }
}

TEST(TrueAnomaly, FullPrecisionUpToAParabola) {
    // Where the position's route loses digits, the half-angle formula in long double is
    // the reference: the result is within a few units in the last place of pi at every E,
    // though nu is steep in E near perihelion (d nu / d E = 4.5e7 for e = 1 - 1e-15).
    std::mt19937_64 random(1877);
    std::uniform_real_distribution<double> anomalies(-PI, PI);
    for (const double e : {0.999, 1.0 - 1e-9, 1.0 - 1e-15}) {
        for (int i = 0; i < 20000; ++i) {
            double E = anomalies(random);
            if (i % 2 == 1) E *= 1e-6;  // near perihelion
            const long double half = 0.5L * E;
            const long double want =
                2.0L * std::atan2(std::sqrt(1.0L + e) * std::sin(half),
                                  std::sqrt(1.0L - static_cast<long double>(e)) * std::cos(half));
            ASSERT_NEAR(true_anomaly(E, e), static_cast<double>(want), TRUE_ANOMALY_ULPS * EPS * PI)
                << "e " << e << " E " << E;
        }
    }
}

TEST(TrueAnomaly, RangeSymmetryTurnsAndApsides) {
    EXPECT_EQ(true_anomaly(0.0, 0.5), 0.0);
    EXPECT_EQ(true_anomaly(PI, 0.5), PI);
    EXPECT_EQ(true_anomaly(-PI, 0.5), PI);  // (-pi, pi]: -pi is the same point as pi
    EXPECT_NEAR(true_anomaly(0.5 * PI, 0.0), 0.5 * PI, 2 * EPS);
    // At E = 90 degrees cos nu = -e.
    EXPECT_NEAR(std::cos(true_anomaly(0.5 * PI, 0.6)), -0.6, 4 * EPS);
    for (int i = -2000; i <= 2000; ++i) {
        const double E = i * 0.0137;
        const double nu = true_anomaly(E, 0.0933);
        ASSERT_GT(nu, -PI);
        ASSERT_LE(nu, PI);
        ASSERT_EQ(true_anomaly(-E, 0.0933), i == 0 ? 0.0 : -nu);
        // The same half-turn as E.
        ASSERT_GE(nu * std::sin(E), 0.0) << E;
        ASSERT_NEAR(true_anomaly(E + 6.0 * PI, 0.0933), nu, 64 * EPS) << E;
    }
    // The nearest doubles to -pi are inside the half-open range.
    EXPECT_GT(true_anomaly(std::nextafter(-PI, 0.0), 0.5), -PI);
    EXPECT_GT(true_anomaly(std::nextafter(-PI, -INF), 0.5), -PI);
}

TEST(TrueAnomaly, NaNOutsideTheEllipse) {
    const double bad[][2] = {{NaN, 0.1},  {INF, 0.1}, {-INF, 0.1}, {1.0, NaN},
                             {1.0, -0.1}, {1.0, 1.0}, {1.0, 1.5},  {1.0, INF}};
    for (const auto& c : bad)
        EXPECT_TRUE(std::isnan(true_anomaly(c[0], c[1]))) << c[0] << " " << c[1];
}

TEST(Apsides, MarsDistances) {
    const orbital_elements elements = elements_at(J2000);
    // a (1 -+ e) with the J2000 a = 1.523679 AU and e = 0.0933137 the console prints.
    EXPECT_NEAR(perihelion_distance(elements), 1.3814988, 1e-6);
    EXPECT_NEAR(aphelion_distance(elements), 1.6658591, 1e-6);
    EXPECT_NEAR(perihelion_distance(elements) + aphelion_distance(elements),
                2.0 * elements.semimajor_axis, 4 * EPS);

    orbital_elements unknown = elements;
    unknown.eccentricity = NaN;
    EXPECT_TRUE(std::isnan(perihelion_distance(unknown)));
    EXPECT_TRUE(std::isnan(aphelion_distance(unknown)));
}

TEST(SiderealPeriod, KeplersThirdLawAndTheKnownPeriod) {
    // 2 pi sqrt(a^3 / GM) with GM = k^2 (1 + m), k the Gaussian gravitational constant and
    // m = 1 / 3098710 the mass of Mars (IAU 1976): the theory's n obeys the same law.
    constexpr double GAUSS_K = 0.01720209895;  // AU^(3/2) / day
    constexpr double GM = GAUSS_K * GAUSS_K * (1.0 + 1.0 / 3098710.0);
    for (const double jd : {J2000, 2415020.5, 2488069.5, 2086302.5}) {
        const orbital_elements elements = elements_at(jd);
        const double a = elements.semimajor_axis;
        EXPECT_NEAR(sidereal_period(elements), 2.0 * PI * std::sqrt(a * a * a / GM), 1e-6) << jd;
        // The sidereal period of Mars, 686.980 days, from the mean motion; the period of
        // the theory's n, perturbed, ranges over 686.89 .. 687.07 days in 1900..2100.
        EXPECT_NEAR(sidereal_period(elements), 686.98, 0.1) << jd;
    }
    orbital_elements still = elements_at(J2000);
    still.daily_motion = NaN;
    EXPECT_TRUE(std::isnan(sidereal_period(still)));
}

// The mean anomaly does not advance at exactly n: its periodic perturbations move it by up
// to 0.114 degree (measured over 1900..2100) across the half period between an epoch and
// its perihelion time, 0.22 day of Mars's mean motion.
constexpr double PERIHELION_MEAN_ANOMALY_DRIFT = 0.12;  // degrees
constexpr double PERIHELION_TIME_DRIFT = 0.23;          // days

TEST(TimeOfPerihelion, TheNearestZeroOfTheMeanAnomaly) {
    for (int i = 0; i < 1958; ++i) {  // every 37.3 days of 1900 .. 2100
        const double jd = 2415020.5 + 37.3 * i;
        const orbital_elements elements = elements_at(jd);
        const double tp = time_of_perihelion(elements);
        ASSERT_LE(std::fabs(tp - jd), 0.5 * sidereal_period(elements) * (1.0 + EPS)) << jd;
        const double m_at_tp = std::remainder(elements_at(tp).mean_anomaly, 360.0);
        ASSERT_LE(std::fabs(m_at_tp), PERIHELION_MEAN_ANOMALY_DRIFT) << jd;
    }
    // At M = 180 the passage ahead is taken, the half-open (-180, 180], and so it is at
    // the same point a turn away either side, which the remainder puts at -180.
    orbital_elements elements = elements_at(J2000);
    elements.mean_anomaly = 180.0;
    const double ahead = time_of_perihelion(elements);
    EXPECT_EQ(ahead, J2000 - 180.0 / elements.daily_motion);
    for (const double same_point : {-180.0, 540.0, -540.0}) {
        elements.mean_anomaly = same_point;
        EXPECT_EQ(time_of_perihelion(elements), ahead) << same_point;
    }
    elements.mean_anomaly = NaN;
    EXPECT_TRUE(std::isnan(time_of_perihelion(elements)));
}

// The smallest heliocentric distance of Mars by a scan of its positions (another route
// through Kepler's equation), within a day of a Julian date.
double closest_to_the_sun_near(double jd) {
    double best = jd;
    double least = INF;
    for (int i = -20000; i <= 20000; ++i) {
        const double t = jd + i * 1e-4 * 1.5;
        mars_orbit::spherical_position position;
        mars_orbit::mars_position(position, t);
        if (position.radius < least) {
            least = position.radius;
            best = t;
        }
    }
    return best;
}

TEST(TimeOfPerihelion, RecentPerihelionsOfMars) {
    // 2022-06-21 and 2024-05-08: from elements of epochs up to 200 days away, the
    // perihelion time falls on that day, within the mean anomaly's drift of the least
    // distance from the Sun (and within 3 minutes of it for the elements of that day).
    const calendar_time days[] = {{2022, 6, 21, 0, 0, 0.0}, {2024, 5, 8, 0, 0, 0.0}};
    for (const calendar_time& day : days) {
        const double midnight = julian_date(day, calendar_system::mixed);
        const double closest = closest_to_the_sun_near(midnight + 0.5);
        for (const double offset : {-200.0, -100.0, 0.0, 100.0, 150.0}) {
            const double tp = time_of_perihelion(elements_at(midnight + offset));
            EXPECT_GE(tp, midnight) << day.year << " " << offset;
            EXPECT_LT(tp, midnight + 1.0) << day.year << " " << offset;
            EXPECT_NEAR(tp, closest, offset == 0.0 ? 0.002 : PERIHELION_TIME_DRIFT)
                << day.year << " " << offset;
        }
    }
}

}  // namespace
