// The Moon's apparent geocentric place: eraMoon98, light time, aberration and the
// orientation of the sky's places.
//
// Notation:
//   d        days from J2000.0 (TT, taken as TDB)
//   tau      the Moon's light time (days)
//   pb, vb   the Earth's barycentric position (AU) and velocity (AU/day)
//   ph       the Earth's heliocentric position (AU)
//   p        the Moon's geocentric astrometric position (AU), GCRS
#include "mars_orbit/moon.hpp"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

#include "constants.hpp"
#include "earth.hpp"
#include "orientation.hpp"

namespace mars_orbit {

namespace {

// Light time per AU (days).
constexpr double DAYS_PER_AU_OF_LIGHT = ERFA_AULT / ERFA_DAYSEC;

// Gives the Earth's barycentric position pb, velocity vb and heliocentric position ph at d
// (AU, AU/day): the sky's tables, or eraEpv00 outside them.
void earth_at(double pb[3], double vb[3], double ph[3], double d) {
    double vh[3];
    if (detail::earth_tabulated(pb, vb, ph, vh, d)) return;
    double pvh[2][3];
    double pvb[2][3];
    eraEpv00(ERFA_DJ00, d, pvh, pvb);
    for (int i = 0; i < 3; ++i) {
        pb[i] = pvb[0][i];
        vb[i] = pvb[1][i];
        ph[i] = pvh[0][i];
    }
}

}  // namespace

void moon_apparent(moon_place& out, double jd_tt) noexcept {
    out = {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    const double d = jd_tt - ERFA_DJ00;
    if (!(std::fabs(d) <= sky_date_limit)) return;
    double pb[3];
    double vb[3];
    double ph[3];
    earth_at(pb, vb, ph, d);
    // The Moon where its light left it, t - tau: its geocentric position at t moved back
    // by its velocity over tau (1.3 s, over which its acceleration moves it by a few mm),
    // tau from that distance; and the Earth's barycentric motion over tau taken out, so
    // that the aberration below (of the Earth's barycentric velocity) is the whole of it.
    double pv[2][3];
    eraMoon98(ERFA_DJ00, d, pv);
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
    eraAb(u, v, eraPm(ph), bm1, aberrated);
    double npb[3][3];
    double true_obliquity = 0.0;
    double equation_of_origins = 0.0;
    detail::orientation_of_date(npb, true_obliquity, equation_of_origins, d);
    double of_date[3];
    eraRxp(npb, aberrated, of_date);
    double ra = 0.0;
    double dec = 0.0;
    eraC2s(of_date, &ra, &dec);
    // The true ecliptic of date: the equator turned about x by the true obliquity.
    const double c = std::cos(true_obliquity);
    const double s = std::sin(true_obliquity);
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

double moon_separation(const moon_place& moon, const sky_place& mars) noexcept {
    return eraSeps(moon.ra_apparent * RADIANS_PER_DEGREE, moon.dec_apparent * RADIANS_PER_DEGREE,
                   mars.ra_apparent * RADIANS_PER_DEGREE, mars.dec_apparent * RADIANS_PER_DEGREE) *
           DEGREES_PER_RADIAN;
}

}  // namespace mars_orbit
