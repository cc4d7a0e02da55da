// The sky library: the fits against the direct chain, the effects of the apparent place at
// dates where they are known, magnitude and phase at published oppositions, the site's
// altitude at a meridian transit (UTC and its leap seconds: utc_test.cpp).
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "mars_orbit/sky.hpp"
#include "mars_orbit/time_scales.hpp"
#include "mars_orbit/utc.hpp"
#include "sky_search.hpp"

namespace mars_orbit {
namespace {

constexpr double ARCSEC_PER_DEGREE = 3600.0;
constexpr double METRES_PER_AU = ERFA_DAU;

// Returns the angle (arcseconds) between the directions (ra, dec) in degrees.
double separation(double ra1, double dec1, double ra2, double dec2) {
    return eraSeps(ra1 * ERFA_DD2R, dec1 * ERFA_DD2R, ra2 * ERFA_DD2R, dec2 * ERFA_DD2R) *
           ERFA_DR2AS;
}

// Returns the Julian date TT of the UTC calendar time.
double tt_of_utc(int year, int month, int day, int hour, int minute, double second) {
    double jd_utc = 0.0;
    double jd_tt = 0.0;
    EXPECT_EQ(utc_julian_date({year, month, day, hour, minute, second}, jd_utc), utc_status::ok);
    EXPECT_EQ(tt_from_utc(jd_utc, jd_tt), utc_status::ok);
    return jd_tt;
}

// ---------------------------------------------------------------------------------------
// The fits: every date of a table against the same date computed alone.

TEST(sky, fits_agree_with_the_direct_chain) {
    // Within 1 mas in angle, and in distance within the bands of mars_sky_fitted's note 1:
    // 1 m within 1000 years of J2000, 1.5 m within 2000, 2.5 m within 3000, 10 m out to the
    // sky's limit.
    constexpr double ANGLE_LIMIT = 0.001;  // arcseconds
    struct band {
        double start;   // first date of a run of hours (Julian date, TT)
        double metres;  // the distance's limit there
    };
    // Hours over several segments in 1900, near J2000 and in 2100, in 1000 and 3000, and
    // over the segments where scans found the largest differences of each band (2888 and
    // 9848 years before J2000, 907, 1704, 2939 and 9403 after; doc/sky.md, Speed).
    constexpr band bands[] = {
        {2415020.5, 1.0}, {2451540.0, 1.0},  {2488070.0, 1.0},   {2086302.0, 1.0},
        {2816788.0, 1.0}, {2782670.0, 1.0},  {3073800.0, 1.5},   {3525150.0, 2.5},
        {1396700.0, 2.5}, {5886000.0, 10.0}, {-1145660.0, 10.0},
    };
    const sky_site site{-33.9, 18.4, 30.0};
    double worst_angle = 0.0;
    std::size_t count = 0;
    for (const band& b : bands) {
        std::vector<double> dates;
        for (int i = 0; i < 24 * 70; i += 5) dates.push_back(b.start + i / 24.0);
        std::vector<sky_place> fitted(dates.size());
        std::vector<topocentric_place> fitted_site(dates.size());
        sky_fit fit{};
        mars_sky_from_site_many(fitted, fitted_site, dates, dates, site, fit);
        double worst_distance = 0.0;
        for (std::size_t i = 0; i < dates.size(); ++i) {
            sky_place direct;
            topocentric_place direct_site;
            mars_sky_from_site(direct, direct_site, dates[i], dates[i], site);
            const sky_place& f = fitted[i];
            const double angles[] = {
                separation(f.ra, f.dec, direct.ra, direct.dec),
                separation(f.ra_apparent, f.dec_apparent, direct.ra_apparent, direct.dec_apparent),
                separation(f.ecliptic_longitude_apparent, f.ecliptic_latitude_apparent,
                           direct.ecliptic_longitude_apparent, direct.ecliptic_latitude_apparent),
                separation(fitted_site[i].ra, fitted_site[i].dec, direct_site.ra, direct_site.dec),
                separation(fitted_site[i].azimuth, fitted_site[i].altitude, direct_site.azimuth,
                           direct_site.altitude),
                std::fabs(fitted_site[i].hour_angle - direct_site.hour_angle) * ARCSEC_PER_DEGREE,
            };
            for (const double a : angles) worst_angle = std::fmax(worst_angle, a);
            worst_distance =
                std::fmax(worst_distance, std::fabs(f.delta - direct.delta) * METRES_PER_AU);
        }
        count += dates.size();
        EXPECT_LT(worst_distance, b.metres) << "from " << b.start;
        std::printf("fits against the direct chain from %.1f: %.3g m\n", b.start, worst_distance);
    }
    EXPECT_LT(worst_angle, ANGLE_LIMIT);
    std::printf("fits against the direct chain at %zu dates: %.3g mas\n", count,
                worst_angle * 1000.0);
}

TEST(sky, the_place_holds_the_earth_it_was_seen_from) {
    // The page draws the Earth of the place it reports: sky_earth_heliocentric's, bit for
    // bit, from the tables (1000-3000) and from eraEpv00 farther out; NaN with no place.
    for (const double jd : {2433282.5, 2451545.0, 2634166.0, 1903682.5, 2451545.0 - 1.8e6}) {
        sky_place place;
        mars_sky(place, jd);
        double earth[3];
        sky_earth_heliocentric(earth, jd);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(std::bit_cast<std::uint64_t>(place.earth_heliocentric[k]),
                      std::bit_cast<std::uint64_t>(earth[k]))
                << jd << " " << k;
        }
    }
    sky_place beyond;
    mars_sky(beyond, 2451545.0 + 2.0 * sky_date_limit);
    EXPECT_TRUE(std::isnan(beyond.earth_heliocentric[0]));
}

TEST(sky, a_fit_is_made_only_for_enough_dates_of_one_segment) {
    sky_fit fit{};
    const std::vector<double> sparse = {2451545.0, 2451600.0, 2451700.0};
    prepare_sky_fit(fit, sparse);
    EXPECT_FALSE(fit.ready);
    std::vector<double> dense(48);
    for (std::size_t i = 0; i < dense.size(); ++i) dense[i] = 2451545.0 + 0.1 * i;
    prepare_sky_fit(fit, dense);
    EXPECT_TRUE(fit.ready);
    // A date that is not finite, and the dates beyond the fits' reach, are still computed.
    sky_place place;
    mars_sky_fitted(place, std::nan(""), fit);
    EXPECT_TRUE(std::isnan(place.ra));
    mars_sky_fitted(place, 1e300, fit);
    EXPECT_TRUE(std::isnan(place.ra) || std::isfinite(place.ra));
}

// ---------------------------------------------------------------------------------------
// The apparent place against the astrometric one.

// The apparent direction against the astrometric one carried to the true equator of date
// by ERFA's own matrix (arcseconds): what remains is the deflection and the aberration;
// the angle that eraAb alone makes of the astrometric direction; and the elongation.
struct apparent_shift {
    double total;
    double aberration;
    double elongation;  // degrees
};

apparent_shift apparent_minus_astrometric(double jd_tt) {
    sky_place place;
    mars_sky(place, jd_tt);
    double npb[3][3];
    eraPnm06a(ERFA_DJ00, jd_tt - ERFA_DJ00, npb);
    double p[3];
    eraS2c(place.ra * ERFA_DD2R, place.dec * ERFA_DD2R, p);
    double pvh[2][3];
    double pvb[2][3];
    eraEpv00(ERFA_DJ00, jd_tt - ERFA_DJ00, pvh, pvb);
    double v[3];
    for (int i = 0; i < 3; ++i) v[i] = pvb[1][i] / ERFA_DC;
    const double bm1 = std::sqrt(1.0 - eraPdp(v, v));
    double aberrated[3];
    eraAb(p, v, eraPm(pvh[0]), bm1, aberrated);
    double of_date[3];
    eraRxp(npb, p, of_date);
    double apparent[3];
    eraS2c(place.ra_apparent * ERFA_DD2R, place.dec_apparent * ERFA_DD2R, apparent);
    return {eraSepp(of_date, apparent) * ERFA_DR2AS, eraSepp(p, aberrated) * ERFA_DR2AS,
            place.elongation};
}

// Returns the deflection (arcseconds) of light from far behind the Sun, at the elongation
// psi (degrees) seen from 1 AU: 2GM/(c^2 AU) (1 + cos psi) / sin psi, 4.07 mas times the
// factor.
double deflection_at(double elongation) {
    const double psi = elongation * ERFA_DD2R;
    return 0.00407 * (1.0 + std::cos(psi)) / std::sin(psi);
}

// The most the sky's precession-nutation turns a direction from eraPnm06a's (arcseconds):
// the 2.11 mas over 1900-2100 measured by orientation_test, with a margin.
constexpr double ORIENTATION_DIFFERENCE = 0.0022;

TEST(sky, aberration_reaches_its_known_size) {
    // The annual aberration is v/c times the sine of the angle to the apex of the Earth's
    // motion: 20.84" at perihelion (30.29 km/s), with the Sun's barycentric motion and the
    // Moon's pull (13 m/s each) below 20.86", and near 20.5" on average. The rest is
    // the deflection, at most that of light from far behind the Sun (and 2% for the
    // Earth's distance from the Sun).
    double largest = 0.0;
    for (int day = 0; day < 800; day += 4) {
        const apparent_shift shift = apparent_minus_astrometric(2460676.5 + day);
        largest = std::fmax(largest, shift.aberration);
        EXPECT_LT(shift.aberration, 20.86) << day;
        EXPECT_LE(std::fabs(shift.total - shift.aberration),
                  1.02 * deflection_at(shift.elongation) + 1e-4 + ORIENTATION_DIFFERENCE)
            << day;
    }
    EXPECT_GT(largest, 20.5);
}

TEST(sky, light_is_deflected_near_conjunction) {
    // Mars passed behind the Sun on 2023-11-18 (elongation under 1 degree), where the
    // deflection reaches some 0.5" to 1": the apparent place must show it.
    const apparent_shift shift = apparent_minus_astrometric(tt_of_utc(2023, 11, 18, 0, 0, 0.0));
    ASSERT_LT(shift.elongation, 1.0);
    const double deflection = deflection_at(shift.elongation);
    EXPECT_GT(deflection, 0.4);
    // The two effects are not along one line: the total lies between their difference and
    // their sum, and differs from the aberration by a good part of the deflection.
    EXPECT_LE(shift.total, shift.aberration + deflection * 1.02);
    EXPECT_GE(shift.total, std::fabs(shift.aberration - deflection * 1.02));
    EXPECT_GT(std::fabs(shift.total - shift.aberration), 0.2 * deflection);
}

// ---------------------------------------------------------------------------------------
// Magnitude and phase at oppositions.

// The short lunar series against eraMoon98, and the Earth's acceleration of sky_earth_at
// (the Sun's pull and that Moon's) and of sky_earth_with_planets against the central
// difference of eraEpv00's velocities: the Sun's pull alone leaves out 1.7e-6 AU/day^2.
TEST(sky, the_moon_and_the_earths_acceleration) {
    double worst_direction = 0.0;
    double worst_distance = 0.0;
    double worst_acceleration = 0.0;
    double worst_with_planets = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const double jd = 2415020.5 + 7.3 * i;  // 1900-2100
        double moon[3];
        approximate_moon(moon, jd);
        double pv[2][3];
        eraMoon98(ERFA_DJ00, jd - ERFA_DJ00, pv);
        worst_direction = std::max(worst_direction, eraSepp(moon, pv[0]) * ERFA_DR2D);
        worst_distance = std::max(worst_distance, std::fabs(eraPm(moon) / eraPm(pv[0]) - 1.0));
        sky_earth earth;
        sky_earth_at(earth, jd);
        sky_earth before;
        sky_earth after;
        sky_earth_at(before, jd - 0.001);
        sky_earth_at(after, jd + 0.001);
        sky_earth with_planets;
        sky_earth_with_planets(with_planets, jd);
        double error[3];
        double planets_error[3];
        for (int i = 0; i < 3; ++i) {
            const double measured = (after.vb[i] - before.vb[i]) / ((jd + 0.001) - (jd - 0.001));
            error[i] = measured - earth.acceleration[i];
            planets_error[i] = measured - with_planets.acceleration[i];
        }
        worst_acceleration = std::max(worst_acceleration, eraPm(error));
        worst_with_planets = std::max(worst_with_planets, eraPm(planets_error));
    }
    EXPECT_LT(worst_direction, 0.38);
    EXPECT_LT(worst_distance, 0.004);
    EXPECT_LT(worst_acceleration, 3e-8);
    EXPECT_LT(worst_with_planets, 8e-10);
}

