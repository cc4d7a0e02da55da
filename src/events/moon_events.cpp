// The Moon passing Mars: the instants when the Moon's apparent geocentric ecliptic
// longitude of date equals Mars's (conjunction in longitude, as almanacs list "Mars 2° N
// of the Moon"), the value their difference in latitude.
//
// Sampled and first refined on a model (the sky's lunar series, moon_series, and the
// geometric model's Mars), within 8" rms and 50" at worst of the apparent places over
// 1000-3000, so that polishing on those takes 2.6 evaluations an event: Mars's of
// mars_sky, the Moon's of moon_apparent, both from one frame, the Moon moved from the
// eraMoon98 of the nearest instant of a grid of 1/1024 day (moon_search.hpp).
#include <erfa.h>
#include <erfam.h>

#include <cmath>

#include "earth.hpp"
#include "event_search.hpp"
#include "mars_orbit/moon.hpp"
#include "moon_search.hpp"

namespace mars_orbit::event_search {

namespace {

// The apparent places of the Moon and Mars at one instant.
struct moon_and_mars {
    double at;  // the instant (Julian date, TT), or NaN
    moon_place moon;
    sky_place mars;
};

// The places of the last two instants evaluated on this thread: a conjunction's value is
// taken at the instant its polishing evaluated last (or the one before), whose places are
// those. Only a saving: the places of an instant are the same however they are found.
thread_local moon_and_mars last_places[2] = {{NOT_A_NUMBER, {}, {}}, {NOT_A_NUMBER, {}, {}}};

// The grid (days) of the instants whose Moon of eraMoon98 the apparent places are moved
// from: each place from the instant of the grid nearest to it, so that a place depends on
// its own instant alone, and the evaluations of a polishing, seconds apart, mostly take
// one eraMoon98 between them.
constexpr double MOON_GRID = 2.0 * MOON_STATE_REACH;

// The Moon of the last instant of the grid used on this thread (only a saving, as
// last_places).
thread_local moon_state last_moon = {NOT_A_NUMBER, {}};

// Returns the apparent places of the Moon and Mars at jd (moon_and_mars_apparent_from,
// the Moon from the instant of the grid nearest jd), from last_places where it holds them.
const moon_and_mars& places_at(double jd) {
    for (const moon_and_mars& kept : last_places) {
        if (kept.at == jd) return kept;
    }
    last_places[1] = last_places[0];
    moon_and_mars& p = last_places[0];
    const double grid = std::round(jd / MOON_GRID) * MOON_GRID;
    if (!(last_moon.jd_tt == grid)) moon_state_at(last_moon, grid);
    moon_and_mars_apparent_from(p.moon, p.mars, jd, last_moon);
    p.at = jd;
    return p;
}

}  // namespace

double moon_minus_mars_model(double jd) {
    // The Moon of the sky's lunar series (within 23" of eraMoon98 over 1000-3000) where
    // its light left it, on the mean ecliptic and equinox of date (IAU 2006 precession),
    // plus the model's nutation in longitude, less the model's Mars. The Earth's motion
    // over the light time and the aberration cancel to first order for a body this close
    // (the Moon's apparent place takes the one out and adds the other back).
    const double d = jd - ERFA_DJ00;
    double p[3];
    double v[3];
    detail::moon_series(p, v, d);
    const double tau = eraPm(p) / ERFA_DC;
    double seen[3];
    for (int i = 0; i < 3; ++i) seen[i] = p[i] - v[i] * tau;
    double to_ecliptic[3][3];
    eraEcm06(ERFA_DJ00, d, to_ecliptic);
    double ecliptic[3];
    eraRxp(to_ecliptic, seen, ecliptic);
    const double t = d / ERFA_DJC;
    const double moon_longitude =
        std::atan2(ecliptic[1], ecliptic[0]) * DEGREES_PER_RADIAN + rough_nutation(t) / 3600.0;
    rough_places mars;
    rough_sky(mars, jd);
    return reduce_degrees(moon_longitude - mars.mars_longitude);
}

double moon_minus_mars_apparent(search_cache&, double jd) {
    const moon_and_mars& p = places_at(jd);
    return reduce_degrees(p.moon.ecliptic_longitude_apparent - p.mars.ecliptic_longitude_apparent);
}

double mars_north_of_moon(search_cache&, double jd) {
    const moon_and_mars& p = places_at(jd);
    return p.mars.ecliptic_latitude_apparent - p.moon.ecliptic_latitude_apparent;
}

}  // namespace mars_orbit::event_search
