// The search cache: the Earths and apparent places of the last evaluations, kept for the
// next ones at nearby instants, and the quantities of the apparent places (the sky's
// tabulated Earth, or eraEpv00's outside 1000-3000, the theory's Mars,
// precession-nutation, aberration and light time: mars_and_sun_mean_of_date) that define
// the events of the sky.
#include <cmath>

#include <erfa.h>
#include <erfam.h>

#include "earth.hpp"
#include "event_search.hpp"

namespace mars_orbit::event_search {

namespace {

// Fills out with the Earth at jd (TT) of the sky's places: within the tables' span, the
// tabulated Earth (earth_tabulated, within 0.46 km of eraEpv00 over 1900-2100 and 5.4 km
// over 1000-3000) with the rates of its own sums as its velocity, acceleration and jerk
// (earth_tabulated_motion), so that the Earth moved from it is the tabulated one at the
// instants nearby and the rates of the flat events are those of its positions; outside
// it, the Earth of eraEpv00 by `outside` (sky_earth_at, or sky_earth_with_planets for the
// rates).
void tabulated_earth(sky_earth& out, double jd, void (*outside)(sky_earth& out, double jd)) {
    detail::earth_motion e;
    if (!detail::earth_tabulated_motion(e, jd - ERFA_DJ00)) {
        outside(out, jd);
        return;
    }
    out.jd_tt = jd;
    for (int i = 0; i < 3; ++i) {
        out.pb[i] = e.pb[i];
        out.vb[i] = e.vb[i];
        out.ph[i] = e.ph[i];
        out.vh[i] = e.vh[i];
        out.acceleration[i] = e.ah[i] + e.sa[i];
        out.jerk[i] = e.jh[i];
        out.sun_acceleration[i] = e.sa[i];
    }
}

// Fetches the Earth at jd into the cache.
void fetch_earth(search_cache& cache, double jd) {
    tabulated_earth(cache.earth, jd, sky_earth_at);
    cache.ready = true;
}

// The farthest (days) the apparent places take the Earth of the cache from its instant:
// 0.01 day moves it by under 0.3 m (mars_and_sun_of_date), a thousandth of a
// milliarcsecond at Mars.
constexpr double EARTH_REUSE = 0.01;

// The farthest (days) the light time of the last apparent places is taken as the start of
// the next's: within 0.01 day it changes by under 1e-6 day (mars_and_sun_of_date).
constexpr double LIGHT_TIME_REUSE = 0.01;

// Returns the light time of the last apparent places if they are near jd, else NaN.
double light_time_near(const search_cache& cache, double jd) {
    return std::fabs(jd - cache.light_time_at) <= LIGHT_TIME_REUSE ? cache.light_time
                                                                   : NOT_A_NUMBER;
}

// Fills out with the apparent places at jd on the mean ecliptic and equinox of date
// (mars_and_sun_mean_of_date), an Earth of the cache when one is near: the last ones
// again if they were at jd. The elongation and the distance are the same on the true
// ecliptic, and cost half as much without the nutation.
void apparent(ecliptic_places& out, search_cache& cache, double jd) {
    if (jd == cache.places_at) {
        out = cache.places;
        return;
    }
    const sky_earth* earth = &cache.earth;
    if (cache.planets_ready && std::fabs(jd - cache.planets_earth.jd_tt) <= EARTH_REUSE) {
        earth = &cache.planets_earth;
    } else if (!cache.ready || !(std::fabs(jd - cache.earth.jd_tt) <= EARTH_REUSE)) {
        fetch_earth(cache, jd);
    }
    mars_and_sun_mean_of_date(out, jd, *earth, light_time_near(cache, jd));
    cache.light_time = out.light_time;
    cache.light_time_at = jd;
    cache.places = out;
    cache.places_at = jd;
}

// Step (days) of the rates of the apparent places: central differences over +-0.001 day,
// both sides from one Earth, moved to each. The truncation, h^2/6 of the third derivative
// over the second, moves a stationary point by about 0.5 ms; the rounding of the
// directions (1e-16) by far less, as the angle between them is taken from their cross
// product.
constexpr double APPARENT_RATE_STEP = 0.001;

// The farthest (days) the rates take the Earth with the planets' pulls from its instant.
// Its velocity is then within 3.8e-12 AU/day at 0.005 day and 1.5e-12 at 0.002 day
// (sky_earth_with_planets, 1900-2100), and the error of its acceleration turns the
// aberration's rate by 4e-12 radian a day: a stationary point moves by under 3 + 2 ms, a
// closest approach, flatter, by the radial part of the velocity's error over the
// distance's second derivative (2.4e-5 AU/day^2 at the least), under 0.2 ms. Over
// 1000-3000 the Earth is the tabulated one moved by the rates of its own sums: the flat
// instants of 2000-2020 lie within 2.5 ms (the closest approaches) and 11 ms (the
// stationary points) of where fresh tabulated Earths either side put them
// (tests/events_test.cpp).
constexpr double LONGITUDE_RATE_REUSE = 0.005;
constexpr double DISTANCE_RATE_REUSE = 0.002;

// Returns the Earth with the planets' pulls of the cache, fetched at jd unless it is within
// reuse (days) of jd.
const sky_earth& planets_earth_near(search_cache& cache, double jd, double reuse) {
    if (!cache.planets_ready || !(std::fabs(jd - cache.planets_earth.jd_tt) <= reuse)) {
        tabulated_earth(cache.planets_earth, jd, sky_earth_with_planets);
        cache.planets_ready = true;
    }
    return cache.planets_earth;
}

// The apparent places at jd - h and jd + h from earth, on the mean ecliptic and equinox
// of date.
void apparent_pair(ecliptic_places& before, ecliptic_places& after, search_cache& cache,
                   const sky_earth& earth, double jd) {
    // Both sides from the light time of the last places: it is found to 1e-14 day from
    // there, and the sides' errors part by under 1e-20 day (mars_and_sun_of_date), far
    // below what would turn the direction's rate.
    const double hint = light_time_near(cache, jd);
    mars_and_sun_mean_of_date(before, jd - APPARENT_RATE_STEP, earth, hint);
    mars_and_sun_mean_of_date(after, jd + APPARENT_RATE_STEP, earth, hint);
    cache.light_time = after.light_time;
    cache.light_time_at = jd + APPARENT_RATE_STEP;
}

}  // namespace

// Mars-minus-Sun apparent longitude (degrees, [0, 360)).
double apparent_elongation(search_cache& cache, double jd) {
    ecliptic_places p;
    apparent(p, cache, jd);
    return reduce_degrees(p.mars_longitude - p.sun_longitude);
}

namespace {

// Half the span (days) of the three nutations that give its rate and the rate's rate, and
// the farthest the rate is taken from their middle: the truncation of the differences,
// d^2/6 of the nutation's third rate and d^2/2 of it at the span's ends, is under 2e-6"
// a day there (the fortnightly term's 0.23" at 0.46 radian a day makes most of it),
// which moves a stationary point by under 5 ms.
constexpr double NUTATION_SPAN = 0.01;

// Returns the rate of the nutation in longitude (IAU 2000B, eraNut00b) at jd (radians a
// day), from three nutations NUTATION_SPAN apart about an instant within NUTATION_SPAN
// of jd, which the cache keeps: three calls of eraNut00b for the rates of a stationary
// point, where central differences at each rate took two.
double nutation_rate(search_cache& cache, double jd) {
    if (!(std::fabs(jd - cache.nutation_at) <= NUTATION_SPAN)) {
        double before = 0.0;
        double here = 0.0;
        double after = 0.0;
        double deps = 0.0;
        const double d = jd - ERFA_DJ00;
        eraNut00b(ERFA_DJ00, d - NUTATION_SPAN, &before, &deps);
        eraNut00b(ERFA_DJ00, d, &here, &deps);
        eraNut00b(ERFA_DJ00, d + NUTATION_SPAN, &after, &deps);
        cache.nutation = here;
        cache.nutation_rate = (after - before) / (2.0 * NUTATION_SPAN);
        cache.nutation_acceleration =
            (after - 2.0 * here + before) / (NUTATION_SPAN * NUTATION_SPAN);
        cache.nutation_at = jd;
    }
    return cache.nutation_rate + cache.nutation_acceleration * (jd - cache.nutation_at);
}

// Returns the nutation in longitude (IAU 2000B, eraNut00b) at jd (radians): from the
// three nutations of the rates where they are within NUTATION_SPAN (by Taylor's series to
// the second order: within 4e-9", the third rate's share), else eraNut00b's own.
double nutation_in_longitude(const search_cache& cache, double jd) {
    const double dt = jd - cache.nutation_at;
    if (std::fabs(dt) <= NUTATION_SPAN) {
        return cache.nutation + dt * (cache.nutation_rate + 0.5 * dt * cache.nutation_acceleration);
    }
    double dpsi = 0.0;
    double deps = 0.0;
    eraNut00b(ERFA_DJ00, jd - ERFA_DJ00, &dpsi, &deps);
    return dpsi;
}

}  // namespace

// Mars's apparent longitude on the true ecliptic and equinox of date (degrees, [0, 360)):
// the mean one and the nutation in longitude (IAU 2000B, as mars_and_sun_of_date).
double apparent_mars_longitude(search_cache& cache, double jd) {
    ecliptic_places p;
    apparent(p, cache, jd);
    return reduce_degrees(p.mars_longitude + nutation_in_longitude(cache, jd) * DEGREES_PER_RADIAN);
}

// Rate of Mars's apparent longitude of date (degrees per day): its rate on the mean
// ecliptic and equinox of date and the rate of the nutation in longitude (IAU 2000B, as
// the longitude's value), which moves the equinox along the same ecliptic.
double apparent_longitude_rate(search_cache& cache, double jd) {
    ecliptic_places a;
    ecliptic_places b;
    apparent_pair(a, b, cache, planets_earth_near(cache, jd, LONGITUDE_RATE_REUSE), jd);
    const double* u = a.mars_direction;
    const double* v = b.mars_direction;
    const double turn = std::atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1]);
    return (turn / (2.0 * APPARENT_RATE_STEP) + nutation_rate(cache, jd)) * DEGREES_PER_RADIAN;
}

