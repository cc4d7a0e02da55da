// What the parts of the search for events share: the geometric model's places
// (model.cpp), the search cache and the apparent places it keeps (cache.cpp), the
// families and kinds of events (families.cpp), the refinements of a bracket
// (refinement.cpp), for the search itself (search.cpp). Internal to src/events.
//
// Notation: t a Julian date (TT, days); q(t) the sampled quantity of a family; g(t) the
// quantity less an event's target (an angle taken to (-180, 180]), whose zero the event is.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "constants.hpp"
#include "mars_orbit/events.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/sky.hpp"
#include "sky_search.hpp"

namespace mars_orbit::event_search {

// One millisecond (days): the refinement's tolerance, where a double resolves it.
inline constexpr double MILLISECOND = 1.0 / 86400000.0;

// Returns the angle x (degrees) taken to (-180, 180].
inline double signed_angle(double x) {
    const double r = std::remainder(x, 360.0);
    return r == -180.0 ? 180.0 : r;
}

// A function of the date (days to the function's value) for the refinements: a callable
// f of the search, which must outlive it.
struct function_of_time {
    double (*call)(const void* f, double t);
    const void* f;
    double operator()(double t) const { return call(f, t); }
};

// Returns the function_of_time of the callable f (double t -> double).
template <class F>
function_of_time of(const F& f) {
    return {[](const void* g, double t) { return (*static_cast<const F*>(g))(t); }, &f};
}

// ---------------------------------------------------------------------------------------
// The geometric model of the sky, for sampling and a first refinement (model.cpp).

// The geocentric places of the geometric model at one instant.
struct rough_places {
    double mars_longitude;  // degrees, ecliptic of date (the nutation's largest terms)
    double sun_longitude;   // degrees, the same
    double delta;           // AU, light-time corrected
    double distance;        // AU, geometric: Mars and the Earth at the same instant
};

// Returns the model's nutation in longitude (arcseconds) at t Julian centuries of TT from
// J2000.0: its four largest terms, within 0.5" of IAU 2000B.
double rough_nutation(double t);

// Fills out with the model's places at jd (TT); rough_sky_of from Mars's elements el at
// jd (mars_elements' or mars_elements_many's).
void rough_sky(rough_places& out, double jd);
void rough_sky_of(rough_places& out, double jd, const orbital_elements& el);

// The model's Mars-minus-Sun longitude (degrees, [0, 360)), geometric distance of Mars
// from the Earth (AU) and longitude of Mars (degrees, [0, 360)) of its places p.
double elongation_of(const rough_places& p);
double distance_of(const rough_places& p);
double mars_longitude_of(const rough_places& p);

// Whether the model's places p put Mars near conjunction, where its longitude only rises.
bool near_conjunction(const rough_places& p);

// ---------------------------------------------------------------------------------------
// The search cache (cache.cpp).

// Most samples of one kind kept for one window of the search: the stationary points'
// samples, 15 days apart, are at most 29 in a window.
inline constexpr std::size_t MOST_SAMPLES = 64;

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
    // The Earth of the rates (sky_earth_with_planets, or the tabulated Earth), and
    // whether it is there.
    sky_earth planets_earth;
    bool planets_ready;
    // The nutation in longitude (radians), its rate (radians a day) and the rate of that
    // (radians a day^2) at nutation_at (or NaN), for the longitudes and their rates nearby.
    double nutation;
    double nutation_rate;
    double nutation_acceleration;
    double nutation_at;
    // The samples of the window being sampled that families share: the model's places,
    // by the sky's families, and the theory's position, by the apsides and the nodes.
    shared_samples<rough_places> sky_samples;
    shared_samples<spherical_position> orbit_samples;
};

// Forgets the Earths, light time and places the cache keeps from one evaluation to the
// next, so that what follows depends on its own evaluations alone.
void forget_places(search_cache& cache);

// Takes the light time of the model's places p at at as the start of the next apparent
// places' where they are near (nothing where at is NaN).
void start_light_time(search_cache& cache, const rough_places& p, double at);

// The quantities of the apparent places that define the events of the sky, from the
// Earths and places the cache keeps: Mars-minus-Sun apparent longitude (degrees,
// [0, 360)); Mars's apparent longitude on the true ecliptic and equinox of date (degrees,
// [0, 360)) and its rate (degrees per day); Mars's geometric distance from the Earth (AU)
// and its rate (AU per day).
double apparent_elongation(search_cache& cache, double jd);
double apparent_mars_longitude(search_cache& cache, double jd);
double apparent_longitude_rate(search_cache& cache, double jd);
double geometric_distance(search_cache& cache, double jd);
double geometric_distance_rate(search_cache& cache, double jd);

// Whether the stationary points' sample at t (of step days) may be left out, the
// elongation's samples either side putting Mars near conjunction.
bool far_from_stations(const search_cache& cache, double t, double step);