// On the mean ecliptic of date the longitudes are the true ones less the nutation in
// longitude, and the elongation and the distance the same.
TEST(sky, the_mean_places_of_date_are_the_true_ones_less_the_nutation) {
    for (int i = 0; i < 200; ++i) {
        const double jd = 2086302.5 + 3652.87 * i;  // 1000-3000
        sky_earth earth;
        sky_earth_at(earth, jd);
        ecliptic_places apparent;
        ecliptic_places mean;
        mars_and_sun_of_date(apparent, jd, earth);
        mars_and_sun_mean_of_date(mean, jd, earth);
        double dpsi = 0.0;
        double deps = 0.0;
        eraNut00b(ERFA_DJ00, jd - ERFA_DJ00, &dpsi, &deps);
        const double nutation = dpsi * ERFA_DR2D;
        const auto turn = [](double x) { return std::remainder(x, 360.0); };
        EXPECT_NEAR(turn(apparent.mars_longitude - mean.mars_longitude - nutation), 0.0, 1e-12);
        EXPECT_NEAR(turn(apparent.sun_longitude - mean.sun_longitude - nutation), 0.0, 1e-12);
        EXPECT_NEAR(turn((apparent.mars_longitude - apparent.sun_longitude) -
                         (mean.mars_longitude - mean.sun_longitude)),
                    0.0, 1e-12);
        EXPECT_NEAR(mean.delta, apparent.delta, 1e-15);
        EXPECT_NEAR(mean.mars_direction[2], apparent.mars_direction[2], 1e-15);
    }
}

