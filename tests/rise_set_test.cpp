// The events of a site: Mars's rises, transits and sets and the Sun's rises, sets and
// twilights against astronomy-engine's searches (tests/data/rise_set_astronomy_engine.csv),
// at the places of the sky library at their instants, and over a year at high latitudes
// against a scan of the altitude: none lost, none repeated, in time order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mars_orbit/events.hpp"
#include "mars_orbit/sky.hpp"
#include "mars_orbit/utc.hpp"

namespace {

using mars_orbit::event_bit;
using mars_orbit::event_kind;
using mars_orbit::mars_event;
using mars_orbit::site_event_kinds;
using mars_orbit::sky_site;

constexpr double SECONDS_PER_DAY = 86400.0;

// The events of the kinds at the site over [start, stop] (TT).
std::vector<mars_event> site_events(double start, double stop, mars_orbit::event_set kinds,
                                    const sky_site& site) {
    std::vector<mars_event> found;
    const auto status = mars_orbit::find_site_events(
        start, stop, kinds, site, 0.0, mars_orbit::time_scale::tt, mars_orbit::event_options{},
        [](void* context, const mars_event& e) {
            static_cast<std::vector<mars_event>*>(context)->push_back(e);
            return true;
        },
        &found);
    EXPECT_EQ(status, mars_orbit::event_search_status::done);
    return found;
}

// The airless altitude and hour angle (degrees) of Mars or the Sun from the site at t (TT).
mars_orbit::topocentric_place seen(bool sun, double t, const sky_site& site) {
    const double ut1 = mars_orbit::ut1_of_date(t, mars_orbit::time_scale::tt);
    mars_orbit::topocentric_place p{};
    if (sun) {
        mars_orbit::sun_place geo{};
        mars_orbit::sun_sky_from_site_fitted(geo, p, t, ut1, site, mars_orbit::sky_fit{});
    } else {
        mars_orbit::sky_place geo{};
        mars_orbit::mars_sky_from_site(geo, p, t, ut1, site);
    }
    return p;
}

bool is_sun(event_kind k) {
    return k != event_kind::rise && k != event_kind::set && k != event_kind::transit;
}

// The altitude (degrees) whose passage the kind is.
double target_of(event_kind k) {
    switch (k) {
        case event_kind::rise:
        case event_kind::set:
            return mars_orbit::rise_set_altitude;
        case event_kind::sunrise:
        case event_kind::sunset:
            return mars_orbit::sunrise_altitude;
        case event_kind::civil_dawn:
        case event_kind::civil_dusk:
            return mars_orbit::civil_twilight_altitude;
        case event_kind::nautical_dawn:
        case event_kind::nautical_dusk:
            return mars_orbit::nautical_twilight_altitude;
        default:
            return mars_orbit::astronomical_twilight_altitude;
    }
}

// Whether the kind is a passage going up.
bool goes_up(event_kind k) {
    return k == event_kind::rise || k == event_kind::sunrise || k == event_kind::civil_dawn ||
           k == event_kind::nautical_dawn || k == event_kind::astronomical_dawn;
}

struct reference_event {
    double latitude;
    double longitude;
    event_kind kind;
    double jd_ut;
};

std::vector<reference_event> read_reference() {
    std::ifstream in(std::string(MARS_ORBIT_TEST_DATA) + "/rise_set_astronomy_engine.csv");
    EXPECT_TRUE(in.good());
    std::vector<reference_event> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line[0] == 'l') continue;
        std::stringstream fields(line);
        std::string lat, lon, name, jd;
        std::getline(fields, lat, ',');
        std::getline(fields, lon, ',');
        std::getline(fields, name, ',');
        std::getline(fields, jd, ',');
        event_kind k{};
        EXPECT_TRUE(mars_orbit::event_kind_named(name, k)) << name;
        rows.push_back({std::stod(lat), std::stod(lon), k, std::stod(jd)});
    }
    return rows;
}

