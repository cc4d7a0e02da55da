// The Moon near Mars: the Moon's apparent place against ERFA's full chain, and the
// instants when the Moon passes Mars in longitude.
#include "mars_orbit/moon.hpp"

#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mars_orbit/events.hpp"
#include "mars_orbit/sky.hpp"
#include "moon_search.hpp"

namespace {

using mars_orbit::event_bit;
using mars_orbit::event_kind;
using mars_orbit::event_search_status;
using mars_orbit::find_events;
using mars_orbit::mars_event;
using mars_orbit::mars_sky;
using mars_orbit::moon_and_mars_apparent;
using mars_orbit::moon_apparent;
using mars_orbit::moon_place;
using mars_orbit::moon_separation;
using mars_orbit::sky_place;

constexpr double DEG = 180.0 / 3.14159265358979323846;
constexpr double MAS = 1.0 / 3600000.0;  // degrees

// The Moon's apparent place by ERFA alone: eraMoon98 at the light time, less the Earth's
// barycentric motion over it (eraEpv00), eraAb, eraPnm06a and the true obliquity of
// eraObl06 and eraNut06a. Gives ra, dec, ecliptic longitude and latitude (degrees).
void erfa_moon(double jd, double out[4]) {
    const double d = jd - ERFA_DJ00;
    double pvh[2][3];
    double pvb[2][3];
    eraEpv00(ERFA_DJ00, d, pvh, pvb);
    double pv[2][3];
    eraMoon98(ERFA_DJ00, d, pv);
    double p[3] = {pv[0][0], pv[0][1], pv[0][2]};
    for (int pass = 0; pass < 3; ++pass) {
        const double tau = eraPm(p) * ERFA_AULT / ERFA_DAYSEC;
        eraMoon98(ERFA_DJ00, d - tau, pv);
        for (int i = 0; i < 3; ++i) p[i] = pv[0][i] - pvb[1][i] * tau;
    }
    double r = 0.0;
    double u[3];
    eraPn(p, &r, u);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = pvb[1][i] * ERFA_AULT / ERFA_DAYSEC;
    double seen[3];
    eraAb(u, v, eraPm(pvh[0]), std::sqrt(1.0 - eraPdp(v, v)), seen);
    double npb[3][3];
    eraPnm06a(ERFA_DJ00, d, npb);
    double of_date[3];
    eraRxp(npb, seen, of_date);
    double ra = 0.0;
    double dec = 0.0;
    eraC2s(of_date, &ra, &dec);
    double dpsi = 0.0;
    double deps = 0.0;
    eraNut06a(ERFA_DJ00, d, &dpsi, &deps);
    double ecl[3];
    eraIr(npb);
    eraRx(eraObl06(ERFA_DJ00, d) + deps, npb);
    eraRxp(npb, of_date, ecl);
    double lon = 0.0;
    double lat = 0.0;
    eraC2s(ecl, &lon, &lat);
    out[0] = eraAnp(ra) * DEG;
    out[1] = dec * DEG;
    out[2] = eraAnp(lon) * DEG;
    out[3] = lat * DEG;
}

double angle_difference(double a, double b) {
    return std::fabs(std::remainder(a - b, 360.0));
}

// The library's chain (its Earth's tables, its truncated nutation) against ERFA's full
// one, from the same eraMoon98: within 5 mas over 1000-3000 (1.4 mas at the 400 dates).
TEST(Moon, ApparentPlaceIsErfasChain) {
    double worst = 0.0;
    for (int i = 0; i < 400; ++i) {
        const double spread = i * 0.6180339887498949;
        const double jd = 2086302.5 + 730485.0 * (spread - std::floor(spread));
        moon_place m;
        moon_apparent(m, jd);
        double want[4];
        erfa_moon(jd, want);
        const double cos_dec = std::cos(want[1] / DEG);
        const double cos_lat = std::cos(want[3] / DEG);
        worst = std::max({worst, angle_difference(m.ra_apparent, want[0]) * cos_dec,
                          std::fabs(m.dec_apparent - want[1]),
                          angle_difference(m.ecliptic_longitude_apparent, want[2]) * cos_lat,
                          std::fabs(m.ecliptic_latitude_apparent - want[3])});
    }
    std::printf("largest difference from ERFA's chain: %.2f mas\n", worst / MAS);
    EXPECT_LT(worst, 5.0 * MAS);
}

TEST(Moon, NoPlaceBeyondTheSky) {
    for (const double jd : {std::nan(""), HUGE_VAL, 2451545.0 + 3.7e6}) {
        moon_place m;
        moon_apparent(m, jd);
        EXPECT_TRUE(std::isnan(m.ra_apparent) && std::isnan(m.ecliptic_latitude_apparent) &&
                    std::isnan(m.distance));
        sky_place mars;
        mars_sky(mars, jd);
        EXPECT_TRUE(std::isnan(moon_separation(m, mars)));
    }
}

// The two places from one frame are moon_apparent's and mars_sky's to the bit, on the
// tables of 1000-3000, on eraEpv00 beyond them, and NaN beyond the sky.
TEST(Moon, BothPlacesFromOneFrameAreTheSame) {
    for (const double jd : {2086302.5, 2451545.0, 2460000.123456, 2816787.4, 1800000.25, 3300000.75,
                            std::nan(""), 2451545.0 + 3.7e6}) {
        moon_place m;
        sky_place mars;
        moon_and_mars_apparent(m, mars, jd);
        moon_place m1;
        moon_apparent(m1, jd);
        sky_place mars1;
        mars_sky(mars1, jd);
        const double got[] = {m.ra_apparent,
                              m.dec_apparent,
                              m.ecliptic_longitude_apparent,
                              m.ecliptic_latitude_apparent,
                              m.distance,
                              mars.ra_apparent,
                              mars.dec_apparent,
                              mars.ecliptic_longitude_apparent,
                              mars.ecliptic_latitude_apparent,
                              mars.delta};
        const double want[] = {m1.ra_apparent,
                               m1.dec_apparent,
                               m1.ecliptic_longitude_apparent,
                               m1.ecliptic_latitude_apparent,
                               m1.distance,
                               mars1.ra_apparent,
                               mars1.dec_apparent,
                               mars1.ecliptic_longitude_apparent,
                               mars1.ecliptic_latitude_apparent,
                               mars1.delta};
        for (std::size_t i = 0; i < std::size(got); ++i) {
            if (std::isnan(want[i])) {
                EXPECT_TRUE(std::isnan(got[i])) << jd << " " << i;
            } else {
                EXPECT_EQ(got[i], want[i]) << jd << " " << i;
            }
        }
        EXPECT_EQ(mars.earth_outside_span, mars1.earth_outside_span);
    }
}

// The Moon moved from the eraMoon98 of an instant MOON_STATE_REACH before or after is
// moon_apparent's within 0.02 mas (0.07 mas without the turning of the ecliptic of date
// added to eraMoon98's velocity), Mars mars_sky's to the bit.
TEST(Moon, MovedMoonIsEraMoon98s) {
    double worst = 0.0;
    for (int i = 0; i < 2000; ++i) {
        const double spread = i * 0.6180339887498949;
        const double jd = 2086302.5 + 730485.0 * (spread - std::floor(spread));
        mars_orbit::moon_state s;
        mars_orbit::moon_state_at(s, jd + (i % 2 == 0 ? 1.0 : -1.0) * mars_orbit::MOON_STATE_REACH);
        moon_place moved;
        sky_place mars;
        mars_orbit::moon_and_mars_apparent_from(moved, mars, jd, s);
        moon_place m;
        moon_apparent(m, jd);
        sky_place mars1;
        mars_sky(mars1, jd);
        const double cos_lat = std::cos(m.ecliptic_latitude_apparent / DEG);
        worst = std::max(
            {worst,
             angle_difference(moved.ecliptic_longitude_apparent, m.ecliptic_longitude_apparent) *
                 cos_lat,
             std::fabs(moved.ecliptic_latitude_apparent - m.ecliptic_latitude_apparent),
             angle_difference(moved.ra_apparent, m.ra_apparent) * std::cos(m.dec_apparent / DEG),
             std::fabs(moved.dec_apparent - m.dec_apparent)});
        EXPECT_NEAR(moved.distance, m.distance, 1.0 / 1.495978707e11) << jd;
        EXPECT_EQ(mars.ecliptic_longitude_apparent, mars1.ecliptic_longitude_apparent);
    }
    std::printf("moved Moon: largest difference %.3f mas\n", worst / MAS);
    EXPECT_LT(worst, 0.02 * MAS);
}

std::vector<mars_event> conjunctions(double from, double to) {
    std::vector<mars_event> room(2000);
    event_search_status status{};
    const std::size_t n =
        find_events(room, from, to, event_bit(event_kind::moon_conjunction), status);
    EXPECT_EQ(status, event_search_status::done);
    room.resize(std::min(n, room.size()));
    return room;
}

// Each instant is where the apparent longitudes meet (to the millisecond the search
// resolves: 0.2 mas of the Moon's motion), one a lunar month, none missed or doubled, the
// value the latitudes' difference, and a shorter span gives the same events.
TEST(Moon, ConjunctionsAreWhereTheLongitudesMeet) {
    const double from = 2451545.0 - 3652.5;
    const double to = 2451545.0 + 3652.5;
    const std::vector<mars_event> found = conjunctions(from, to);
    // 20 years of synodic months of the Moon relative to Mars (27 to 31 days).
    EXPECT_GE(found.size(), 7305.0 / 31.0);
    EXPECT_LE(found.size(), 7305.0 / 27.0 + 1.0);
    for (std::size_t i = 0; i < found.size(); ++i) {
        const mars_event& e = found[i];
        EXPECT_EQ(e.kind, event_kind::moon_conjunction);
        if (i > 0) {
            EXPECT_GT(e.jd_tt - found[i - 1].jd_tt, 25.0);
            EXPECT_LT(e.jd_tt - found[i - 1].jd_tt, 33.0);
        }
        moon_place m;
        moon_apparent(m, e.jd_tt);
        sky_place mars;
        mars_sky(mars, e.jd_tt);
        EXPECT_LT(angle_difference(m.ecliptic_longitude_apparent, mars.ecliptic_longitude_apparent),
                  1.0 * MAS)
            << e.jd_tt;
        // The search's Moon is moved from the eraMoon98 of an instant at most 42 s away
        // (moon_search.hpp), within 0.002 mas in latitude of moon_apparent's.
        EXPECT_NEAR(e.value, mars.ecliptic_latitude_apparent - m.ecliptic_latitude_apparent,
                    0.01 * MAS);
        // Apart in latitude by the Moon's 5.3 degrees at most and Mars's geocentric
        // latitude (up to 7 degrees near a close opposition); the angle between the centres
        // is that difference, to second order.
        EXPECT_LT(std::fabs(e.value), 12.5);
        EXPECT_NEAR(moon_separation(m, mars), std::fabs(e.value), 0.01);
    }
    const std::vector<mars_event> part = conjunctions(2451545.0, 2451545.0 + 400.0);
    ASSERT_FALSE(part.empty());
    const auto first = std::find_if(found.begin(), found.end(),
                                    [&](const mars_event& e) { return e.jd_tt >= 2451545.0; });
    for (std::size_t i = 0; i < part.size(); ++i) {
        EXPECT_EQ(part[i].jd_tt, first[i].jd_tt);
        EXPECT_EQ(part[i].value, first[i].value);
    }
}

}  // namespace