TEST(sky, magnitude_and_phase_at_published_oppositions) {
    // The Astronomical Almanac (US Naval Observatory and HM Nautical Almanac Office) for
    // 2003 and 2020 gives Mars at -2.9 at the opposition of 2003-08-28 and -2.6 at that of
    // 2020-10-13; the phase curve of Mallama & Hilton (2018) has no term for the
    // opposition surge of those years' almanacs, so 0.15 mag is allowed.
    struct opposition {
        int year;
        int month;
        int day;
        double magnitude;
        double diameter;  // arcsec, from the distances of the almanacs
    };
    constexpr opposition oppositions[] = {{2003, 8, 28, -2.9, 25.1}, {2020, 10, 13, -2.6, 22.4}};
    for (const opposition& o : oppositions) {
        sky_place place;
        mars_sky(place, tt_of_utc(o.year, o.month, o.day, 0, 0, 0.0));
        EXPECT_NEAR(place.magnitude, o.magnitude, 0.15) << o.year;
        EXPECT_LT(place.phase_angle, 6.0) << o.year;
        EXPECT_GT(place.elongation, 170.0) << o.year;
        EXPECT_GT(place.illuminated_fraction, 0.997) << o.year;
        EXPECT_NEAR(place.angular_diameter, o.diameter, 0.1) << o.year;
        EXPECT_NEAR(place.light_time, place.delta * ERFA_AULT, 1e-6) << o.year;
    }
}

