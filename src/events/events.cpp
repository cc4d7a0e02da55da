// The search for events: each quantity sampled at the multiples of its interval, each
// bracket refined from its samples alone by Brent's method (the seasons by the theory's
// own passage of Ls), so that an event's instant is that of every span that holds it, and
// the events of all kinds merged in time order a window at a time, so that nothing is
// allocated.
//
// The quantities of the sky (the longitudes of Mars and the Sun, the distance) would cost
// the Earth of eraEpv00 and a precession-nutation matrix at every sample. They are sampled
// and refined first on a geometric model of their own (the Earth of eraPlan94 and a short
// lunar series, the theory's Mars, aberration and light time to first order, precession
// and the nutation's largest terms), within arcseconds of the apparent places, and the
// instant is then polished on the apparent places themselves (mars_and_sun_of_date) by
// secant steps from there: two to four evaluations of those an event, with one Earth of
// eraEpv00 (for the rates of an extremum, with the planets' pulls: the Earth's
// acceleration turns the aberration, and so the rates).
//
// Notation: t a Julian date (TT, days); q(t) the sampled quantity of a family; g(t) the
// quantity less an event's target (an angle taken to (-180, 180]), whose zero the event is.
#include "mars_orbit/events.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <erfa.h>
#include <erfam.h>

#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/sky.hpp"

