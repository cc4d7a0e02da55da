// The search for events: each quantity sampled on a grid from the start of the span, each
// bracket refined by Brent's method, and the events of all kinds merged in time order a
// window at a time, so that nothing is allocated.
//
// Notation: t a Julian date (TT, days); q(t) the sampled quantity of a family; g(t) the
// quantity less an event's target (an angle taken to (-180, 180]), whose zero the event is.
#include "mars_orbit/events.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/positions.hpp"

namespace mars_orbit {

namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// One millisecond (days): the refinement's tolerance, where a double resolves it.
constexpr double MILLISECOND = 1.0 / 86400000.0;

// Step (days) of the numerical rate of a quantity at an extremum: the fourth-order central
// difference over +-STEP and +-2 STEP. Its truncation error, h^4/30 times the fifth
// derivative, is far below a millisecond's worth at every extremum here; its rounding
// error, about 1.5 times the quantity's rounding divided by STEP, moves the zero of the
// rate by well under a millisecond at the apsides (distance rounded to 1e-15 AU, second
// derivative 1.2e-5 AU/day^2).
constexpr double RATE_STEP = 0.05;

// ---------------------------------------------------------------------------------------
// The quantities.

// Heliocentric distance of Mars (AU).
double heliocentric_distance(double jd) {
    spherical_position p;
    mars_position(p, jd);
    return p.radius;
}

// Heliocentric ecliptic latitude of Mars (degrees), ecliptic and equinox J2000.0.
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

// The Mars Year that begins at a northern spring equinox at jd: that of a day later, when
// Ls has left 0 behind whichever side of it the instant found lies.
double year_beginning(double jd) {
    return mars_year(jd + 1.0);
}

// Returns the rate (per day) of f at jd: the fourth-order central difference.
double rate(double (*f)(double), double jd) {
    const double h = RATE_STEP;
    return (f(jd - 2.0 * h) - 8.0 * f(jd - h) + 8.0 * f(jd + h) - f(jd + 2.0 * h)) / (12.0 * h);
}

// ---------------------------------------------------------------------------------------
// Families: the quantities sampled, and the events each gives.

// How the events of a family are found in its samples.
enum class shape : unsigned char {
    crossing,        // q passes a target value (g changes sign)
    angle_crossing,  // the angle q (degrees) passes a target, modulo 360
    extremum,        // q has a local minimum or maximum: the zero of its rate
};

// One sampled quantity.
struct family_info {
    double (*quantity)(double jd);
    shape how;
    // Sampling interval (days), and why it cannot step over an event.
    double step;
};

// The families, in the order of `family`.
enum class family : unsigned char { apsides, nodes, seasons };

// clang-format off
constexpr family_info families[] = {
    // Apsides: the distance has one minimum and one maximum per orbit, 343 days apart at
    // the least (half the period of 687 days, less the eccentricity's share); the
    // perturbations change its rate by under 1e-6 AU/day against the 1.3e-3 AU/day of the
    // orbit, and add no extremum. A local extremum of the samples brackets each one as
    // long as three samples fit in the shortest time between them: 40 days do.
    {heliocentric_distance, shape::extremum, 40.0},
    // Nodes: the latitude passes 0 twice per orbit, at least 300 days apart (the orbit's
    // halves, 687/2 days apart, less the eccentricity's share), and nowhere else.
    {heliocentric_latitude, shape::crossing, 40.0},
    // Seasons: Ls only increases, by 0.4 to 0.6 degree a day; the seasons last 142 to 194
    // days, so 30 days never hold two of their starts.
    {solar_longitude, shape::angle_crossing, 30.0},
};
// clang-format on
constexpr std::size_t family_count = std::size(families);

// One kind of event: its family, the target of g and the way it is passed: +1 upwards
// (a crossing from below, or a minimum), -1 downwards (from above, or a maximum).
struct kind_info {
    event_kind kind;
    std::string_view name;
    family from;
    double target;
    int direction;
    double (*value)(double jd);
    std::string_view meaning;
};

// clang-format off
constexpr kind_info kinds[] = {
    {event_kind::perihelion,      "perihelion",      family::apsides, 0.0, +1, heliocentric_distance,  "heliocentric distance (AU)"},
    {event_kind::aphelion,        "aphelion",        family::apsides, 0.0, -1, heliocentric_distance,  "heliocentric distance (AU)"},
    {event_kind::ascending_node,  "ascending_node",  family::nodes,   0.0, +1, heliocentric_longitude, "heliocentric ecliptic longitude, J2000 (degree)"},
    {event_kind::descending_node, "descending_node", family::nodes,   0.0, -1, heliocentric_longitude, "heliocentric ecliptic longitude, J2000 (degree)"},
    {event_kind::northern_spring_equinox,  "northern_spring_equinox",  family::seasons,   0.0, +1, year_beginning,  "the Mars Year that begins"},
    {event_kind::northern_summer_solstice, "northern_summer_solstice", family::seasons,  90.0, +1, solar_longitude, "solar longitude Ls (degree)"},
    {event_kind::northern_autumn_equinox,  "northern_autumn_equinox",  family::seasons, 180.0, +1, solar_longitude, "solar longitude Ls (degree)"},
    {event_kind::northern_winter_solstice, "northern_winter_solstice", family::seasons, 270.0, +1, solar_longitude, "solar longitude Ls (degree)"},
};
// clang-format on

// Returns the entry of the kind k, or nullptr for a kind not yet searched.
const kind_info* info_of(event_kind k) {
    for (const kind_info& i : kinds) {
        if (i.kind == k) return &i;
    }
    return nullptr;
}

// Returns the angle x (degrees) taken to (-180, 180].
double signed_angle(double x) {
    const double r = std::remainder(x, 360.0);
    return r == -180.0 ? 180.0 : r;
}

// Returns g for the kind at the family's quantity q.
double offset(const kind_info& k, double q) {
    const double g = q - k.target;
    return families[static_cast<std::size_t>(k.from)].how == shape::angle_crossing ? signed_angle(g)
                                                                                   : g;
}

// ---------------------------------------------------------------------------------------
// Refinement.

// Returns the zero of f in [a, b], where f(a) = fa and f(b) = fb have opposite signs (or
// one is zero), by Brent's method (Brent 1973, Algorithms for Minimization without
// Derivatives, ch. 4): inverse quadratic interpolation or secant steps, a bisection
// whenever they would not shrink the bracket enough. Stops when the bracket is within the
// tolerance: a millisecond, or four units in the last place of the date where that is
// coarser. At most 200 evaluations (a bisection each would halve a bracket of 1e300 days
// to below the tolerance well within them).
template <class F>
double refine(F f, double a, double b, double fa, double fb) {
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
        const double tolerance =
            0.5 *
            std::max(MILLISECOND, 4.0 * std::numeric_limits<double>::epsilon() * std::fabs(b));
        const double m = 0.5 * (c - b);
        if (std::fabs(m) <= tolerance || fb == 0.0) return b;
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

// A family's place in the search: the next sample's index and the last three samples
// (times and quantities).
struct family_state {
    bool wanted;
    std::uint64_t next;  // index of the next sample: at start + next * step, or at stop
    double t[3];
    double q[3];
    int samples;  // samples taken so far (at most 3 kept)
};

// Adds the events of the kind k that the last two (crossings) or three (extrema) samples
// of the family state s bracket to found.
void find_in_bracket(const kind_info& k, const family_state& s, mars_event* found,
                     std::size_t& count) {
    const family_info& fam = families[static_cast<std::size_t>(k.from)];
    if (fam.how == shape::extremum) {
        if (s.samples < 3) return;
        const double left = s.q[0];
        const double middle = s.q[1];
        const double right = s.q[2];
        // A minimum (direction +1) or a maximum (-1) at the middle sample.
        const bool bracketed = k.direction > 0 ? (middle < left && middle <= right)
                                               : (middle > left && middle >= right);
        if (!bracketed) return;
        const auto slope = [&fam](double jd) { return rate(fam.quantity, jd); };
        const double fa = slope(s.t[0]);
        const double fb = slope(s.t[2]);
        const double jd = refine(slope, s.t[0], s.t[2], fa, fb);
        if (!std::isnan(jd)) found[count++] = {k.kind, jd, k.value(jd)};
        return;
    }
    if (s.samples < 2) return;
    const double ga = offset(k, s.q[s.samples >= 3 ? 1 : 0]);
    const double gb = offset(k, s.q[s.samples >= 3 ? 2 : 1]);
    const double ta = s.t[s.samples >= 3 ? 1 : 0];
    const double tb = s.t[s.samples >= 3 ? 2 : 1];
    const bool passes = k.direction > 0 ? (ga < 0.0 && gb >= 0.0) : (ga > 0.0 && gb <= 0.0);
    // An angle's jump from +180 to -180 is no crossing: the quantity moves far less than
    // half a turn between samples.
    if (!passes || (fam.how == shape::angle_crossing && std::fabs(gb - ga) > 180.0)) return;
    const auto g = [&k, &fam](double jd) { return offset(k, fam.quantity(jd)); };
    const double jd = refine(g, ta, tb, ga, gb);
    if (!std::isnan(jd)) found[count++] = {k.kind, jd, k.value(jd)};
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

std::string_view event_value_meaning(event_kind k) noexcept {
    const kind_info* i = info_of(k);
    return i != nullptr ? i->meaning : std::string_view();
}

event_search_status find_events(double start_tt, double stop_tt, event_set wanted,
                                bool (*sink)(void* context, const mars_event& event),
                                void* context) noexcept {
    if (!std::isfinite(start_tt) || !std::isfinite(stop_tt) || stop_tt < start_tt) {
        return event_search_status::bad_span;
    }
    if (stop_tt - start_tt > event_span_limit) return event_search_status::too_long;
    family_state state[family_count] = {};
    for (const kind_info& k : kinds) {
        if ((wanted & event_bit(k.kind)) != 0)
            state[static_cast<std::size_t>(k.from)].wanted = true;
    }
    mars_event found[window_room()];
    std::size_t count = 0;
    for (double window_start = start_tt;;) {
        const double window_end = std::min(window_start + WINDOW, stop_tt);
        const bool last = window_end >= stop_tt;
        for (std::size_t f = 0; f < family_count; ++f) {
            family_state& s = state[f];
            if (!s.wanted) continue;
            const family_info& fam = families[f];
            for (;;) {
                // The samples are start + i * step, each from start and i, and the last
                // one at stop itself.
                double t = start_tt + static_cast<double>(s.next) * fam.step;
                if (t > window_end) {
                    if (!last || (s.samples > 0 && s.t[std::min(s.samples, 3) - 1] >= stop_tt)) {
                        break;
                    }
                    t = stop_tt;
                }
                ++s.next;
                const int kept = std::min(s.samples, 2);
                if (s.samples >= 3) {
                    s.t[0] = s.t[1];
                    s.q[0] = s.q[1];
                    s.t[1] = s.t[2];
                    s.q[1] = s.q[2];
                }
                s.t[kept] = t;
                s.q[kept] = fam.quantity(t);
                ++s.samples;
                for (const kind_info& k : kinds) {
                    if (static_cast<std::size_t>(k.from) != f ||
                        (wanted & event_bit(k.kind)) == 0) {
                        continue;
                    }
                    find_in_bracket(k, s, found, count);
                }
                if (t >= stop_tt) break;
            }
        }
        // Hand over, in time order, what lies before every bracket still to come: a
        // crossing's next bracket begins at its family's last sample, an extremum's at
        // the one before.
        double horizon = stop_tt;
        for (std::size_t f = 0; f < family_count; ++f) {
            const family_state& s = state[f];
            if (!s.wanted || s.samples == 0) continue;
            const int newest = std::min(s.samples, 3) - 1;
            const int first_of_next =
                families[f].how == shape::extremum ? std::max(newest - 1, 0) : newest;
            horizon = std::min(horizon, s.t[first_of_next]);
        }
        std::sort(found, found + count, [](const mars_event& x, const mars_event& y) {
            return x.jd_tt < y.jd_tt || (x.jd_tt == y.jd_tt && x.kind < y.kind);
        });
        std::size_t handed = 0;
        for (; handed < count && (last || found[handed].jd_tt < horizon); ++handed) {
            const mars_event& e = found[handed];
            if (e.jd_tt < start_tt || e.jd_tt > stop_tt) continue;
            if (!sink(context, e)) return event_search_status::stopped;
        }
        std::copy(found + handed, found + count, found);
        count -= handed;
        if (last) return event_search_status::done;
        window_start = window_end;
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