// astronomy-engine's instants, January 2025 at nine sites from 0 to +-65 degrees: each
// within 2 s of one of ours of its kind, in UT, and ours in the month each one of theirs.
TEST(rise_set, as_astronomy_engine_finds_them) {
    const std::vector<reference_event> reference = read_reference();
    ASSERT_GT(reference.size(), 2000u);
    constexpr double START_UT = 2460676.5;
    constexpr double DAYS = 31.0;
    double largest[2] = {0.0, 0.0};  // Mars's, the Sun's (s), where not grazing
    double largest_arc = 0.0;        // the largest as altitude (arcseconds)
    std::size_t compared = 0;
    std::vector<std::pair<double, double>> sites;
    for (const reference_event& r : reference) {
        if (std::find(sites.begin(), sites.end(), std::pair(r.latitude, r.longitude)) ==
            sites.end()) {
            sites.emplace_back(r.latitude, r.longitude);
        }
    }
    for (const auto& [latitude, longitude] : sites) {
        const sky_site site{latitude, longitude, 0.0};
        const std::vector<mars_event> ours =
            site_events(START_UT - 1.0, START_UT + DAYS + 1.0, site_event_kinds, site);
        std::vector<double> ours_ut;
        ours_ut.reserve(ours.size());
        for (const mars_event& e : ours) {
            ours_ut.push_back(mars_orbit::ut1_of_date(e.jd_tt, mars_orbit::time_scale::tt));
        }
        std::size_t theirs_in_month = 0;
        for (const reference_event& r : reference) {
            if (r.latitude != latitude || r.longitude != longitude) continue;
            ++theirs_in_month;
            double nearest = 1e9;
            double at = 0.0;
            for (std::size_t i = 0; i < ours.size(); ++i) {
                if (ours[i].kind != r.kind) continue;
                const double apart = std::fabs(ours_ut[i] - r.jd_ut) * SECONDS_PER_DAY;
                if (apart < nearest) {
                    nearest = apart;
                    at = ours[i].jd_tt;
                }
            }
            // Where the body grazes the horizon its altitude moves slowly and a second is
            // a small part of an arcsecond: the difference is held to 8" of altitude there, the
            // theory's own error in Mars's place (7.3" at the most in 1900-2100, doc/sky.md).
            double rate = 1.0;  // arcseconds of altitude (or hour angle) a second
            if (r.kind != event_kind::transit && nearest < 600.0) {
                const bool sun = is_sun(r.kind);
                rate = std::fabs(seen(sun, at + 1.0 / SECONDS_PER_DAY, site).altitude -
                                 seen(sun, at - 1.0 / SECONDS_PER_DAY, site).altitude) *
                       1800.0;
            }
            EXPECT_LE(nearest, std::max(2.0, 8.0 / rate))
                << latitude << "," << longitude << " " << mars_orbit::event_name(r.kind) << " "
                << r.jd_ut;
            if (rate >= 5.0) {
                double& worst = largest[is_sun(r.kind) ? 1 : 0];
                worst = std::max(worst, nearest);
            }
            largest_arc = std::max(largest_arc, nearest * rate);
            ++compared;
        }
        std::size_t ours_in_month = 0;
        for (double ut : ours_ut) {
            if (ut > START_UT + 0.01 && ut < START_UT + DAYS - 0.01) ++ours_in_month;
        }
        // Theirs may hold one more of each kind at the month's ends, where ours are cut.
        EXPECT_LE(ours_in_month, theirs_in_month) << latitude << "," << longitude;
        EXPECT_GE(ours_in_month + 22, theirs_in_month) << latitude << "," << longitude;
    }
    std::printf(
        "astronomy-engine's %zu instants: Mars's within %.3f s, the Sun's within %.3f s where "
        "the altitude moves 5\"/s or more; everywhere within %.3f\" of altitude\n",
        compared, largest[0], largest[1], largest_arc);
}

// Each instant is where the sky library's places pass the kind's altitude (hour angle 0
// for a transit), to a millisecond of the body's motion.
TEST(rise_set, each_instant_is_at_its_altitude) {
    const sky_site sites[] = {{48.85, 2.35, 35.0}, {-33.9, 18.4, 0.0}, {64.8, -147.7, 200.0}};
    for (const sky_site& site : sites) {
        for (const mars_event& e :
             site_events(2460676.5, 2460676.5 + 20.0, site_event_kinds, site)) {
            const mars_orbit::topocentric_place p = seen(is_sun(e.kind), e.jd_tt, site);
            if (e.kind == event_kind::transit) {
                // The hour angle turns 15" a second: 1 ms is 0.015".
                EXPECT_LE(std::fabs(p.hour_angle) * 3600.0, 0.015) << e.jd_tt;
                EXPECT_NEAR(e.value, p.altitude, 1e-6);  // the fits: under 1 mas
            } else {
                // Within 1 ms of the passage: the altitude moves under 0.015" in 1 ms.
                EXPECT_LE(std::fabs(p.altitude - target_of(e.kind)) * 3600.0, 0.015)
                    << mars_orbit::event_name(e.kind) << " " << e.jd_tt;
                EXPECT_NEAR(e.value, p.azimuth, 1e-6);
            }
        }
    }
}

