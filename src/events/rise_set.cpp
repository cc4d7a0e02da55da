// The events of a site: Mars's rises, transits and sets, and the Sun's rises, sets and
// twilights, found on a model of the sky between whole Julian dates and polished on the
// places of the sky library (mars_sky_from_site_fitted, sun_sky_from_site_fitted); and the
// merge of those with the events of find_events, in time order.
//
// Notation: t a Julian date (TT, days); k a whole Julian date, a node of the model; H the
// local hour angle (degrees, west +), h the airless altitude (degrees).
#include <erfa.h>
#include <erfam.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <numbers>

#include "event_search.hpp"
#include "mars_orbit/time_scales.hpp"
#include "mars_orbit/utc.hpp"

namespace mars_orbit::event_search {

// clang-format off
const site_kind_info site_kinds[site_event_kind_count] = {
    {"rise",              "azimuth of Mars (degree)",   event_kind::rise},
    {"transit",           "altitude of Mars (degree)",  event_kind::transit},
    {"set",               "azimuth of Mars (degree)",   event_kind::set},
    {"sunrise",           "azimuth of the Sun (degree)", event_kind::sunrise},
    {"sunset",            "azimuth of the Sun (degree)", event_kind::sunset},
    {"civil_dawn",        "azimuth of the Sun (degree)", event_kind::civil_dawn},
    {"civil_dusk",        "azimuth of the Sun (degree)", event_kind::civil_dusk},
    {"nautical_dawn",     "azimuth of the Sun (degree)", event_kind::nautical_dawn},
    {"nautical_dusk",     "azimuth of the Sun (degree)", event_kind::nautical_dusk},
    {"astronomical_dawn", "azimuth of the Sun (degree)", event_kind::astronomical_dawn},
    {"astronomical_dusk", "azimuth of the Sun (degree)", event_kind::astronomical_dusk},
};
// clang-format on

const site_kind_info* site_info_of(event_kind k) {
    const auto i = static_cast<std::size_t>(k);
    if (i < family_kind_count || i >= family_kind_count + site_event_kind_count) return nullptr;
    return &site_kinds[i - family_kind_count];
}

namespace {

// The bodies seen from the site.
enum class body : unsigned char { mars, sun };
constexpr std::size_t BODIES = 2;

// One passage of an altitude: the body, the target (degrees), and the kinds for going up
// and going down.
struct passage {
    double altitude;
    body of;
    event_kind up;
    event_kind down;
};
// clang-format off
constexpr passage PASSAGES[] = {
    {rise_set_altitude,              body::mars, event_kind::rise,              event_kind::set},
    {sunrise_altitude,               body::sun,  event_kind::sunrise,           event_kind::sunset},
    {civil_twilight_altitude,        body::sun,  event_kind::civil_dawn,        event_kind::civil_dusk},
    {nautical_twilight_altitude,     body::sun,  event_kind::nautical_dawn,     event_kind::nautical_dusk},
    {astronomical_twilight_altitude, body::sun,  event_kind::astronomical_dawn, event_kind::astronomical_dusk},
};
// clang-format on

constexpr double PI = std::numbers::pi;

// The Earth's turn in sidereal time per day (degrees): 360 times the ratio of the IAU 2000
// Earth rotation angle's rate to UT1, the rate of the hour angle of a body at rest.
constexpr double SIDEREAL_DEGREES_PER_DAY = 360.0 * 1.00273781191135448;

// Between two culminations whose altitudes differ by less than this (degrees), the body's
// own motion in declination (under 0.5 degree a day for Mars and the Sun) may turn the
// altitude back between them: the altitude is then sampled GRAZING_SAMPLES times in
// between for every passage of a target.
// Where both culminations lie more than GRAZING_MARGIN (degrees) on one side of a target,
// the altitude passes it nowhere between them (the declination moves under 0.25 degree in
// half a day).
constexpr double GRAZING_RANGE = 3.0;
constexpr int GRAZING_SAMPLES = 144;
constexpr double GRAZING_MARGIN = 0.5;

// Room for the events waiting for their turn: a year of find_events's kinds (under 40)
// and a few days of the site's (under 30 a day).
constexpr std::size_t ROOM = 512;

// The span of find_events's kinds fetched at a time (days).
constexpr double FAMILY_CHUNK = 365.25;

// One node of the model: a body's apparent geocentric place of date at a whole Julian date,
// and the local apparent sidereal time there.
struct node {
    double day;       // the whole Julian date (TT), or NaN for none yet
    double ra;        // degrees
    double dec;       // degrees
    double distance;  // AU
    double sidereal;  // local apparent sidereal time (degrees, [0, 360))
};

// The nodes kept (a ring, by the day modulo its size) for a body.
constexpr std::size_t RING = 8;

// A culmination of a body: its instant and whether it is the upper one (H = 0).
struct culmination {
    double t;
    bool upper;
    double altitude;  // of the model there (degrees)
};

// What the search of a site keeps.
struct site_search {
    sky_site site;
    double dut1;
    time_scale scale;  // whose UT1 turns the Earth
    double rho_cos;    // the site's distance from the Earth's axis (AU)
    double rho_sin;    // and from the equator's plane (AU), north +
    // The fits of the two segments last used (the search's instants straddle a boundary
    // for a day or two), and which of them was used last.
    sky_fit fits[2];
    int last_fit;
    node nodes[BODIES][RING];
    bool wanted[BODIES];
    bool have_previous[BODIES];
    culmination previous[BODIES];
    // Whether a node had no place (beyond sky_date_limit): events near it may be missing.
    bool lost;
    // UT1 - TT (days) over the days that begin at the whole Julian dates offset_day (a ring
    // as the nodes'), or NaN where it changes within the day (ut1_at).
    double offset_day[RING];
    double offset[RING];
};

// Offsets of UT1 from TT at two whole Julian dates closer than this (days) are the same.
constexpr double SAME_OFFSET = 1e-11;

// Returns the fits of the segment of t: one of the two kept, or made in place of the one
// used less lately.
const sky_fit& fit_for(site_search& s, double t) {
    const double segment = std::floor((t - J2000) / sky_fit_days);
    for (int i = 0; i < 2; ++i) {
        if (s.fits[i].ready && s.fits[i].segment == segment) {
            s.last_fit = i;
            return s.fits[i];
        }
    }
    s.last_fit = 1 - s.last_fit;
    sky_fit& fit = s.fits[s.last_fit];
    double dates[48];
    for (std::size_t i = 0; i < std::size(dates); ++i) {
        dates[i] = J2000 + (segment + (static_cast<double>(i) + 0.5) / 48.0) * sky_fit_days;
    }
    prepare_sky_fit(fit, dates);
    return fit;
}

// Returns the UT1 (Julian date) that turns the Earth at t, as the rows of the search's
// scale take it: ut1_of_date of t in that scale.
double exact_ut1(const site_search& s, double t) {
    switch (s.scale) {
        case time_scale::ut:
            return ut_from_tt(t);
        case time_scale::utc: {
            double jd_utc = NOT_A_NUMBER;
            if (utc_from_tt(t, jd_utc) == utc_status::ok) {
                return ut1_of_date(jd_utc, time_scale::utc, s.dut1);
            }
            break;
        }
        case time_scale::tt:
            break;
    }
    return ut1_of_date(t, time_scale::tt, s.dut1);
}

// Returns exact_ut1 at t: as t plus UT1 - TT where that is the same (to 1e-11 day, under a
// microsecond) at the whole Julian dates either side, as it is between the leap seconds
// since 1972 when UT1 comes from UTC; else exact_ut1 itself.
double ut1_at(site_search& s, double t) {
    const double k = std::floor(t);
    const auto slot = static_cast<std::size_t>(static_cast<std::int64_t>(k) & (RING - 1));
    if (s.offset_day[slot] != k) {
        const double here = exact_ut1(s, k) - k;
        const double next = exact_ut1(s, k + 1.0) - (k + 1.0);
        s.offset_day[slot] = k;
        s.offset[slot] = std::fabs(next - here) < SAME_OFFSET ? here : NOT_A_NUMBER;
    }
    return std::isnan(s.offset[slot]) ? exact_ut1(s, t) : t + s.offset[slot];
}

// The places of the sky library for the body b at t: geocentric and from the site.
void places_of(site_search& s, body b, double t, double& ra, double& dec, double& distance,
               topocentric_place& from_site) {
    const sky_fit& fit = fit_for(s, t);
    const double jd_ut1 = ut1_at(s, t);
    if (b == body::mars) {
        sky_place geo;
        mars_sky_from_site_fitted(geo, from_site, t, jd_ut1, s.site, fit);
        ra = geo.ra_apparent;
        dec = geo.dec_apparent;
        distance = geo.delta;
    } else {
        sun_place geo;
        sun_sky_from_site_fitted(geo, from_site, t, jd_ut1, s.site, fit);
        ra = geo.ra;
        dec = geo.dec;
        distance = geo.distance;
    }
}

// Returns the node of the body b at the whole Julian date day.
const node& node_at(site_search& s, body b, double day) {
    node& n = s.nodes[static_cast<std::size_t>(b)]
                     [static_cast<std::size_t>(static_cast<std::int64_t>(day) & (RING - 1))];
    if (n.day == day) return n;
    topocentric_place seen;
    places_of(s, b, day, n.ra, n.dec, n.distance, seen);
    n.sidereal = std::fmod(seen.ra + seen.hour_angle + 720.0, 360.0);
    if (std::isnan(n.sidereal) || std::isnan(n.distance)) s.lost = true;
    n.day = day;
    return n;
}

// Returns the angle x (degrees) less the whole turns nearest it, in [-180, 180]: the
// differences of the nodes' angles, well within a turn of 0.
double near_zero(double x) {
    return x - 360.0 * std::nearbyint(x / 360.0);
}

// The model's place of the body b from the site at t: hour angle H (degrees, (-180, 180])
// and altitude (degrees).
struct model_place {
    double hour_angle;
    double altitude;
    double azimuth;
};

model_place model_at(site_search& s, body b, double t, bool horizon = true) {
    const double k = std::floor(t);
    const double x = t - k;
    const node* n[4];
    for (int j = 0; j < 4; ++j) n[j] = &node_at(s, b, k - 1.0 + j);
    // Lagrange's cubic through the nodes k-1 .. k+2.
    const double w[4] = {-x * (x - 1.0) * (x - 2.0) / 6.0, (x + 1.0) * (x - 1.0) * (x - 2.0) / 2.0,
                         -(x + 1.0) * x * (x - 2.0) / 2.0, (x + 1.0) * x * (x - 1.0) / 6.0};
    double ra = 0.0;
    double dec = 0.0;
    double distance = 0.0;
    for (int j = 0; j < 4; ++j) {
        ra += w[j] * near_zero(n[j]->ra - n[1]->ra);
        dec += w[j] * n[j]->dec;
        distance += w[j] * n[j]->distance;
    }
    ra += n[1]->ra;
    const double turn = near_zero(n[2]->sidereal - n[1]->sidereal - SIDEREAL_DEGREES_PER_DAY) +
                        SIDEREAL_DEGREES_PER_DAY;
    const double sidereal = (n[1]->sidereal + x * turn) * RADIANS_PER_DEGREE;
    // The vector from the site: the geocentric one less the site's (true equator of date).
    const double a = ra * RADIANS_PER_DEGREE;
    const double d = dec * RADIANS_PER_DEGREE;
    double p[3] = {distance * std::cos(d) * std::cos(a) - s.rho_cos * std::cos(sidereal),
                   distance * std::cos(d) * std::sin(a) - s.rho_cos * std::sin(sidereal),
                   distance * std::sin(d) - s.rho_sin};
    double ra_site = 0.0;
    double dec_site = 0.0;
    eraC2s(p, &ra_site, &dec_site);
    const double hour_angle = eraAnpm(sidereal - ra_site);
    if (!horizon)
        return {signed_angle(hour_angle * DEGREES_PER_RADIAN), NOT_A_NUMBER, NOT_A_NUMBER};
    double azimuth = 0.0;
    double altitude = 0.0;
    eraHd2ae(hour_angle, dec_site, s.site.latitude * RADIANS_PER_DEGREE, &azimuth, &altitude);
    return {signed_angle(hour_angle * DEGREES_PER_RADIAN), altitude * DEGREES_PER_RADIAN,
            azimuth * DEGREES_PER_RADIAN};
}

// Returns the instant near t0 at which the model's hour angle of b is target (degrees), by
// Newton's steps at the sidereal rate (the body's own motion is under 0.3% of it).
double hour_angle_passage(site_search& s, body b, double target, double t0) {
    double t = t0;
    for (int step = 0; step < 8; ++step) {
        const double dt =
            signed_angle(model_at(s, b, t, false).hour_angle - target) / SIDEREAL_DEGREES_PER_DAY;
        t -= dt;
        if (std::fabs(dt) < 1e-7) break;
    }
    return t;
}

// The events found and not yet handed over.
struct waiting {
    mars_event events[ROOM];
    std::size_t count;
    bool full;  // an event was dropped for want of room (not expected)
};

void keep(waiting& w, const mars_event& e) {
    if (w.count < ROOM) {
        w.events[w.count++] = e;
    } else {
        w.full = true;
    }
}

// Returns the zero of g in [a, c] by secant steps from guess, to a millisecond, and sets
// rate to g's slope there (per day); NaN where they leave [a, c] or do not settle in
// SECANT_STEPS.
constexpr int SECANT_STEPS = 8;
constexpr double SECANT_START = 1e-3;
template <class G>
double secant_zero(const G& g, double a, double c, double guess, double& rate) {
    double t0 = guess;
    double g0 = g(t0);
    double t1 = guess + SECANT_START;
    double g1 = g(t1);
    for (int step = 0; step < SECANT_STEPS; ++step) {
        const double slope = (g1 - g0) / (t1 - t0);
        if (!(slope != 0.0) || !std::isfinite(slope)) return NOT_A_NUMBER;
        const double next = t1 - g1 / slope;
        if (!(next >= a && next <= c)) return NOT_A_NUMBER;
        rate = slope;
        if (std::fabs(next - t1) < 0.1 * MILLISECOND) return next;
        t0 = t1;
        g0 = g1;
        t1 = next;
        g1 = g(t1);
    }
    return NOT_A_NUMBER;
}

// The event of the kind, the passage of h (degrees) by the body b in [a, c] (the model's
// altitudes less h there, ga and gc, of opposite signs): found on the model by secant steps
// from guess (or, where guess is NaN or they fail, by Brent's method in [a, c]), polished by
// a secant step on the sky library's places; its value the azimuth.
void passage_event(site_search& s, waiting& w, body b, double h, event_kind kind, double a,
                   double c, double ga, double gc, double guess) {
    const auto g = [&s, b, h](double t) { return model_at(s, b, t).altitude - h; };
    double rate = NOT_A_NUMBER;
    double t0 = std::isnan(guess) ? NOT_A_NUMBER : secant_zero(g, a, c, guess, rate);
    if (std::isnan(t0)) t0 = refine(of(g), a, c, ga, gc, MILLISECOND, &rate);
    if (std::isnan(t0)) return;
    double ra = 0.0;
    double dec = 0.0;
    double distance = 0.0;
    topocentric_place seen;
    places_of(s, b, t0, ra, dec, distance, seen);
    double dt = 0.0;
    if (std::isfinite(seen.altitude) && rate != 0.0 && std::isfinite(rate)) {
        dt = -(seen.altitude - h) / rate;
        if (!(std::fabs(dt) < 0.01)) dt = 0.0;
    }
    // The azimuth moved over the polishing step at its rate, dA/dH = sin(latitude) -
    // cos(latitude) tan(h) cos(A) (Meeus, ch. 13), the hour angle turning at the sidereal
    // rate.
    const double latitude = s.site.latitude * RADIANS_PER_DEGREE;
    const double turn = std::sin(latitude) - std::cos(latitude) *
                                                 std::tan(seen.altitude * RADIANS_PER_DEGREE) *
                                                 std::cos(seen.azimuth * RADIANS_PER_DEGREE);
    const double azimuth = seen.azimuth + turn * SIDEREAL_DEGREES_PER_DAY * dt;
    keep(w, {kind, t0 + dt, std::fmod(azimuth + 360.0, 360.0)});
}

// The transit at the model's upper culmination t0 of Mars, polished on the hour angle of
// the places; its value the altitude.
void transit_event(site_search& s, waiting& w, double t0) {
    double ra = 0.0;
    double dec = 0.0;
    double distance = 0.0;
    topocentric_place seen;
    places_of(s, body::mars, t0, ra, dec, distance, seen);
    double t = t0;
    const double dt = -signed_angle(seen.hour_angle) / SIDEREAL_DEGREES_PER_DAY;
    if (std::isfinite(dt) && std::fabs(dt) < 0.01) t = t0 + dt;
    keep(w, {event_kind::transit, t, seen.altitude});
}

// The events of the body b between its culminations from and to, of the kinds wanted.
void between_culminations(site_search& s, waiting& w, body b, const culmination& from,
                          const culmination& to, event_set kinds) {
    for (const passage& p : PASSAGES) {
        if (p.of != b) continue;
        const event_kind kind = from.upper ? p.down : p.up;
        if ((kinds & event_bit(kind)) == 0) continue;
        const double ga = from.altitude - p.altitude;
        const double gc = to.altitude - p.altitude;
        if (std::min(ga, gc) > GRAZING_MARGIN || std::max(ga, gc) < -GRAZING_MARGIN) continue;
        if (std::fabs(to.altitude - from.altitude) >= GRAZING_RANGE) {
            if ((ga < 0.0) != (gc < 0.0)) {
                // The guess: sin h = A + B cos H between the culminations, H turning
                // uniformly from one to the other.
                const double upper = from.upper ? from.altitude : to.altitude;
                const double lower = from.upper ? to.altitude : from.altitude;
                const double sin_upper = std::sin(upper * RADIANS_PER_DEGREE);
                const double sin_lower = std::sin(lower * RADIANS_PER_DEGREE);
                const double cos_h =
                    (2.0 * std::sin(p.altitude * RADIANS_PER_DEGREE) - sin_upper - sin_lower) /
                    (sin_upper - sin_lower);
                const double fraction = std::acos(std::clamp(cos_h, -1.0, 1.0)) / PI;
                const double guess = from.upper ? from.t + fraction * (to.t - from.t)
                                                : to.t - fraction * (to.t - from.t);
                passage_event(s, w, b, p.altitude, kind, from.t, to.t, ga, gc, guess);
            }
            continue;
        }
        // Near a pole the declination's own change may turn the altitude back between
        // the culminations: every passage, up and down, from samples.
        double t_before = from.t;
        double g_before = ga;
        for (int i = 1; i <= GRAZING_SAMPLES; ++i) {
            const double t_i =
                i == GRAZING_SAMPLES ? to.t : from.t + (to.t - from.t) * i / GRAZING_SAMPLES;
            const double g_i =
                i == GRAZING_SAMPLES ? gc : model_at(s, b, t_i).altitude - p.altitude;
            if ((g_before < 0.0) != (g_i < 0.0)) {
                const event_kind k = g_i >= 0.0 ? p.up : p.down;
                if ((kinds & event_bit(k)) != 0) {
                    passage_event(s, w, b, p.altitude, k, t_before, t_i, g_before, g_i,
                                  NOT_A_NUMBER);
                }
            }
            t_before = t_i;
            g_before = g_i;
        }
    }
}

// Whether the body b has kinds among those wanted.
bool body_wanted(body b, event_set kinds) {
    if (b == body::mars && (kinds & event_bit(event_kind::transit)) != 0) return true;
    return std::any_of(std::begin(PASSAGES), std::end(PASSAGES), [b, kinds](const passage& p) {
        return p.of == b && (kinds & (event_bit(p.up) | event_bit(p.down))) != 0;
    });
}

// The culminations of the body b in [k, k + 1), in time order, with their events.
void day_of(site_search& s, waiting& w, body b, double k, event_set kinds) {
    culmination found[4];
    int n = 0;
    const double start_angle = model_at(s, b, k, false).hour_angle;
    for (const double target : {0.0, 180.0}) {
        // The passages of the target from the hour angle at k on, a turn a day.
        const double first = std::fmod(target - start_angle + 720.0, 360.0);
        for (int turn = 0; turn < 2; ++turn) {
            const double ahead = first + 360.0 * turn;
            if (ahead >= 1.005 * SIDEREAL_DEGREES_PER_DAY) break;
            const double t = hour_angle_passage(s, b, target, k + ahead / SIDEREAL_DEGREES_PER_DAY);
            if (t >= k && t < k + 1.0 && n < 4) {
                found[n++] = {t, target == 0.0, model_at(s, b, t).altitude};
            }
        }
    }
    // In time order (at most four: an insertion).
    for (int j = 1; j < n; ++j) {
        for (int m = j; m > 0 && found[m].t < found[m - 1].t; --m)
            std::swap(found[m], found[m - 1]);
    }
    const auto i = static_cast<std::size_t>(b);
    for (int j = 0; j < n; ++j) {
        const culmination& c = found[j];
        if (s.have_previous[i]) {
            // Two culminations of one kind in a row would be the same one found from two
            // days: the second is left out.
            if (s.previous[i].upper == c.upper && c.t - s.previous[i].t < 0.25) continue;
            between_culminations(s, w, b, s.previous[i], c, kinds);
        }
        if (b == body::mars && c.upper && (kinds & event_bit(event_kind::transit)) != 0) {
            transit_event(s, w, c.t);
        }
        s.previous[i] = c;
        s.have_previous[i] = true;
    }
}

// Hands over the waiting events before horizon (all of them where horizon is infinite)
// that lie in [start, stop]; returns false when the sink asked to stop.
bool hand_over(waiting& w, double horizon, double start, double stop,
               bool (*sink)(void* context, const mars_event& event), void* context) {
    std::sort(w.events, w.events + w.count, [](const mars_event& x, const mars_event& y) {
        return x.jd_tt < y.jd_tt || (x.jd_tt == y.jd_tt && x.kind < y.kind);
    });
    std::size_t handed = 0;
    for (; handed < w.count && w.events[handed].jd_tt < horizon; ++handed) {
        const mars_event& e = w.events[handed];
        if (e.jd_tt < start || e.jd_tt > stop) continue;
        if (!sink(context, e)) return false;
    }
    std::copy(w.events + handed, w.events + w.count, w.events);
    w.count -= handed;
    return true;
}

// Where fetch_family puts the events of find_events: w, those before to (or at it, where
// to is the span's stop).
struct family_room {
    waiting* w;
    double to;
    bool last;
};

bool keep_family(void* context, const mars_event& e) {
    const family_room& r = *static_cast<const family_room*>(context);
    if (e.jd_tt < r.to || r.last) keep(*r.w, e);
    return true;
}

// Puts into w the events of find_events's kinds in [from, to), or [from, to] where to is
// the span's stop; returns the status of that search.
event_search_status fetch_family(waiting& w, double from, double to, double stop, event_set kinds,
                                 const event_options& options) {
    family_room r{&w, to, to == stop};
    return find_events(from, to, kinds, options, keep_family, &r);
}

}  // namespace

}  // namespace mars_orbit::event_search

