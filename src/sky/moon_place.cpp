// The Moon's apparent geocentric place: eraMoon98, light time, aberration and the
// orientation of the sky's places, from the sky's frame of the instant (chain.hpp), which
// Mars's place at the same instant shares.
//
// Notation:
//   d        days from J2000.0 (TT, taken as TDB)
//   tau      the Moon's light time (days)
//   vb       the Earth's barycentric velocity (AU/day)
//   p        the Moon's geocentric astrometric position (AU), GCRS
#include "mars_orbit/moon.hpp"

#include "moon_search.hpp"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

#include "chain.hpp"
#include "constants.hpp"

namespace mars_orbit {

namespace {

// Light time per AU (days).
constexpr double DAYS_PER_AU_OF_LIGHT = ERFA_AULT / ERFA_DAYSEC;

// Mass parameters (AU^3/day^2): the Sun's, the square of the Gaussian gravitational
// constant k = 0.01720209895 (IAU 1976 System of Astronomical Constants); the Earth's and
// the Moon's together, the Sun's over the Sun-to-Earth-and-Moon mass ratio 328900.56
// (IAU 2009 system, Luzum et al. 2011).
constexpr double SUN_GM = 0.01720209895 * 0.01720209895;
constexpr double EARTH_AND_MOON_GM = SUN_GM / 328900.56;

// The general precession in longitude (radians a day) at J2000.0: 5028.796195" a century
// (Capitaine et al. 2003, IAU 2006).
constexpr double PRECESSION_RATE = 5028.796195 / 36525.0 * RADIANS_PER_ARCSECOND;

// Fills out with the Moon's apparent geocentric place from its geometric geocentric
// position and velocity pv (AU, AU/day, GCRS) at an instant and the frame f of the same instant
// (its Earth and orientation; not changed, ERFA takes it unqualified).
void moon_of_frame(moon_place& out, detail::earth_frame& f, double (&pv)[2][3]) {
    const double* vb = f.vb;
    // The Moon where its light left it, t - tau: its geocentric position at t moved back
    // by its velocity over tau (1.3 s, over which its acceleration moves it by a few mm),
    // tau from that distance; and the Earth's barycentric motion over tau taken out, so
    // that the aberration below (of the Earth's barycentric velocity) is the whole of it.
    double p[3] = {pv[0][0], pv[0][1], pv[0][2]};
    for (int pass = 0; pass < 2; ++pass) {
        const double tau = eraPm(p) * DAYS_PER_AU_OF_LIGHT;
        for (int i = 0; i < 3; ++i) p[i] = pv[0][i] - (pv[1][i] + vb[i]) * tau;
    }
    double distance = 0.0;
    double u[3];
    eraPn(p, &distance, u);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = vb[i] * DAYS_PER_AU_OF_LIGHT;
    const double bm1 = std::sqrt(1.0 - eraPdp(v, v));
    double aberrated[3];
    eraAb(u, v, eraPm(f.ph), bm1, aberrated);
    double of_date[3];
    eraRxp(f.npb, aberrated, of_date);
    double ra = 0.0;
    double dec = 0.0;
    eraC2s(of_date, &ra, &dec);
    // The true ecliptic of date: the equator turned about x by the true obliquity.
    const double c = std::cos(f.true_obliquity);
    const double s = std::sin(f.true_obliquity);
    double ecliptic[3] = {of_date[0], c * of_date[1] + s * of_date[2],
                          -s * of_date[1] + c * of_date[2]};
    double longitude = 0.0;
    double latitude = 0.0;
    eraC2s(ecliptic, &longitude, &latitude);
    out.ra_apparent = eraAnp(ra) * DEGREES_PER_RADIAN;
    out.dec_apparent = dec * DEGREES_PER_RADIAN;
    out.ecliptic_longitude_apparent = eraAnp(longitude) * DEGREES_PER_RADIAN;
    out.ecliptic_latitude_apparent = latitude * DEGREES_PER_RADIAN;
    out.distance = distance;
}

// Gives pv, the Moon's geocentric position and velocity (AU, AU/day) moved by h (days)
// from the state s: its velocity, the acceleration a of the Earth's and the Moon's
// attraction and of the Sun's tide, and the jerk of the first, the Sun's place that of the
// frame f (the Earth's heliocentric position, at the instant moved to).
void move_moon(double (&pv)[2][3], const moon_state& s, const detail::earth_frame& f, double h) {
    const double* p = s.pv[0];
    // eraMoon98's velocity is the rate of the Moon's place on the ecliptic of date alone,
    // turned to the GCRS: the turning of that ecliptic and equinox (the precession in
    // longitude, 0.1377" a day about the ecliptic's pole) is added, without which the
    // velocity parts from the rate of eraMoon98's positions by 0.3 m/s.
    const double pole[3] = {0.0, -std::sin(OBLIQUITY_J2000), std::cos(OBLIQUITY_J2000)};
    double v[3];
    v[0] = s.pv[1][0] - PRECESSION_RATE * (pole[1] * p[2] - pole[2] * p[1]);
    v[1] = s.pv[1][1] - PRECESSION_RATE * (pole[2] * p[0] - pole[0] * p[2]);
    v[2] = s.pv[1][2] - PRECESSION_RATE * (pole[0] * p[1] - pole[1] * p[0]);
    const double r2 = detail::dot(p, p);
    const double r = std::sqrt(r2);
    const double inverse_r3 = 1.0 / (r2 * r);
    const double radial = 3.0 * detail::dot(p, v) / r2;
    // The Sun from the Moon and from the Earth.
    double from_moon[3];
    for (int i = 0; i < 3; ++i) from_moon[i] = -f.ph[i] - p[i];
    const double moon_sun = detail::norm(from_moon);
    const double earth_sun = detail::norm(f.ph);
    const double to_moon = SUN_GM / (moon_sun * moon_sun * moon_sun);
    const double to_earth = SUN_GM / (earth_sun * earth_sun * earth_sun);
    for (int i = 0; i < 3; ++i) {
        const double jerk = -EARTH_AND_MOON_GM * inverse_r3 * (v[i] - radial * p[i]);
        const double a =
            -EARTH_AND_MOON_GM * inverse_r3 * p[i] + to_moon * from_moon[i] + to_earth * f.ph[i];
        pv[0][i] = p[i] + h * (v[i] + h * (0.5 * a + h * jerk / 6.0));
        pv[1][i] = v[i] + h * (a + 0.5 * h * jerk);
    }
}

}  // namespace

void moon_apparent(moon_place& out, double jd_tt) noexcept {
    out = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    const double d = jd_tt - ERFA_DJ00;
    if (!(std::fabs(d) <= sky_date_limit)) return;
    detail::earth_frame f;
    detail::frame_direct(f, d);
    double pv[2][3];
    eraMoon98(ERFA_DJ00, d, pv);
    moon_of_frame(out, f, pv);
}

void moon_and_mars_apparent(moon_place& moon, sky_place& mars, double jd_tt) noexcept {
    // At its own instant, the state is the Moon itself.
    moon_state s;
    moon_state_at(s, jd_tt);
    moon_and_mars_apparent_from(moon, mars, jd_tt, s);
}

void moon_state_at(moon_state& out, double jd_tt) noexcept {
    out.jd_tt = jd_tt;
    const double d = jd_tt - ERFA_DJ00;
    if (!(std::fabs(d) <= sky_date_limit)) {
        for (auto& row : out.pv) row[0] = row[1] = row[2] = NOT_A_NUMBER;
        return;
    }
    eraMoon98(ERFA_DJ00, d, out.pv);
}

void moon_and_mars_apparent_from(moon_place& moon, sky_place& mars, double jd_tt,
                                 const moon_state& s) noexcept {
    moon = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    if (!detail::within_sky_dates(mars, jd_tt)) return;
    const double d = jd_tt - ERFA_DJ00;
    detail::earth_frame f;
    detail::frame_direct(f, d);
    double pv[2][3];
    if (jd_tt == s.jd_tt) {
        for (int i = 0; i < 3; ++i) {
            pv[0][i] = s.pv[0][i];
            pv[1][i] = s.pv[1][i];
        }
    } else {
        move_moon(pv, s, f, jd_tt - s.jd_tt);
    }
    moon_of_frame(moon, f, pv);
    detail::mars_track track{};
    detail::geocentric(mars, f, jd_tt, track);
}

double moon_separation(const moon_place& moon, const sky_place& mars) noexcept {
    return eraSeps(moon.ra_apparent * RADIANS_PER_DEGREE, moon.dec_apparent * RADIANS_PER_DEGREE,
                   mars.ra_apparent * RADIANS_PER_DEGREE, mars.dec_apparent * RADIANS_PER_DEGREE) *
           DEGREES_PER_RADIAN;
}

}  // namespace mars_orbit