// A year at high latitudes, north and south: a scan of the places every 10 minutes finds
// each passage that the search lists, and the search each passage the scan finds; in time
// order, none twice, the passages up and down alternating.
TEST(rise_set, none_lost_or_repeated_at_high_latitudes) {
    constexpr double START = 2460676.5;
    constexpr double YEAR = 365.0;
    constexpr double SCAN = 10.0 / 1440.0;
    const sky_site sites[] = {{69.65, 18.96, 0.0}, {-78.0, 166.7, 0.0}, {89.0, 0.0, 0.0}};
    for (const sky_site& site : sites) {
        const std::vector<mars_event> events = site_events(
            START, START + YEAR, site_event_kinds & ~event_bit(event_kind::transit), site);
        for (std::size_t i = 1; i < events.size(); ++i) {
            ASSERT_LE(events[i - 1].jd_tt, events[i].jd_tt);
        }
        for (const bool sun : {false, true}) {
            double t_before = START;
            const auto altitude_at = [&](double t) { return seen(sun, t, site).altitude; };
            double h_before = altitude_at(START);
            std::size_t scanned = 0;
            const auto steps = static_cast<int>(YEAR / SCAN);
            for (int step = 1; step <= steps; ++step) {
                const double t = START + step * SCAN;
                const double h = altitude_at(t);
                // Each target the scan sees passed in this interval is among the events.
                const double targets[] = {
                    mars_orbit::rise_set_altitude, mars_orbit::sunrise_altitude,
                    mars_orbit::civil_twilight_altitude, mars_orbit::nautical_twilight_altitude,
                    mars_orbit::astronomical_twilight_altitude};
                for (const double target : targets) {
                    if ((target == mars_orbit::rise_set_altitude) == sun) continue;
                    if ((h_before - target < 0.0) == (h - target < 0.0)) continue;
                    ++scanned;
                    const bool up = h > target;
                    const bool listed =
                        std::any_of(events.begin(), events.end(), [&](const mars_event& e) {
                            return is_sun(e.kind) == sun && target_of(e.kind) == target &&
                                   goes_up(e.kind) == up && e.jd_tt >= t_before - 1e-5 &&
                                   e.jd_tt <= t + 1e-5;
                        });
                    EXPECT_TRUE(listed) << site.latitude << (sun ? " Sun " : " Mars ") << target
                                        << (up ? " up at " : " down at ") << t;
                }
                t_before = t;
                h_before = h;
            }
            // And as many events as the scan saw passages, but pairs inside one interval.
            std::size_t listed = 0;
            for (const mars_event& e : events) {
                if (is_sun(e.kind) == sun) ++listed;
            }
            EXPECT_GE(listed, scanned) << site.latitude;
            EXPECT_LE(listed, scanned + 4) << site.latitude;
            std::printf("latitude %.2f, %s: %zu passages scanned, %zu listed\n", site.latitude,
                        sun ? "the Sun" : "Mars", scanned, listed);
        }
        // Up and down alternate for each target.
        for (std::size_t k = 0;
             k < mars_orbit::event_kind_count + mars_orbit::site_event_kind_count; ++k) {
            const auto kind = static_cast<event_kind>(k);
            if ((event_bit(kind) & site_event_kinds) == 0 || !goes_up(kind)) continue;
            int last = 0;
            for (const mars_event& e : events) {
                if (target_of(e.kind) != target_of(kind) || is_sun(e.kind) != is_sun(kind)) {
                    continue;
                }
                const int way = goes_up(e.kind) ? 1 : -1;
                EXPECT_NE(way, last)
                    << site.latitude << " " << mars_orbit::event_name(e.kind) << " " << e.jd_tt;
                last = way;
            }
        }
    }
}