namespace mars_orbit {

using namespace event_search;

event_search_status find_site_events(double start_tt, double stop_tt, event_set kinds,
                                     const sky_site& site, double dut1, time_scale scale,
                                     const event_options& options,
                                     bool (*sink)(void* context, const mars_event& event),
                                     void* context) noexcept {
    if (const event_search_status span = check_event_span(start_tt, stop_tt, kinds);
        span != event_search_status::done) {
        return span;
    }
    if (!site_valid(site) || !std::isfinite(dut1)) return event_search_status::bad_span;
    const event_set family_kinds = kinds & all_events & ~site_event_kinds;
    const event_set site_kinds_wanted = kinds & site_event_kinds;
    if (site_kinds_wanted == 0) {
        return find_events(start_tt, stop_tt, kinds, options, sink, context);
    }
    site_search s{};
    s.site = site;
    s.dut1 = dut1;
    s.scale = scale;
    for (double& day : s.offset_day) day = NOT_A_NUMBER;
    double xyz[3];
    if (eraGd2gc(ERFA_WGS84, site.longitude * RADIANS_PER_DEGREE,
                 site.latitude * RADIANS_PER_DEGREE, site.height, xyz) != 0) {
        return event_search_status::bad_span;
    }
    s.rho_cos = std::hypot(xyz[0], xyz[1]) / ERFA_DAU;
    s.rho_sin = xyz[2] / ERFA_DAU;
    for (auto& ring : s.nodes) {
        for (node& n : ring) n.day = NOT_A_NUMBER;
    }
    for (std::size_t b = 0; b < BODIES; ++b) s.wanted[b] = body_wanted(body(b), site_kinds_wanted);
    waiting w;
    w.count = 0;
    w.full = false;
    event_search_status status = event_search_status::done;
    double family_until = start_tt;
    const auto fetch_to = [&](double horizon) {
        while (family_kinds != 0 && family_until < stop_tt && family_until <= horizon) {
            const double to = std::min(family_until + FAMILY_CHUNK, stop_tt);
            const event_search_status chunk =
                fetch_family(w, family_until, to, stop_tt, family_kinds, options);
            if (chunk != event_search_status::done) status = chunk;
            family_until = to;
        }
    };
    // Two days before the span and after it, so that the culminations either side of
    // every event of the span are found.
    const double first_day = std::floor(start_tt) - 2.0;
    const double last_day = std::floor(stop_tt) + 1.0;
    const auto days = static_cast<std::int64_t>(last_day - first_day);
    for (std::int64_t day = 0; day <= days; ++day) {
        const double k = first_day + static_cast<double>(day);
        double horizon = std::numeric_limits<double>::infinity();
        for (std::size_t b = 0; b < BODIES; ++b) {
            if (!s.wanted[b]) continue;
            day_of(s, w, body(b), k, site_kinds_wanted);
            horizon = std::min(horizon, s.have_previous[b] ? s.previous[b].t - 0.01 : k - 1.0);
        }
        fetch_to(horizon);
        if (!hand_over(w, horizon, start_tt, stop_tt, sink, context)) {
            return event_search_status::stopped;
        }
    }
    fetch_to(std::numeric_limits<double>::infinity());
    if (!hand_over(w, std::numeric_limits<double>::infinity(), start_tt, stop_tt, sink, context)) {
        return event_search_status::stopped;
    }
    if (w.full || s.lost) return event_search_status::incomplete;
    return status;
}

}  // namespace mars_orbit
