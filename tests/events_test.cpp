// The search for events: every event in time order and of the kinds asked, none missed
// over thousands of years (the counts follow the periods), each instant at its root or
// extremum, and bad spans refused.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

#include "earth.hpp"
#include "mars_orbit/events.hpp"
#include "mars_orbit/mars_surface.hpp"
#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/sky.hpp"
#include "mars_orbit/utc.hpp"
#include "sky_search.hpp"

namespace {

using namespace mars_orbit;

// The sink that appends each event to the vector of events at context.
bool keep_event(void* context, const mars_event& e) {
    static_cast<std::vector<mars_event>*>(context)->push_back(e);
    return true;
}

// The events of the kinds between two dates, by the callback form.
std::vector<mars_event> events_between(double start, double stop, event_set kinds) {
    std::vector<mars_event> events;
    const auto keep = keep_event;
    EXPECT_EQ(find_events(start, stop, kinds, keep, &events), event_search_status::done);
    return events;
}

// The Earth at jd itself of the sky's places, which the search takes over 999-3001: the
// tabulated one (earth_tabulated), nothing moved from jd.
sky_earth fresh_earth(double jd) {
    sky_earth earth{};
    earth.jd_tt = jd;
    EXPECT_TRUE(detail::earth_tabulated(earth.pb, earth.vb, earth.ph, earth.vh, jd - 2451545.0));
    return earth;
}

// The apparent places at jd, with the Earth at jd itself.
ecliptic_places fresh_places(double jd) {
    ecliptic_places p;
    mars_and_sun_of_date(p, jd, fresh_earth(jd));
    return p;
}

// Mars's geometric distance from the Earth at jd (AU), with the Earth at jd itself.
double fresh_distance(double jd) {
    return mars_geometric_distance(jd, fresh_earth(jd));
}

// Mean sidereal period of Mars (days), from its mean motion.
constexpr double SIDEREAL_PERIOD = 686.98;

TEST(events, in_time_order_of_the_kinds_asked_and_none_missed_over_two_thousand_years) {
    const double start = 2086302.5;  // 1000-01-01
    const double stop = 2816787.5;   // 3000-01-01
    const event_kind orbital[] = {
        event_kind::perihelion,
        event_kind::aphelion,
        event_kind::ascending_node,
        event_kind::descending_node,
        event_kind::northern_spring_equinox,
        event_kind::northern_summer_solstice,
        event_kind::northern_autumn_equinox,
        event_kind::northern_winter_solstice,
    };
    event_set kinds = 0;
    for (const event_kind k : orbital) kinds |= event_bit(k);
    const std::vector<mars_event> events = events_between(start, stop, kinds);
    std::size_t count[event_kind_count] = {};
    for (std::size_t i = 0; i < events.size(); ++i) {
        const mars_event& e = events[i];
        ASSERT_NE(kinds & event_bit(e.kind), 0U);
        ASSERT_GE(e.jd_tt, start);
        ASSERT_LE(e.jd_tt, stop);
        if (i > 0) {
            ASSERT_GE(e.jd_tt, events[i - 1].jd_tt) << i;
        }
        ++count[static_cast<std::size_t>(e.kind)];
    }
    // One of each kind per orbit (the Mars Year of the seasons is the orbit's period to a
    // few minutes): the counts are the span over the period, to one.
    const double orbits = (stop - start) / SIDEREAL_PERIOD;
    for (const event_kind k : orbital) {
        EXPECT_NEAR(static_cast<double>(count[static_cast<std::size_t>(k)]), orbits, 1.0)
            << event_name(k);
    }
    // Perihelion and aphelion alternate, the nodes alternate, and the seasons follow each
    // other in their order; the Mars Years count up by one.
    const mars_event* previous[3] = {nullptr, nullptr, nullptr};
    double year = std::numeric_limits<double>::quiet_NaN();
    for (const mars_event& e : events) {
        const auto k = static_cast<int>(e.kind);
        const int group = k <= 1 ? 0 : k <= 3 ? 1 : 2;
        const mars_event*& before = previous[group];
        if (before != nullptr) {
            const int expected = group < 2 ? (static_cast<int>(before->kind) ^ 1)
                                           : (static_cast<int>(before->kind) - 11 + 1) % 4 + 11;
            EXPECT_EQ(k, expected) << e.jd_tt;
        }
        before = &e;
        if (e.kind == event_kind::northern_spring_equinox) {
            if (!std::isnan(year)) {
                EXPECT_EQ(e.value, year + 1.0) << e.jd_tt;
            }
            year = e.value;
        }
    }
}

// The refined instants: the distance at its extremum (the neighbours a minute away on
// either side farther from it), the latitude and Ls at their targets to what a
// millisecond moves them.
TEST(events, each_instant_is_at_its_root_or_extremum) {
    constexpr double MINUTE = 1.0 / 1440.0;
    // Mars's latitude changes by at most 0.0000004 degree in a millisecond (1.85 degrees
    // over a quarter of the orbit): a zero found to a millisecond is within that.
    constexpr double LATITUDE_TOLERANCE = 1e-6;
    // Ls moves by at most 0.7 degree a day, 1e-8 degree in a millisecond.
    constexpr double LS_TOLERANCE = 1e-7;
    for (const mars_event& e : events_between(2451545.0, 2451545.0 + 36525.0, all_events)) {
        spherical_position at;
        spherical_position before;
        spherical_position after;
        mars_position(at, e.jd_tt);
        mars_position(before, e.jd_tt - MINUTE);
        mars_position(after, e.jd_tt + MINUTE);
        switch (e.kind) {
            case event_kind::perihelion:
                EXPECT_LT(at.radius, before.radius) << e.jd_tt;
                EXPECT_LT(at.radius, after.radius) << e.jd_tt;
                EXPECT_EQ(e.value, at.radius);
                break;
            case event_kind::aphelion:
                EXPECT_GT(at.radius, before.radius) << e.jd_tt;
                EXPECT_GT(at.radius, after.radius) << e.jd_tt;
                break;
            case event_kind::ascending_node:
                EXPECT_NEAR(at.latitude, 0.0, LATITUDE_TOLERANCE) << e.jd_tt;
                EXPECT_LT(before.latitude, after.latitude) << e.jd_tt;
                EXPECT_EQ(e.value, at.longitude);
                break;
            case event_kind::descending_node:
                EXPECT_NEAR(at.latitude, 0.0, LATITUDE_TOLERANCE) << e.jd_tt;
                EXPECT_GT(before.latitude, after.latitude) << e.jd_tt;
                break;
            case event_kind::northern_spring_equinox:
                // Ls at 0 to what a millisecond moves it; the year that begins is the one
                // counted a moment later.
                EXPECT_NEAR(std::remainder(solar_longitude(e.jd_tt), 360.0), 0.0, LS_TOLERANCE);
                EXPECT_EQ(e.value, mars_year(e.jd_tt + MINUTE)) << e.jd_tt;
                break;
            case event_kind::northern_summer_solstice:
            case event_kind::northern_autumn_equinox:
            case event_kind::northern_winter_solstice: {
                const double target = 90.0 * (static_cast<int>(e.kind) - 11);
                EXPECT_NEAR(solar_longitude(e.jd_tt), target, LS_TOLERANCE) << e.jd_tt;
                EXPECT_EQ(e.value, solar_longitude(e.jd_tt));
                break;
            }
            default:
                break;
        }
    }
}

// Mean synodic period of Mars (days).
constexpr double SYNODIC_PERIOD = 779.94;

// The sky's events over the two thousand years: one of each kind per synodic period, in
// the order of the cycle (conjunction, west quadrature, the retrograde loop with the
// opposition and the closest approach inside it, east quadrature), none missed.
TEST(events, the_sky_cycle_over_two_thousand_years) {
    const double start = 2086302.5;  // 1000-01-01
    const double stop = 2816787.5;   // 3000-01-01
    const event_kind sky_kinds[] = {
        event_kind::opposition,      event_kind::conjunction,     event_kind::closest_approach,
        event_kind::quadrature_east, event_kind::quadrature_west, event_kind::retrograde_begins,
        event_kind::retrograde_ends,
    };
    event_set kinds = 0;
    for (const event_kind k : sky_kinds) kinds |= event_bit(k);
    const std::vector<mars_event> events = events_between(start, stop, kinds);
    std::size_t count[event_kind_count] = {};
    for (const mars_event& e : events) ++count[static_cast<std::size_t>(e.kind)];
    const double cycles = (stop - start) / SYNODIC_PERIOD;
    for (const event_kind k : sky_kinds) {
        EXPECT_NEAR(static_cast<double>(count[static_cast<std::size_t>(k)]), cycles, 1.0)
            << event_name(k);
    }
    // Each retrograde loop: it begins, the opposition and the closest approach fall inside
    // it (in either order), it ends; conjunction and the quadratures lie outside.
    for (std::size_t i = 0; i < events.size(); ++i) {
        // The loops whole within the span.
        if (events[i].kind != event_kind::opposition || i < 2) continue;
        std::size_t before = i - 1;
        std::size_t after = i + 1;
        if (events[before].kind == event_kind::closest_approach) --before;
        if (after < events.size() && events[after].kind == event_kind::closest_approach) ++after;
        EXPECT_EQ(events[before].kind, event_kind::retrograde_begins) << events[i].jd_tt;
        if (after < events.size()) {
            EXPECT_EQ(events[after].kind, event_kind::retrograde_ends) << events[i].jd_tt;
            // A loop lasts 58 to 81 days.
            const double loop = events[after].jd_tt - events[before].jd_tt;
            EXPECT_GT(loop, 55.0) << events[i].jd_tt;
            EXPECT_LT(loop, 85.0) << events[i].jd_tt;
        }
        // The closest approach is within two weeks of the opposition.
        const std::size_t closest =
            events[i - 1].kind == event_kind::closest_approach ? i - 1 : i + 1;
        if (closest < events.size()) {
            EXPECT_EQ(events[closest].kind, event_kind::closest_approach) << events[i].jd_tt;
            EXPECT_LT(std::fabs(events[closest].jd_tt - events[i].jd_tt), 14.0) << events[i].jd_tt;
        }
    }
}

// The places at the instants found: Mars opposite the Sun (and the other targets) to a
// millisecond's motion, the distance at its least and the longitude stationary, with the
// neighbours a minute away on the right sides.
TEST(events, the_sky_instants_are_at_their_roots_and_extrema) {
    constexpr double MINUTE = 1.0 / 1440.0;
    // Mars minus the Sun moves by at most 1.4 degrees a day, 2e-8 degree in a millisecond.
    constexpr double ELONGATION_TOLERANCE = 1e-7;
    for (const mars_event& e : events_between(2451545.0, 2451545.0 + 7305.0, all_events)) {
        const ecliptic_places here = fresh_places(e.jd_tt);
        const ecliptic_places before = fresh_places(e.jd_tt - MINUTE);
        const ecliptic_places after = fresh_places(e.jd_tt + MINUTE);
        const double elongation = std::remainder(here.mars_longitude - here.sun_longitude, 360.0);
        const auto turn = [](double from, double to) { return std::remainder(to - from, 360.0); };
        switch (e.kind) {
            case event_kind::opposition:
                EXPECT_NEAR(std::fabs(elongation), 180.0, ELONGATION_TOLERANCE) << e.jd_tt;
                // The value's Earth is the one of the search, moved by up to 0.01 day.
                EXPECT_NEAR(e.value, here.mars_longitude, 1e-7);
                break;
            case event_kind::conjunction:
                EXPECT_NEAR(elongation, 0.0, ELONGATION_TOLERANCE) << e.jd_tt;
                break;
            case event_kind::quadrature_east:
                EXPECT_NEAR(elongation, 90.0, ELONGATION_TOLERANCE) << e.jd_tt;
                break;
            case event_kind::quadrature_west:
                EXPECT_NEAR(elongation, -90.0, ELONGATION_TOLERANCE) << e.jd_tt;
                break;
            case event_kind::closest_approach:
                // The geometric distance, least; the light-time one is least about 5
                // minutes earlier, and already rising a minute before.
                EXPECT_LT(fresh_distance(e.jd_tt), fresh_distance(e.jd_tt - MINUTE)) << e.jd_tt;
                EXPECT_LT(fresh_distance(e.jd_tt), fresh_distance(e.jd_tt + MINUTE)) << e.jd_tt;
                EXPECT_NEAR(e.value, fresh_distance(e.jd_tt), 1e-12);
                EXPECT_GT(here.delta, before.delta) << e.jd_tt;
                break;
            case event_kind::retrograde_begins:
                // Forwards before, backwards after.
                EXPECT_GT(turn(before.mars_longitude, here.mars_longitude), 0.0) << e.jd_tt;
                EXPECT_LT(turn(here.mars_longitude, after.mars_longitude), 0.0) << e.jd_tt;
                break;
            case event_kind::retrograde_ends:
                EXPECT_LT(turn(before.mars_longitude, here.mars_longitude), 0.0) << e.jd_tt;
                EXPECT_GT(turn(here.mars_longitude, after.mars_longitude), 0.0) << e.jd_tt;
                break;
            default:
                break;
        }
    }
}

// The flat instants where the rates vanish, the rates taken as the apparent places define
// them: each side of a difference with its own tabulated Earth, nothing moved. The
// Earth's acceleration turns the aberration (a / c) and so the longitude's rate: an Earth
// moved by the Sun's pull alone had put the stationary points up to 0.8 s off. What is
// left is the rounding of the doubles, which gives the rates a noise of a few ms near
// J2000 and up to a second a thousand years away (as does eraEpv00's velocity, which
// parts there from the rate of its position by 1e-9 AU/day), and the truncation of the
// difference.
TEST(events, the_flat_instants_are_where_the_rates_of_the_apparent_places_vanish) {
    constexpr double H = 0.003;
    // Rates (degrees or AU a day) over +-H.
    const auto longitude_rate = [](double jd) {
        const ecliptic_places a = fresh_places(jd - H);
        const ecliptic_places b = fresh_places(jd + H);
        const double* u = a.mars_direction;
        const double* v = b.mars_direction;
        return std::atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1]) *
               (180.0 / 3.141592653589793) / (2.0 * H);
    };
    const auto distance_rate = [](double jd) {
        return (fresh_distance(jd + H) - fresh_distance(jd - H)) / (2.0 * H);
    };
    // How far (days) the zero of the rate lies from jd, by its slope over +-0.01 day.
    const auto to_zero = [](const auto& rate, double jd) {
        const double slope = (rate(jd + 0.01) - rate(jd - 0.01)) / 0.02;
        return -rate(jd) / slope;
    };
    const event_set flat = event_bit(event_kind::retrograde_begins) |
                           event_bit(event_kind::retrograde_ends) |
                           event_bit(event_kind::closest_approach);
    const struct {
        double start;
        double tolerance;  // seconds
    } spans[] = {
        {2451545.0, 0.04},  // 2000-2020
        {2086302.5, 1.5},   // 1000-1020
        {2809482.5, 1.5},   // 2980-3000
    };
    for (const auto& span : spans) {
        const std::vector<mars_event> events =
            events_between(span.start, span.start + 7305.0, flat);
        ASSERT_GT(events.size(), 25u);
        for (const mars_event& e : events) {
            const double off = e.kind == event_kind::closest_approach
                                   ? to_zero(distance_rate, e.jd_tt)
                                   : to_zero(longitude_rate, e.jd_tt);
            EXPECT_LT(std::fabs(off) * 86400.0, span.tolerance)
                << event_name(e.kind) << " " << e.jd_tt << ": " << off * 86400.0 << " s";
        }
    }
}

