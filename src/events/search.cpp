// The search for events: each quantity sampled at the multiples of its interval, each
// bracket refined from its samples alone by Brent's method (the seasons by the theory's
// own passage of Ls), so that an event's instant is that of every span that holds it, and
// the events of all kinds merged in time order a window at a time, so that nothing is
// allocated.
//
// The quantities of the sky (the longitudes of Mars and the Sun, the distance) would cost
// an Earth and a precession-nutation matrix at every sample. They are sampled and refined
// first on a geometric model of their own (the Earth-Moon barycentre of the sky's table
// and a short lunar series, the theory's Mars, aberration and light time to first order,
// precession and the nutation's largest terms), within arcseconds of the apparent places,
// and the instant is then polished on the apparent places themselves
// (mars_and_sun_mean_of_date) by secant steps from there: two to four evaluations of
// those an event, with one Earth (the sky's tabulated one over 1000-3000, moved by the
// rates of its own sums; eraEpv00 outside, for the rates of an extremum with the planets'
// pulls: the Earth's acceleration turns the aberration, and so the rates).
//
// The parts: the geometric model (model.cpp), the search cache and the apparent places
// (cache.cpp), the families and kinds (families.cpp), the refinements of a bracket
// (refinement.cpp), and here the search, window by window (event_search.hpp has the
// notation).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

#include "event_search.hpp"

