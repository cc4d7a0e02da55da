// The places of the events' search (sky_search.hpp): the Earth of eraEpv00 moved by its
// pulls over short spans, and the longitudes of Mars and the Sun of date.
#include "sky_search.hpp"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

#include "chain.hpp"
#include "constants.hpp"

namespace mars_orbit {

namespace {

using namespace detail;

// Mass parameter of the Sun (AU^3/day^2): the square of the Gaussian gravitational
// constant k = 0.01720209895 (IAU 1976 System of Astronomical Constants).
constexpr double GAUSSIAN_GRAVITATIONAL_CONSTANT = 0.01720209895;
constexpr double SUN_GM = GAUSSIAN_GRAVITATIONAL_CONSTANT * GAUSSIAN_GRAVITATIONAL_CONSTANT;

// Mass parameter of the Moon (AU^3/day^2): the Sun's over the Sun-to-Earth-and-Moon mass
// ratio (IAU 2009 system) and over the Earth-to-Moon ratio plus one.
constexpr double SUN_TO_EARTH_AND_MOON = 328900.56;
constexpr double MOON_GM = SUN_GM / SUN_TO_EARTH_AND_MOON / (1.0 + earth_moon_mass_ratio);

// The planets whose pulls sky_earth_with_planets adds: eraPlan94's number and the
// Sun-to-planet mass ratio (IAU 2009 System of Astronomical Constants, Luzum et al. 2011,
// Celest. Mech. Dyn. Astr. 110, 293). Uranus and Neptune pull the Earth and the Sun by
// under 4e-11 AU/day^2.
struct planet_mass {
    int number;
    double sun_ratio;
};
// clang-format off
constexpr planet_mass PLANET_MASSES[] = {
    {1, 6023597.400},  // Mercury
    {2,  408523.719},  // Venus
    {4, 3098703.590},  // Mars
    {5,    1047.348644},  // Jupiter
    {6,    3497.9018},  // Saturn
};
// clang-format on

// Step (days) of the Moon's velocity from approximate_moon, for the rate of its pull: the
// central difference is within 1e-5 of the velocity there.
constexpr double MOON_VELOCITY_STEP = 0.01;

// Adds to a (AU/day^2) the pull of a body of mass parameter gm (AU^3/day^2) at r (AU) from
// the body pulled, and to j (AU/day^3), where it is given, the pull's rate for their
// relative velocity v (AU/day).
void add_pull(double a[3], double j[3], const double r[3], const double v[3], double gm) {
    const double r2 = dot(r, r);
    const double r3 = r2 * std::sqrt(r2);
    const double rv = dot(r, v);
    for (int i = 0; i < 3; ++i) {
        a[i] += gm * r[i] / r3;
        if (j != nullptr) j[i] += gm * (v[i] / r3 - 3.0 * r[i] * rv / (r3 * r2));
    }
}

// Sets the Earth's acceleration and jerk in out to the Sun's pull, from its heliocentric
// position and velocity, and the Sun's own acceleration to 0.
void start_pulls(sky_earth& out) {
    double r[3];
    double v[3];
    for (int i = 0; i < 3; ++i) {
        out.acceleration[i] = 0.0;
        out.jerk[i] = 0.0;
        out.sun_acceleration[i] = 0.0;
        r[i] = -out.ph[i];
        v[i] = -out.vh[i];
    }
    add_pull(out.acceleration, out.jerk, r, v, SUN_GM);
}

// The Moon's low-precision series (The Astronomical Almanac, Section D): the ecliptic
// longitude, latitude and horizontal parallax (degrees) of date as sums of
// amplitude * sin(phase + rate * T) (cos for the parallax), T in Julian centuries from
// J2000.0, each row {amplitude, phase (degrees), rate (degrees per century)}.
struct moon_term {
    double amplitude;
    double phase;
    double rate;
};
// clang-format off
constexpr moon_term MOON_LONGITUDE[] = {
    { 6.29, 135.0,  477198.87},
    {-1.27, 259.3, -413335.36},
    { 0.66, 235.7,  890534.22},
    { 0.21, 269.9,  954397.74},
    {-0.19, 357.5,   35999.05},
    {-0.11, 186.5,  966404.03},
};
constexpr moon_term MOON_LATITUDE[] = {
    { 5.13,  93.3,  483202.02},
    { 0.28, 228.2,  960400.89},
    {-0.28, 318.3,    6003.15},
    {-0.17, 217.6, -407332.21},
};
constexpr moon_term MOON_PARALLAX[] = {
    { 0.0518, 135.0,  477198.87},
    { 0.0095, 259.3, -413335.36},
    { 0.0078, 235.7,  890534.22},
    { 0.0028, 269.9,  954397.74},
};
// clang-format on
// The mean longitude (degrees at J2000.0, degrees per century) and the constant of the
// parallax (degrees) the periodic terms are added to.
constexpr double MOON_MEAN_LONGITUDE = 218.32;
constexpr double MOON_MEAN_LONGITUDE_RATE = 481267.881;
constexpr double MOON_MEAN_PARALLAX = 0.9508;
// The Earth's equatorial radius (AU) the parallax is of: 6378.14 km.
constexpr double EARTH_RADIUS_AU = 6378.14 / (ERFA_DAU / 1000.0);
// The general precession in longitude (degrees per Julian century), which takes the
// ecliptic of date back to that of J2000.0 (5028.8" a century, IAU 2006).
constexpr double PRECESSION_PER_CENTURY = 5028.796195 / 3600.0;

// Returns the sum of the terms at T (Julian centuries), each with sin or, if cosine, cos.
template <std::size_t N>
double moon_series(const moon_term (&terms)[N], double t, bool cosine) {
    double sum = 0.0;
    for (const moon_term& k : terms) {
        const double angle = (k.phase + k.rate * t) * RADIANS_PER_DEGREE;
        sum += k.amplitude * (cosine ? std::cos(angle) : std::sin(angle));
    }
    return sum;
}

// Gives ph, the heliocentric position (AU, ICRS axes) of the Earth of earth moved to d
// (days from J2000.0) by its velocity, acceleration and jerk; with pb, vh and vb, its
// barycentric position and both velocities, where they are not nullptr.
void move_earth(double ph[3], double pb[3], double vh[3], double vb[3], const sky_earth& earth,
                double d) {
    const double dt = d - (earth.jd_tt - ERFA_DJ00);
    for (int i = 0; i < 3; ++i) {
        // The heliocentric acceleration less the Sun's own; the same jerk in both origins,
        // to the rate of the Sun's acceleration (2e-11 AU/day^3).
        const double a = earth.acceleration[i];
        const double ah = a - earth.sun_acceleration[i];
        const double j = earth.jerk[i];
        ph[i] = earth.ph[i] + dt * (earth.vh[i] + 0.5 * dt * (ah + dt / 3.0 * j));
        if (pb == nullptr) continue;
        pb[i] = earth.pb[i] + dt * (earth.vb[i] + 0.5 * dt * (a + dt / 3.0 * j));
        vh[i] = earth.vh[i] + dt * (ah + 0.5 * dt * j);
        vb[i] = earth.vb[i] + dt * (a + 0.5 * dt * j);
    }
}

// Fills the frame f at d (days from J2000.0) with the Earth of earth moved to d by its
// velocity, acceleration and jerk, and the orientation of IAU 2006 precession, with IAU
// 2000B nutation when nutation is true.
void frame_for_events(earth_frame& f, const sky_earth& earth, double d, bool nutation) {
    move_earth(f.ph, f.pb, f.vh, f.vb, earth, d);
    double dpsi = 0.0;
    double deps = 0.0;
    if (nutation) eraNut00b(ERFA_DJ00, d, &dpsi, &deps);
    double epsa = 0.0;
    double rb[3][3];
    double rp[3][3];
    double rbp[3][3];
    double rn[3][3];
    eraPn06(ERFA_DJ00, d, dpsi, deps, &epsa, rb, rp, rbp, rn, f.npb);
    f.true_obliquity = epsa + deps;
    f.equation_of_origins = NOT_A_NUMBER;
}

// Fills out with the places of mars_and_sun_of_date at jd_tt from earth, on the true
// ecliptic and equinox of date when nutation is true, else on the mean ones.
void places_of_date(ecliptic_places& out, double jd_tt, const sky_earth& earth,
                    double light_time_hint, bool nutation) {
    earth_frame f;
    frame_for_events(f, earth, jd_tt - ERFA_DJ00, nutation);
    const observer ob = at_centre(f);
    double m[3];
    double p[3];
    // Each evaluation shrinks the light time's error by the rate of the distance over the
    // speed of light, under 1e-4: from 0, three bring it to 1e-14 day; from a nearby
    // instant's, one moved along the orbit.
    out.light_time = std::isfinite(light_time_hint)
                         ? light_time_along_orbit(m, p, f, ob, jd_tt, light_time_hint, 3)
                         : light_time(m, p, f, ob, jd_tt, 0.0, 3);
    out.delta = norm(p);
    double pt[3];
    apparent_direction(pt, m, p, f, ob);
    to_ecliptic(out.mars_direction, pt, f.true_obliquity);
    out.mars_longitude =
        eraAnp(std::atan2(out.mars_direction[1], out.mars_direction[0])) * DEGREES_PER_RADIAN;

    // The Sun where its light left it, seen with the annual aberration.
    double to_sun[3];
    const double tau = norm(f.ph) / ERFA_DC;
    for (int i = 0; i < 3; ++i) to_sun[i] = -f.ph[i] - tau * (f.vb[i] - f.vh[i]);
    double distance = 0.0;
    double direction[3];
    eraPn(to_sun, &distance, direction);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = f.vb[i] / ERFA_DC;
    double aberrated[3];
    eraAb(direction, v, distance, std::sqrt(1.0 - dot(v, v)), aberrated);
    double of_date[3];
    eraRxp(f.npb, aberrated, of_date);
    double sun[3];
    to_ecliptic(sun, of_date, f.true_obliquity);
    out.sun_longitude = eraAnp(std::atan2(sun[1], sun[0])) * DEGREES_PER_RADIAN;
}

}  // namespace

void sky_earth_at(sky_earth& out, double jd_tt) noexcept {
    out.jd_tt = jd_tt;
    earth_of_erfa(out.pb, out.vb, out.ph, out.vh, jd_tt - ERFA_DJ00);
    start_pulls(out);
    // The Moon's velocity from the series over +-MOON_VELOCITY_STEP.
    double moon[3];
    double before[3];
    double after[3];
    approximate_moon(moon, jd_tt);
    approximate_moon(before, jd_tt - MOON_VELOCITY_STEP);
    approximate_moon(after, jd_tt + MOON_VELOCITY_STEP);
    double velocity[3];
    for (int i = 0; i < 3; ++i) velocity[i] = (after[i] - before[i]) / (2.0 * MOON_VELOCITY_STEP);
    add_pull(out.acceleration, out.jerk, moon, velocity, MOON_GM);
}

void sky_earth_with_planets(sky_earth& out, double jd_tt) noexcept {
    out.jd_tt = jd_tt;
    earth_of_erfa(out.pb, out.vb, out.ph, out.vh, jd_tt - ERFA_DJ00);
    start_pulls(out);
    double moon[2][3];
    eraMoon98(ERFA_DJ00, jd_tt - ERFA_DJ00, moon);
    add_pull(out.acceleration, out.jerk, moon[0], moon[1], MOON_GM);
    for (const planet_mass& planet : PLANET_MASSES) {
        double pv[2][3];
        eraPlan94(ERFA_DJ00, jd_tt - ERFA_DJ00, planet.number, pv);
        const double gm = SUN_GM / planet.sun_ratio;
        double r[3];
        double v[3];
        for (int i = 0; i < 3; ++i) {
            r[i] = pv[0][i] - out.ph[i];
            v[i] = pv[1][i] - out.vh[i];
        }
        add_pull(out.acceleration, out.jerk, r, v, gm);
        add_pull(out.sun_acceleration, nullptr, pv[0], pv[1], gm);
    }
    // The Earth and the Moon pull the Sun too, from about the Earth.
    add_pull(out.sun_acceleration, nullptr, out.ph, out.vh, SUN_GM / SUN_TO_EARTH_AND_MOON);
}

void approximate_moon(double out[3], double jd_tt) noexcept {
    const double t = (jd_tt - ERFA_DJ00) / ERFA_DJC;
    // Longitude on the ecliptic of J2000.0, latitude and distance.
    const double longitude = (MOON_MEAN_LONGITUDE + MOON_MEAN_LONGITUDE_RATE * t +
                              moon_series(MOON_LONGITUDE, t, false) - PRECESSION_PER_CENTURY * t) *
                             RADIANS_PER_DEGREE;
    const double latitude = moon_series(MOON_LATITUDE, t, false) * RADIANS_PER_DEGREE;
    const double parallax =
        (MOON_MEAN_PARALLAX + moon_series(MOON_PARALLAX, t, true)) * RADIANS_PER_DEGREE;
    const double r = EARTH_RADIUS_AU / std::sin(parallax);
    const double x = r * std::cos(latitude) * std::cos(longitude);
    const double y = r * std::cos(latitude) * std::sin(longitude);
    const double z = r * std::sin(latitude);
    // From the ecliptic to the equator of J2000.0.
    const double c = std::cos(OBLIQUITY_J2000);
    const double s = std::sin(OBLIQUITY_J2000);
    out[0] = x;
    out[1] = c * y - s * z;
    out[2] = s * y + c * z;
}

void mars_and_sun_of_date(ecliptic_places& out, double jd_tt, const sky_earth& earth,
                          double light_time_hint) noexcept {
    places_of_date(out, jd_tt, earth, light_time_hint, true);
}

void mars_and_sun_mean_of_date(ecliptic_places& out, double jd_tt, const sky_earth& earth,
                               double light_time_hint) noexcept {
    places_of_date(out, jd_tt, earth, light_time_hint, false);
}

double mars_geometric_distance(double jd_tt, const sky_earth& earth) noexcept {
    if (!std::isfinite(jd_tt)) return NOT_A_NUMBER;
    double ph[3];
    move_earth(ph, nullptr, nullptr, nullptr, earth, jd_tt - ERFA_DJ00);
    double m[3];
    mars_icrs(m, jd_tt);
    const double d[3] = {m[0] - ph[0], m[1] - ph[1], m[2] - ph[2]};
    return norm(d);
}

}  // namespace mars_orbit