// Mars's geometric distance from the Earth (AU): both where they are at jd, as almanacs
// give the distance of a closest approach.
double geometric_distance(search_cache& cache, double jd) {
    return mars_geometric_distance(jd, planets_earth_near(cache, jd, DISTANCE_RATE_REUSE));
}

// Rate of Mars's geometric distance from the Earth (AU per day): the central difference
// over +-APPARENT_RATE_STEP, both sides from one Earth. The rounding of the positions
// (3e-16 AU) makes the rate's 2e-13 AU/day, which moves a closest approach, where the
// rate changes by 2.4e-5 AU/day a day at the least, by under a millisecond.
double geometric_distance_rate(search_cache& cache, double jd) {
    const sky_earth& earth = planets_earth_near(cache, jd, DISTANCE_RATE_REUSE);
    return (mars_geometric_distance(jd + APPARENT_RATE_STEP, earth) -
            mars_geometric_distance(jd - APPARENT_RATE_STEP, earth)) /
           (2.0 * APPARENT_RATE_STEP);
}

// Whether the stationary points' sample at t may be left out: it is none of the
// elongation's, whose samples a step either side (sampled before in this window) put Mars
// within NEAR_CONJUNCTION of the Sun. Between them the elongation stays that near, as it
// only decreases, by 42 degrees at the most in 30 days: the longitude rises all the way,
// and the samples either side hold no stationary point.
bool far_from_stations(const search_cache& cache, double t, double step) {
    if (kept_at(cache.sky_samples, t) != nullptr) return false;
    const rough_places* before = kept_at(cache.sky_samples, t - step);
    const rough_places* after = kept_at(cache.sky_samples, t + step);
    return before != nullptr && after != nullptr && near_conjunction(*before) &&
           near_conjunction(*after);
}

// Forgets the Earths, light time and places the cache keeps from one evaluation to the
// next, so that what follows depends on its own evaluations alone.
void forget_places(search_cache& cache) {
    cache.ready = false;
    cache.planets_ready = false;
    cache.light_time = NOT_A_NUMBER;
    cache.light_time_at = NOT_A_NUMBER;
    cache.places_at = NOT_A_NUMBER;
    cache.nutation_at = NOT_A_NUMBER;
}

// Takes the light time of the model's places p at at (the light-time corrected distance
// over c, within 1e-7 day of the apparent places' near J2000) as the start of the next
// apparent places' where they are near, so that even the first of a polishing evaluates
// the theory once.
void start_light_time(search_cache& cache, const rough_places& p, double at) {
    if (std::isnan(at)) return;
    cache.light_time = p.delta / ERFA_DC;
    cache.light_time_at = at;
}

}  // namespace mars_orbit::event_search