// Oppositions and closest approaches against the published instants (UTC) of the US Naval
// Observatory's Astronomical Applications pages and the Astronomical Almanac: the
// oppositions within a few minutes, which is what the theory's few arcseconds allow; the
// closest approaches, the least geometric distance as almanacs give it, within 90 s (the
// distance is flat there), and the least distance of 2003, 0.37271 AU, to 2e-5 AU.
TEST(events, oppositions_and_closest_approaches_as_published) {
    struct published {
        event_kind kind;
        int year, month, day, hour, minute;
        double second;
        double tolerance;  // minutes
    };
    const published cases[] = {
        {event_kind::closest_approach, 2003, 8, 27, 9, 51, 13.0, 1.5},
        {event_kind::opposition, 2003, 8, 28, 17, 56, 0.0, 12.0},
        {event_kind::closest_approach, 2016, 5, 30, 21, 35, 0.0, 1.5},
        {event_kind::opposition, 2018, 7, 27, 5, 7, 0.0, 12.0},
        {event_kind::closest_approach, 2018, 7, 31, 7, 50, 0.0, 1.5},
        {event_kind::closest_approach, 2020, 10, 6, 14, 18, 0.0, 1.5},
        {event_kind::opposition, 2020, 10, 13, 23, 20, 0.0, 12.0},
        {event_kind::opposition, 2022, 12, 8, 5, 41, 0.0, 12.0},
        {event_kind::opposition, 2025, 1, 16, 2, 38, 0.0, 12.0},
    };
    for (const published& c : cases) {
        double jd_utc = 0.0;
        ASSERT_EQ(utc_julian_date({c.year, c.month, c.day, c.hour, c.minute, c.second}, jd_utc),
                  utc_status::ok);
        double jd_tt = 0.0;
        ASSERT_EQ(tt_from_utc(jd_utc, jd_tt), utc_status::ok);
        mars_event room[4];
        event_search_status status = event_search_status::done;
        const std::size_t n =
            find_events(room, jd_tt - 2.0, jd_tt + 2.0, event_bit(c.kind), status);
        ASSERT_EQ(n, 1U) << c.year;
        EXPECT_NEAR(room[0].jd_tt, jd_tt, c.tolerance / 1440.0)
            << c.year << " " << event_name(c.kind);
        if (c.year == 2003 && c.kind == event_kind::closest_approach) {
            EXPECT_NEAR(room[0].value, 0.37271, 2e-5);
        }
    }
}

