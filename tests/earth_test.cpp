// The sky's Earth (src/sky/earth.hpp: the tables of the barycentre and the Sun and the lunar
// series) against eraEpv00, and Mars's place from mars_sky against the full ERFA chain
// (eraEpv00 and eraPnm06a) at thousands of dates scattered over 1900-2100 and 1000-3000.
// Prints the largest differences. The tolerances of Mars's place are the largest found by
// a scan of 100 000 random dates of each span (1.354 mas astrometric, 2.265 mas apparent and
// 0.458 km over 1900-2100; 21.7 mas, 21.8 mas and 7.13 km over 1000-3000), which these
// 5 000 dates and the closest approaches come near but below (the lunar series' error
// peaks for a few hours a month), with a small margin; all inside what the sky may add to
// a place: 5 mas and 1 km over 1900-2100, 50 mas over 1000-3000. doc/sky.md, The chain,
// gives these figures.
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "chain.hpp"
#include "earth.hpp"
#include "mars_orbit/mars_elements.hpp"
#include "mars_orbit/positions.hpp"
#include "mars_orbit/sky.hpp"

namespace mars_orbit {
namespace {

constexpr double KM_PER_AU = ERFA_DAU / 1000.0;
constexpr double MM_PER_SECOND = ERFA_DAU * 1000.0 / ERFA_DAYSEC;  // per AU/day
constexpr double MAS_PER_RADIAN = ERFA_DR2AS * 1e3;

// Dates of each span: one in each of `dates` equal steps, at a point of the step that
// moves by the golden ratio's fraction from one step to the next.
double scattered(double first, double last, int i, int dates) {
    const double fraction = std::fmod(0.5 + i * 0.6180339887498949, 1.0);
    return first + (last - first) * (i + fraction) / dates;
}

struct span_case {
    const char* name;
    double first;  // days from J2000.0
    double last;
    // The largest differences allowed: the Earth's heliocentric and barycentric positions
    // (km) and velocities (mm/s); Mars's astrometric and apparent places (mas) and distance
    // (km). The barycentric position carries the error of the Sun's table, which cancels
    // in the places: they take Mars from the Sun, and the Sun from the Earth by ph.
    double heliocentric_km;
    double barycentric_km;
    double heliocentric_velocity_mm_s;
    double barycentric_velocity_mm_s;
    double astrometric_mas;
    double apparent_mas;
    double distance_km;
};

// 1900-2100 and 1000-3000 (Julian years from J2000.0).
constexpr span_case SPANS[] = {
    {"1900-2100", -36525.0, 36525.0, 0.6, 20.0, 100.0, 100.0, 1.45, 2.35, 0.48},
    {"1000-3000", -365250.0, 365250.0, 9.0, 22.0, 120.0, 120.0, 23.0, 23.0, 7.5},
};

double distance(const double a[3], const double b[3]) {
    double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return eraPm(d);
}

TEST(earth, tables_and_lunar_series_against_epv00) {
    constexpr int DATES = 20000;
    for (const span_case& span : SPANS) {
        double worst_h = 0.0;
        double worst_b = 0.0;
        double worst_vh = 0.0;
        double worst_vb = 0.0;
        for (int i = 0; i < DATES; ++i) {
            const double d = scattered(span.first, span.last, i, DATES);
            double pb[3];
            double vb[3];
            double ph[3];
            double vh[3];
            ASSERT_TRUE(detail::earth_tabulated(pb, vb, ph, vh, d)) << d;
            double pvh[2][3];
            double pvb[2][3];
            eraEpv00(ERFA_DJ00, d, pvh, pvb);
            worst_h = std::fmax(worst_h, distance(ph, pvh[0]));
            worst_b = std::fmax(worst_b, distance(pb, pvb[0]));
            worst_vh = std::fmax(worst_vh, distance(vh, pvh[1]));
            worst_vb = std::fmax(worst_vb, distance(vb, pvb[1]));
        }
        std::printf(
            "%s, %d dates: the Earth within %.3f km and %.1f mm/s (heliocentric), "
            "%.3f km and %.1f mm/s (barycentric) of eraEpv00\n",
            span.name, DATES, worst_h * KM_PER_AU, worst_vh * MM_PER_SECOND, worst_b * KM_PER_AU,
            worst_vb * MM_PER_SECOND);
        EXPECT_LE(worst_h * KM_PER_AU, span.heliocentric_km) << span.name;
        EXPECT_LE(worst_b * KM_PER_AU, span.barycentric_km) << span.name;
        EXPECT_LE(worst_vh * MM_PER_SECOND, span.heliocentric_velocity_mm_s) << span.name;
        EXPECT_LE(worst_vb * MM_PER_SECOND, span.barycentric_velocity_mm_s) << span.name;
    }
}

// earth_tabulated_motion's rates are those of earth_tabulated's positions, by finite
// differences inside one segment of each table (the search for events moves the Earth by
// them), at 4 000 dates of 1000-3000: the velocity within 4e-12 AU/day of the positions'
// central difference over +-2^-10 day (earth_tabulated's own velocity, from the lunar
// series' largest terms, parts from it by up to 2e-8), the acceleration within 1e-10
// AU/day^2 of the second difference over +-2^-7 day, the Sun's within 1e-12 over +-2^-3
// day, and the jerk within 1e-6 AU/day^3 of the third difference over +-2^-5 and 2^-4 day
// (the Moon's share of it, up to 5e-7, left out); the positions are earth_tabulated's to
// the bit.
TEST(earth, the_rates_of_the_tabulated_earth_are_those_of_its_positions) {
    const auto ph_at = [](double d, double out[3]) {
        double pb[3];
        double vb[3];
        double vh[3];
        ASSERT_TRUE(detail::earth_tabulated(pb, vb, out, vh, d));
    };
    const auto sun_at = [](double d, double out[3]) {
        double pb[3];
        double vb[3];
        double ph[3];
        double vh[3];
        ASSERT_TRUE(detail::earth_tabulated(pb, vb, ph, vh, d));
        for (int i = 0; i < 3; ++i) out[i] = pb[i] - ph[i];
    };
    // Whether d +- reach lies in one segment of the barycentre's table (its near one or its
    // far one) and of the Sun's.
    const auto inside = [](double d, double reach) {
        const auto same = [d, reach](const detail::table_shape& t) {
            return std::floor((d - reach - t.first) / t.days) ==
                   std::floor((d + reach - t.first) / t.days);
        };
        const auto near = [](double x) {
            return x >= detail::BARYCENTRE_NEAR.first && x < -detail::BARYCENTRE_NEAR.first;
        };
        const bool barycentre = near(d - reach) == near(d + reach) &&
                                same(near(d) ? detail::BARYCENTRE_NEAR : detail::BARYCENTRE_FAR);
        return barycentre && same(detail::SUN_SHAPE);
    };
    // The steps (days) of the velocity, the acceleration and the jerk.
    constexpr double H1 = 1.0 / 1024.0;
    constexpr double H2 = 1.0 / 128.0;
    constexpr double H3 = 1.0 / 32.0;
    constexpr double H4 = 1.0 / 8.0;  // the Sun's
    double worst[4] = {};
    int dates = 0;
    for (int i = 0; i < 4000; ++i) {
        // Dates and steps of whole multiples of 2^-10 day, so that every date and its place
        // in its segments is exact and the differences hold only the positions' rounding.
        const double d = std::round(scattered(-365000.0, 365000.0, i, 4000) * 1024.0) / 1024.0;
        if (!inside(d, H4)) continue;
        ++dates;
        detail::earth_motion e{};
        ASSERT_TRUE(detail::earth_tabulated_motion(e, d));
        double pb[3];
        double vb[3];
        double ph[3];
        double vh[3];
        ASSERT_TRUE(detail::earth_tabulated(pb, vb, ph, vh, d));
        double p[5][3];  // at d - 2h, d - h, d, d + h, d + 2h
        double s[3][3];  // the Sun at d - H4, d, d + H4
        double near[2][3];
        ph_at(d - H1, near[0]);
        ph_at(d + H1, near[1]);
        for (int k = 0; k < 5; ++k) ph_at(d + (k - 2) * H2, p[k]);
        double far[4][3];
        const double at[4] = {-2.0 * H3, -H3, H3, 2.0 * H3};
        for (int k = 0; k < 4; ++k) ph_at(d + at[k], far[k]);
        for (int k = 0; k < 3; ++k) sun_at(d + (k - 1) * H4, s[k]);
        for (int q = 0; q < 3; ++q) {
            EXPECT_EQ(e.ph[q], ph[q]);
            EXPECT_EQ(e.pb[q], pb[q]);
            const double velocity = (near[1][q] - near[0][q]) / (2.0 * H1);
            const double acceleration = (p[3][q] - 2.0 * p[2][q] + p[1][q]) / (H2 * H2);
            const double jerk =
                (far[3][q] - 2.0 * far[2][q] + 2.0 * far[1][q] - far[0][q]) / (2.0 * H3 * H3 * H3);
            const double sun = (s[2][q] - 2.0 * s[1][q] + s[0][q]) / (H4 * H4);
            worst[0] = std::fmax(worst[0], std::fabs(e.vh[q] - velocity));
            worst[1] = std::fmax(worst[1], std::fabs(e.ah[q] - acceleration));
            worst[2] = std::fmax(worst[2], std::fabs(e.sa[q] - sun));
            worst[3] = std::fmax(worst[3], std::fabs(e.jh[q] - jerk));
        }
    }
    std::printf(
        "%d dates: velocity %.2g AU/day, acceleration %.2g and the Sun's %.2g AU/day^2, "
        "jerk %.2g AU/day^3\n",
        dates, worst[0], worst[1], worst[2], worst[3]);
    EXPECT_GT(dates, 3900);
    EXPECT_LT(worst[0], 4e-12);
    EXPECT_LT(worst[1], 1e-10);
    EXPECT_LT(worst[2], 1e-12);
    EXPECT_LT(worst[3], 1e-6);
}

TEST(earth, outside_the_tables_span_nothing_is_given) {
    double p[4][3] = {};
    for (const double d : {-365568.01, 365568.0, 1e9, std::nan("")}) {
        EXPECT_FALSE(detail::earth_tabulated(p[0], p[1], p[2], p[3], d)) << d;
    }
    // The last instant of the span is the last segment's end.
    EXPECT_TRUE(detail::earth_tabulated(p[0], p[1], p[2], p[3], std::nextafter(365568.0, 0.0)));
    EXPECT_NEAR(eraPm(p[2]), 1.0, 0.02);
}

// The first light time of the chain, from Mars's mean orbit, against the light time itself
// (mars_sky's): the theory's elements are moved along their orbit over the difference,
// and each day of it moves Mars by up to 50 km from the theory's own, so it must stay
// small: it fails above 3e-5 day (1.5 m).
TEST(earth, first_light_time_is_near_the_light_time) {
    constexpr int DATES = 20000;
    for (const span_case& span : SPANS) {
        double worst = 0.0;
        for (int i = 0; i < DATES; ++i) {
            const double t = ERFA_DJ00 + scattered(span.first, span.last, i, DATES);
            detail::earth_frame f;
            detail::frame_direct(f, t - ERFA_DJ00);
            const double first = detail::first_light_time(f, detail::at_centre(f), t);
            sky_place place;
            mars_sky(place, t);
            worst = std::fmax(worst, std::fabs(first - place.light_time / ERFA_DAYSEC));
        }
        std::printf("%s, %d dates: the first light time within %.2e day of the light time\n",
                    span.name, DATES, worst);
        EXPECT_LE(worst, 3e-5) << span.name;
    }
}

// The rotation from VSOP87's ecliptic and equinox J2000.0 to the FK5 equator,
// Rz(-phi) Rx(-epsilon), epsilon = 84381.4091", phi = -0.0990" (as the sky has it).
void vsop87_to_fk5(double r[3][3]) {
    eraIr(r);
    eraRx(-84381.4091 * ERFA_DAS2R, r);
    eraRz(0.0990 * ERFA_DAS2R, r);
}

// Mars's heliocentric position at the Julian date t (TT), ICRS axes.
void mars_at(double m[3], double t) {
    orbital_elements elements;
    mars_elements(elements, t);
    rectangular_position r;
    heliocentric_rectangular(r, elements);
    double rotation[3][3];
    vsop87_to_fk5(rotation);
    double v[3] = {r.x, r.y, r.z};
    eraRxp(rotation, v, m);
}

// The geocentric astrometric and apparent directions and the distance of Mars at t by the
// full ERFA chain: eraEpv00's Earth, light time to convergence, eraLd, eraAb, eraPnm06a.
void full_chain(double astrometric[3], double apparent[3], double& delta, double t) {
    double pvh[2][3];
    double pvb[2][3];
    eraEpv00(ERFA_DJ00, t - ERFA_DJ00, pvh, pvb);
    double m[3];
    double p[3];
    double tau = 0.0;
    for (int n = 0; n < 4; ++n) {
        mars_at(m, t - tau);
        for (int i = 0; i < 3; ++i) {
            const double sun_then = (pvb[0][i] - pvh[0][i]) - tau * (pvb[1][i] - pvh[1][i]);
            p[i] = sun_then + m[i] - pvb[0][i];
        }
        tau = eraPm(p) / ERFA_DC;
    }
    eraPn(p, &delta, astrometric);
    double r = 0.0;
    double q[3];
    eraPn(m, &r, q);
    double em = 0.0;
    double e[3];
    eraPn(pvh[0], &em, e);
    double deflected[3];
    eraLd(1.0, astrometric, q, e, em, 1e-6, deflected);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = pvb[1][i] / ERFA_DC;
    double proper[3];
    eraAb(deflected, v, em, std::sqrt(1.0 - eraPdp(v, v)), proper);
    double npb[3][3];
    eraPnm06a(ERFA_DJ00, t - ERFA_DJ00, npb);
    eraRxp(npb, proper, apparent);
}

// The largest differences of Mars's places (radians) and distance (AU) from the full ERFA
// chain over the dates compared so far.
struct place_differences {
    double astrometric = 0.0;
    double apparent = 0.0;
    double distance = 0.0;
};

// Compares mars_sky with the full chain at t (Julian date, TT), keeping the largest
// differences in worst.
void compare_place(place_differences& worst, double t) {
    double astrometric[3];
    double apparent[3];
    double delta = 0.0;
    full_chain(astrometric, apparent, delta, t);
    sky_place place;
    mars_sky(place, t);
    double a[3];
    double b[3];
    eraS2c(place.ra * ERFA_DD2R, place.dec * ERFA_DD2R, a);
    eraS2c(place.ra_apparent * ERFA_DD2R, place.dec_apparent * ERFA_DD2R, b);
    worst.astrometric = std::fmax(worst.astrometric, eraSepp(a, astrometric));
    worst.apparent = std::fmax(worst.apparent, eraSepp(b, apparent));
    worst.distance = std::fmax(worst.distance, std::fabs(place.delta - delta));
}

// The instants of the closest approaches of 1000-3000 (Julian dates, TT), the first column
// of the VSOP87B file of the sky's independent check: there an error of the Earth is seen
// from nearest, and moves Mars's direction most.
std::vector<double> closest_approaches() {
    std::vector<double> dates;
    std::FILE* file = std::fopen(MARS_ORBIT_TEST_DATA "/mars_vsop87b_closest.csv", "r");
    if (file == nullptr) return dates;
    char line[256];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        if (line[0] == '#') continue;
        char* end = nullptr;
        const double jd = std::strtod(line, &end);
        if (end != line) dates.push_back(jd);
    }
    std::fclose(file);
    return dates;
}

TEST(earth, mars_place_against_the_full_erfa_chain) {
    constexpr int DATES = 5000;
    const std::vector<double> approaches = closest_approaches();
    ASSERT_EQ(approaches.size(), 937u) << "the closest approaches of 1000-3000";
    for (const span_case& span : SPANS) {
        place_differences worst;
        for (int i = 0; i < DATES; ++i) {
            compare_place(worst, ERFA_DJ00 + scattered(span.first, span.last, i, DATES));
        }
        int nearest = 0;
        for (const double t : approaches) {
            if (t < ERFA_DJ00 + span.first || t > ERFA_DJ00 + span.last) continue;
            compare_place(worst, t);
            ++nearest;
        }
        std::printf(
            "%s, %d dates and %d closest approaches: Mars's astrometric place within %.3f "
            "mas, apparent %.3f mas, distance %.3f km of the full ERFA chain\n",
            span.name, DATES, nearest, worst.astrometric * MAS_PER_RADIAN,
            worst.apparent * MAS_PER_RADIAN, worst.distance * KM_PER_AU);
        EXPECT_LE(worst.astrometric * MAS_PER_RADIAN, span.astrometric_mas) << span.name;
        EXPECT_LE(worst.apparent * MAS_PER_RADIAN, span.apparent_mas) << span.name;
        EXPECT_LE(worst.distance * KM_PER_AU, span.distance_km) << span.name;
    }
}

}  // namespace
}  // namespace mars_orbit
