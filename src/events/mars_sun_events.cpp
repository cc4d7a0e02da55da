// The Sun at a site on Mars as events: local true solar noon, sunrise and sunset (the
// Sun's upper limb on the horizon), found between samples of the Sun's hour angle.
//
// Notation: STEP an eighth of a sol, t_k = k STEP (Julian dates, TT) the samples; LTST(t)
// the local true solar time at the site (hours); g(t) the elevation of the Sun's centre
// plus its angular radius (degrees), 0 when the upper limb is on the horizon. Between
// samples LTST moves by 3 h (45 degrees of hour angle), so an interval holds at most one
// noon (LTST 12) or midnight (LTST 0); between a noon or midnight and the samples around
// it the elevation only rises (midnight to noon) or only falls (noon to midnight), but for
// the Sun's declination's drift, under 0.4 degree a sol.
#include <cmath>

#include "mars_orbit/mars_surface.hpp"
#include "streams.hpp"

namespace mars_orbit::event_search {

namespace {

constexpr double STEP = mars_sol_days / 8.0;

// The Sun at the site at one instant.
struct sun_point {
    double ltst;  // hours, [0, 24)
    double g;     // elevation plus angular radius (degrees)
};

// Returns the Sun at the site at t.
sun_point sun_of(const mars_site& site, double t) {
    orbital_elements el;
    mars_elements(el, t);
    mars_time_record time;
    mars_time_from_elements(time, el, site.east_longitude);
    mars_sun sun;
    mars_sun_from_time(sun, time, el, site);
    return {time.local_true_solar_time, sun.elevation + sun.angular_radius};
}

// Returns LTST less the hour (hours), taken to [-12, 12].
double from_hour(double ltst, double hour) {
    return std::remainder(ltst - hour, 24.0);
}

// Adds to s the rise or set of the Sun between a and b (with their g), if there is one and
// its kind is wanted.
void rise_or_set(sun_stream& s, double a, double ga, double b, double gb) {
    const bool rises = ga < 0.0 && gb >= 0.0;
    const bool sets = ga >= 0.0 && gb < 0.0;
    if (!rises && !sets) return;
    const event_kind kind = rises ? event_kind::mars_sunrise : event_kind::mars_sunset;
    if ((s.kinds & event_bit(kind)) == 0) return;
    const mars_site site = s.site;
    const auto g = [site](double t) { return sun_of(site, t).g; };
    const double t = refine(of(g), a, b, ga, gb);
    if (std::isnan(t)) {
        ++s.lost;
        return;
    }
    s.held[s.count++] = {kind, t, sun_of(site, t).ltst};
}

// Finds the events of the interval s.k into s.held.
void look_at_interval(sun_stream& s) {
    s.count = 0;
    s.handed = 0;
    const double a = s.k * STEP;
    const double b = a + STEP;
    const sun_point pa = sun_of(s.site, a);
    const sun_point pb = sun_of(s.site, b);
    // A noon or a midnight between the samples cuts the interval in two.
    double cut_hour = NOT_A_NUMBER;
    for (const double hour : {12.0, 0.0}) {
        if (from_hour(pa.ltst, hour) < 0.0 && from_hour(pb.ltst, hour) >= 0.0) cut_hour = hour;
    }
    if (std::isnan(cut_hour)) {
        rise_or_set(s, a, pa.g, b, pb.g);
        return;
    }
    const mars_site site = s.site;
    const auto f = [site, cut_hour](double t) { return from_hour(sun_of(site, t).ltst, cut_hour); };
    const double c =
        refine(of(f), a, b, from_hour(pa.ltst, cut_hour), from_hour(pb.ltst, cut_hour));
    if (std::isnan(c)) {
        ++s.lost;
        rise_or_set(s, a, pa.g, b, pb.g);
        return;
    }
    const sun_point pc = sun_of(site, c);
    rise_or_set(s, a, pa.g, c, pc.g);
    if (cut_hour == 12.0 && (s.kinds & event_bit(event_kind::mars_noon)) != 0) {
        s.held[s.count++] = {event_kind::mars_noon, c, pc.ltst};
    }
    rise_or_set(s, c, pc.g, b, pb.g);
}

}  // namespace

void start_sun(sun_stream& s, const mars_site& site, event_set kinds, double start_tt,
               double stop_tt) {
    s = {};
    s.site = site;
    s.kinds = kinds & mars_site_events;
    s.k = std::floor(start_tt / STEP) - 1.0;
    s.last = std::floor(stop_tt / STEP) + 1.0;
    if (s.kinds == 0) s.k = s.last + 1.0;
}

bool next_sun(sun_stream& s, mars_event& e) {
    while (s.handed == s.count) {
        if (s.k > s.last) return false;
        look_at_interval(s);
        s.k += 1.0;
    }
    e = s.held[s.handed++];
    return true;
}

}  // namespace mars_orbit::event_search