namespace mars_orbit::event_search {

namespace {

// Step (days) of the numerical rate of the heliocentric distance at an apside: the central
// difference over +-STEP. The distance is even about a Keplerian apside, so that its third
// derivative there is the perturbations' alone (under 1e-9 AU/day^3), and the difference's
// truncation, h^2/6 of it over the second derivative (1.2e-5 AU/day^2), moves the zero by
// under 0.1 ms; its rounding, 1e-15 AU over 2 STEP, by about 0.2 ms. Against the
// fourth-order difference over +-0.05 and +-0.1 day the apsides of 1000-3000 move by
// 0.64 ms at the most, what the refinement's millisecond allows either way.
constexpr double RATE_STEP = 0.02;

// Step (days) of the rates of the geometric model: as far as the model goes.
constexpr double ROUGH_RATE_STEP = 0.01;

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

// How far (in steps of the family) either side of the vertex of the parabola through the
// three samples the first bracket of a sky's extremum reaches: the model's extrema of
// 1000-3000, of 200 years at -8000 and of 200 at 12000 lie within 0.034 of a step of that
// vertex for the stationary points and 0.061 for the geometric distance's.
constexpr double VERTEX_REACH = 0.15;

// Returns the zero of the rate `slope` of the model's quantity between the samples s.t[0]
// and s.t[2] (a minimum where direction is +1, a maximum where -1), to the resolution
// (days), and sets curvature to the rate's slope across the last bracket: first in the
// bracket VERTEX_REACH steps either side of the vertex of the parabola through the three
// samples, which the rate's signs there must close, else in the whole of [s.t[0], s.t[2]].
// The narrow bracket saves Brent's method half of its evaluations.
double refine_near_vertex(function_of_time slope, const family_state& s, double step, bool angle,
                          int direction, double resolution, double& curvature) {
    const double h0 = s.t[1] - s.t[0];
    const double h1 = s.t[2] - s.t[1];
    const double d0 = (angle ? signed_angle(s.q[1] - s.q[0]) : s.q[1] - s.q[0]) / h0;
    const double d1 = (angle ? signed_angle(s.q[2] - s.q[1]) : s.q[2] - s.q[1]) / h1;
    // The parabola's slopes at the middles of the two intervals are d0 and d1.
    const double m0 = s.t[0] + 0.5 * h0;
    const double m1 = s.t[1] + 0.5 * h1;
    const double vertex = d1 != d0 ? m0 - d0 * (m1 - m0) / (d1 - d0) : s.t[1];
    const double a = std::max(s.t[0], vertex - VERTEX_REACH * step);
    const double b = std::min(s.t[2], vertex + VERTEX_REACH * step);
    if (a < b) {
        const double fa = slope(a);
        const double fb = slope(b);
        const bool closes = direction > 0 ? (fa <= 0.0 && fb >= 0.0) : (fa >= 0.0 && fb <= 0.0);
        if (closes) return refine(slope, a, b, fa, fb, resolution, &curvature);
    }
    return refine(slope, s.t[0], s.t[2], slope(s.t[0]), slope(s.t[2]), resolution, &curvature);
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

// Puts into the cache's store the model's places at the samples of the window (up to
// window_end) that the sky's families of state will take, their elements computed at once
// by mars_elements_many (a third less a date than one at a time, to the same bits): those
// of the families that take every sample first, then those the others will not leave out
// (far_from_stations reads the first). Only a saving: a sample missed here is computed
// when taken, to the same bits.
void fill_sky_samples(search_cache& cache, const family_state (&state)[family_count],
                      double window_end) {
    for (const bool leaving_out : {false, true}) {
        double at[MOST_SAMPLES];
        std::size_t n = 0;
        for (std::size_t f = 0; f < family_count; ++f) {
            const family_info& fam = families[f];
            const family_state& s = state[f];
            if (!s.wanted || fam.of_places == nullptr || (fam.needless != nullptr) != leaving_out) {
                continue;
            }
            // The sample indices from s.next, as the window's loop takes them.
            for (double i = s.next; i <= s.last && i * fam.step <= window_end;) {
                const double t = i * fam.step;
                i += 1.0;
                if (kept_at(cache.sky_samples, t) != nullptr) continue;
                if (leaving_out && i <= s.last && fam.needless(cache, t, fam.step)) continue;
                bool listed = false;
                for (std::size_t j = 0; j < n && !listed; ++j) listed = at[j] == t;
                if (!listed && n < MOST_SAMPLES && cache.sky_samples.count + n < MOST_SAMPLES) {
                    at[n++] = t;
                }
            }
        }
        orbital_elements el[MOST_SAMPLES];
        mars_elements_many(std::span<orbital_elements>(el, n), std::span<const double>(at, n));
        for (std::size_t j = 0; j < n; ++j) {
            shared_samples<rough_places>& store = cache.sky_samples;
            rough_sky_of(store.value[store.count], at[j], el[j]);
            store.at[store.count] = at[j];
            ++store.count;
        }
    }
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
            return rate(of(quantity), t, angle, rough ? ROUGH_RATE_STEP : RATE_STEP);
        };
        double curvature = NOT_A_NUMBER;
        jd = rough ? refine_near_vertex(of(slope), s, fam.step, angle, k.direction, resolution,
                                        curvature)
                   : refine(of(slope), s.t[0], s.t[2], slope(s.t[0]), slope(s.t[2]), resolution,
                            &curvature);
        if (fam.defining != nullptr && !std::isnan(jd)) {
            // The rate of the rate, from the model, for the first step: across the last
            // bracket of the refinement, or from two more rates.
            if (!std::isfinite(curvature) || curvature == 0.0) {
                curvature = (slope(jd + SLOPE_STEP) - slope(jd - SLOPE_STEP)) / (2.0 * SLOPE_STEP);
            }
            const auto rate_of = [&fam, &cache](double t) { return fam.defining(cache, t); };
            start_light_time(cache, model, model_at);
            jd = polish(of(rate_of), jd, curvature);
            if (std::isnan(jd)) {
                jd = bracket_on_defining(of(rate_of), k.direction, false, s.t[0], s.t[2], fam.step);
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
                                    : refine(of(g), s.t[b - 1], s.t[b], ga, gb, resolution, &slope);
        if (fam.defining != nullptr && !std::isnan(jd)) {
            if (!std::isfinite(slope) || slope == 0.0) {
                slope = (g(jd + SLOPE_STEP) - g(jd - SLOPE_STEP)) / (2.0 * SLOPE_STEP);
            }
            const auto defining = [&k, &fam, &cache](double t) {
                return offset(k, fam.defining(cache, t));
            };
            start_light_time(cache, model, model_at);
            jd = polish(of(defining), jd, slope);
            if (std::isnan(jd)) {
                jd = bracket_on_defining(of(defining), k.direction, angle, s.t[b - 1], s.t[b],
                                         fam.step);
                if (std::isnan(jd)) ++lost;
            }
        }
    }
    if (!std::isnan(jd)) found[count++] = {k.kind, jd, k.value(cache, jd)};
}

}  // namespace

}  // namespace mars_orbit::event_search

namespace mars_orbit {

// The search's parts, for the library's functions below.
using namespace event_search;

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
    // The kinds that take a parameter are merged in by the search with options
    // (streams.cpp), here with their defaults.
    if ((wanted & kinds_of_streams) != 0) {
        return find_events(start_tt, stop_tt, wanted, event_options{}, sink, context);
    }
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
    mars_event found[WINDOW_ROOM];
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
        fill_sky_samples(cache, state, window_end);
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