// ---------------------------------------------------------------------------------------
// From a site.

TEST(sky, altitude_at_meridian_transit) {
    // At the upper transit the hour angle is 0 and the altitude 90 - |latitude - dec|,
    // the body due south (azimuth 180) when it passes south of the zenith, due north
    // when it passes north.
    const sky_site sites[] = {{52.5, 13.4, 34.0}, {-33.9, 18.4, 10.0}, {19.8, -155.5, 4200.0}};
    for (const sky_site& site : sites) {
        // Bisection for the hour angle's zero, from an hour before it to an hour after.
        const double start = 2460700.5;
        double lo = start;
        double hi = start + 1.0;
        sky_place place;
        topocentric_place seen;
        // Find a change of sign of the hour angle from - to + within the day.
        double previous = 0.0;
        for (int i = 0; i <= 96; ++i) {
            const double t = start + i / 96.0;
            mars_sky_from_site(place, seen, t, t, site);
            if (i > 0 && previous < 0.0 && seen.hour_angle >= 0.0 && seen.hour_angle < 90.0) {
                lo = t - 1.0 / 96.0;
                hi = t;
                break;
            }
            previous = seen.hour_angle;
        }
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (lo + hi);
            mars_sky_from_site(place, seen, mid, mid, site);
            (seen.hour_angle < 0.0 ? lo : hi) = mid;
        }
        mars_sky_from_site(place, seen, lo, lo, site);
        // The bisection ends on neighbouring dates, over which the hour angle moves by the
        // Earth's rotation in a unit in the last place of the date: 361 degrees a day
        // times 2^-31 day near 2460700, 1.7e-7 degree.
        const double hour_angle_per_unit = 361.0 * std::ldexp(1.0, -31);
        EXPECT_NEAR(seen.hour_angle, 0.0, hour_angle_per_unit);
        EXPECT_NEAR(seen.altitude, 90.0 - std::fabs(site.latitude - seen.dec), 1e-6);
        EXPECT_NEAR(std::cos(seen.azimuth * ERFA_DD2R), seen.dec < site.latitude ? -1.0 : 1.0,
                    1e-9);
        // The diurnal parallax moves Mars by under 23", its topocentric declination from
        // its apparent geocentric one.
        EXPECT_LT(separation(seen.ra, seen.dec, place.ra_apparent, place.dec_apparent), 23.0);
        EXPECT_GT(seen.altitude_refracted, seen.altitude);
    }
}

