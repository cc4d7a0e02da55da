// Kepler's equation, the rotation into the ecliptic and the spherical form.
#include "mars_orbit/positions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using mars_orbit::eccentric_anomaly;
using mars_orbit::heliocentric_rectangular;
using mars_orbit::heliocentric_spherical;
using mars_orbit::orbital_elements;
using mars_orbit::rectangular_position;
using mars_orbit::spherical_position;

constexpr double PI = std::numbers::pi;
constexpr double DEG = PI / 180.0;
constexpr double EPS = std::numeric_limits<double>::epsilon();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Full double precision: the residual E - e sin E - M, itself computed with a few
// roundings of numbers of E's size, stays within a few units in the last place of E.
constexpr double KEPLER_RESIDUAL_ULPS = 4.0;

// Coordinates built from exact turns and quarter turns: a few roundings of the AU values.
constexpr double EXACT_AU = 1e-15;
// Angles from atan2 and reduce_degrees of exact configurations (degrees).
constexpr double EXACT_DEGREES = 1e-12;

TEST(EccentricAnomaly, SolvesKeplersEquationToFullPrecisionForEveryEccentricity) {
    // From circles to orbits within 1e-15 of a parabola, over two turns either way with
    // mean anomalies that are not round numbers.
    const double eccentricities[] = {0.0, 1e-9, 0.0934,   0.3,         0.7,
                                     0.9, 0.99, 0.999999, 1.0 - 1e-12, 1.0 - 1e-15};
    for (const double e : eccentricities) {
        for (int i = -1000; i <= 1000; ++i) {
            const double M = i * 0.731 + (i % 7) * 1e-9;  // degrees
            const double E = eccentric_anomaly(M, e);
            const double m_reduced = std::remainder(M, 360.0) * DEG;
            const double residual = E - e * std::sin(E) - m_reduced;
            ASSERT_LE(std::fabs(residual), KEPLER_RESIDUAL_ULPS * EPS * std::fabs(E))
                << "e " << e << " M " << M << " E " << E;
            // E lies on the same side of the apsides as M, no further than e from it.
            ASSERT_LE(std::fabs(E - m_reduced), e + 1e-15) << "e " << e << " M " << M;
        }
    }
}

TEST(EccentricAnomaly, KnownSolutionsSymmetryAndTurns) {
    // Worked examples of Meeus, Astronomical Algorithms, ch. 30, given to 1e-6 degree.
    EXPECT_NEAR(eccentric_anomaly(5.0, 0.1) / DEG, 5.554589, 5e-7);
    EXPECT_NEAR(eccentric_anomaly(2.0, 0.99) / DEG, 32.361007, 5e-7);

    // Whole turns are removed exactly, and E(-M) = -E(M).
    const double e5 = eccentric_anomaly(5.0, 0.1);
    EXPECT_EQ(eccentric_anomaly(365.0, 0.1), e5);
    EXPECT_EQ(eccentric_anomaly(5.0 + 360.0 * 1e6, 0.1), e5);
    EXPECT_EQ(eccentric_anomaly(-5.0, 0.1), -e5);
    EXPECT_EQ(eccentric_anomaly(-355.0, 0.1), e5);

    // At the apsides E = M, and a circle has E = M everywhere.
    EXPECT_EQ(eccentric_anomaly(0.0, 0.5), 0.0);
    EXPECT_NEAR(eccentric_anomaly(180.0, 0.5), PI, 4 * EPS);
    EXPECT_NEAR(eccentric_anomaly(-180.0, 0.999), -PI, 4 * EPS);
    EXPECT_NEAR(eccentric_anomaly(123.456, 0.0), 123.456 * DEG, 4 * EPS);
}

TEST(EccentricAnomaly, InputWithoutAnEllipseGivesNaN) {
    struct bad_case {
        double mean_anomaly;
        double eccentricity;
    };
    const bad_case cases[] = {
        {NaN, 0.1},  {INF, 0.1},    {-INF, 0.1}, {10.0, NaN},  {10.0, 1.0},
        {10.0, 1.5}, {10.0, -0.01}, {10.0, INF}, {10.0, -INF},
    };
    for (const bad_case& c : cases) {
        EXPECT_TRUE(std::isnan(eccentric_anomaly(c.mean_anomaly, c.eccentricity)))
            << "M " << c.mean_anomaly << " e " << c.eccentricity;
    }
}

// Elements with only the fields the position uses; the others are NaN to show they are
// not read.
orbital_elements make_elements(double node, double inclination, double arg_perihelion, double a,
                               double e, double mean_anomaly) {
    orbital_elements el{};
    el.epoch = NaN;
    el.daily_motion = NaN;
    el.mean_longitude = NaN;
    el.equinox = NaN;
    el.node = node;
    el.inclination = inclination;
    el.arg_perihelion = arg_perihelion;
    el.semimajor_axis = a;
    el.eccentricity = e;
    el.mean_anomaly = mean_anomaly;
    return el;
}