// A span gives the events of a longer one that fall in it, the same instants: whatever
// the span's ends and length, none is lost at its ends or between its windows.
TEST(events, a_span_gives_the_events_of_a_longer_one_within_it) {
    const std::vector<mars_event> longer = events_between(2447892.5, 2469807.5, all_events);
    const struct {
        double start;
        double stop;
    } spans[] = {
        {2451544.5, 2466154.5},  // 2000 to 2040
        {2459921.0, 2459922.0},  // a day around the opposition of 2022
        {2459883.0, 2459884.0},  // a day around a stationary point
        {2455000.25, 2455400.75},
    };
    for (const auto& span : spans) {
        std::vector<mars_event> within;
        for (const mars_event& e : longer) {
            if (e.jd_tt >= span.start && e.jd_tt <= span.stop) within.push_back(e);
        }
        const std::vector<mars_event> found = events_between(span.start, span.stop, all_events);
        ASSERT_EQ(found.size(), within.size()) << span.start;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].kind, within[i].kind) << span.start << " " << i;
            // The same brackets refined the same way; the sky's cached Earth may differ.
            EXPECT_NEAR(found[i].jd_tt, within[i].jd_tt, 1e-6) << span.start << " " << i;
        }
    }
}

// Whether two events are the same, bit for bit.
bool same_event(const mars_event& x, const mars_event& y) {
    return x.kind == y.kind &&
           std::bit_cast<std::uint64_t>(x.jd_tt) == std::bit_cast<std::uint64_t>(y.jd_tt) &&
           std::bit_cast<std::uint64_t>(x.value) == std::bit_cast<std::uint64_t>(y.value);
}