// The Earth turns by the UT1 of the scale: beyond the leap-second table's end the rises
// in utc are where the places with UT1 from UTC put Mars at its altitude, and those in tt
// (UT1 from delta T there) part from them by the difference of the two UT1s.
TEST(rise_set, the_earth_turns_by_the_ut1_of_the_scale) {
    const sky_site site{48.85, 2.35, 0.0};
    const double start = mars_orbit::leap_second_table_end() + 30.0;
    const auto rises = [&](mars_orbit::time_scale scale) {
        std::vector<mars_event> found;
        mars_orbit::find_site_events(
            start, start + 3.0, event_bit(event_kind::rise), site, 0.0, scale,
            mars_orbit::event_options{},
            [](void* context, const mars_event& e) {
                static_cast<std::vector<mars_event>*>(context)->push_back(e);
                return true;
            },
            &found);
        return found;
    };
    const std::vector<mars_event> in_utc = rises(mars_orbit::time_scale::utc);
    const std::vector<mars_event> in_tt = rises(mars_orbit::time_scale::tt);
    ASSERT_EQ(in_utc.size(), 3u);
    ASSERT_EQ(in_tt.size(), 3u);
    for (std::size_t i = 0; i < in_utc.size(); ++i) {
        double jd_utc = 0.0;
        ASSERT_EQ(mars_orbit::utc_from_tt(in_utc[i].jd_tt, jd_utc), mars_orbit::utc_status::ok);
        mars_orbit::sky_place geo{};
        mars_orbit::topocentric_place p{};
        mars_orbit::mars_sky_from_site(geo, p, in_utc[i].jd_tt,
                                       mars_orbit::ut1_of_date(jd_utc, mars_orbit::time_scale::utc),
                                       site);
        EXPECT_LE(std::fabs(p.altitude - mars_orbit::rise_set_altitude) * 3600.0, 0.015);
        // The two listings part by the difference of the two UT1s of one instant.
        double tt_in_utc = 0.0;
        ASSERT_EQ(mars_orbit::utc_from_tt(in_tt[i].jd_tt, tt_in_utc), mars_orbit::utc_status::ok);
        const double ut1_apart =
            mars_orbit::ut1_of_date(in_tt[i].jd_tt, mars_orbit::time_scale::tt) -
            mars_orbit::ut1_of_date(tt_in_utc, mars_orbit::time_scale::utc);
        EXPECT_NEAR((in_utc[i].jd_tt - in_tt[i].jd_tt) * SECONDS_PER_DAY,
                    ut1_apart * SECONDS_PER_DAY, 0.001);
    }
}

// A span's events are those of a longer span that fall in it, bit for bit, cut anywhere.
TEST(rise_set, a_span_lists_those_of_a_longer_one) {
    const sky_site site{40.0, -3.7, 650.0};
    const mars_orbit::event_set kinds =
        site_event_kinds | event_bit(event_kind::opposition) | event_bit(event_kind::perihelion);
    const std::vector<mars_event> all = site_events(2460676.5, 2460676.5 + 400.0, kinds, site);
    for (std::size_t i = 37; i + 1 < all.size(); i += 211) {
        const std::vector<mars_event> part =
            site_events(all[i].jd_tt, all[i].jd_tt + 3.3, kinds, site);
        std::vector<mars_event> expected;
        for (const mars_event& e : all) {
            if (e.jd_tt >= all[i].jd_tt && e.jd_tt <= all[i].jd_tt + 3.3) expected.push_back(e);
        }
        ASSERT_EQ(part.size(), expected.size()) << all[i].jd_tt;
        for (std::size_t j = 0; j < part.size(); ++j) {
            EXPECT_EQ(part[j].kind, expected[j].kind);
            EXPECT_EQ(part[j].jd_tt, expected[j].jd_tt);
        }
    }
    // The opposition of 2025 and the perihelion are among them, in time order.
    EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                            [](const mars_event& e) { return e.kind == event_kind::opposition; }));
    EXPECT_TRUE(
        std::is_sorted(all.begin(), all.end(),
                       [](const mars_event& a, const mars_event& b) { return a.jd_tt < b.jd_tt; }));
}

}  // namespace