TEST(HeliocentricRectangular, OrientationOfTheOrbit) {
    struct orientation_case {
        const char* what;
        orbital_elements elements;
        rectangular_position wanted;
    };
    const double c30 = std::sqrt(3.0) / 2.0;
    const orientation_case cases[] = {
        {"circle in the ecliptic, a quarter turn on", make_elements(0, 0, 0, 2, 0, 90), {0, 2, 0}},
        {"perihelion on the x axis", make_elements(0, 0, 0, 2, 0.5, 0), {1, 0, 0}},
        {"aphelion", make_elements(0, 0, 0, 2, 0.5, 180), {-3, 0, 0}},
        {"perihelion a quarter turn past the node",
         make_elements(30, 0, 60, 1, 0.25, 0),
         {0, 0.75, 0}},
        {"polar orbit, perihelion at the north pole", make_elements(0, 90, 90, 1, 0, 0), {0, 0, 1}},
        {"node at 90, i = 30, at the highest point",
         make_elements(90, 30, 90, 1, 0, 0),
         {-c30, 0, 0.5}},
        {"retrograde in the ecliptic", make_elements(0, 180, 0, 1, 0, 90), {0, -1, 0}},
        {"south of the ecliptic past the descending node",
         make_elements(0, 30, 270, 1, 0, 0),
         {0, -c30, -0.5}},
    };
    for (const orientation_case& c : cases) {
        rectangular_position got;
        heliocentric_rectangular(got, c.elements);
        EXPECT_NEAR(got.x, c.wanted.x, EXACT_AU) << c.what;
        EXPECT_NEAR(got.y, c.wanted.y, EXACT_AU) << c.what;
        EXPECT_NEAR(got.z, c.wanted.z, EXACT_AU) << c.what;
    }
}

TEST(HeliocentricRectangular, AgreesWithTheTrueAnomalyAndSphericalTrigonometry) {
    // The same position by another road: the true anomaly from the half-angle formula,
    // r = a (1 - e cos E), u = omega + nu, then latitude asin(sin i sin u) and longitude
    // Omega + atan2(cos i sin u, cos u).
    struct general_case {
        double node, inclination, arg_perihelion, a, e, mean_anomaly;
    };
    const general_case cases[] = {
        {49.5589, 1.84982, 286.54142, 1.523679, 0.0933137, 19.35599},  // Mars at J2000
        {49.5589, 1.84982, 286.54142, 1.523679, 0.0933137, 250.0},
        {200.0, 75.0, 10.0, 3.0, 0.6, 135.0},
        {10.0, 120.0, 300.0, 0.7, 0.95, 359.0},
        {359.0, 5.0, 181.0, 17.8, 0.967, 3.0},  // comet-like
        {123.0, 89.0, 45.0, 1.0, 0.3, -40.0},
    };
    for (const general_case& c : cases) {
        const orbital_elements el =
            make_elements(c.node, c.inclination, c.arg_perihelion, c.a, c.e, c.mean_anomaly);
        rectangular_position rect;
        heliocentric_rectangular(rect, el);
        spherical_position got;
        heliocentric_spherical(got, rect);

        const double E = eccentric_anomaly(c.mean_anomaly, c.e);
        const double nu = 2.0 * std::atan(std::sqrt((1.0 + c.e) / (1.0 - c.e)) * std::tan(E / 2));
        const double r = c.a * (1.0 - c.e * std::cos(E));
        const double u = c.arg_perihelion * DEG + nu;
        const double i = c.inclination * DEG;
        const double latitude = std::asin(std::sin(i) * std::sin(u)) / DEG;
        double longitude =
            std::fmod(c.node + std::atan2(std::cos(i) * std::sin(u), std::cos(u)) / DEG, 360.0);
        if (longitude < 0) longitude += 360.0;

        EXPECT_NEAR(got.radius, r, 1e-14 * c.a) << "node " << c.node;
        EXPECT_NEAR(got.latitude, latitude, 1e-11) << "node " << c.node;
        EXPECT_NEAR(std::remainder(got.longitude - longitude, 360.0), 0.0, 1e-11)
            << "node " << c.node;
    }
}

TEST(HeliocentricRectangular, ElementsWithoutAnEllipseGiveNaN) {
    const orbital_elements good = make_elements(49.6, 1.85, 286.5, 1.52, 0.093, 19.4);
    struct bad_case {
        const char* what;
        double orbital_elements::*field;
        double value;
    };
    const bad_case cases[] = {
        {"NaN node", &orbital_elements::node, NaN},
        {"infinite inclination", &orbital_elements::inclination, INF},
        {"NaN argument of perihelion", &orbital_elements::arg_perihelion, NaN},
        {"infinite semimajor axis", &orbital_elements::semimajor_axis, INF},
        {"NaN semimajor axis", &orbital_elements::semimajor_axis, NaN},
        {"parabola", &orbital_elements::eccentricity, 1.0},
        {"hyperbola", &orbital_elements::eccentricity, 2.0},
        {"negative eccentricity", &orbital_elements::eccentricity, -0.1},
        {"NaN mean anomaly", &orbital_elements::mean_anomaly, NaN},
        {"infinite mean anomaly", &orbital_elements::mean_anomaly, -INF},
    };
    for (const bad_case& c : cases) {
        orbital_elements el = good;
        el.*c.field = c.value;
        rectangular_position rect{1, 2, 3};
        heliocentric_rectangular(rect, el);
        EXPECT_TRUE(std::isnan(rect.x) && std::isnan(rect.y) && std::isnan(rect.z)) << c.what;
        spherical_position sph{1, 2, 3};
        heliocentric_spherical(sph, rect);
        EXPECT_TRUE(std::isnan(sph.longitude) && std::isnan(sph.latitude) && std::isnan(sph.radius))
            << c.what;
    }
}