// The events of longer that are of the kinds and within [start, stop].
std::vector<mars_event> filtered(const std::vector<mars_event>& longer, double start, double stop,
                                 event_set kinds) {
    std::vector<mars_event> within;
    for (const mars_event& e : longer) {
        if (e.jd_tt >= start && e.jd_tt <= stop && (kinds & event_bit(e.kind)) != 0) {
            within.push_back(e);
        }
    }
    return within;
}

// Expects the search of the span for the kinds to give exactly the events of longer that
// fall in it, bit for bit.
void expect_filtered(const std::vector<mars_event>& longer, double start, double stop,
                     event_set kinds) {
    const std::vector<mars_event> expected = filtered(longer, start, stop, kinds);
    const std::vector<mars_event> found = events_between(start, stop, kinds);
    ASSERT_EQ(found.size(), expected.size()) << std::hexfloat << start << " to " << stop;
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_TRUE(same_event(found[i], expected[i]))
            << std::hexfloat << start << " to " << stop << ": " << event_name(found[i].kind) << " "
            << found[i].jd_tt << " against " << event_name(expected[i].kind) << " "
            << expected[i].jd_tt;
    }
}

// An event's instant does not depend on the span that finds it: spans cut exactly at the
// instants of events, on either side and of no length at all, every kind together or the
// event's own alone, list the events of the longer span that fall in them, both ends
// included, bit for bit. (Sampled from the span's start, a search refined an event to
// another instant in each span, and an event at a span's end fell out of both.)
TEST(events, spans_cut_at_events_list_them_as_a_longer_span_does) {
    const struct {
        double start;
        double stop;
        std::size_t every;  // the events tried: every one, or one in so many
    } stretches[] = {
        {2451544.5, 2488069.5, 1},   // 2000-2100
        {2086302.5, 2816787.5, 23},  // 1000-3000
    };
    for (const auto& stretch : stretches) {
        const std::vector<mars_event> longer =
            events_between(stretch.start, stretch.stop, all_events);
        for (std::size_t i = 0; i < longer.size(); i += stretch.every) {
            const double at = longer[i].jd_tt;
            // The spans tried lie within the longer one.
            if (at - 30.0 < stretch.start || at + 30.0 > stretch.stop) continue;
            expect_filtered(longer, at - 30.0, at, all_events);
            expect_filtered(longer, at, at + 30.0, all_events);
            expect_filtered(longer, at, at, event_bit(longer[i].kind));
        }
    }
    // Spans of other lengths and kinds, begun anywhere.
    const std::vector<mars_event> longer = events_between(2447892.5, 2469807.5, all_events);
    const event_set sets[] = {
        all_events,
        event_bit(event_kind::closest_approach) | event_bit(event_kind::northern_spring_equinox),
        event_bit(event_kind::retrograde_begins) | event_bit(event_kind::retrograde_ends) |
            event_bit(event_kind::perihelion)};
    for (const event_set kinds : sets) {
        for (const double start : {2451544.5, 2455000.25, 2459883.123456789}) {
            for (const double days : {0.0, 1.0, 45.5, 400.0, 1234.5678, 9000.0}) {
                expect_filtered(longer, start, start + days, kinds);
            }
        }
    }
}

