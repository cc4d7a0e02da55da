// The search for events: every event in time order and of the kinds asked, none missed
// over thousands of years (the counts follow the periods), each instant at its root or
// extremum, and bad spans refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "mars_orbit/events.hpp"
#include "mars_orbit/mars_time.hpp"
#include "mars_orbit/positions.hpp"

namespace {

using namespace mars_orbit;

// The events of the kinds between two dates, by the callback form.
std::vector<mars_event> events_between(double start, double stop, event_set kinds) {
    std::vector<mars_event> events;
    const auto keep = [](void* context, const mars_event& e) {
        static_cast<std::vector<mars_event>*>(context)->push_back(e);
        return true;
    };
    EXPECT_EQ(find_events(start, stop, kinds, keep, &events), event_search_status::done);
    return events;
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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(find_events(room, c.start, c.stop, all_events, status), 0U);
        EXPECT_EQ(status, c.expected) << c.start << " " << c.stop;
    }
}

}  // namespace
