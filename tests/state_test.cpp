// The state of Mars and the osculating elements: the velocity against a numerical
// derivative of the theory's position, the elements against the orbit they were made from.
#include "mars_orbit/state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/positions.hpp"

namespace {

using mars_orbit::heliocentric_rectangular;
using mars_orbit::J2000;
using mars_orbit::mars_elements;
using mars_orbit::mars_heliocentric_gm;
using mars_orbit::mars_state;
using mars_orbit::orbital_elements;
using mars_orbit::osculating_elements;
using mars_orbit::osculating_orbit;
using mars_orbit::rectangular_position;
using mars_orbit::state_vector;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

rectangular_position position_at(double jd) {
    orbital_elements elements;
    mars_elements(elements, jd);
    rectangular_position r;
    heliocentric_rectangular(r, elements);
    return r;
}

// The fourth-order central difference of the theory's position at jd with the step h
// (days): (4 D(h) - D(2h)) / 3, D(h) = (r(jd + h) - r(jd - h)) / 2h, each step as the
// dates hold it (their difference is exact).
void numerical_velocity(double v[3], double jd, double h) {
    const double t[4] = {jd - 2.0 * h, jd - h, jd + h, jd + 2.0 * h};
    rectangular_position r[4];
    for (int i = 0; i < 4; ++i) r[i] = position_at(t[i]);
    const double near[3] = {r[2].x - r[1].x, r[2].y - r[1].y, r[2].z - r[1].z};
    const double far[3] = {r[3].x - r[0].x, r[3].y - r[0].y, r[3].z - r[0].z};
    for (int i = 0; i < 3; ++i) {
        v[i] = (4.0 * near[i] / (t[2] - t[1]) - far[i] / (t[3] - t[0])) / 3.0;
    }
}

// Returns the largest difference (AU/day) of a coordinate of mars_state's velocity from
// the numerical derivative with the step h, at dates every `every` years over
// [first, last] years from J2000; checks that the position is the theory's.
double largest_difference(double first, double last, double every, double h) {
    double worst = 0.0;
    const auto count = static_cast<int>((last - first) / every);
    for (int i = 0; i <= count; ++i) {
        const double jd = J2000 + (first + i * every) * 365.25;
        state_vector s;
        mars_state(s, jd);
        const rectangular_position r = position_at(jd);
        EXPECT_EQ(s.x, r.x);
        EXPECT_EQ(s.y, r.y);
        EXPECT_EQ(s.z, r.z);
        double v[3];
        numerical_velocity(v, jd, h);
        worst = std::max(
            {worst, std::fabs(s.vx - v[0]), std::fabs(s.vy - v[1]), std::fabs(s.vz - v[2])});
    }
    return worst;
}

// The velocity is the derivative of the position the theory gives, within what the
// numerical derivative can tell: its truncation (about 2e-13 AU/day at a step of half a
// day, 1.5e-14 at a quarter, as the differences at J2000 fall with the fourth power of the
// step) and the rounding of the theory's position over the step (its mean longitudes are
// hundreds of radians at a century from J2000, thousands at 4000 years, so the position
// is rounded to 1e-13 AU there). The velocity is near 0.013 AU/day.
TEST(MarsState, VelocityIsTheDerivativeOfThePosition) {
    const double near_j2000 = largest_difference(-100.0, 100.0, 0.77, 0.25);
    const double far = largest_difference(-4000.0, 4000.0, 13.3, 0.5);
    std::printf(
        "largest difference from the numerical derivative: %.3g AU/day over 1900-2100 "
        "(step 0.25 day), %.3g over -2000..6000 (step 0.5 day)\n",
        near_j2000, far);
    EXPECT_LT(near_j2000, 1e-12);
    EXPECT_LT(far, 2e-11);
}

// No position, no velocity.
TEST(MarsState, NotANumber) {
    for (double jd : {NaN, INF, -INF}) {
        state_vector s;
        mars_state(s, jd);
        EXPECT_TRUE(std::isnan(s.x) && std::isnan(s.vx) && std::isnan(s.vy) && std::isnan(s.vz));
    }
}

// The state of a Keplerian orbit (fixed elements, M moving at n = sqrt(gm / a^3)) gives
// back its elements.
TEST(OsculatingElements, GiveBackTheOrbit) {
    const double gm = mars_heliocentric_gm;
    struct orbit {
        double a, e, i, node, w, M;
    };
    const orbit cases[] = {
        {1.523679, 0.0934, 1.8497, 49.558, 286.502, 19.373},
        {1.0, 0.5, 30.0, 300.0, 10.0, 200.0},
        {5.2, 0.048, 1.3, 100.5, 273.9, 359.9},
        {0.4, 0.9, 120.0, 10.0, 180.0, 0.1},
    };
    for (const orbit& c : cases) {
        orbital_elements el{};
        el.semimajor_axis = c.a;
        el.eccentricity = c.e;
        el.inclination = c.i;
        el.node = c.node;
        el.arg_perihelion = c.w;
        const double n = std::sqrt(gm / (c.a * c.a * c.a)) * 180.0 / 3.141592653589793;
        // The velocity in the orbit's plane, turned like the position: P and Q, the unit
        // vectors towards perihelion and 90 degrees on, are the positions on the unit circle
        // at M = 0 and 90.
        auto unit = [&](double M) {
            orbital_elements circle = el;
            circle.semimajor_axis = 1.0;
            circle.eccentricity = 0.0;
            circle.mean_anomaly = M;
            rectangular_position r;
            heliocentric_rectangular(r, circle);
            return r;
        };
        const rectangular_position P = unit(0.0);
        const rectangular_position Q = unit(90.0);
        el.mean_anomaly = c.M;
        rectangular_position r0;
        heliocentric_rectangular(r0, el);
        const double E = mars_orbit::eccentric_anomaly(c.M, c.e);
        const double n_rad = std::sqrt(gm / (c.a * c.a * c.a));
        const double vp = -c.a * n_rad * std::sin(E) / (1.0 - c.e * std::cos(E));
        const double vq =
            c.a * n_rad * std::sqrt(1.0 - c.e * c.e) * std::cos(E) / (1.0 - c.e * std::cos(E));
        const state_vector s{
            r0.x, r0.y, r0.z, vp * P.x + vq * Q.x, vp * P.y + vq * Q.y, vp * P.z + vq * Q.z};
        osculating_orbit o;
        osculating_elements(o, s, gm);
        SCOPED_TRACE(c.a);
        EXPECT_NEAR(o.semimajor_axis, c.a, 1e-13 * c.a);
        EXPECT_NEAR(o.eccentricity, c.e, 1e-13);
        EXPECT_NEAR(o.inclination, c.i, 1e-11);
        EXPECT_NEAR(o.node, c.node, 1e-11);
        EXPECT_NEAR(std::remainder(o.arg_perihelion - c.w, 360.0), 0.0, 1e-10);
        EXPECT_NEAR(std::remainder(o.mean_anomaly - c.M, 360.0), 0.0, 1e-10);
        EXPECT_NEAR(o.period, 360.0 / n, 1e-13 * o.period);
    }
}

// A state that is no ellipse, or not a number, has no elements.
TEST(OsculatingElements, NoEllipse) {
    const double gm = mars_heliocentric_gm;
    const double escape = std::sqrt(2.0 * gm / 1.5);
    const state_vector cases[] = {
        {1.5, 0.0, 0.0, 0.0, escape, 0.0},        // parabola
        {1.5, 0.0, 0.0, 0.0, 2.0 * escape, 0.0},  // hyperbola
        {1.5, 0.0, 0.0, 0.0, 0.0, 0.0},           // falling straight in
        {0.0, 0.0, 0.0, 0.0, 0.01, 0.0},          // at the centre
        {NaN, 0.0, 0.0, 0.0, 0.01, 0.0},         {1.5, 0.0, 0.0, INF, 0.01, 0.0},
    };
    for (const state_vector& s : cases) {
        for (double g : {gm, 0.0, -gm, NaN}) {
            osculating_orbit o;
            osculating_elements(o, s, g);
            EXPECT_TRUE(std::isnan(o.semimajor_axis) && std::isnan(o.eccentricity) &&
                        std::isnan(o.inclination) && std::isnan(o.node) &&
                        std::isnan(o.arg_perihelion) && std::isnan(o.mean_anomaly) &&
                        std::isnan(o.period))
                << s.x << " " << s.vy << " " << g;
        }
    }
}

}  // namespace