// The instants of the orbit's and the seasons' events to a millisecond: the quantity's
// target (for the apsides, the zero of the distance's rate, the central difference over
// +-0.02 day that defines them) lies within a millisecond before each instant, and the
// seasons' instants are on the side where Ls has reached its target.
TEST(events, the_orbits_and_the_seasons_instants_to_a_millisecond) {
    constexpr double MS = 1.0 / 86400000.0;
    constexpr double RATE_STEP = 0.02;
    constexpr auto radius_rate = [](double jd) {
        spherical_position a;
        spherical_position b;
        mars_position(a, jd - RATE_STEP);
        mars_position(b, jd + RATE_STEP);
        return (b.radius - a.radius) / (2.0 * RATE_STEP);
    };
    constexpr auto latitude = [](double jd) {
        spherical_position p;
        mars_position(p, jd);
        return p.latitude;
    };
    const event_set orbit_and_seasons =
        all_events &
        ~(event_bit(event_kind::opposition) | event_bit(event_kind::conjunction) |
          event_bit(event_kind::closest_approach) | event_bit(event_kind::quadrature_east) |
          event_bit(event_kind::quadrature_west) | event_bit(event_kind::retrograde_begins) |
          event_bit(event_kind::retrograde_ends) | event_bit(event_kind::moon_conjunction) |
          event_bit(event_kind::solar_longitude) | mars_site_events |
          event_bit(event_kind::solar_conjunction_begins) |
          event_bit(event_kind::solar_conjunction_ends));
    std::size_t tried = 0;
    for (const mars_event& e : events_between(2086302.5, 2816787.5, orbit_and_seasons)) {
        const double before = e.jd_tt - MS;
        const double after = e.jd_tt + MS;
        ++tried;
        // The quantity that passes 0 at the event, and its sign after it.
        double (*passing)(double) = radius_rate;
        double sign = 1.0;
        switch (e.kind) {
            case event_kind::aphelion:
                sign = -1.0;
                break;
            case event_kind::ascending_node:
                passing = latitude;
                break;
            case event_kind::descending_node:
                passing = latitude;
                sign = -1.0;
                break;
            case event_kind::perihelion:
                break;
            default: {
                const double target = 90.0 * (static_cast<int>(e.kind) - 11);
                EXPECT_LT(std::remainder(solar_longitude(before) - target, 360.0), 0.0)
                    << event_name(e.kind) << " " << e.jd_tt;
                EXPECT_GE(std::remainder(solar_longitude(e.jd_tt) - target, 360.0), 0.0)
                    << event_name(e.kind) << " " << e.jd_tt;
                continue;
            }
        }
        EXPECT_TRUE(sign * passing(before) < 0.0 && sign * passing(after) > 0.0)
            << event_name(e.kind) << " " << e.jd_tt;
    }
    EXPECT_GT(tried, 8000U);
}

// A Mars Year begins at one instant everywhere: the northern spring equinox's, which is
// mars_year_start of the year that begins, bit for bit, and there Ls has wrapped to 0 and
// mars_year is that year. (The event was refined to either side of the crossing, and the
// row of an equinox could read Ls 359.999... and the year before.)
TEST(events, a_mars_year_begins_at_its_equinox) {
    std::size_t equinoxes = 0;
    for (const mars_event& e :
         events_between(2086302.5, 2816787.5, event_bit(event_kind::northern_spring_equinox))) {
        ++equinoxes;
        const double ls = solar_longitude(e.jd_tt);
        EXPECT_TRUE(ls >= 0.0 && ls < 1e-8) << std::hexfloat << e.jd_tt << " " << ls;
        EXPECT_EQ(mars_year(e.jd_tt), e.value) << e.jd_tt;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(mars_year_start(e.value)),
                  std::bit_cast<std::uint64_t>(e.jd_tt))
            << std::hexfloat << e.value << ": " << mars_year_start(e.value) << " against "
            << e.jd_tt;
    }
    EXPECT_EQ(equinoxes, 1063U);
}