namespace mars_orbit {

namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// One millisecond (days): the refinement's tolerance, where a double resolves it.
constexpr double MILLISECOND = 1.0 / 86400000.0;

// Step (days) of the numerical rate of the heliocentric distance at an apside: the central
// difference over +-STEP. The distance is even about a Keplerian apside, so that its third
// derivative there is the perturbations' alone (under 1e-9 AU/day^3), and the difference's
// truncation, h^2/6 of it over the second derivative (1.2e-5 AU/day^2), moves the zero by
// under 0.1 ms; its rounding, 1e-15 AU over 2 STEP, by about 0.2 ms. Against the
// fourth-order difference over +-0.05 and +-0.1 day the apsides of 1000-3000 move by
// 0.64 ms at the most, what the refinement's millisecond allows either way.
constexpr double RATE_STEP = 0.02;

// ---------------------------------------------------------------------------------------
// The quantities.

// Heliocentric distance of Mars (AU), of its position p and at jd.
double radius_of(const spherical_position& p) {
    return p.radius;
}
double heliocentric_distance(double jd) {
    spherical_position p;
    mars_position(p, jd);
    return p.radius;
}

// Heliocentric ecliptic latitude of Mars (degrees), ecliptic and equinox J2000.0, of its
// position p and at jd.
double latitude_of(const spherical_position& p) {
    return p.latitude;
}
double heliocentric_latitude(double jd) {
    spherical_position p;
    mars_position(p, jd);
    return p.latitude;
}

// Heliocentric ecliptic longitude of Mars (degrees, [0, 360)).
double heliocentric_longitude(double jd) {
    spherical_position p;
    mars_position(p, jd);
    return p.longitude;
}

// Returns the angle x (degrees) taken to (-180, 180].
double signed_angle(double x) {
    const double r = std::remainder(x, 360.0);
    return r == -180.0 ? 180.0 : r;
}

// ---------------------------------------------------------------------------------------
// The geometric model of the sky, for sampling and a first refinement.

// Mean obliquity of the ecliptic at J2000.0 (radians): 84381.406" (IAU 2006).
constexpr double OBLIQUITY_J2000 = 84381.406 * ERFA_DAS2R;

// The general precession in longitude (arcseconds) at T Julian centuries from J2000.0:
// the first two terms of p_A (Capitaine et al. 2003, IAU 2006).
constexpr double PRECESSION_RATE = 5028.796195;
constexpr double PRECESSION_ACCELERATION = 1.1054348;

// Returns the nutation in longitude (arcseconds) at T Julian centuries from J2000.0, its
// four largest terms (Meeus 1998, Astronomical Algorithms, ch. 22; within 0.5" of IAU
// 2000B): the 18.6-year, half-year, fortnightly and 9.3-year terms, whose rates (up to
// 0.1" a day) move a stationary point by up to 0.003 day.
double nutation_in_longitude(double t) {
    constexpr double R = ERFA_DD2R;
    const double node = (125.04452 - 1934.136261 * t) * R;
    const double sun = (280.4665 + 36000.7698 * t) * R;
    const double moon = (218.3165 + 481267.8813 * t) * R;
    return -17.20 * std::sin(node) - 1.32 * std::sin(2.0 * sun) - 0.23 * std::sin(2.0 * moon) +
           0.21 * std::sin(2.0 * node);
}

// The geocentric places of the geometric model at one instant.
struct rough_places {
    double mars_longitude;  // degrees, ecliptic of date (the nutation's largest terms)
    double sun_longitude;   // degrees, the same
    double delta;           // AU, light-time corrected
    double distance;        // AU, geometric: Mars and the Earth at the same instant
};

// Turns v from the equator to the ecliptic of J2000.0 into out.
void to_ecliptic_j2000(double out[3], const double v[3]) {
    const double c = std::cos(OBLIQUITY_J2000);
    const double s = std::sin(OBLIQUITY_J2000);
    out[0] = v[0];
    out[1] = c * v[1] + s * v[2];
    out[2] = -s * v[1] + c * v[2];
}

// Fills out at jd (TT), within a few arcseconds of the apparent places near J2000:
//  - the Earth: the Earth-Moon barycentre of eraPlan94 less the Moon's share of
//    approximate_moon (the geocentre's 4700 km about the barycentre, whose 13 m/s move a
//    stationary point by an hour and a closest approach by more), its velocity the
//    barycentre's;
//  - Mars: the theory's where its light left it, its elements moved along their orbit by
//    the light time of the geometric distance;
//  - aberration to first order (the Earth's velocity times the light time added to each
//    body's geocentric vector), which with the light time makes up to 40" at conjunction;
//  - both longitudes moved by the precession in longitude and the nutation's largest
//    terms.
void rough_sky(rough_places& out, double jd) {
    double pv[2][3];
    eraPlan94(ERFA_DJ00, jd - ERFA_DJ00, 3, pv);
    double moon[3];
    approximate_moon(moon, jd);
    double geocentre[3];
    for (int i = 0; i < 3; ++i) geocentre[i] = pv[0][i] - moon[i] / (1.0 + earth_moon_mass_ratio);
    double earth[3];
    double earth_velocity[3];
    to_ecliptic_j2000(earth, geocentre);
    to_ecliptic_j2000(earth_velocity, pv[1]);
    orbital_elements el;
    mars_elements(el, jd);
    rectangular_position m;
    heliocentric_rectangular(m, el);
    double geometric[3] = {m.x - earth[0], m.y - earth[1], m.z - earth[2]};
    const double tau = eraPm(geometric) / ERFA_DC;
    el.mean_anomaly -= el.daily_motion * tau;
    heliocentric_rectangular(m, el);
    double g[3] = {m.x - earth[0], m.y - earth[1], m.z - earth[2]};
    double seen[3];
    double sun[3];
    const double sun_tau = eraPm(earth) / ERFA_DC;
    for (int i = 0; i < 3; ++i) {
        seen[i] = g[i] + tau * earth_velocity[i];
        sun[i] = -earth[i] + sun_tau * earth_velocity[i];
    }
    const double t = (jd - ERFA_DJ00) / ERFA_DJC;
    const double of_date =
        ((PRECESSION_RATE + PRECESSION_ACCELERATION * t) * t + nutation_in_longitude(t)) / 3600.0;
    constexpr double DEGREES = 180.0 / ERFA_DPI;
    out.mars_longitude = std::atan2(seen[1], seen[0]) * DEGREES + of_date;
    out.sun_longitude = std::atan2(sun[1], sun[0]) * DEGREES + of_date;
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

// ---------------------------------------------------------------------------------------
// The apparent places, which define the events of the sky.

// Most samples of one kind kept for one window of the search: the stationary points'
// samples, 15 days apart, are at most 29 in a window.
constexpr std::size_t MOST_SAMPLES = 64;

// The samples of one window that families sampled at the same instants share: the
// instants, and what they share there (the model's places of the sky, or the theory's
// heliocentric position).
template <class P>
struct shared_samples {
    double at[MOST_SAMPLES];
    P value[MOST_SAMPLES];
    std::size_t count;
};

// Returns the record of t in store if a family's sample put it there (the samples of the
// families meet to the rounding of their dates), or nullptr.
template <class P>
const P* kept_at(const shared_samples<P>& store, double t) {
    const double same = 4.0 * std::numeric_limits<double>::epsilon() * std::fabs(t);
    for (std::size_t i = 0; i < store.count; ++i) {
        if (std::fabs(store.at[i] - t) <= same) return &store.value[i];
    }
    return nullptr;
}

// Returns the record of t in store if another family's sample put it there, else
// computes it by compute and keeps it while there is room.
template <class P>
P shared(shared_samples<P>& store, double t, void (*compute)(P& out, double jd)) {
    if (const P* kept = kept_at(store, t)) return *kept;
    P p;
    compute(p, t);
    if (store.count < MOST_SAMPLES) {
        store.at[store.count] = t;
        store.value[store.count] = p;
        ++store.count;
    }
    return p;
}

// What the search keeps from one evaluation to the next: the Earths of the last apparent
// places, for the next ones at nearby instants, their light time, and the samples shared.
struct search_cache {
    sky_earth earth;
    bool ready;
    double light_time;       // of the last apparent places (days), or NaN
    double light_time_at;    // their instant
    ecliptic_places places;  // the last apparent places at an instant, mean of date
    double places_at;        // that instant, or NaN
    // The Earth of the rates, with the planets' pulls (sky_earth_with_planets), and
    // whether it is there.
    sky_earth planets_earth;
    bool planets_ready;
    // The samples of the window being sampled that families share: the model's places,
    // by the sky's families, and the theory's position, by the apsides and the nodes.
    shared_samples<rough_places> sky_samples;
    shared_samples<spherical_position> orbit_samples;
};

// Fetches the Earth of eraEpv00 at jd into the cache.
void fetch_earth(search_cache& cache, double jd) {
    sky_earth_at(cache.earth, jd);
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

// Mars-minus-Sun apparent longitude (degrees, [0, 360)).
double apparent_elongation(search_cache& cache, double jd) {
    ecliptic_places p;
    apparent(p, cache, jd);
    return reduce_degrees(p.mars_longitude - p.sun_longitude);
}

// Mars's apparent longitude on the true ecliptic and equinox of date (degrees, [0, 360)):
// the mean one and the nutation in longitude (IAU 2000B, as mars_and_sun_of_date).
double apparent_mars_longitude(search_cache& cache, double jd) {
    ecliptic_places p;
    apparent(p, cache, jd);
    double dpsi = 0.0;
    double deps = 0.0;
    eraNut00b(ERFA_DJ00, jd - ERFA_DJ00, &dpsi, &deps);
    return reduce_degrees(p.mars_longitude + dpsi * (180.0 / ERFA_DPI));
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
// distance's second derivative (2.4e-5 AU/day^2 at the least), under 0.2 ms.
constexpr double LONGITUDE_RATE_REUSE = 0.005;
constexpr double DISTANCE_RATE_REUSE = 0.002;

// Returns the Earth with the planets' pulls of the cache, fetched at jd unless it is within
// reuse (days) of jd.
const sky_earth& planets_earth_near(search_cache& cache, double jd, double reuse) {
    if (!cache.planets_ready || !(std::fabs(jd - cache.planets_earth.jd_tt) <= reuse)) {
        sky_earth_with_planets(cache.planets_earth, jd);
        cache.planets_ready = true;
    }
    return cache.planets_earth;
}

// The apparent places at jd - h and jd + h from earth, on the true ecliptic and equinox
// of date, or on the mean ones where mean is true.
void apparent_pair(ecliptic_places& before, ecliptic_places& after, search_cache& cache,
                   const sky_earth& earth, double jd, bool mean) {
    const auto places = mean ? mars_and_sun_mean_of_date : mars_and_sun_of_date;
    // Both sides from the light time of the last places: it is found to 1e-14 day from
    // there, and the sides' errors part by under 1e-20 day (mars_and_sun_of_date), far
    // below what would turn the direction's rate.
    const double hint = light_time_near(cache, jd);
    places(before, jd - APPARENT_RATE_STEP, earth, hint);
    places(after, jd + APPARENT_RATE_STEP, earth, hint);
    cache.light_time = after.light_time;
    cache.light_time_at = jd + APPARENT_RATE_STEP;
}

// Rate of Mars's apparent longitude of date (degrees per day).
double apparent_longitude_rate(search_cache& cache, double jd) {
    ecliptic_places a;
    ecliptic_places b;
    // The nutation's rate is the longitude's too: on the true ecliptic.
    apparent_pair(a, b, cache, planets_earth_near(cache, jd, LONGITUDE_RATE_REUSE), jd, false);
    const double* u = a.mars_direction;
    const double* v = b.mars_direction;
    const double turn = std::atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1]);
    return turn * (180.0 / ERFA_DPI) / (2.0 * APPARENT_RATE_STEP);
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

// Step (days) of the rates of the geometric model: as far as the model goes.
constexpr double ROUGH_RATE_STEP = 0.01;

// Returns the rate (per day) of f at jd, an angle (degrees) when angle is true: the
// central difference over +-step (days).
template <class F>
double rate(F f, double jd, bool angle, double step) {
    const double change = f(jd + step) - f(jd - step);
    return (angle ? signed_angle(change) : change) / (2.0 * step);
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

// ---------------------------------------------------------------------------------------
// Families: the quantities sampled, and the events each gives.

// How the events of a family are found in its samples.
enum class shape : unsigned char {
    crossing,        // q passes a target value (g changes sign)
    angle_crossing,  // the angle q (degrees) passes a target, modulo 360
    extremum,        // q has a local minimum or maximum: the zero of its rate
    angle_extremum,  // the same for an angle (degrees)
};

// One sampled quantity.
struct family_info {
    // The quantity sampled and refined first: at a date; or, for the sky's, from the
    // model's places (quantity nullptr); or from the theory's position where families
    // sampled at the same instants share it. Those not used are nullptr.
    double (*quantity)(double jd);
    double (*of_places)(const rough_places& p);
    double (*of_position)(const spherical_position& p);
    // The quantity that defines the events (for an extremum, its rate), which polishes the
    // instant; nullptr where the sampled quantity is itself the definition.
    double (*defining)(search_cache& cache, double jd);
    // Where not nullptr, the instant of a crossing of the target between two samples, as
    // the layer below defines it; else the crossing is refined here.
    double (*passage)(double target, double before, double after);
    shape how;
    // Sampling interval (days), and why it cannot step over an event.
    double step;
    // Whether the sample at t may be left out, no event of the family being near it;
    // nullptr where every sample is taken.
    bool (*needless)(const search_cache& cache, double t, double step);
};

// The families, in the order of `family`.
// Each family is sampled at the multiples of its interval (Julian dates), whatever the
// span, so that every search brackets an event between the same two or three samples and
// refines it to the same instant. The apsides' samples hold those of the nodes, which
// take the theory's positions from them. The sky's come last: the samples of the distance
// and the elongation (30 days apart) are every other one of the stationary points' (15
// days apart), which take the model's places from them, and leave out those of the others
// where Mars is far from opposition.
enum class family : unsigned char { apsides, nodes, seasons, distance, elongation, stations };

// clang-format off
constexpr family_info families[] = {
    // Apsides: the distance has one minimum and one maximum per orbit, 343 days apart at
    // the least (half the period of 687 days, less the eccentricity's share); the
    // perturbations change its rate by under 1e-6 AU/day against the 1.3e-3 AU/day of the
    // orbit, and add no extremum. A local extremum of the samples brackets each one as
    // long as three samples fit in the shortest time between them: 100 days do.
    {heliocentric_distance, nullptr,           radius_of,   nullptr,                  nullptr,                 shape::extremum,       100.0, nullptr},
    // Nodes: the latitude passes 0 twice per orbit, at least 300 days apart (the orbit's
    // halves, 687/2 days apart, less the eccentricity's share), and nowhere else: 100
    // days hold at most one of them.
    {heliocentric_latitude, nullptr,           latitude_of, nullptr,                  nullptr,                 shape::crossing,       100.0, nullptr},
    // Seasons: Ls only increases, by 0.4 to 0.6 degree a day; the seasons last 142 to 194
    // days, so 60 days never hold two of their starts, and Ls moves by 36 degrees at the
    // most between samples. The instant is solar_longitude_passage's, which is also where
    // mars_year_start puts the start of a Mars Year.
    {solar_longitude,       nullptr,           nullptr,     nullptr,                  solar_longitude_passage, shape::angle_crossing,  60.0, nullptr},
    // The geometric distance has one minimum (near opposition) and one maximum (near
    // conjunction) per synodic period of 780 days, 330 days apart at the least.
    {nullptr,               distance_of,       nullptr,     geometric_distance_rate,  nullptr,                 shape::extremum,        30.0, nullptr},
    // Mars minus the Sun only decreases: the Sun moves 0.95 to 1.02 degrees a day, Mars at
    // most 0.8 forwards; by 0.15 to 1.4 degrees a day, so the quarter turns between its
    // targets take 60 days at the least, and 30 days hold at most one of them.
    {nullptr,               elongation_of,     nullptr,     apparent_elongation,      nullptr,                 shape::angle_crossing,  30.0, nullptr},
    // Mars's longitude turns back at a stationary point and forwards at the next, 58 to
    // 81 days later, around each opposition; between the loops it advances for some 700
    // days. Three samples or more fall in each retrograde stretch at 15 days: two in it
    // make the samples fall, so that they rise to a local maximum at the first stationary
    // point and from a local minimum at the second. Near conjunction the samples between
    // the elongation's are left out (far_from_stations).
    {nullptr,               mars_longitude_of, nullptr,     apparent_longitude_rate,  nullptr,                 shape::angle_extremum,  15.0, far_from_stations},
};
// clang-format on
constexpr std::size_t family_count = std::size(families);

// One kind of event: its family, the target of g and the way it is passed: +1 upwards
// (a crossing from below, or a minimum), -1 downwards (from above, or a maximum).
struct kind_info {
    std::string_view name;
    std::string_view meaning;
    double (*value)(search_cache& cache, double jd);
    double target;
    int direction;
    event_kind kind;
    family from;
};

// The values of the kinds of the theory alone, in the form of the table.
double distance_value(search_cache&, double jd) {
    return heliocentric_distance(jd);
}
double node_value(search_cache&, double jd) {
    return heliocentric_longitude(jd);
}
double year_value(search_cache&, double jd) {
    return mars_year(jd);
}
double ls_value(search_cache&, double jd) {
    return solar_longitude(jd);
}

// clang-format off
constexpr kind_info kinds[] = {
    {"perihelion",               "heliocentric distance (AU)",                          distance_value,          0.0,   +1, event_kind::perihelion,               family::apsides},
    {"aphelion",                 "heliocentric distance (AU)",                          distance_value,          0.0,   -1, event_kind::aphelion,                 family::apsides},
    {"ascending_node",           "heliocentric ecliptic longitude, J2000 (degree)",     node_value,              0.0,   +1, event_kind::ascending_node,           family::nodes},
    {"descending_node",          "heliocentric ecliptic longitude, J2000 (degree)",     node_value,              0.0,   -1, event_kind::descending_node,          family::nodes},
    {"opposition",               "Mars's apparent ecliptic longitude of date (degree)", apparent_mars_longitude, 180.0, -1, event_kind::opposition,               family::elongation},
    {"conjunction",              "Mars's apparent ecliptic longitude of date (degree)", apparent_mars_longitude, 0.0,   -1, event_kind::conjunction,              family::elongation},
    {"closest_approach",         "geometric distance from the Earth (AU)",              geometric_distance,      0.0,   +1, event_kind::closest_approach,         family::distance},
    {"quadrature_east",          "Mars's apparent ecliptic longitude of date (degree)", apparent_mars_longitude, 90.0,  -1, event_kind::quadrature_east,          family::elongation},
    {"quadrature_west",          "Mars's apparent ecliptic longitude of date (degree)", apparent_mars_longitude, -90.0, -1, event_kind::quadrature_west,          family::elongation},
    {"retrograde_begins",        "Mars's apparent ecliptic longitude of date (degree)", apparent_mars_longitude, 0.0,   -1, event_kind::retrograde_begins,        family::stations},
    {"retrograde_ends",          "Mars's apparent ecliptic longitude of date (degree)", apparent_mars_longitude, 0.0,   +1, event_kind::retrograde_ends,          family::stations},
    {"northern_spring_equinox",  "the Mars Year that begins",                           year_value,              0.0,   +1, event_kind::northern_spring_equinox,  family::seasons},
    {"northern_summer_solstice", "solar longitude Ls (degree)",                         ls_value,                90.0,  +1, event_kind::northern_summer_solstice, family::seasons},
    {"northern_autumn_equinox",  "solar longitude Ls (degree)",                         ls_value,                180.0, +1, event_kind::northern_autumn_equinox,  family::seasons},
    {"northern_winter_solstice", "solar longitude Ls (degree)",                         ls_value,                270.0, +1, event_kind::northern_winter_solstice, family::seasons},
};
// clang-format on
static_assert(std::size(kinds) == event_kind_count);

// The kinds in the order of event_kind, one each.
constexpr bool kinds_in_order() {
    for (std::size_t i = 0; i < event_kind_count; ++i) {
        if (static_cast<std::size_t>(kinds[i].kind) != i) return false;
    }
    return true;
}
static_assert(kinds_in_order());

// Returns the entry of the kind k.
const kind_info* info_of(event_kind k) {
    const auto i = static_cast<std::size_t>(k);
    return i < event_kind_count ? &kinds[i] : nullptr;
}

// The kinds of the sky: those whose family is defined by the apparent places.
constexpr event_set sky_kinds() {
    event_set set = 0;
    for (const kind_info& k : kinds) {
        if (families[static_cast<std::size_t>(k.from)].defining != nullptr)
            set |= event_bit(k.kind);
    }
    return set;
}

// Whether the family's quantity is an angle (degrees).
constexpr bool is_angle(shape how) {
    return how == shape::angle_crossing || how == shape::angle_extremum;
}

// Whether the family's events are extrema.
constexpr bool is_extremum(shape how) {
    return how == shape::extremum || how == shape::angle_extremum;
}

// Returns g for the kind at the family's quantity q.
double offset(const kind_info& k, double q) {
    const double g = q - k.target;
    return is_angle(families[static_cast<std::size_t>(k.from)].how) ? signed_angle(g) : g;
}

// ---------------------------------------------------------------------------------------
// Refinement.

// Returns the finest step (days) worth taking at the date t: the resolution asked for, or
// four units in the last place of t where that is coarser.
double finest(double t, double resolution) {
    return std::max(resolution, 4.0 * std::numeric_limits<double>::epsilon() * std::fabs(t));
}

// Returns the zero of f in [a, b], where f(a) = fa and f(b) = fb have opposite signs (or
// one is zero), by Brent's method (Brent 1973, Algorithms for Minimization without
// Derivatives, ch. 4): inverse quadratic interpolation or secant steps, a bisection
// whenever they would not shrink the bracket enough. Stops when the bracket is within the
// resolution (a millisecond unless told otherwise), or four units in the last place of the
// date where that is coarser. At most 200 evaluations (a bisection each would halve a bracket of
// 1e300 days to below the tolerance well within them). Where slope is given, it is set to
// f's slope across the last bracket (per day), or NaN where there was none.
template <class F>
double refine(F f, double a, double b, double fa, double fb, double resolution = MILLISECOND,
              double* slope = nullptr) {
    if (slope != nullptr) *slope = NOT_A_NUMBER;
    if (fa == 0.0) return a;
    if (fb == 0.0) return b;
    double c = a;
    double fc = fa;
    double d = b - a;
    double e = d;
    for (int iteration = 0; iteration < 200; ++iteration) {
        if ((fb > 0.0) == (fc > 0.0)) {
            c = a;
            fc = fa;
            d = b - a;
            e = d;
        }
        if (std::fabs(fc) < std::fabs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tolerance = 0.5 * finest(b, resolution);
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tolerance || fb == 0.0) {
            if (slope != nullptr && c != b) *slope = (fc - fb) / (c - b);
            return b;
        }
        if (std::fabs(e) >= tolerance && std::fabs(fa) > std::fabs(fb)) {
            // Interpolation: the secant through a and b, or the inverse quadratic through
            // a, b and c.
            double p = 0.0;
            double q = 0.0;
            const double s = fb / fa;
            if (a == c) {
                p = 2.0 * m * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc;
                const double r = fb / fc;
                p = s * (2.0 * m * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0) {
                q = -q;
            } else {
                p = -p;
            }
            if (2.0 * p < std::min(3.0 * m * q - std::fabs(tolerance * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = m;
                e = m;
            }
        } else {
            d = m;
            e = m;
        }
        a = b;
        fa = fb;
        b += std::fabs(d) > tolerance ? d : (m > 0.0 ? tolerance : -tolerance);
        fb = f(b);
        if (std::isnan(fb)) return NOT_A_NUMBER;
    }
    return b;
}

// ---------------------------------------------------------------------------------------
// The search, window by window.

// Length of a window (days): the events whose brackets begin in it are found, sorted and
// handed over (those past its end wait for the next), before the next window is sampled.
constexpr double WINDOW = 400.0;

// Room for the events of one window and those held over from the one before: every kind
// can give at most one event per bracket, and a window holds at most WINDOW / step + 2
// brackets of a family.
constexpr std::size_t window_room() {
    std::size_t room = 0;
    for (const kind_info& k : kinds) {
        room +=
            static_cast<std::size_t>(WINDOW / families[static_cast<std::size_t>(k.from)].step) + 2;
    }
    return 2 * room;
}

// A family's place in the search: the indices of its next and last samples, and the last
// three samples (times and quantities).
struct family_state {
    double next;  // index of the next sample, at next * step (a whole number)
    double last;  // index of the last sample
    double t[3];
    double q[3];
    int samples;  // samples taken so far (at most 3 kept)
    bool wanted;
};

// Samples (of its step) taken beyond each end of the span, for a family of the theory
// and for one of the sky: an extremum is seen in three samples; a crossing between the
// last sample before the end and the first after it; and an instant of the sky may lie
// up to two steps from the model's bracket where bracket_on_defining widens it.
constexpr double THEORY_MARGIN = 2.0;
constexpr double SKY_MARGIN = 3.0;

// How far (days) the first refinement on the geometric model goes: the polishing on the
// apparent places removes the model's few arcseconds, which move an instant by minutes.
constexpr double ROUGH_RESOLUTION = 1e-3;

// How far (days) polishing may move an instant from where the model put it before the
// search on the apparent places is taken as failed and made by bisection instead, in
// brackets that widen from an hour to two thirds of it: the model puts the instants of
// the sky within 0.008 day of their places near J2000, and farther where eraPlan94 and
// eraEpv00 part.
constexpr double POLISH_REACH = 1.0;

// Returns the zero of g near t0, where the model puts it, by secant steps on g from t0
// (the first with the model's slope): the instant to a millisecond, or as near as the
// rounding of g lets it be found (a step that no longer brings g closer to 0 ends the
// search, with the closest instant), or NaN where g has no zero within POLISH_REACH of
// t0. At most 12 evaluations of g; then, or if a step leaves the reach, a bracket of the
// zero is looked for within the reach and refined by Brent's method.
template <class G>
double polish(G g, double t0, double slope) {
    const double start = t0;
    double g0 = g(t0);
    if (std::isnan(g0)) return NOT_A_NUMBER;
    if (g0 == 0.0) return t0;
    double t1 = t0 - g0 / slope;
    for (int step = 0; step < 12 && std::fabs(t1 - start) <= POLISH_REACH; ++step) {
        // A step below a tenth of the resolution: the zero lies within it of t0, which is
        // the instant, and whose places, just evaluated, give the event's value. (Within
        // the resolution itself, two searches sampled at other instants could part by
        // twice that.)
        if (std::fabs(t1 - t0) <= finest(t1, 0.1 * MILLISECOND)) return t0;
        const double g1 = g(t1);
        if (std::isnan(g1)) break;
        if (g1 == 0.0) return t1;
        // Near the zero g is its own rounding: what no longer shrinks is noise.
        if (step > 0 && std::fabs(g1) >= std::fabs(g0)) return t0;
        const double secant = (g1 - g0) / (t1 - t0);
        if (!(secant != 0.0) || !std::isfinite(secant)) break;
        t0 = t1;
        g0 = g1;
        t1 = t1 - g1 / secant;
    }
    // By bisection: the zero within the reach of the start, in brackets that widen from an
    // hour.
    for (int doubling = 0; doubling < 5; ++doubling) {
        const double width = POLISH_REACH / 24.0 * static_cast<double>(1 << doubling);
        const double a = start - width;
        const double b = start + width;
        const double ga = g(a);
        const double gb = g(b);
        if ((ga <= 0.0 && gb >= 0.0) || (ga >= 0.0 && gb <= 0.0)) return refine(g, a, b, ga, gb);
    }
    return NOT_A_NUMBER;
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

// Returns the zero of g, passed in the kind's direction, within [a, b] widened by up to
// two steps on either side, refined by Brent's method; NaN where g passes none there. For
// where the model and the apparent places part by more than polishing mends: far from
// J2000, where eraPlan94 and eraEpv00 differ by a degree.
template <class G>
double bracket_on_defining(G g, int direction, bool angle, double a, double b, double step) {
    for (int widen = 0; widen <= 2; ++widen) {
        const double lo = a - widen * step;
        const double hi = b + widen * step;
        const double glo = g(lo);
        const double ghi = g(hi);
        const bool passes = direction > 0 ? (glo < 0.0 && ghi >= 0.0) : (glo > 0.0 && ghi <= 0.0);
        if (passes && !(angle && std::fabs(ghi - glo) > 180.0)) return refine(g, lo, hi, glo, ghi);
    }
    return NOT_A_NUMBER;
}

// Returns the family's quantity at the sample t, from what another family sampled at the
// same instant in this window where they share it.
double sample(const family_info& fam, search_cache& cache, double t) {
    if (fam.of_places != nullptr) return fam.of_places(shared(cache.sky_samples, t, rough_sky));
    if (fam.of_position != nullptr) {
        return fam.of_position(shared(cache.orbit_samples, t, mars_position));
    }
    return fam.quantity(t);
}

// Forgets the Earths, light time and places the cache keeps from one evaluation to the
// next, so that what follows depends on its own evaluations alone.
void forget_places(search_cache& cache) {
    cache.ready = false;
    cache.planets_ready = false;
    cache.light_time = NOT_A_NUMBER;
    cache.light_time_at = NOT_A_NUMBER;
    cache.places_at = NOT_A_NUMBER;
}

// Adds the event of the kind k that the last two (crossings) or three (extrema) samples of
// the family state s bracket, if they do, to found; counts in lost one that the model
// brackets but the defining quantity does not place. Each bracket is refined from the
// samples alone, the cache's Earths and places forgotten first: the instant and the value
// are those of every search that samples the bracket, whatever else it searched before.
void find_in_bracket(const kind_info& k, const family_state& s, search_cache& cache,
                     mars_event* found, std::size_t& count, std::size_t& lost) {
    const family_info& fam = families[static_cast<std::size_t>(k.from)];
    const bool angle = is_angle(fam.how);
    const double resolution = fam.defining != nullptr ? ROUGH_RESOLUTION : MILLISECOND;
    // Step (days) of the model's slope for the first polishing step.
    constexpr double SLOPE_STEP = 0.01;
    // The family's quantity, refined first; for the sky's, from the model's places, the
    // last of which are kept.
    rough_places model{};
    double model_at = NOT_A_NUMBER;
    const auto quantity = [&fam, &model, &model_at](double t) {
        if (fam.of_places == nullptr) return fam.quantity(t);
        rough_sky(model, t);
        model_at = t;
        return fam.of_places(model);
    };
    double jd = NOT_A_NUMBER;
    if (is_extremum(fam.how)) {
        if (s.samples < 3) return;
        const double rise = angle ? signed_angle(s.q[1] - s.q[0]) : s.q[1] - s.q[0];
        const double then = angle ? signed_angle(s.q[2] - s.q[1]) : s.q[2] - s.q[1];
        // A minimum (direction +1) or a maximum (-1) at the middle sample.
        const bool bracketed =
            k.direction > 0 ? (rise < 0.0 && then >= 0.0) : (rise > 0.0 && then <= 0.0);
        if (!bracketed) return;
        forget_places(cache);
        const bool rough = fam.defining != nullptr;
        const auto slope = [&quantity, angle, rough](double t) {
            return rate(quantity, t, angle, rough ? ROUGH_RATE_STEP : RATE_STEP);
        };
        double curvature = NOT_A_NUMBER;
        jd = refine(slope, s.t[0], s.t[2], slope(s.t[0]), slope(s.t[2]), resolution, &curvature);
        if (fam.defining != nullptr && !std::isnan(jd)) {
            // The rate of the rate, from the model, for the first step: across the last
            // bracket of the refinement, or from two more rates.
            if (!std::isfinite(curvature) || curvature == 0.0) {
                curvature = (slope(jd + SLOPE_STEP) - slope(jd - SLOPE_STEP)) / (2.0 * SLOPE_STEP);
            }
            const auto rate_of = [&fam, &cache](double t) { return fam.defining(cache, t); };
            start_light_time(cache, model, model_at);
            jd = polish(rate_of, jd, curvature);
            if (std::isnan(jd)) {
                jd = bracket_on_defining(rate_of, k.direction, false, s.t[0], s.t[2], fam.step);
                if (std::isnan(jd)) ++lost;
            }
        }
    } else {
        if (s.samples < 2) return;
        const int b = std::min(s.samples, 3) - 1;
        const double ga = offset(k, s.q[b - 1]);
        const double gb = offset(k, s.q[b]);
        const bool passes = k.direction > 0 ? (ga < 0.0 && gb >= 0.0) : (ga > 0.0 && gb <= 0.0);
        // An angle's jump from +180 to -180 is no crossing: the quantity moves far less than
        // half a turn between samples.
        if (!passes || (angle && std::fabs(gb - ga) > 180.0)) return;
        forget_places(cache);
        const auto g = [&k, &quantity](double t) { return offset(k, quantity(t)); };
        double slope = NOT_A_NUMBER;
        jd = fam.passage != nullptr ? fam.passage(k.target, s.t[b - 1], s.t[b])
                                    : refine(g, s.t[b - 1], s.t[b], ga, gb, resolution, &slope);
        if (fam.defining != nullptr && !std::isnan(jd)) {
            if (!std::isfinite(slope) || slope == 0.0) {
                slope = (g(jd + SLOPE_STEP) - g(jd - SLOPE_STEP)) / (2.0 * SLOPE_STEP);
            }
            const auto defining = [&k, &fam, &cache](double t) {
                return offset(k, fam.defining(cache, t));
            };
            start_light_time(cache, model, model_at);
            jd = polish(defining, jd, slope);
            if (std::isnan(jd)) {
                jd =
                    bracket_on_defining(defining, k.direction, angle, s.t[b - 1], s.t[b], fam.step);
                if (std::isnan(jd)) ++lost;
            }
        }
    }
    if (!std::isnan(jd)) found[count++] = {k.kind, jd, k.value(cache, jd)};
}

}  // namespace

std::string_view event_name(event_kind k) noexcept {
    const kind_info* i = info_of(k);
    return i != nullptr ? i->name : std::string_view();
}

bool event_kind_named(std::string_view name, event_kind& k) noexcept {
    for (const kind_info& i : kinds) {
        if (i.name == name) {
            k = i.kind;
            return true;
        }
    }
    return false;
}

event_names_status event_set_named(std::span<const std::string_view> names, event_set& kinds,
                                   std::size_t& bad) noexcept {
    kinds = 0;
    for (bad = 0; bad < names.size(); ++bad) {
        event_kind k{};
        event_set named = 0;
        if (names[bad] == "all") {
            named = all_events;
        } else if (event_kind_named(names[bad], k)) {
            named = event_bit(k);
        } else {
            return event_names_status::unknown;
        }
        if ((kinds & named) != 0) return event_names_status::repeated;
        kinds |= named;
    }
    return event_names_status::done;
}

std::string_view event_value_meaning(event_kind k) noexcept {
    const kind_info* i = info_of(k);
    return i != nullptr ? i->meaning : std::string_view();
}

event_search_status check_event_span(double start_tt, double stop_tt, event_set wanted) noexcept {
    if (!std::isfinite(start_tt) || !std::isfinite(stop_tt) || stop_tt < start_tt) {
        return event_search_status::bad_span;
    }
    if (stop_tt - start_tt > event_span_limit) return event_search_status::too_long;
    const auto beyond = [start_tt, stop_tt](double limit) {
        return std::fabs(start_tt - J2000) > limit || std::fabs(stop_tt - J2000) > limit;
    };
    if ((wanted & all_events & ~sky_kinds()) != 0 && beyond(orbit_event_limit)) {
        return event_search_status::orbit_outside_span;
    }
    if ((wanted & sky_kinds()) != 0 && beyond(sky_event_limit)) {
        return event_search_status::sky_outside_span;
    }
    return event_search_status::done;
}

event_search_status find_events(double start_tt, double stop_tt, event_set wanted,
                                bool (*sink)(void* context, const mars_event& event),
                                void* context) noexcept {
    if (const event_search_status span = check_event_span(start_tt, stop_tt, wanted);
        span != event_search_status::done) {
        return span;
    }
    family_state state[family_count] = {};
    double first_sample = stop_tt;
    for (std::size_t f = 0; f < family_count; ++f) {
        family_state& s = state[f];
        for (const kind_info& k : kinds) {
            if ((wanted & event_bit(k.kind)) != 0 && static_cast<std::size_t>(k.from) == f) {
                s.wanted = true;
            }
        }
        if (!s.wanted) continue;
        const family_info& fam = families[f];
        const double margin = fam.defining != nullptr ? SKY_MARGIN : THEORY_MARGIN;
        s.next = std::floor(start_tt / fam.step) - margin;
        s.last = std::ceil(stop_tt / fam.step) + margin;
        first_sample = std::min(first_sample, s.next * fam.step);
    }
    // No kind asked for: no event, wherever the span lies (the windows below are counted
    // from a family's first sample).
    if ((wanted & all_events) == 0) return event_search_status::done;
    mars_event found[window_room()];
    std::size_t count = 0;
    search_cache cache{};
    forget_places(cache);
    std::size_t lost = 0;
    // The windows are the multiples of WINDOW too: a window holds the samples up to its
    // end, and the shared ones of every search are the same.
    for (auto window = static_cast<std::int64_t>(std::floor(first_sample / WINDOW));; ++window) {
        const double window_end = static_cast<double>(window + 1) * WINDOW;
        cache.sky_samples.count = 0;
        cache.orbit_samples.count = 0;
        bool finished = true;
        for (std::size_t f = 0; f < family_count; ++f) {
            family_state& s = state[f];
            if (!s.wanted) continue;
            const family_info& fam = families[f];
            while (s.next <= s.last) {
                const double t = s.next * fam.step;
                if (t > window_end) break;
                s.next += 1.0;
                if (fam.needless != nullptr && s.next <= s.last &&
                    fam.needless(cache, t, fam.step)) {
                    continue;
                }
                const int kept = std::min(s.samples, 2);
                if (s.samples >= 3) {
                    s.t[0] = s.t[1];
                    s.q[0] = s.q[1];
                    s.t[1] = s.t[2];
                    s.q[1] = s.q[2];
                }
                s.t[kept] = t;
                s.q[kept] = sample(fam, cache, t);
                ++s.samples;
                for (const kind_info& k : kinds) {
                    if (static_cast<std::size_t>(k.from) != f ||
                        (wanted & event_bit(k.kind)) == 0) {
                        continue;
                    }
                    find_in_bracket(k, s, cache, found, count, lost);
                }
            }
            finished = finished && s.next > s.last;
        }
        // Hand over, in time order, what lies before every event still to come: a
        // crossing's next bracket begins at its family's last sample, an extremum's at the
        // one before, and an instant lies at most two steps before its bracket (polishing
        // moves it by at most a day, bracket_on_defining by two steps).
        double horizon = std::numeric_limits<double>::infinity();
        for (std::size_t f = 0; f < family_count; ++f) {
            const family_state& s = state[f];
            if (!s.wanted || s.next > s.last) continue;
            const family_info& fam = families[f];
            double next_bracket = s.next * fam.step;
            if (s.samples > 0) {
                const int newest = std::min(s.samples, 3) - 1;
                next_bracket = s.t[is_extremum(fam.how) ? std::max(newest - 1, 0) : newest];
            }
            horizon = std::min(horizon, next_bracket - 2.0 * fam.step);
        }
        std::sort(found, found + count, [](const mars_event& x, const mars_event& y) {
            return x.jd_tt < y.jd_tt || (x.jd_tt == y.jd_tt && x.kind < y.kind);
        });
        std::size_t handed = 0;
        for (; handed < count && (finished || found[handed].jd_tt < horizon); ++handed) {
            const mars_event& e = found[handed];
            if (e.jd_tt < start_tt || e.jd_tt > stop_tt) continue;
            if (!sink(context, e)) return event_search_status::stopped;
        }
        std::copy(found + handed, found + count, found);
        count -= handed;
        if (finished) {
            return lost == 0 ? event_search_status::done : event_search_status::incomplete;
        }
    }
}

namespace {

// The room of find_events into memory, and how many events the span holds.
struct room_sink {
    std::span<mars_event> room;
    std::size_t count;
};

// Stores the event in the room at context while there is room, and counts it.
bool store_event(void* context, const mars_event& event) {
    room_sink& r = *static_cast<room_sink*>(context);
    if (r.count < r.room.size()) r.room[r.count] = event;
    ++r.count;
    return true;
}

}  // namespace

std::size_t find_events(std::span<mars_event> room, double start_tt, double stop_tt,
                        event_set kinds_wanted, event_search_status& status) noexcept {
    room_sink r{room, 0};
    status = find_events(start_tt, stop_tt, kinds_wanted, store_event, &r);
    return r.count;
}

}  // namespace mars_orbit
