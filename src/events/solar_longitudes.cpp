// The passages of Ls through a list of angles (the kind solar_longitude), found between
// samples of Ls and handed over in time order among the events of the other kinds.
//
// Notation: t_k = k STEP (Julian dates, TT) the samples, L_k = Ls(t_k); the angles of the
// list in increasing order in [0, 360). Between t_k and t_k+1 Ls moves by under 36 degrees,
// and the angles it passes are those in (L_k, L_k+1], taken round the circle from L_k.
#include <algorithm>
#include <cmath>
#include <limits>

#include "event_search.hpp"
#include "mars_orbit/mars_time.hpp"

namespace mars_orbit {

namespace {

// The samples' interval (days): that of the seasons' family, for the same reason (Ls moves
// by 0.4 to 0.6 degree a day, 36 degrees at the most in 60 days, far under half a turn).
constexpr double STEP = 60.0;

// The passages of the list in time order, one at a time: the interval [t_k, t_k+1] being
// looked at, and the next angle of the list to try in it.
struct passages {
    std::span<const double> angles;
    double k;           // the interval's first sample, as a multiple of STEP
    double last;        // the last interval to look at (its first sample's multiple)
    double ls_a, ls_b;  // Ls at its ends (degrees)
    std::size_t next;   // the index of the next angle to try, round from the first
    std::size_t tried;  // how many angles of the list were tried in the interval
    std::size_t lost;   // passages that solar_longitude_passage did not place
};

// Starts the interval k of p: Ls at its ends, and the first angle past Ls at its start.
void start_interval(passages& p) {
    p.ls_a = solar_longitude(p.k * STEP);
    p.ls_b = solar_longitude((p.k + 1.0) * STEP);
    const auto first = std::upper_bound(p.angles.begin(), p.angles.end(), p.ls_a);
    p.next = static_cast<std::size_t>(first - p.angles.begin()) % p.angles.size();
    p.tried = 0;
}

// Sets e to the next passage of p, at or after start_tt, and returns true; returns false
// when the intervals up to p.last hold no more.
bool next_passage(passages& p, mars_event& e) {
    while (p.k <= p.last) {
        // The angles in order round the circle from L_k: the passed ones come first, and
        // the first one not passed ends the interval.
        while (p.tried < p.angles.size()) {
            const double angle = p.angles[p.next];
            const double a = p.k * STEP;
            const double b = a + STEP;
            // Passed between the samples, as solar_longitude_passage tells it (the same
            // differences of Ls less the angle, with the same signs).
            const bool before = std::remainder(p.ls_a - angle, 360.0) < 0.0;
            const bool after = std::remainder(p.ls_b - angle, 360.0) >= 0.0;
            if (!(before && after)) break;
            ++p.tried;
            p.next = (p.next + 1) % p.angles.size();
            const double t = solar_longitude_passage(angle, a, b);
            if (std::isnan(t)) {
                ++p.lost;
                continue;
            }
            e = {event_kind::solar_longitude, t, mars_year(t)};
            return true;
        }
        p.k += 1.0;
        if (p.k <= p.last) start_interval(p);
    }
    return false;
}

// The merge of the passages with the other kinds' events, for the sink of the caller.
struct merge {
    passages ls;
    mars_event pending;  // the next passage, not yet handed over
    bool has_pending;
    double start_tt, stop_tt;
    bool (*sink)(void* context, const mars_event& event);
    void* context;
    bool stopped;
};

// Hands over the passages of m before the instant `until` (all of those up to the span's
// end, for an infinite one) that fall in the span; returns false once the sink has asked
// to stop.
bool hand_passages_before(merge& m, double until) {
    while (m.has_pending && m.pending.jd_tt < until) {
        const mars_event e = m.pending;
        m.has_pending = next_passage(m.ls, m.pending);
        if (e.jd_tt < m.start_tt || e.jd_tt > m.stop_tt) continue;
        if (!m.sink(m.context, e)) {
            m.stopped = true;
            return false;
        }
    }
    return true;
}

// The sink of the other kinds' search: the passages before the event first (at the same
// instant the event comes first: solar_longitude is the last kind), then the event.
bool merged_sink(void* context, const mars_event& event) {
    merge& m = *static_cast<merge*>(context);
    if (!hand_passages_before(m, event.jd_tt)) return false;
    if (!m.sink(m.context, event)) {
        m.stopped = true;
        return false;
    }
    return true;
}

// Whether the angles are a list as find_events takes them: each in [0, 360), increasing,
// at most solar_longitudes_limit.
bool angles_valid(std::span<const double> angles) {
    if (angles.size() > solar_longitudes_limit) return false;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        if (!(angles[i] >= 0.0 && angles[i] < 360.0)) return false;
        if (i > 0 && !(angles[i] > angles[i - 1])) return false;
    }
    return true;
}

}  // namespace

event_search_status find_events(double start_tt, double stop_tt, event_set kinds,
                                std::span<const double> solar_longitudes,
                                bool (*sink)(void* context, const mars_event& event),
                                void* context) noexcept {
    if (!angles_valid(solar_longitudes)) return event_search_status::bad_span;
    if (const event_search_status span = check_event_span(start_tt, stop_tt, kinds);
        span != event_search_status::done) {
        return span;
    }
    const event_set others = kinds & all_events & ~event_bit(event_kind::solar_longitude);
    merge m{};
    m.start_tt = start_tt;
    m.stop_tt = stop_tt;
    m.sink = sink;
    m.context = context;
    if ((kinds & event_bit(event_kind::solar_longitude)) != 0 && !solar_longitudes.empty()) {
        m.ls.angles = solar_longitudes;
        m.ls.k = std::floor(start_tt / STEP) - 1.0;
        m.ls.last = std::floor(stop_tt / STEP) + 1.0;
        start_interval(m.ls);
        m.has_pending = next_passage(m.ls, m.pending);
    }
    const event_search_status found = find_events(start_tt, stop_tt, others, merged_sink, &m);
    if (m.stopped) return event_search_status::stopped;
    if (found != event_search_status::done && found != event_search_status::incomplete) {
        return found;
    }
    if (!hand_passages_before(m, std::numeric_limits<double>::infinity()))
        return event_search_status::stopped;
    return m.ls.lost == 0 ? found : event_search_status::incomplete;
}

}  // namespace mars_orbit
