// The beginnings and ends of solar conjunctions: where the elongation of Mars from the Sun
// (the sky's place, mars_sky) falls below and rises above a threshold, looked for around
// each conjunction of the search.
//
// Notation: C a conjunction's instant (Julian date, TT); f(t) the elongation less the
// threshold (degrees), sampled at the whole days of [C - REACH, C + REACH]. Near
// conjunction the elongation changes by 0.25 to 0.5 degree a day, and at REACH days from
// it is above 30 degrees: every crossing of a threshold of at most 20 degrees lies
// between two of the samples.
#include <algorithm>
#include <cmath>

#include "streams.hpp"

namespace mars_orbit::event_search {

namespace {

constexpr double REACH = 90.0;

// How far on (days) the next conjunction is looked for: more than the longest synodic
// period, 810 days.
constexpr double NEXT_CONJUNCTION = 900.0;

// Returns the elongation (degrees) at t.
double elongation_at(double t) {
    sky_place p;
    mars_sky(p, t);
    return p.elongation;
}

// Keeps the first event handed to it, and stops the search.
bool first_event(void* context, const mars_event& e) {
    *static_cast<mars_event*>(context) = e;
    return false;
}

// Finds the crossings around the next conjunction into s.held; false when there is none
// before s.stop.
bool look_around_next(conjunction_stream& s) {
    s.count = 0;
    s.handed = 0;
    while (s.from < s.stop) {
        mars_event c{event_kind::conjunction, NOT_A_NUMBER, NOT_A_NUMBER};
        const double to = std::min(s.from + NEXT_CONJUNCTION, s.stop);
        const event_search_status status =
            find_events(s.from, to, event_bit(event_kind::conjunction), first_event, &c);
        if (status != event_search_status::stopped && status != event_search_status::done) {
            ++s.lost;
            return false;
        }
        if (std::isnan(c.jd_tt)) {
            s.from = to;
            continue;
        }
        s.from = c.jd_tt + REACH + 1.0;
        const double threshold = s.threshold;
        const auto f = [threshold](double t) { return elongation_at(t) - threshold; };
        const double first = std::floor(c.jd_tt - REACH);
        double a = first;
        double fa = f(a);
        for (int day = 1; day <= 2 * static_cast<int>(REACH) + 1; ++day) {
            const double b = first + static_cast<double>(day);
            const double fb = f(b);
            const bool begins = fa >= 0.0 && fb < 0.0;
            const bool ends = fa < 0.0 && fb >= 0.0;
            const event_kind kind =
                begins ? event_kind::solar_conjunction_begins : event_kind::solar_conjunction_ends;
            if ((begins || ends) && (s.kinds & event_bit(kind)) != 0 &&
                s.count < std::size(s.held)) {
                const double t = refine(of(f), a, b, fa, fb);
                if (std::isnan(t)) {
                    ++s.lost;
                } else {
                    s.held[s.count++] = {kind, t, elongation_at(t)};
                }
            }
            a = b;
            fa = fb;
        }
        if (s.count > 0) return true;
    }
    return false;
}

}  // namespace

void start_conjunctions(conjunction_stream& s, double threshold, event_set kinds, double start_tt,
                        double stop_tt) {
    s = {};
    s.threshold = threshold;
    s.kinds = kinds & (event_bit(event_kind::solar_conjunction_begins) |
                       event_bit(event_kind::solar_conjunction_ends));
    // The conjunctions whose crossings may fall in the span, within the sky's years.
    s.from = std::max(start_tt - REACH, J2000 - sky_event_limit);
    s.stop = std::min(stop_tt + REACH, J2000 + sky_event_limit);
    if (s.kinds == 0) s.stop = s.from;
}

bool next_conjunction(conjunction_stream& s, mars_event& e) {
    while (s.handed == s.count) {
        if (!look_around_next(s)) return false;
    }
    e = s.held[s.handed++];
    return true;
}

}  // namespace mars_orbit::event_search