TEST(sky, a_site_at_a_pole_sees_the_declination_as_altitude) {
    // At a pole the altitude is the topocentric declination (north) or its negative
    // (south), whatever the longitude and the hour; the bounds of the latitude are sites.
    for (const double latitude : {90.0, -90.0}) {
        for (const double longitude : {0.0, 123.0, -360.0}) {
            const sky_site pole{latitude, longitude, 0.0};
            ASSERT_TRUE(site_valid(pole));
            for (const double t : {2451545.0, 2460700.3, 2460700.8}) {
                sky_place place;
                topocentric_place seen;
                mars_sky_from_site(place, seen, t, t, pole);
                const double sign = latitude > 0.0 ? 1.0 : -1.0;
                EXPECT_NEAR(seen.altitude, sign * seen.dec, 1e-9) << latitude << " " << t;
                EXPECT_TRUE(std::isfinite(seen.azimuth) && std::isfinite(seen.hour_angle));
                // The parallax is that of a site the polar radius from the centre.
                EXPECT_LT(separation(seen.ra, seen.dec, place.ra_apparent, place.dec_apparent),
                          23.0);
            }
        }
    }
}

TEST(sky, the_parallax_grows_with_the_height) {
    // Mars moves from its geocentric place by the site's distance from the centre over
    // its own, nearly: at the equator 100 km up that is (a + 100 km) / a of the move on
    // the ellipsoid, a = 6378.137 km (WGS84). A height taken downwards gives (a - h) / a.
    constexpr double a = 6378.137;
    for (const double t : {2460700.3, 2459136.0, 2460700.55}) {
        double moved[2];
        for (int i = 0; i < 2; ++i) {
            sky_place place;
            topocentric_place seen;
            mars_sky_from_site(place, seen, t, t, {0.0, 10.0, i * 100000.0});
            moved[i] = separation(seen.ra, seen.dec, place.ra_apparent, place.dec_apparent);
        }
        EXPECT_NEAR(moved[1] / moved[0], (a + 100.0) / a, 2e-4) << t << ": " << moved[0];
    }
}