TEST(HeliocentricSpherical, DirectionsAndRanges) {
    struct spherical_case {
        rectangular_position position;
        spherical_position wanted;
    };
    const spherical_case cases[] = {
        {{1, 0, 0}, {0, 0, 1}},
        {{0, 1, 0}, {90, 0, 1}},
        {{-2, 0, 0}, {180, 0, 2}},
        {{0, -1, 0}, {270, 0, 1}},
        {{1, 1, std::sqrt(2.0)}, {45, 45, 2}},
        {{1, -1, -std::sqrt(2.0)}, {315, -45, 2}},
        {{0, 0, 2}, {0, 90, 2}},
        {{-0.0, -0.0, -1}, {0, -90, 1}},  // on the axis the longitude is 0, whatever zeros
        {{0, 0, 0}, {0, 0, 0}},
        {{1, -1e-20, 0}, {0, 0, 1}},  // a hair below 360 degrees is reduced to 0, not 360
        {{3e200, 4e200, 0}, {53.13010235415598, 0, 5e200}},  // no overflow in the radius
    };
    for (const spherical_case& c : cases) {
        spherical_position got;
        heliocentric_spherical(got, c.position);
        EXPECT_NEAR(got.longitude, c.wanted.longitude, EXACT_DEGREES)
            << c.position.x << ' ' << c.position.y << ' ' << c.position.z;
        EXPECT_GE(got.longitude, 0.0);
        EXPECT_LT(got.longitude, 360.0);
        EXPECT_NEAR(got.latitude, c.wanted.latitude, EXACT_DEGREES);
        EXPECT_NEAR(got.radius, c.wanted.radius, 1e-15 * c.wanted.radius);
    }
}

TEST(HeliocentricSpherical, AnyNaNCoordinateGivesNaNEverywhere) {
    // A NaN in each place, beside every mix of zeros, finite values, infinities and NaNs:
    // hypot(inf, NaN) is inf and atan2 can give a number beside a NaN.
    const double others[] = {0.0, -0.0, 1.0, -2.0, INF, -INF, NaN};
    for (int place = 0; place < 3; ++place) {
        for (const double first : others) {
            for (const double second : others) {
                double xyz[3];
                xyz[place] = NaN;
                xyz[(place + 1) % 3] = first;
                xyz[(place + 2) % 3] = second;
                spherical_position got{1, 2, 3};
                heliocentric_spherical(got, {xyz[0], xyz[1], xyz[2]});
                EXPECT_TRUE(std::isnan(got.longitude) && std::isnan(got.latitude) &&
                            std::isnan(got.radius))
                    << xyz[0] << ' ' << xyz[1] << ' ' << xyz[2] << ": " << got.longitude << ' '
                    << got.latitude << ' ' << got.radius;
            }
        }
    }
}

TEST(MarsPosition, IsTheElementsCarriedThroughBothSteps) {
    const double dates[] = {2451545.0, 2433282.5, 2460000.25, 2086302.5, 2816787.5};
    for (const double jd : dates) {
        orbital_elements el;
        mars_orbit::mars_elements(el, jd);
        rectangular_position rect;
        heliocentric_rectangular(rect, el);
        spherical_position wanted;
        heliocentric_spherical(wanted, rect);
        spherical_position got;
        mars_orbit::mars_position(got, jd);
        EXPECT_EQ(got.longitude, wanted.longitude) << jd;
        EXPECT_EQ(got.latitude, wanted.latitude) << jd;
        EXPECT_EQ(got.radius, wanted.radius) << jd;
        // Between perihelion and aphelion distance, and never further from the ecliptic
        // than the inclination.
        EXPECT_GE(got.radius, el.semimajor_axis * (1.0 - el.eccentricity) * (1.0 - 1e-15));
        EXPECT_LE(got.radius, el.semimajor_axis * (1.0 + el.eccentricity) * (1.0 + 1e-15));
        EXPECT_LE(std::fabs(got.latitude), el.inclination + 1e-12);
    }
}

TEST(MarsPosition, DatesWithoutRealElementsGiveNaN) {
    // Far beyond 80 millennia the inclination has no real value; infinite and NaN dates.
    const double dates[] = {2451545.0 + 365250.0 * 200.0, INF, -INF, NaN};
    for (const double jd : dates) {
        spherical_position got;
        mars_orbit::mars_position(got, jd);
        EXPECT_TRUE(std::isnan(got.longitude) && std::isnan(got.latitude) && std::isnan(got.radius))
            << jd;
    }
}

}  // namespace
