// Fuzz target for the search for events: random spans and kinds, each search bounded in
// time (a span of at most about 2000 days), and the properties every listing must have.
//
// The input is read as: a double (the start, folded to within 10 000 Julian years of
// J2000 where it is finite), two bytes (the span's length, in units of 0.03 day), two
// bytes (the kinds, one bit each), two bytes (where a shorter span is cut, and which kinds
// it asks for), then any number of doubles, each tried as a raw start and stop. Checks:
//  - the search of the span ends done (or incomplete, where the model of the sky and the
//    apparent places part), with its events in time order, of the kinds asked for, with
//    finite instants within the span, both ends included;
//  - a shorter span cut inside it, at one of its events' instants or anywhere, for some of
//    the kinds, lists exactly the events of the longer span that fall in it, bit for bit;
//  - the span of no length at an event's instant, for its kind alone, lists that event;
//  - for raw starts and stops, find_events gives the status of check_event_span and no
//    event when that is not done; the search itself runs only for short spans.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mars_orbit/events.hpp"

namespace {

using mars_orbit::event_search_status;
using mars_orbit::event_set;
using mars_orbit::mars_event;

constexpr double J2000 = 2451545.0;
constexpr double REACH = 10000.0 * 365.25;
// Longest span searched (days): 65535 units of 0.03 day.
constexpr double UNIT = 0.03;

// Stops the run with a message: libFuzzer then saves the input that caused it.
[[noreturn]] void fail(const char* what, double start, double stop) {
    std::fprintf(stderr, "events_fuzzer: %s for the span %a to %a (%.17g to %.17g)\n", what, start,
                 stop, start, stop);
    std::abort();
}

void check(bool ok, const char* what, double start, double stop) {
    if (!ok) fail(what, start, stop);
}

// Whether two events are the same, bit for bit.
bool same(const mars_event& x, const mars_event& y) {
    return x.kind == y.kind &&
           std::bit_cast<std::uint64_t>(x.jd_tt) == std::bit_cast<std::uint64_t>(y.jd_tt) &&
           std::bit_cast<std::uint64_t>(x.value) == std::bit_cast<std::uint64_t>(y.value);
}

// The events of a search and its status.
struct listing {
    std::vector<mars_event> events;
    event_search_status status;
};

listing search(double start, double stop, event_set kinds) {
    listing l;
    const auto keep = [](void* context, const mars_event& e) {
        static_cast<std::vector<mars_event>*>(context)->push_back(e);
        return true;
    };
    l.status = mars_orbit::find_events(start, stop, kinds, keep, &l.events);
    return l;
}

// Checks the listing of the span for the kinds: its status, order, kinds and instants.
void check_listing(const listing& l, double start, double stop, event_set kinds) {
    check(l.status == event_search_status::done || l.status == event_search_status::incomplete,
          "a span taken did not end done", start, stop);
    for (std::size_t i = 0; i < l.events.size(); ++i) {
        const mars_event& e = l.events[i];
        check((kinds & mars_orbit::event_bit(e.kind)) != 0, "an event of a kind not asked for",
              start, stop);
        check(std::isfinite(e.jd_tt) && e.jd_tt >= start && e.jd_tt <= stop,
              "an event outside the span", start, stop);
        if (i > 0) {
            const mars_event& p = l.events[i - 1];
            check(p.jd_tt < e.jd_tt || (p.jd_tt == e.jd_tt && p.kind < e.kind),
                  "events out of time order", start, stop);
        }
    }
}

// Checks that the span [start, stop] for the kinds lists the events of longer in it.
void check_within(const listing& longer, double start, double stop, event_set kinds) {
    const listing l = search(start, stop, kinds);
    check_listing(l, start, stop, kinds);
    std::size_t n = 0;
    for (const mars_event& e : longer.events) {
        if (e.jd_tt < start || e.jd_tt > stop || (kinds & mars_orbit::event_bit(e.kind)) == 0) {
            continue;
        }
        check(n < l.events.size() && same(l.events[n], e),
              "a shorter span lacks an event of the longer, or has it elsewhere", start, stop);
        ++n;
    }
    check(n == l.events.size(), "a shorter span has an event the longer lacks", start, stop);
}

// Reads a value of type T at data[at], or returns fallback past the end.
template <class T>
T read(const std::uint8_t* data, std::size_t size, std::size_t at, T fallback) {
    if (at + sizeof(T) > size) return fallback;
    T value;
    std::memcpy(&value, data + at, sizeof value);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const double raw = read<double>(data, size, 0, J2000);
    const double start = std::isfinite(raw) ? J2000 + std::fmod(raw, REACH) : J2000;
    const double length = read<std::uint16_t>(data, size, 8, 1000) * UNIT;
    const auto kinds = static_cast<event_set>(read<std::uint16_t>(data, size, 10, 0x7fff)) &
                       mars_orbit::all_events;
    const std::uint8_t cut = read<std::uint8_t>(data, size, 12, 0);
    const auto some = static_cast<event_set>(read<std::uint8_t>(data, size, 13, 0xff)) * 0x81U;
    // The span lies within the years of every kind: its stop at most 2000 days past the
    // start, the start within 10 000 years less that of J2000.
    const double stop = start + length;
    if (std::fabs(stop - J2000) <= REACH) {
        const listing whole = search(start, stop, kinds);
        check_listing(whole, start, stop, kinds);
        // A shorter span cut at an event's instant (or within the span, where it has none),
        // from there to the end and from the start to there, for some of the kinds.
        double at = start + length * (cut / 255.0);
        if (!whole.events.empty()) at = whole.events[cut % whole.events.size()].jd_tt;
        check_within(whole, start, at, kinds & some);
        check_within(whole, at, stop, kinds);
        if (!whole.events.empty()) {
            const mars_event& e = whole.events[cut % whole.events.size()];
            check_within(whole, e.jd_tt, e.jd_tt, mars_orbit::event_bit(e.kind));
        }
    }
    // Raw ends: the status of the search is that of check_event_span, and a span refused
    // gives no event; only short spans are searched.
    for (std::size_t i = 14; i + 2 * sizeof(double) <= size; i += 2 * sizeof(double)) {
        const double a = read<double>(data, size, i, 0.0);
        const double b = read<double>(data, size, i + sizeof(double), 0.0);
        const event_search_status expected = mars_orbit::check_event_span(a, b, kinds);
        if (expected == event_search_status::done && !(b - a <= 2000.0)) continue;
        const listing l = search(a, b, kinds);
        if (expected == event_search_status::done) {
            check_listing(l, a, b, kinds);
        } else {
            check(l.status == expected && l.events.empty(),
                  "a span refused by check_event_span was searched", a, b);
        }
    }
    return 0;
}
