// The geometric model of the sky, for sampling and a first refinement of the events of
// the sky: the Earth-Moon barycentre of the sky's table (eraPlan94 outside it) and a short
// lunar series, the theory's Mars, aberration and light time to first order, precession
// and the nutation's largest terms, within arcseconds of the apparent places.
#include <cmath>

#include <erfa.h>
#include <erfam.h>

#include "earth.hpp"
#include "event_search.hpp"
#include "mars_orbit/mars_elements.hpp"

namespace mars_orbit::event_search {

namespace {

// The general precession in longitude (arcseconds) at T Julian centuries from J2000.0:
// the first two terms of p_A (Capitaine et al. 2003, IAU 2006).
constexpr double PRECESSION_RATE = 5028.796195;
constexpr double PRECESSION_ACCELERATION = 1.1054348;

}  // namespace

// Returns the nutation in longitude (arcseconds) at T Julian centuries from J2000.0, its
// four largest terms (Meeus 1998, Astronomical Algorithms, ch. 22; within 0.5" of IAU
// 2000B): the 18.6-year, half-year, fortnightly and 9.3-year terms, whose rates (up to
// 0.1" a day) move a stationary point by up to 0.003 day.
double rough_nutation(double t) {
    constexpr double R = RADIANS_PER_DEGREE;
    const double node = (125.04452 - 1934.136261 * t) * R;
    const double sun = (280.4665 + 36000.7698 * t) * R;
    const double moon = (218.3165 + 481267.8813 * t) * R;
    return -17.20 * std::sin(node) - 1.32 * std::sin(2.0 * sun) - 0.23 * std::sin(2.0 * moon) +
           0.21 * std::sin(2.0 * node);
}

namespace {

// Turns v from the equator to the ecliptic of J2000.0 into out.
void to_ecliptic_j2000(double out[3], const double v[3]) {
    const double c = std::cos(OBLIQUITY_J2000);
    const double s = std::sin(OBLIQUITY_J2000);
    out[0] = v[0];
    out[1] = c * v[1] + s * v[2];
    out[2] = -s * v[1] + c * v[2];
}

}  // namespace

// Fills out at jd (TT), within a few arcseconds of the apparent places near J2000:
//  - the Earth: the Earth-Moon barycentre of the sky's table (barycentre_tabulated;
//    eraPlan94's outside 1000-3000) less the Moon's share of approximate_moon (the
//    geocentre's 4700 km about the barycentre, whose 13 m/s move a stationary point by an
//    hour and a closest approach by more), its velocity the barycentre's;
//  - Mars: the theory's, turned back along its orbit by the light time of the geometric
//    distance to where its light left it;
//  - aberration to first order (the Earth's velocity times the light time added to each
//    body's geocentric vector), which with the light time makes up to 40" at conjunction;
//  - both longitudes moved by the precession in longitude and the nutation's largest
//    terms.
void rough_sky(rough_places& out, double jd) {
    orbital_elements el;
    mars_elements(el, jd);
    rough_sky_of(out, jd, el);
}

// The same from Mars's elements el at jd (mars_elements, or mars_elements_many for many
// samples at once, which gives the same to the bit).
void rough_sky_of(rough_places& out, double jd, const orbital_elements& el) {
    double pv[2][3];
    if (!detail::barycentre_tabulated(pv[0], pv[1], jd - ERFA_DJ00)) {
        eraPlan94(ERFA_DJ00, jd - ERFA_DJ00, 3, pv);
    }
    double moon[3];
    approximate_moon(moon, jd);
    double geocentre[3];
    for (int i = 0; i < 3; ++i) geocentre[i] = pv[0][i] - moon[i] / (1.0 + earth_moon_mass_ratio);
    double earth[3];
    double earth_velocity[3];
    to_ecliptic_j2000(earth, geocentre);
    to_ecliptic_j2000(earth_velocity, pv[1]);
    rectangular_position m;
    heliocentric_rectangular(m, el);
    double geometric[3] = {m.x - earth[0], m.y - earth[1], m.z - earth[2]};
    const double tau = eraPm(geometric) / ERFA_DC;
    // Where Mars's light left it: turned back about the ecliptic's pole by its heliocentric
    // angular rate over the light time, n (a / r)^2 sqrt(1 - e^2) by Kepler's second law.
    // The radial motion left out (1.3e-3 AU/day at the most, 1.3e-5 AU over the light time)
    // moves the direction by up to 7" near quadrature, an instant by 0.004 day, within the
    // model's reach; the inclination's share is under 1".
    const double r = std::sqrt(m.x * m.x + m.y * m.y + m.z * m.z);
    const double e = el.eccentricity;
    const double turn = -el.daily_motion * RADIANS_PER_DEGREE * (el.semimajor_axis / r) *
                        (el.semimajor_axis / r) * std::sqrt(1.0 - e * e) * tau;
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    double g[3] = {c * m.x - s * m.y - earth[0], s * m.x + c * m.y - earth[1], m.z - earth[2]};
    double seen[3];
    double sun[3];
    const double sun_tau = eraPm(earth) / ERFA_DC;
    for (int i = 0; i < 3; ++i) {
        seen[i] = g[i] + tau * earth_velocity[i];
        sun[i] = -earth[i] + sun_tau * earth_velocity[i];
    }
    const double t = (jd - ERFA_DJ00) / ERFA_DJC;
    const double of_date =
        ((PRECESSION_RATE + PRECESSION_ACCELERATION * t) * t + rough_nutation(t)) / 3600.0;
    out.mars_longitude = std::atan2(seen[1], seen[0]) * DEGREES_PER_RADIAN + of_date;
    out.sun_longitude = std::atan2(sun[1], sun[0]) * DEGREES_PER_RADIAN + of_date;
    out.delta = eraPm(g);
    out.distance = eraPm(geometric);
}

// The model's Mars-minus-Sun longitude (degrees, [0, 360)) of its places p.
double elongation_of(const rough_places& p) {
    return reduce_degrees(p.mars_longitude - p.sun_longitude);
}

// The model's geometric distance of Mars from the Earth (AU) of its places p.
double distance_of(const rough_places& p) {
    return p.distance;
}

// The model's longitude of Mars (degrees, [0, 360)) of its places p.
double mars_longitude_of(const rough_places& p) {
    return reduce_degrees(p.mars_longitude);
}

// The farthest (degrees) Mars is from conjunction where the stationary points' samples
// may be left out. The stationary points of 1000-3000, and near 8000 years either side
// of J2000, lie 129 to 147 degrees from the Sun, the longitude falling between them;
// within 90 degrees of conjunction it only rises (the Earth's velocity is nearly along
// the line of sight, and Mars's own carries it forwards).
constexpr double NEAR_CONJUNCTION = 80.0;

// Whether the model's places p put Mars within NEAR_CONJUNCTION of the Sun.
bool near_conjunction(const rough_places& p) {
    return std::fabs(signed_angle(p.mars_longitude - p.sun_longitude)) < NEAR_CONJUNCTION;
}

}  // namespace mars_orbit::event_search