TEST(sky, erfas_earth_is_marked_outside_1900_2100_and_none_is_given_beyond_10000_years) {
    struct span_case {
        double jd_tt;
        bool outside;
    };
    const span_case cases[] = {
        // 1800-1900 and 2100-2200, and the ends of 1900-2100.
        {2378496.5, true},  {2396758.5, true},  {2415019.5, true}, {2415020.5, false},
        {2451545.0, false}, {2488069.5, false}, {2488070.5, true}, {2506331.5, true},
        {2524593.5, true},  {2086302.5, true},
    };
    for (const span_case& c : cases) {
        sky_place place;
        mars_sky(place, c.jd_tt);
        EXPECT_EQ(place.earth_outside_span, c.outside) << c.jd_tt;
        EXPECT_TRUE(std::isfinite(place.ra)) << c.jd_tt;
    }
    // Up to sky_date_limit from J2000 a place; beyond it none, and the mark.
    const double limit = 2451545.0 + sky_date_limit;
    const double early = 2451545.0 - sky_date_limit;
    for (const double t :
         {limit, early, std::nextafter(limit, 1e300), std::nextafter(early, 0.0), 1e7, -1e300}) {
        const bool within = std::fabs(t - 2451545.0) <= sky_date_limit;
        sky_place place;
        topocentric_place seen;
        mars_sky_from_site(place, seen, t, t, {10.0, 20.0, 0.0});
        EXPECT_EQ(std::isfinite(place.ra) && std::isfinite(place.delta), within) << t;
        EXPECT_EQ(std::isfinite(seen.altitude), within) << t;
        EXPECT_TRUE(place.earth_outside_span) << t;
        mars_sky(place, t);
        EXPECT_EQ(std::isfinite(place.dec) && std::isfinite(place.magnitude), within) << t;
    }
}

TEST(sky, erfas_two_earths_part_as_sky_hpp_says) {
    // eraEpv00 against the Earth-Moon barycentre of eraPlan94 less eraMoon98's Moon, as
    // seen from the Sun: 1.5' at 5000 years from J2000 and 11' at 10 000 (the largest
    // over two years about each), which sky.hpp and the program's warning quote.
    const auto largest = [](double years) {
        double worst = 0.0;
        for (const double sign : {-1.0, 1.0}) {
            for (int i = -20; i <= 20; ++i) {
                const double t = 2451545.0 + sign * years * 365.25 + i * 20.0;
                double pvh[2][3];
                double pvb[2][3];
                eraEpv00(2451545.0, t - 2451545.0, pvh, pvb);
                double emb[2][3];
                double moon[2][3];
                eraPlan94(2451545.0, t - 2451545.0, 3, emb);
                eraMoon98(2451545.0, t - 2451545.0, moon);
                double g[3];
                for (int k = 0; k < 3; ++k) g[k] = emb[0][k] - moon[0][k] / (1.0 + 81.30056);
                worst = std::fmax(worst, eraSepp(pvh[0], g) * ERFA_DR2AS / 60.0);
            }
        }
        return worst;
    };
    const double at_5000 = largest(5000.0);
    const double at_10000 = largest(10000.0);
    std::printf("ERFA's two Earths part by %.2f' at 5000 years and %.2f' at 10000\n", at_5000,
                at_10000);
    EXPECT_GT(at_5000, 1.3);
    EXPECT_LT(at_5000, 1.55);
    EXPECT_GT(at_10000, 10.0);
    EXPECT_LT(at_10000, 11.5);
}

TEST(sky, refraction_of_the_standard_atmosphere) {
    // Saemundsson's formula (Meeus, ch. 16): 29' at an airless altitude of 0 (34' at an
    // apparent altitude of 0), about 1' at 45 degrees, nothing at the zenith, and no
    // value below -1 degree.
    EXPECT_NEAR((refracted_altitude(0.0) - 0.0) * 60.0, 28.9, 0.2);
    EXPECT_NEAR((refracted_altitude(45.0) - 45.0) * 60.0, 1.01, 0.02);
    EXPECT_NEAR(refracted_altitude(90.0), 90.0, 1e-9);
    EXPECT_TRUE(std::isnan(refracted_altitude(-1.5)));
    EXPECT_TRUE(std::isnan(refracted_altitude(std::nan(""))));
    EXPECT_FALSE(site_valid({91.0, 0.0, 0.0}));
    EXPECT_FALSE(site_valid({0.0, 0.0, std::nan("")}));
    sky_place place;
    topocentric_place seen;
    mars_sky_from_site(place, seen, 2451545.0, 2451545.0, {91.0, 0.0, 0.0});
    EXPECT_TRUE(std::isfinite(place.ra));
    EXPECT_TRUE(std::isnan(seen.altitude));
}