// ---------------------------------------------------------------------------------------
// Families: the quantities sampled, and the events each gives (families.cpp).

// How the events of a family are found in its samples.
enum class shape : unsigned char {
    crossing,        // q passes a target value (g changes sign)
    angle_crossing,  // the angle q (degrees) passes a target, modulo 360
    extremum,        // q has a local minimum or maximum: the zero of its rate
    angle_extremum,  // the same for an angle (degrees)
};

// Whether the family's quantity is an angle (degrees).
constexpr bool is_angle(shape how) {
    return how == shape::angle_crossing || how == shape::angle_extremum;
}

// Whether the family's events are extrema.
constexpr bool is_extremum(shape how) {
    return how == shape::extremum || how == shape::angle_extremum;
}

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

// The families, in the order of their table (families.cpp).
enum class family : unsigned char {
    apsides,
    nodes,
    seasons,
    distance,
    elongation,
    stations,
    moon,
};
inline constexpr std::size_t family_count = 7;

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

// The kinds that the families give: those of event_kind before the site kinds.
inline constexpr std::size_t family_kind_count = event_kind_count;

// The families, in the order of `family`, and the kinds, in the order of event_kind.
extern const family_info families[family_count];
extern const kind_info kinds[family_kind_count];

// One kind of a site (rise_set.cpp): its name and the meaning of its value.
struct site_kind_info {
    std::string_view name;
    std::string_view meaning;
    event_kind kind;
};

// The site kinds, in the order of event_kind.
extern const site_kind_info site_kinds[site_event_kind_count];

// Returns the entry of the site kind k, or nullptr for another kind.
const site_kind_info* site_info_of(event_kind k);

// Returns the entry of the kind k, or nullptr.
const kind_info* info_of(event_kind k);

// Returns the kinds of the sky: those whose family is defined by the apparent places.
event_set sky_kinds();

// The kinds that take a parameter (event_options), found apart from the families'
// sampling and merged with their events (streams.cpp): the passages of a list of angles
// of Ls, the Sun at a site on Mars, and the threshold of a solar conjunction.
inline constexpr event_set kinds_of_streams = kinds_with_parameters;

// Returns g for the kind at the family's quantity q.
inline double offset(const kind_info& k, double q) {
    const double g = q - k.target;
    return is_angle(families[static_cast<std::size_t>(k.from)].how) ? signed_angle(g) : g;
}

// Length of a window of the search (days): the events whose brackets begin in it are
// found, sorted and handed over (those past its end wait for the next), before the next
// window is sampled.
inline constexpr double WINDOW = 400.0;

// Room for the events of one window and those held over from the one before: every kind
// can give at most one event per bracket, and a window holds at most WINDOW / step + 2
// brackets of a family, twice over (families.cpp checks it against the table).
inline constexpr std::size_t WINDOW_ROOM = 458;

// ---------------------------------------------------------------------------------------
// The Moon passing Mars (moon_events.cpp).

// The Moon's longitude less Mars's (degrees, [0, 360)): of the model (the sky's lunar
// series on the mean ecliptic of date and the model's nutation; the geometric model's
// Mars), and of the apparent places of date (mars_sky's Mars, moon_apparent's Moon moved
// from the eraMoon98 of an instant within 42 s: moon_search.hpp). Mars's apparent
// ecliptic latitude less the Moon's (degrees).
double moon_minus_mars_model(double jd);
double moon_minus_mars_apparent(search_cache& cache, double jd);
double mars_north_of_moon(search_cache& cache, double jd);

// ---------------------------------------------------------------------------------------
// The refinements of a bracket (refinement.cpp).

// Returns the zero of f in [a, b], where f(a) = fa and f(b) = fb have opposite signs (or
// one is zero), to the resolution (days; a millisecond unless told otherwise): find_zero
// by Brent's method. Where slope is given, it is set to f's slope across the last bracket
// (per day), or NaN where there was none.
double refine(function_of_time f, double a, double b, double fa, double fb,
              double resolution = MILLISECOND, double* slope = nullptr);

// Returns the zero of g near t0, where the model puts it, by secant steps on g from t0
// (the first with the model's slope), or NaN where g has none within reach.
double polish(function_of_time g, double t0, double slope);

// Returns the zero of g, passed in the direction (+1 upwards, -1 downwards), within
// [a, b] widened by up to two steps (days) on either side, g an angle (degrees) where
// angle is true; NaN where g passes none there.
double bracket_on_defining(function_of_time g, int direction, bool angle, double a, double b,
                           double step);

// Returns the rate (per day) of f at jd, an angle (degrees) when angle is true: the
// central difference over +-step (days).
double rate(function_of_time f, double jd, bool angle, double step);

}  // namespace mars_orbit::event_search