// The passages of a list of angles of Ls: every one of each Mars Year of 1000-3000 once, in
// time order, each at solar_longitude_date of its year and angle bit for bit, so at Ls 0
// the year's start and the northern spring equinox, at 90, 180 and 270 the other seasons'
// instants; a span cut anywhere gives those of the longer span within it. The angles take
// in both ends of the circle and two a hair apart.
TEST(events, solar_longitude_events_are_the_dates_of_their_years) {
    const double angles[] = {0.0, 1e-7, 2e-7, 90.0, 150.0, 180.0, 270.0, 359.9999999};
    std::vector<mars_event> found;
    const auto keep = keep_event;
    const auto search = [&](double start, double stop, event_set kinds) {
        found.clear();
        EXPECT_EQ(find_events(start, stop, kinds, event_options{.solar_longitudes = angles}, keep,
                              &found),
                  event_search_status::done);
        return found;
    };
    // The whole Mars Years of 1000-3000.
    const double first_year = mars_year(2086302.5) + 1.0;
    const double last_year = mars_year(2816787.5) - 1.0;
    const double start = mars_year_start(first_year);
    const double stop = std::nextafter(mars_year_start(last_year + 1.0), 0.0);
    const event_set seasons = event_bit(event_kind::northern_spring_equinox) |
                              event_bit(event_kind::northern_summer_solstice) |
                              event_bit(event_kind::northern_autumn_equinox) |
                              event_bit(event_kind::northern_winter_solstice);
    const std::vector<mars_event> all =
        search(start, stop, seasons | event_bit(event_kind::solar_longitude));
    std::vector<mars_event> passages;
    std::vector<mars_event> season_events;
    for (const mars_event& e : all) {
        (e.kind == event_kind::solar_longitude ? passages : season_events).push_back(e);
    }
    ASSERT_EQ(passages.size(),
              static_cast<std::size_t>(last_year - first_year + 1.0) * std::size(angles));
    std::size_t seasons_seen = 0;
    for (std::size_t i = 0; i < passages.size(); ++i) {
        const mars_event& e = passages[i];
        const double angle = angles[i % std::size(angles)];
        const std::size_t years_on = i / std::size(angles);
        const double year = first_year + static_cast<double>(years_on);
        EXPECT_EQ(e.value, year) << std::hexfloat << e.jd_tt;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(solar_longitude_date(year, angle)),
                  std::bit_cast<std::uint64_t>(e.jd_tt))
            << "MY " << year << " Ls " << angle;
        if (i > 0) {
            EXPECT_LT(passages[i - 1].jd_tt, e.jd_tt) << std::hexfloat << e.jd_tt;
        }
        if (angle == 0.0) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(mars_year_start(year)),
                      std::bit_cast<std::uint64_t>(e.jd_tt));
        }
        for (const mars_event& s : season_events) {
            const double target = 90.0 * (static_cast<int>(s.kind) -
                                          static_cast<int>(event_kind::northern_spring_equinox));
            if (target == angle && std::fabs(s.jd_tt - e.jd_tt) < 100.0) {
                EXPECT_EQ(std::bit_cast<std::uint64_t>(s.jd_tt),
                          std::bit_cast<std::uint64_t>(e.jd_tt))
                    << event_name(s.kind) << " MY " << year;
                ++seasons_seen;
            }
        }
    }
    EXPECT_EQ(seasons_seen, season_events.size());
    // Spans cut at passages and between them, alone and among the seasons.
    for (std::size_t i = 0; i < passages.size(); i += 97) {
        const double at = passages[i].jd_tt;
        for (const auto& [a, b] : {std::pair{at, at}, std::pair{std::max(at - 0.3, start),
                                                                std::min(at + 400.0, stop)}}) {
            std::vector<mars_event> expected;
            for (const mars_event& e : all) {
                if (e.jd_tt >= a && e.jd_tt <= b) expected.push_back(e);
            }
            const std::vector<mars_event> cut =
                search(a, b, seasons | event_bit(event_kind::solar_longitude));
            ASSERT_EQ(cut.size(), expected.size()) << std::hexfloat << a;
            for (std::size_t j = 0; j < cut.size(); ++j) {
                EXPECT_TRUE(cut[j].kind == expected[j].kind && cut[j].jd_tt == expected[j].jd_tt)
                    << std::hexfloat << a;
            }
        }
    }
    // A list out of order, repeated, or outside [0, 360) is refused before any search.
    const double unsorted[] = {30.0, 0.0};
    const double repeated[] = {30.0, 30.0};
    const double beyond[] = {360.0};
    const double none[] = {std::nan("")};
    for (const std::span<const double> bad :
         {std::span<const double>(unsorted), std::span<const double>(repeated),
          std::span<const double>(beyond), std::span<const double>(none)}) {
        EXPECT_EQ(find_events(start, stop, event_bit(event_kind::solar_longitude),
                              event_options{.solar_longitudes = bad}, keep, &found),
                  event_search_status::bad_span);
    }
}

