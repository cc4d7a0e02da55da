// Time and the Sun at a place on Mars: the local sols of a mission counted from its
// landing's sol, the two latitudes, and the Sun at a site against its own geometry (the
// zenith at the subsolar point, the horizon a quarter turn away, the azimuths of morning
// and evening). The formulae against ones written apart: tests/mars_surface_check.py.
#include "mars_orbit/mars_surface.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using namespace mars_orbit;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Sol 0 is the sol in which the landing falls, at the site's local mean midnight; the
// same place written east or west counts the same sols, and the local MSD's fraction is
// the local mean solar time.
TEST(LocalSol, CountsFromTheLandingSol) {
    const double landing = 2456145.72;
    const double lmst = local_mean_solar_time(landing, 137.4);
    // The local midnights before and after the landing (the MSD runs one sol a sol).
    const double midnight_before = landing - lmst / 24.0 * mars_sol_days;
    const double midnight_after = midnight_before + mars_sol_days;
    const struct {
        double jd;
        double sol;
    } cases[] = {
        {landing, 0.0},
        {midnight_before + 1e-6, 0.0},
        {midnight_before - 1e-6, -1.0},
        {midnight_after - 1e-6, 0.0},
        {midnight_after + 1e-6, 1.0},
        {midnight_after + 999.5 * mars_sol_days, 1000.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(local_sol(c.jd, 137.4, landing), c.sol) << c.jd;
        EXPECT_EQ(local_sol(c.jd, -222.6, landing), c.sol) << c.jd;
        EXPECT_EQ(local_sol(c.jd, 137.4 + 720.0, landing), c.sol) << c.jd;
    }
    for (const double jd : {landing, landing + 123.456}) {
        const double lmsd = local_mars_sol_date(jd, 137.4);
        EXPECT_NEAR((lmsd - std::floor(lmsd)) * 24.0, local_mean_solar_time(jd, 137.4), 1e-6);
        EXPECT_NEAR(local_mars_sol_date(jd, -222.6), lmsd, 1e-9);
    }
    EXPECT_TRUE(std::isnan(local_sol(NaN, 0.0, landing)));
    EXPECT_TRUE(std::isnan(local_sol(landing, NaN, landing)));
    EXPECT_TRUE(std::isnan(local_sol(landing, 0.0, std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(local_mars_sol_date(landing, std::numeric_limits<double>::infinity())));
}

// The latitudes: a round trip to 1e-12 degree, the poles and the equator kept, the
// largest difference 0.34 degree near 45, 0.26 at the subsolar point's 25.2, and NaN
// beyond the poles.
TEST(Latitudes, RoundTripAndTheSubsolarTerm) {
    double largest = 0.0;
    for (int half_degrees = -180; half_degrees <= 180; ++half_degrees) {
        const double c = 0.5 * half_degrees;
        const double g = planetographic_latitude(c);
        EXPECT_NEAR(planetocentric_latitude(g), c, 1e-12) << c;
        EXPECT_GE(std::fabs(g), std::fabs(c));
        largest = std::max(largest, std::fabs(g - c));
    }
    EXPECT_NEAR(largest, 0.34, 0.005);
    EXPECT_NEAR(planetographic_latitude(25.19) - 25.19, 0.262, 0.002);
    EXPECT_EQ(planetographic_latitude(90.0), 90.0);
    EXPECT_EQ(planetographic_latitude(-90.0), -90.0);
    EXPECT_EQ(planetographic_latitude(0.0), 0.0);
    for (const double bad : {90.0000001, -91.0, NaN, std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(std::isnan(planetographic_latitude(bad))) << bad;
        EXPECT_TRUE(std::isnan(planetocentric_latitude(bad))) << bad;
    }
}

// At the subsolar point (its planetographic latitude: the normal there points at the Sun)
// the Sun stands at the zenith; a quarter turn east of it, on the equator of a date at an
// equinox, the Sun sets in the west; at the antisolar point it is at the nadir. The
// Sun's radius is 0.193 to 0.160 degree (perihelion to aphelion).
TEST(SunAtASite, ZenithAtTheSubsolarPoint) {
    for (const double jd : {2451545.0, 2459263.5, 2460626.897946425, 2460800.25}) {
        orbital_elements el;
        mars_elements(el, jd);
        mars_time_record t;
        mars_time_from_elements(t, el, 0.0);
        mars_sun sun;
        mars_sun_from_time(sun, t, el,
                           {planetocentric_latitude(t.subsolar_latitude), t.subsolar_longitude});
        EXPECT_NEAR(sun.elevation, 90.0, 1e-6) << jd;
        mars_sun_from_time(
            sun, t, el,
            {planetocentric_latitude(-t.subsolar_latitude), t.subsolar_longitude + 180.0});
        EXPECT_NEAR(sun.elevation, -90.0, 1e-6) << jd;
        EXPECT_GT(sun.angular_radius, 0.159);
        EXPECT_LT(sun.angular_radius, 0.194);
        mars_sun at;
        mars_sun_at(at, jd, {10.0, 20.0});
        mars_sun_from_time(sun, t, el, {10.0, 20.0});
        EXPECT_EQ(at.elevation, sun.elevation);
        EXPECT_EQ(at.azimuth, sun.azimuth);
    }
    // At Mars's northern spring equinox (MY 38 begins), on the equator: the Sun at 90
    // degrees of hour angle, east of the subsolar point by 90, sets due west.
    const double equinox = 2460626.897946425;
    orbital_elements el;
    mars_elements(el, equinox);
    mars_time_record t;
    mars_time_from_elements(t, el, 0.0);
    mars_sun sun;
    mars_sun_from_time(sun, t, el, {0.0, t.subsolar_longitude + 90.0});
    EXPECT_NEAR(sun.elevation, 0.0, 1e-6);
    EXPECT_NEAR(sun.azimuth, 270.0, 1e-6);
    mars_sun_from_time(sun, t, el, {0.0, t.subsolar_longitude - 90.0});
    EXPECT_NEAR(sun.azimuth, 90.0, 1e-6);
    // A site off Mars gives NaN.
    mars_sun_from_time(sun, t, el, {91.0, 0.0});
    EXPECT_TRUE(std::isnan(sun.elevation) && std::isnan(sun.azimuth));
    mars_sun_from_time(sun, t, el, {0.0, NaN});
    EXPECT_TRUE(std::isnan(sun.elevation));
}

}  // namespace