TEST(sky, refraction_for_the_sites_air) {
    // At 1010 hPa and 10 C the formula itself, bit for bit; twice the pressure twice the
    // refraction; at 0 C (283 / 273) more of it.
    for (const double h : {-0.9, 0.0, 10.0, 45.0, 89.0}) {
        EXPECT_EQ(refracted_altitude(h, 1010.0, 10.0), refracted_altitude(h));
        EXPECT_NEAR(refracted_altitude(h, 2020.0, 10.0) - h, 2.0 * (refracted_altitude(h) - h),
                    1e-12);
        EXPECT_NEAR(refracted_altitude(h, 1010.0, 0.0) - h,
                    283.0 / 273.0 * (refracted_altitude(h) - h), 1e-12);
    }
    EXPECT_TRUE(std::isnan(refracted_altitude(0.0, std::nan(""), 10.0)));
    // The US Standard Atmosphere 1976, table 1: 898.76 hPa at 1 km, 540.48 at 5 km, 226.99
    // at 11 km and 55.29 at 20 km (geometric heights) of 1013.25 at sea level, the ratios
    // applied to 1010 hPa; the sea level exactly.
    EXPECT_EQ(standard_pressure(0.0), 1010.0);
    const struct {
        double height;
        double pressure;
    } published[] = {{1000.0, 898.76}, {5000.0, 540.48}, {11000.0, 226.99}, {20000.0, 55.293}};
    for (const auto& p : published) {
        EXPECT_NEAR(standard_pressure(p.height) / 1010.0, p.pressure / 1013.25,
                    1e-4 * p.pressure / 1013.25)
            << p.height;
    }
    EXPECT_NEAR(standard_pressure(8848.0), 314.0, 0.5);
    EXPECT_GT(standard_pressure(-400.0), 1010.0);
    // Below the standard's -5 km, its pressure there: within the pressures a site's air
    // may be given (2000 hPa), where the first layer carried to -12 km gives 3.5 atm.
    EXPECT_NEAR(standard_pressure(-5000.0), 1772.0, 1.0);
    EXPECT_EQ(standard_pressure(-12000.0), standard_pressure(-5000.0));
    EXPECT_GT(standard_pressure(100000.0), 0.0);
    // A site's air: out of range is no site; the place from a site at 3000 m refracts by the
    // standard pressure there unless told; the airless altitude does not change.
    EXPECT_FALSE(site_valid({0.0, 0.0, 0.0, -1.0, 10.0}));
    EXPECT_FALSE(site_valid({0.0, 0.0, 0.0, 2001.0, 10.0}));
    EXPECT_FALSE(site_valid({0.0, 0.0, 0.0, std::nan(""), 101.0}));
    EXPECT_FALSE(site_valid({0.0, 0.0, 0.0, std::nan(""), std::nan("")}));
    EXPECT_TRUE(site_valid({0.0, 0.0, 0.0, 0.0, -100.0}));
    sky_place place;
    topocentric_place by_height;
    topocentric_place told;
    const double jd = 2460676.92;  // Mars high in the sky of Hawaii
    mars_sky_from_site(place, by_height, jd, jd, {19.82, -155.47, 3000.0});
    mars_sky_from_site(place, told, jd, jd, {19.82, -155.47, 3000.0, 500.0, -5.0});
    const double ratio = standard_pressure(3000.0) / 1010.0;
    EXPECT_NEAR(by_height.altitude_refracted,
                refracted_altitude(by_height.altitude, 1010.0 * ratio, 10.0), 1e-12);
    EXPECT_NEAR(told.altitude_refracted, refracted_altitude(told.altitude, 500.0, -5.0), 1e-12);
    EXPECT_EQ(told.altitude, by_height.altitude);
    EXPECT_GT(told.altitude, 20.0);
}

// ---------------------------------------------------------------------------------------
// The UT1 that turns the Earth.