// The Sun of a site on Mars: at Jezero (18.44 N, 77.45 E) over 200 sols every sol has one
// sunrise, one noon and one sunset, in that order; at each the upper limb is on the horizon
// (the elevation plus the Sun's radius within what a millisecond of its motion makes) or
// LTST is 12 h; a span cut anywhere gives the same instants. Near the north pole in
// northern summer the Sun neither rises nor sets, and still culminates each sol; without a
// site the kinds are left out, and a site off Mars is refused.
TEST(events, the_sun_of_a_site_on_mars_rises_sets_and_culminates) {
    std::vector<mars_event> found;
    const auto keep = keep_event;
    const auto search = [&](double start, double stop, const mars_site& site) {
        found.clear();
        event_options options;
        options.site = &site;
        EXPECT_EQ(find_events(start, stop, mars_site_events, options, keep, &found),
                  event_search_status::done);
        return found;
    };
    const mars_site jezero{18.44, 77.45};
    const double start = 2459264.0;
    const double stop = start + 200.0 * mars_sol_days;
    const std::vector<mars_event> all = search(start, stop, jezero);
    ASSERT_GE(all.size(), 597U);
    ASSERT_LE(all.size(), 603U);
    const event_kind order[] = {event_kind::mars_sunrise, event_kind::mars_noon,
                                event_kind::mars_sunset};
    std::size_t first = 0;
    while (all[first].kind != event_kind::mars_sunrise) ++first;
    for (std::size_t i = first; i < all.size(); ++i) {
        const mars_event& e = all[i];
        EXPECT_EQ(e.kind, order[(i - first) % 3]) << std::hexfloat << e.jd_tt;
        if (i > 0) {
            EXPECT_LT(all[i - 1].jd_tt, e.jd_tt);
        }
        mars_sun sun;
        mars_sun_at(sun, e.jd_tt, jezero);
        if (e.kind == event_kind::mars_noon) {
            EXPECT_NEAR(std::remainder(local_true_solar_time(e.jd_tt, 77.45) - 12.0, 24.0), 0.0,
                        1e-6);
            EXPECT_EQ(e.value, local_true_solar_time(e.jd_tt, 77.45));
        } else {
            // The Sun moves by 0.004 degree in a second of the rise.
            EXPECT_NEAR(sun.elevation + sun.angular_radius, 0.0, 1e-5) << event_name(e.kind);
            EXPECT_NEAR(e.value, e.kind == event_kind::mars_sunrise ? 6.0 : 18.0, 1.0);
        }
    }
    for (std::size_t i = 0; i < all.size(); i += 37) {
        const double at = all[i].jd_tt;
        const std::vector<mars_event> cut =
            search(std::max(at - 0.31, start), std::min(at + 3.7, stop), jezero);
        std::size_t j = 0;
        while (all[j].jd_tt < cut.front().jd_tt) ++j;
        for (const mars_event& e : cut) {
            EXPECT_TRUE(e.kind == all[j].kind && e.jd_tt == all[j].jd_tt) << std::hexfloat << at;
            ++j;
        }
    }
    // The polar day of 80 N about the northern summer solstice of MY 36 (2021-07-25).
    const std::vector<mars_event> polar = search(2459420.0, 2459420.0 + 10.0, {80.0, 0.0});
    EXPECT_GE(polar.size(), 9U);
    for (const mars_event& e : polar) EXPECT_EQ(e.kind, event_kind::mars_noon);
    // Without a site, nothing; a site off Mars, refused.
    found.clear();
    EXPECT_EQ(find_events(start, start + 10.0, mars_site_events, keep, &found),
              event_search_status::done);
    EXPECT_TRUE(found.empty());
    const mars_site off{91.0, 0.0};
    event_options options;
    options.site = &off;
    EXPECT_EQ(find_events(start, start + 10.0, mars_site_events, options, keep, &found),
              event_search_status::bad_span);
}

// Solar conjunctions over 2000-2040: around each conjunction the elongation falls below
// the threshold before it and rises above it after, the instants within a millisecond of
// where it crosses; a larger threshold widens the moratorium; a threshold below the least
// elongation of every conjunction gives no crossing; one beyond 20 degrees is refused.
TEST(events, solar_conjunctions_are_where_the_elongation_crosses_the_threshold) {
    std::vector<mars_event> found;
    const auto keep = keep_event;
    const event_set kinds = event_bit(event_kind::conjunction) |
                            event_bit(event_kind::solar_conjunction_begins) |
                            event_bit(event_kind::solar_conjunction_ends);
    const auto elongation = [](double t) {
        sky_place p;
        mars_sky(p, t);
        return p.elongation;
    };
    const double start = 2451544.5;
    const double stop = start + 40.0 * 365.25;
    std::size_t widths[2] = {0, 0};
    double first_width[2] = {0.0, 0.0};
    for (const double threshold : {3.0, 10.0}) {
        found.clear();
        event_options options;
        options.conjunction_elongation = threshold;
        ASSERT_EQ(find_events(start, stop, kinds, options, keep, &found),
                  event_search_status::done);
        std::size_t conjunctions = 0;
        for (std::size_t i = 1; i + 1 < found.size(); ++i) {
            if (found[i].kind != event_kind::conjunction) continue;
            ++conjunctions;
            const mars_event& begins = found[i - 1];
            const mars_event& ends = found[i + 1];
            ASSERT_EQ(begins.kind, event_kind::solar_conjunction_begins) << found[i].jd_tt;
            ASSERT_EQ(ends.kind, event_kind::solar_conjunction_ends) << found[i].jd_tt;
            EXPECT_LT(elongation(found[i].jd_tt), threshold);
            for (const mars_event* e : {&begins, &ends}) {
                const double sign = e == &begins ? 1.0 : -1.0;
                EXPECT_NEAR(e->value, threshold, 1e-6);
                EXPECT_GT(sign * (elongation(e->jd_tt - 1.0 / 86400000.0) - threshold), -1e-9);
            }
            const auto which = static_cast<std::size_t>(threshold > 5.0);
            if (widths[which] == 0) first_width[which] = ends.jd_tt - begins.jd_tt;
            ++widths[which];
        }
        EXPECT_GE(conjunctions, 17U);
    }
    EXPECT_EQ(widths[0], widths[1]);
    EXPECT_GT(first_width[1], 2.5 * first_width[0]);
    // Mars passes the Sun 0.1 to 1.2 degrees from its centre in these years (0.115 at the
    // conjunction of 2023): at 0.1 degree no conjunction is entered.
    found.clear();
    event_options narrow;
    narrow.conjunction_elongation = 0.1;
    ASSERT_EQ(
        find_events(start, stop, kinds & ~event_bit(event_kind::conjunction), narrow, keep, &found),
        event_search_status::done);
    EXPECT_TRUE(found.empty()) << found.size();
    event_options wide;
    wide.conjunction_elongation = 20.5;
    EXPECT_EQ(find_events(start, stop, kinds, wide, keep, &found), event_search_status::bad_span);
}

