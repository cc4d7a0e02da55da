// The search with options: the families' events of the kinds asked for, and those of the
// kinds that take a parameter from their streams, merged in time order (at one instant in
// the order of event_kind).
#include <cmath>
#include <limits>

#include "streams.hpp"

namespace mars_orbit {

namespace {

using event_search::conjunction_stream;
using event_search::ls_stream;
using event_search::sun_stream;

// The streams, the next event of each, and the caller's sink.
struct merge {
    ls_stream ls;
    sun_stream sun;
    conjunction_stream conjunctions;
    mars_event next[3];  // the next event of each stream
    bool has[3];         // whether it has one
    double start_tt, stop_tt;
    bool (*sink)(void* context, const mars_event& event);
    void* context;
    bool stopped;
};

// Moves stream i of m to its next event.
void advance(merge& m, std::size_t i) {
    switch (i) {
        case 0:
            m.has[0] = event_search::next_ls(m.ls, m.next[0]);
            break;
        case 1:
            m.has[1] = event_search::next_sun(m.sun, m.next[1]);
            break;
        default:
            m.has[2] = event_search::next_conjunction(m.conjunctions, m.next[2]);
            break;
    }
}

// Whether event x comes before y: earlier, or at the same instant of an earlier kind.
bool before(const mars_event& x, const mars_event& y) {
    return x.jd_tt < y.jd_tt || (x.jd_tt == y.jd_tt && x.kind < y.kind);
}

// Hands over the streams' events of m that come before `until` (all of them for none) and
// fall in the span; returns false once the sink has asked to stop.
bool hand_streams_before(merge& m, const mars_event* until) {
    for (;;) {
        std::size_t first = 3;
        for (std::size_t i = 0; i < 3; ++i) {
            if (m.has[i] && (first == 3 || before(m.next[i], m.next[first]))) first = i;
        }
        if (first == 3 || (until != nullptr && !before(m.next[first], *until))) return true;
        const mars_event e = m.next[first];
        advance(m, first);
        if (e.jd_tt < m.start_tt || e.jd_tt > m.stop_tt) continue;
        if (!m.sink(m.context, e)) {
            m.stopped = true;
            return false;
        }
    }
}

// The sink of the families' search: the streams' events before the event first, then it.
bool merged_sink(void* context, const mars_event& event) {
    merge& m = *static_cast<merge*>(context);
    if (!hand_streams_before(m, &event)) return false;
    if (!m.sink(m.context, event)) {
        m.stopped = true;
        return false;
    }
    return true;
}

// Whether the options are as event_options says.
bool options_valid(const event_options& options) {
    const std::span<const double> angles = options.solar_longitudes;
    if (angles.size() > solar_longitudes_limit) return false;
    for (std::size_t i = 0; i < angles.size(); ++i) {
        if (!(angles[i] >= 0.0 && angles[i] < 360.0)) return false;
        if (i > 0 && !(angles[i] > angles[i - 1])) return false;
    }
    if (options.site != nullptr &&
        !(options.site->latitude >= -90.0 && options.site->latitude <= 90.0 &&
          std::isfinite(options.site->east_longitude))) {
        return false;
    }
    return options.conjunction_elongation > 0.0 &&
           options.conjunction_elongation <= conjunction_elongation_limit;
}

}  // namespace

event_search_status find_events(double start_tt, double stop_tt, event_set kinds,
                                const event_options& options,
                                bool (*sink)(void* context, const mars_event& event),
                                void* context) noexcept {
    if (!options_valid(options)) return event_search_status::bad_span;
    // Without a site, the kinds of a site are left out.
    if (options.site == nullptr) kinds &= ~mars_site_events;
    if (const event_search_status span = check_event_span(start_tt, stop_tt, kinds);
        span != event_search_status::done) {
        return span;
    }
    merge m{};
    m.start_tt = start_tt;
    m.stop_tt = stop_tt;
    m.sink = sink;
    m.context = context;
    const bool ls = (kinds & event_bit(event_kind::solar_longitude)) != 0;
    event_search::start_ls(m.ls, ls ? options.solar_longitudes : std::span<const double>(),
                           start_tt, stop_tt);
    if (options.site != nullptr) {
        event_search::start_sun(m.sun, *options.site, kinds, start_tt, stop_tt);
    } else {
        event_search::start_sun(m.sun, mars_site{0.0, 0.0}, 0, start_tt, stop_tt);
    }
    event_search::start_conjunctions(m.conjunctions, options.conjunction_elongation, kinds,
                                     start_tt, stop_tt);
    for (std::size_t i = 0; i < 3; ++i) advance(m, i);
    const event_set others = kinds & all_events & ~event_search::kinds_of_streams;
    const event_search_status found = find_events(start_tt, stop_tt, others, merged_sink, &m);
    if (m.stopped) return event_search_status::stopped;
    if (found != event_search_status::done && found != event_search_status::incomplete) {
        return found;
    }
    if (!hand_streams_before(m, nullptr)) return event_search_status::stopped;
    const std::size_t lost = m.ls.lost + m.sun.lost + m.conjunctions.lost;
    return lost == 0 ? found : event_search_status::incomplete;
}

}  // namespace mars_orbit