TEST(utc, the_earth_turns_by_the_ut1_of_the_date_in_its_scale) {
    // UTC taken as UT1 runs on through a leap second: 23:59:60.5 is 00:00:00.5 of the next
    // day, 23:59:59 one second before midnight, where the quasi Julian date is 1 s and
    // 1/86401 of a day short. Seconds from 2017-01-01 00:00.
    const double midnight = 2457754.5;
    const struct {
        calendar_time utc;
        double seconds;
    } cases[] = {
        {{2016, 12, 31, 12, 0, 0.0}, -43200.0},
        {{2016, 12, 31, 23, 59, 59.0}, -1.0},
        {{2016, 12, 31, 23, 59, 60.5}, 0.5},
        {{2017, 1, 1, 0, 0, 0.5}, 0.5},
    };
    for (const auto& c : cases) {
        double jd_utc = 0.0;
        ASSERT_EQ(utc_julian_date(c.utc, jd_utc), utc_status::ok);
        const double ut1 = ut1_of_date(jd_utc, time_scale::utc);
        EXPECT_NEAR((ut1 - midnight) * 86400.0, c.seconds, 1e-4) << c.utc.second;
        // The same instant in TT within the table's span: the same UT1.
        double jd_tt = 0.0;
        ASSERT_EQ(tt_from_utc(jd_utc, jd_tt), utc_status::ok);
        EXPECT_NEAR((ut1_of_date(jd_tt, time_scale::tt) - ut1) * 86400.0, 0.0, 1e-4);
        // DUT1 moves UT1 by itself where it comes from UTC, 0 bit for bit, nothing in ut.
        EXPECT_EQ(ut1_of_date(jd_utc, time_scale::utc, 0.0), ut1);
        EXPECT_NEAR((ut1_of_date(jd_utc, time_scale::utc, -0.4) - ut1) * 86400.0, -0.4, 1e-4);
        EXPECT_NEAR((ut1_of_date(jd_tt, time_scale::tt, 0.3) - ut1) * 86400.0, 0.3, 1e-4);
        EXPECT_EQ(ut1_of_date(jd_utc, time_scale::ut, 0.3), jd_utc);
        EXPECT_TRUE(std::isnan(ut1_of_date(jd_utc, time_scale::utc, std::nan(""))));
    }
    // The span: from 1960 to the first year eraDat calls dubious, 2027 with ERFA 2.0.0
    // (none sooner than the last leap second, 2017).
    const double end = leap_second_table_end();
    int year = 0;
    int month = 0;
    int day = 0;
    double fraction = 0.0;
    ASSERT_EQ(eraJd2cal(end, 0.0, &year, &month, &day, &fraction), 0);
    EXPECT_TRUE(month == 1 && day == 1 && fraction == 0.0 && year >= 2017) << year;
    double seconds = 0.0;
    EXPECT_EQ(eraDat(year - 1, 12, 31, 0.0, &seconds), 0);
    EXPECT_EQ(eraDat(year, 1, 1, 0.0, &seconds), 1);
    // In TT outside it, and in UT, the UT of delta T; NaN in, NaN out.
    for (const double jd_tt : {2436934.0, 2433282.5, end + 1.0, end + 365250.0, -1e6}) {
        EXPECT_EQ(ut1_of_date(jd_tt, time_scale::tt), ut_from_tt(jd_tt)) << jd_tt;
    }
    for (const double jd : {2460691.5, 1e9, -1e300}) {
        EXPECT_EQ(ut1_of_date(jd, time_scale::ut), jd);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const time_scale scale : {time_scale::tt, time_scale::ut, time_scale::utc}) {
        EXPECT_TRUE(std::isnan(ut1_of_date(nan, scale)));
    }
    EXPECT_TRUE(std::isnan(ut1_of_date(2436934.0, time_scale::utc)));  // before UTC
    // A table's expiry takes the span on (and an earlier one, or NaN, does not shorten it).
    const double in_2030 = 2462502.5;
    const double expiry = 2464328.5;  // 2035-01-01
    use_leap_second_expiry(std::numeric_limits<double>::quiet_NaN());
    use_leap_second_expiry(end - 400.0);
    EXPECT_EQ(leap_second_table_end(), end);
    use_leap_second_expiry(expiry);
    EXPECT_EQ(leap_second_table_end(), expiry);
    double jd_utc = 0.0;
    ASSERT_EQ(utc_from_tt(in_2030, jd_utc), utc_status::ok);
    EXPECT_EQ(ut1_of_date(in_2030, time_scale::tt), ut1_of_date(jd_utc, time_scale::utc));
    EXPECT_EQ(ut1_of_date(expiry + 1.0, time_scale::tt), ut_from_tt(expiry + 1.0));
}

}  // namespace
}  // namespace mars_orbit