// The search from eight threads at once gives bit for bit what one thread gives: what it
// keeps between evaluations is its own.
TEST(events, eight_threads_find_what_one_finds) {
    constexpr int THREADS = 8;
    const double start = 2451544.5;
    const double stop = start + 40.0 * 365.25;
    const std::vector<mars_event> alone = events_between(start, stop, all_events);
    std::vector<std::vector<mars_event>> found(THREADS);
    std::latch ready(THREADS);
    std::vector<std::thread> threads;
    threads.reserve(THREADS);
    for (int i = 0; i < THREADS; ++i) {
        threads.emplace_back([&found, &ready, i, start, stop] {
            ready.arrive_and_wait();
            std::vector<mars_event>& mine = found[static_cast<std::size_t>(i)];
            const auto keep = keep_event;
            find_events(start, stop, all_events, keep, &mine);
        });
    }
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < THREADS; ++i) {
        const std::vector<mars_event>& mine = found[static_cast<std::size_t>(i)];
        ASSERT_EQ(mine.size(), alone.size()) << i;
        for (std::size_t j = 0; j < mine.size(); ++j) {
            EXPECT_TRUE(same_event(mine[j], alone[j])) << i << " " << j;
        }
    }
}

// Each event of the sky found alone, by a span that begins or ends just short of it: the
// model's instant can lie a little outside a span that holds the apparent one, and the
// roots of the elongation were sampled only within the span, so that an opposition 86 s
// inside the start of a span was lost.
TEST(events, an_event_just_inside_either_end_of_a_span_is_found) {
    const event_set sky =
        event_bit(event_kind::opposition) | event_bit(event_kind::conjunction) |
        event_bit(event_kind::quadrature_east) | event_bit(event_kind::quadrature_west) |
        event_bit(event_kind::closest_approach) | event_bit(event_kind::retrograde_begins) |
        event_bit(event_kind::retrograde_ends);
    for (const double from : {2447892.5, 2451545.0 - 3650000.0, 2451545.0 + 3600000.0}) {
        for (const mars_event& e : events_between(from, from + 4000.0, sky)) {
            for (const double margin : {0.001, 0.01, 0.3}) {
                const struct {
                    double start;
                    double stop;
                } spans[] = {{e.jd_tt - margin, e.jd_tt + 20.0},
                             {e.jd_tt - 20.0, e.jd_tt + margin}};
                for (const auto& span : spans) {
                    bool seen = false;
                    for (const mars_event& f :
                         events_between(span.start, span.stop, event_bit(e.kind))) {
                        seen = seen || std::fabs(f.jd_tt - e.jd_tt) < 0.01;
                    }
                    EXPECT_TRUE(seen) << event_name(e.kind) << " " << e.jd_tt << " in "
                                      << span.start << " to " << span.stop;
                }
            }
        }
    }
}

// Near the ends of the sky's span, ERFA's Earth and the model part by more than near
// J2000, and the instants are placed on the apparent places from wider brackets: still one
// of each kind per synodic period, none lost. Beyond the span the orbit's events go on.
TEST(events, the_sky_at_the_ends_of_its_span) {
    const double span = 1000.0 * 365.25;
    for (const double start : {J2000 + sky_event_limit - span, J2000 - sky_event_limit}) {
        const std::vector<mars_event> events = events_between(
            start, start + span,
            event_bit(event_kind::opposition) | event_bit(event_kind::retrograde_begins) |
                event_bit(event_kind::closest_approach));
        std::size_t count[event_kind_count] = {};
        for (const mars_event& e : events) ++count[static_cast<std::size_t>(e.kind)];
        for (const event_kind k : {event_kind::opposition, event_kind::retrograde_begins,
                                   event_kind::closest_approach}) {
            EXPECT_NEAR(static_cast<double>(count[static_cast<std::size_t>(k)]),
                        span / SYNODIC_PERIOD, 1.0)
                << start << " " << event_name(k);
        }
    }
    const std::vector<mars_event> far = events_between(
        J2000 + 15000.0 * 365.25, J2000 + 15010.0 * 365.25, event_bit(event_kind::perihelion));
    EXPECT_NEAR(static_cast<double>(far.size()), 3650.0 / SIDEREAL_PERIOD, 1.0);
}

TEST(events, bad_spans_are_refused) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    event_search_status status = event_search_status::done;
    mars_event room[4];
    struct {
        double start;
        double stop;
        event_search_status expected;
    } const cases[] = {
        {2451545.0, 2451544.0, event_search_status::bad_span},
        {nan, 2451545.0, event_search_status::bad_span},
        {2451545.0, inf, event_search_status::bad_span},
        {-inf, 2451545.0, event_search_status::bad_span},
        {2451545.0, 2451545.0 + event_span_limit * 1.0001, event_search_status::too_long},
        {J2000 + sky_event_limit - 10.0, J2000 + sky_event_limit + 10.0,
         event_search_status::sky_outside_span},
        {J2000 - sky_event_limit - 10.0, J2000, event_search_status::sky_outside_span},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_events(room, c.start, c.stop, all_events, status), 0U);
        EXPECT_EQ(status, c.expected) << c.start << " " << c.stop;
    }
}

}  // namespace
