// Time and seasons on Mars: Ls against the analytic representation of Allison and McEwen
// (2000) and its worked value, the Mars Year starts against their published days, the
// geometry at the solstices, the clocks against each other and against the IAU rotation
// of Mars, and input that has no answer.
#include "mars_orbit/mars_time.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numbers>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "mars_orbit/calendar.hpp"
#include "mars_orbit/positions.hpp"

namespace {

using mars_orbit::calendar_system;
using mars_orbit::calendar_time;
using mars_orbit::J2000;
using mars_orbit::julian_date;
using mars_orbit::mars_time_record;
using mars_orbit::mars_year;
using mars_orbit::mars_year_first;
using mars_orbit::mars_year_last;
using mars_orbit::mars_year_start;
using mars_orbit::orbital_elements;
using mars_orbit::reduce_degrees;
using mars_orbit::solar_longitude;
using mars_orbit::solar_longitude_date;
using mars_orbit::solar_longitude_date_many;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double RADIANS_PER_DEGREE = std::numbers::pi / 180.0;

// The Julian date of 00:00 of a day in the Gregorian calendar.
double day_start(int year, int month, int day) {
    return julian_date(calendar_time{year, month, day, 0, 0, 0.0}, calendar_system::gregorian);
}

// The signed difference a - b of two angles (degrees, [-180, 180]).
double angle_difference(double a, double b) {
    return std::remainder(a - b, 360.0);
}

// The dates from 1900-01-01 to 2100-01-01 (TT) every step days.
std::vector<double> dates_1900_to_2100(double step) {
    const double first = day_start(1900, 1, 1);
    const auto count = static_cast<std::size_t>((day_start(2100, 1, 1) - first) / step) + 1;
    std::vector<double> dates(count);
    for (std::size_t i = 0; i < count; ++i) dates[i] = first + step * static_cast<double>(i);
    return dates;
}

// ---------------------------------------------------------------------------------------
// The analytic Ls of Allison and McEwen (2000, Planet. Space Sci. 48, 215), with the
// constants of its worked examples (the Mars24 algorithm of NASA GISS): d days from J2000
// (TT),
//   M      = 19.3871 + 0.52402073 d                     mean anomaly
//   alpha  = 270.3871 + 0.524038496 d                   the fictitious mean Sun
//   PBS    = sum A cos(0.985626 d / tau + phi)          planetary perturbations
//   nu - M = (10.691 + 3.0e-7 d) sin M + 0.623 sin 2M + 0.050 sin 3M + 0.005 sin 4M
//            + 0.0005 sin 5M + PBS
//   Ls     = alpha + (nu - M)                           (degrees)
struct perturbation_term {
    double amplitude;  // A (degrees)
    double period;     // tau (Julian years)
    double phase;      // phi (degrees)
};

// Allison and McEwen (2000), Table 5.
// clang-format off
constexpr perturbation_term PERTURBATIONS[] = {
    {0.0071,  2.2353,  49.409},
    {0.0057,  2.7543, 168.173},
    {0.0039,  1.1177, 191.837},
    {0.0037, 15.7866,  21.736},
    {0.0021,  2.1354,  15.704},
    {0.0020,  2.4694,  95.528},
    {0.0018, 32.8493,  49.095},
};
// clang-format on
static_assert(std::size(PERTURBATIONS) == 7);

struct analytic_season {
    double mean_anomaly;     // M (degrees)
    double perturbations;    // PBS (degrees)
    double centre;           // nu - M (degrees)
    double solar_longitude;  // Ls (degrees, [0, 360))
};

analytic_season allison_mcewen(double jd_tt) {
    const double d = jd_tt - J2000;
    analytic_season out{};
    out.mean_anomaly = 19.3871 + 0.52402073 * d;
    const double alpha = 270.3871 + 0.524038496 * d;
    for (const perturbation_term& term : PERTURBATIONS) {
        out.perturbations += term.amplitude * std::cos((0.985626 * d / term.period + term.phase) *
                                                       RADIANS_PER_DEGREE);
    }
    const double m = out.mean_anomaly * RADIANS_PER_DEGREE;
    out.centre = (10.691 + 3.0e-7 * d) * std::sin(m) + 0.623 * std::sin(2.0 * m) +
                 0.050 * std::sin(3.0 * m) + 0.005 * std::sin(4.0 * m) +
                 0.0005 * std::sin(5.0 * m) + out.perturbations;
    out.solar_longitude = reduce_degrees(alpha + out.centre);
    return out;
}

// The worked example of Allison and McEwen (2000) as the Mars24 algorithm gives it:
// 2000-01-06 00:00 UTC, JD 2451549.50074287 (TT), and its published values (degrees).
constexpr double WORKED_JD_TT = 2451549.50074287;
constexpr double WORKED_MEAN_ANOMALY = 21.74558;
constexpr double WORKED_PERTURBATIONS = 0.00142;
constexpr double WORKED_CENTRE = 4.44193;
constexpr double WORKED_SOLAR_LONGITUDE = 277.18758;
// The published values are rounded to five decimals; the sum of the rounded centre and
// mean Sun may be off by one more unit.
constexpr double WORKED_ROUNDING = 1.5e-5;

TEST(AllisonMcEwen, TheTestsFormulaGivesTheWorkedExample) {
    const analytic_season s = allison_mcewen(WORKED_JD_TT);
    EXPECT_NEAR(s.mean_anomaly, WORKED_MEAN_ANOMALY, WORKED_ROUNDING);
    EXPECT_NEAR(s.perturbations, WORKED_PERTURBATIONS, WORKED_ROUNDING);
    EXPECT_NEAR(s.centre, WORKED_CENTRE, WORKED_ROUNDING);
    EXPECT_NEAR(s.solar_longitude, WORKED_SOLAR_LONGITUDE, WORKED_ROUNDING);
}

// Ls from the theory against the worked value: 277.18848, 0.0009 above it. The analytic
// representation is itself good to about 0.01 degrees against a numerical ephemeris.
constexpr double WORKED_AGREEMENT = 0.002;

TEST(SolarLongitude, AgreesWithThePublishedWorkedValue) {
    EXPECT_NEAR(solar_longitude(WORKED_JD_TT), WORKED_SOLAR_LONGITUDE, WORKED_AGREEMENT);
}

// Over 1900-2100, every day: at most 0.0122 degrees apart (mean +0.0035, rms 0.0046),
// within the aim of 0.02; the bound leaves a quarter of headroom above what was measured.
constexpr double ANALYTIC_AGREEMENT = 0.0153;
constexpr double ANALYTIC_MEAN = 0.0035;
constexpr double ANALYTIC_MEAN_TOLERANCE = 0.001;

TEST(SolarLongitude, AgreesWithAllisonMcEwenOver1900To2100) {
    const std::vector<double> dates = dates_1900_to_2100(1.0);
    std::vector<double> ls(dates.size());
    mars_orbit::solar_longitude_many(ls, dates);
    double largest = 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const double difference = angle_difference(ls[i], allison_mcewen(dates[i]).solar_longitude);
        ASSERT_LE(std::fabs(difference), ANALYTIC_AGREEMENT) << "at JD " << dates[i];
        largest = std::fmax(largest, std::fabs(difference));
        sum += difference;
    }
    EXPECT_NEAR(sum / static_cast<double>(dates.size()), ANALYTIC_MEAN, ANALYTIC_MEAN_TOLERANCE);
    std::printf("Ls - Allison and McEwen 1900-2100: largest %.5f, mean %.5f degrees\n", largest,
                sum / static_cast<double>(dates.size()));
}

// ---------------------------------------------------------------------------------------
// Mars Years.

// The first day of Mars Years as Piqueux et al. (2015, Icarus 251, 332, Table 1) list
// them (UTC, Gregorian calendar); MY 1 began on 1955-04-11 (Clancy et al. 2000).
struct year_start {
    int mars_year;
    int year;  // of the day, and its month and day
    int month;
    int day;
};

// clang-format off
constexpr year_start PUBLISHED_STARTS[] = {
    { 1, 1955,  4, 11},
    {24, 1998,  7, 14},
    {25, 2000,  5, 31},
    {26, 2002,  4, 18},
    {27, 2004,  3,  5},
    {28, 2006,  1, 21},
    {29, 2007, 12,  9},
    {30, 2009, 10, 26},
    {31, 2011,  9, 13},
    {32, 2013,  7, 31},
    {33, 2015,  6, 18},
    {34, 2017,  5,  5},
    {35, 2019,  3, 23},
    {36, 2021,  2,  7},
    {37, 2022, 12, 26},
    {38, 2024, 11, 12},
};
// clang-format on

// An hour on either side of the day: the differences of Ls from the analytic one, at most
// 40 minutes of time, and TT - UTC, about a minute.
constexpr double DAY_MARGIN = 1.0 / 24.0;

TEST(MarsYear, StartsOnThePublishedDays) {
    for (const year_start& published : PUBLISHED_STARTS) {
        const double start = mars_orbit::mars_year_start(published.mars_year);
        const double first = day_start(published.year, published.month, published.day);
        EXPECT_GE(start, first - DAY_MARGIN) << "MY " << published.mars_year;
        EXPECT_LT(start, first + 1.0 + DAY_MARGIN) << "MY " << published.mars_year;
    }
}

// Ls passes 0 at the start of every year counted: just before it Ls is just below 360 and
// the year is the one before, at it Ls has passed 0 and the year is its own, and the
// years follow each other a Mars tropical year apart, with no gap at MY 1 or anywhere.
// Ls moves at most 0.654 degrees a day: 1e-5 day before the start it is within 7e-6 of 360.
constexpr double BEFORE_START = 1e-5;
constexpr double LS_JUST_BELOW_360 = 360.0 - 1e-5;
constexpr double LS_JUST_PAST_0 = 1e-6;
// The tropical year of Mars, 686.97 days, varies with the perturbations and the slow
// motions of the pole and the orbit; these bounds hold over the years counted.
constexpr double SHORTEST_YEAR = 686.9;
constexpr double LONGEST_YEAR = 687.1;

TEST(MarsYear, EveryStartIsTheCrossingOfLsZero) {
    double previous = NaN;
    for (int n = mars_year_first; n <= mars_year_last; ++n) {
        const double start = mars_orbit::mars_year_start(n);
        ASSERT_TRUE(std::isfinite(start)) << "MY " << n;
        const double ls = solar_longitude(start);
        ASSERT_GE(ls, 0.0) << "MY " << n;
        ASSERT_LT(ls, LS_JUST_PAST_0) << "MY " << n;
        ASSERT_GT(solar_longitude(start - BEFORE_START), LS_JUST_BELOW_360) << "MY " << n;
        ASSERT_EQ(mars_orbit::mars_year(start), n);
        if (n > mars_year_first) {
            ASSERT_EQ(mars_orbit::mars_year(start - BEFORE_START), n - 1);
            ASSERT_GT(start - previous, SHORTEST_YEAR) << "MY " << n;
            ASSERT_LT(start - previous, LONGEST_YEAR) << "MY " << n;
        }
        // Half a year on, the same year.
        ASSERT_EQ(mars_orbit::mars_year(start + 343.0), n);
        previous = start;
    }
}

TEST(MarsYear, OutsideTheYearsCountedIsNaN) {
    const double first = mars_orbit::mars_year_start(mars_year_first);
    const double after_last = mars_orbit::mars_year_start(mars_year_last) + 700.0;
    EXPECT_TRUE(std::isnan(mars_orbit::mars_year(first - 1.0)));
    EXPECT_TRUE(std::isnan(mars_orbit::mars_year(after_last)));
    for (const double n :
         {mars_year_first - 1.0, mars_year_last + 1.0, 1.5, -0.25, 1e300, -1e300, NaN, INF, -INF}) {
        EXPECT_TRUE(std::isnan(mars_orbit::mars_year_start(n))) << n;
    }
}

// The batch form gives mars_year's bits on each side of every start, across both ends of
// the years counted, and for dates with no Ls.
TEST(MarsYear, BatchFormIsTheOneDateCall) {
    std::vector<double> dates;
    for (int n = mars_year_first; n <= mars_year_last; n += 7) {
        const double start = mars_orbit::mars_year_start(n);
        dates.insert(dates.end(), {start - BEFORE_START, start, start + 343.0});
    }
    dates.insert(dates.end(),
                 {mars_orbit::mars_year_start(mars_year_first) - 1.0,
                  mars_orbit::mars_year_start(mars_year_last) + 700.0, NaN, INF, -INF, 1e300});
    std::vector<double> years(dates.size() + 1, -1.0);
    mars_orbit::mars_year_many(std::span(years).first(dates.size()), dates);
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const double one = mars_orbit::mars_year(dates[i]);
        if (std::isnan(one)) {
            ASSERT_TRUE(std::isnan(years[i])) << "at JD " << dates[i];
        } else {
            ASSERT_EQ(years[i], one) << "at JD " << dates[i];
        }
    }
    EXPECT_EQ(years.back(), -1.0);  // past the dates: not touched
}

// ---------------------------------------------------------------------------------------
// Ls over a long span.

// Every 6 hours over 1000-3000: Ls moves forward at each step by a quarter of a day at
// Mars's least rate, 0.436 degrees a day at aphelion (0.109), to a quarter at its most,
// 0.635 at perihelion (0.159).
constexpr double STEP_DAYS = 0.25;
constexpr double LEAST_STEP = 0.10;
constexpr double MOST_STEP = 0.17;

TEST(SolarLongitude, IncreasesAtEveryStepOverTwoMillennia) {
    const double first = day_start(1000, 1, 1);
    const double last = day_start(3000, 1, 1);
    constexpr std::size_t block = 100000;
    std::vector<double> dates(block);
    std::vector<double> ls(block);
    double previous = solar_longitude(first);
    const auto blocks = static_cast<std::size_t>((last - first) / (STEP_DAYS * block)) + 1;
    for (std::size_t b = 0; b < blocks; ++b) {
        for (std::size_t i = 0; i < block; ++i) {
            dates[i] = first + STEP_DAYS * static_cast<double>(b * block + i + 1);
        }
        mars_orbit::solar_longitude_many(ls, dates);
        for (std::size_t i = 0; i < block; ++i) {
            ASSERT_GE(ls[i], 0.0);
            ASSERT_LT(ls[i], 360.0);
            const double step = reduce_degrees(ls[i] - previous);
            ASSERT_GT(step, LEAST_STEP) << "at JD " << dates[i];
            ASSERT_LT(step, MOST_STEP) << "at JD " << dates[i];
            previous = ls[i];
        }
        // The batch form gives the bits of the one-date call.
        for (std::size_t i = 0; i < block; i += 997) {
            ASSERT_EQ(ls[i], solar_longitude(dates[i])) << "at JD " << dates[i];
        }
    }
}

// ---------------------------------------------------------------------------------------
// The geometry of the seasons.

// Returns the Julian date (TT) within 1e-7 day at which Ls passes the value ls (degrees)
// in the Mars Year n, by bisection.
double date_of_solar_longitude(int n, double ls) {
    double a = mars_orbit::mars_year_start(n);
    double b = mars_orbit::mars_year_start(n + 1);
    while (b - a > 1e-7) {
        const double t = 0.5 * (a + b);
        (solar_longitude(t) < ls ? a : b) = t;
    }
    return b;
}

// The date of an Ls in a Mars Year: at Ls 0 the year's start bit for bit; at any Ls in the
// year, on the grid instant of the passage (Ls reached there, not one grid step before),
// within a grid step of a bisection of its own, and of that year. Beyond the years counted,
// outside [0, 360) and for a year that is not whole: NaN.
TEST(SolarLongitudeDate, IsTheYearStartAndTheSeasons) {
    constexpr double GRID = 0x1p-27;
    const int years[] = {mars_year_first, -1000, 1, 24, 30, 38, 39, 40, 1000, mars_year_last};
    for (const int n : years) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(solar_longitude_date(n, 0.0)),
                  std::bit_cast<std::uint64_t>(mars_year_start(n)))
            << n;
        for (int step = 0; step < 48; ++step) {
            const double ls = 7.5 * step;
            for (const double angle : {ls, ls + 1e-6, 359.999999 - ls}) {
                if (!(angle < 360.0)) continue;
                const double t = solar_longitude_date(n, angle);
                EXPECT_EQ(mars_year(t), n) << angle;
                EXPECT_GE(std::remainder(solar_longitude(t) - angle, 360.0), 0.0)
                    << n << " " << angle;
                EXPECT_LT(std::remainder(solar_longitude(t - GRID) - angle, 360.0), 0.0)
                    << n << " " << angle;
                // (The bisection needs the next year's start.)
                if (angle > 0.0 && n < mars_year_last) {
                    EXPECT_NEAR(t, date_of_solar_longitude(n, angle), 2e-7) << n;
                }
            }
        }
    }
    const struct {
        double n;
        double ls;
    } refused[] = {{1.5, 0.0},
                   {mars_year_last + 1.0, 0.0},
                   {mars_year_first - 1.0, 10.0},
                   {1.0, 360.0},
                   {1.0, -1e-300},
                   {1.0, std::nan("")},
                   {std::nan(""), 0.0},
                   {1.0, std::numeric_limits<double>::infinity()}};
    for (const auto& r : refused)
        EXPECT_TRUE(std::isnan(solar_longitude_date(r.n, r.ls))) << r.n << " " << r.ls;
    // The batch form, bit for bit.
    const double n[] = {38.0, 38.0, 39.0, 1.5};
    const double ls[] = {0.0, 150.0, 359.5, 0.0};
    double out[4];
    solar_longitude_date_many(out, n, ls);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(out[i]),
                  std::bit_cast<std::uint64_t>(solar_longitude_date(n[i], ls[i])));
    }
}

// Against the analytic Ls of Allison and McEwen (2000): at the date found for each Ls of
// MY 24 to 40, every 10 degrees, their Ls is within the theory's largest difference
// from it over 1900-2100 (doc/mars_time.md, Accuracy).
TEST(SolarLongitudeDate, AgreesWithAllisonMcEwen) {
    double largest = 0.0;
    for (int n = 24; n <= 40; ++n) {
        for (int step = 0; step < 36; ++step) {
            const double ls = 10.0 * step;
            const double t = solar_longitude_date(n, ls);
            largest = std::max(largest,
                               std::fabs(angle_difference(allison_mcewen(t).solar_longitude, ls)));
        }
    }
    std::printf("the analytic Ls at the dates of MY 24 to 40, every 10 degrees: within %.5f\n",
                largest);
    EXPECT_LT(largest, 0.0123);
}

// Mars's obliquity at J2000 from the IAU pole and the orbit: 25.19 degrees (Archinal et al.
// 2011 and the orbit of Mars give 25.19).
constexpr double OBLIQUITY_J2000 = 25.19;
constexpr double OBLIQUITY_ROUNDING = 0.005;
// At a solstice the declination is stationary: a date within 1e-7 day puts it within
// 1e-12 degrees of its extreme, and the rest is the rounding of the geometry.
constexpr double SOLSTICE_AGREEMENT = 1e-9;

TEST(SubsolarLatitude, IsPlusAndMinusTheObliquityAtTheSolstices) {
    EXPECT_NEAR(mars_orbit::mars_obliquity(J2000), OBLIQUITY_J2000, OBLIQUITY_ROUNDING);
    for (const int n : {-3000, 1, 30, 37, 4000}) {
        for (const double ls : {90.0, 270.0}) {
            const double jd = date_of_solar_longitude(n, ls);
            mars_time_record record;
            mars_orbit::mars_time(record, jd, 0.0);
            const double obliquity = mars_orbit::mars_obliquity(jd);
            EXPECT_NEAR(record.subsolar_latitude, ls == 90.0 ? obliquity : -obliquity,
                        SOLSTICE_AGREEMENT)
                << "MY " << n << " Ls " << ls;
            EXPECT_NEAR(obliquity, OBLIQUITY_J2000, 2.0) << "MY " << n;
        }
        // At the equinoxes the Sun is on the equator.
        mars_time_record record;
        mars_orbit::mars_time(record, date_of_solar_longitude(n, 180.0), 0.0);
        EXPECT_NEAR(record.subsolar_latitude, 0.0, 1e-6) << "MY " << n;
        mars_orbit::mars_time(record, mars_orbit::mars_year_start(n), 0.0);
        EXPECT_NEAR(record.subsolar_latitude, 0.0, 1e-6) << "MY " << n;
    }
}

// The subsolar point by another route: the Sun's direction in Mars's body frame, from the
// IAU pole and the rotation of the prime meridian W = 176.630 + 350.89198226 d (Archinal
// et al. 2011), with the ecliptic turned to the equator by the obliquity alone. The
// library's longitude, where LTST is 12 h, comes from the Mars Sol Date and the equation
// of time instead; over 1900-2100 the two were at most 0.0231 degrees apart (mean
// -0.0056), and the latitudes 2e-5 degrees.
constexpr double OBLIQUITY_OF_THE_ECLIPTIC = 84381.4091 / 3600.0 * RADIANS_PER_DEGREE;
constexpr double ROTATION_AGREEMENT = 0.03;
constexpr double DECLINATION_AGREEMENT = 1e-4;

TEST(SubsolarPoint, AgreesWithTheIauRotationOfMars) {
    for (const double jd : dates_1900_to_2100(7.3)) {
        const double t = (jd - J2000) / 36525.0;
        const double alpha = (317.68143 - 0.1061 * t) * RADIANS_PER_DEGREE;
        const double delta = (52.88650 - 0.0609 * t) * RADIANS_PER_DEGREE;
        const double pole[3] = {std::cos(delta) * std::cos(alpha),
                                std::cos(delta) * std::sin(alpha), std::sin(delta)};
        // The node of Mars's equator on the Earth's, and 90 degrees on along Mars's equator.
        const double node[3] = {-std::sin(alpha), std::cos(alpha), 0.0};
        const double across[3] = {pole[1] * node[2] - pole[2] * node[1],
                                  pole[2] * node[0] - pole[0] * node[2],
                                  pole[0] * node[1] - pole[1] * node[0]};
        orbital_elements elements;
        mars_orbit::mars_elements(elements, jd);
        mars_orbit::rectangular_position mars;
        mars_orbit::heliocentric_rectangular(mars, elements);
        const double ce = std::cos(OBLIQUITY_OF_THE_ECLIPTIC);
        const double se = std::sin(OBLIQUITY_OF_THE_ECLIPTIC);
        const double sun[3] = {-mars.x, -(mars.y * ce - mars.z * se), -(mars.y * se + mars.z * ce)};
        const double along_node = sun[0] * node[0] + sun[1] * node[1];
        const double along_across = sun[0] * across[0] + sun[1] * across[1] + sun[2] * across[2];
        const double along_pole = sun[0] * pole[0] + sun[1] * pole[1] + sun[2] * pole[2];
        const double w = 176.630 + 350.89198226 * (jd - J2000);
        const double longitude = std::atan2(along_across, along_node) / RADIANS_PER_DEGREE - w;
        const double latitude =
            std::atan2(along_pole, std::hypot(along_node, along_across)) / RADIANS_PER_DEGREE;

        mars_time_record record;
        mars_orbit::mars_time(record, jd, 0.0);
        ASSERT_NEAR(angle_difference(record.subsolar_longitude, longitude), 0.0, ROTATION_AGREEMENT)
            << "at JD " << jd;
        ASSERT_NEAR(record.subsolar_latitude, latitude, DECLINATION_AGREEMENT) << "at JD " << jd;
    }
}

// ---------------------------------------------------------------------------------------
// The clocks.

// Mars Sol Date in the form of the Mars24 algorithm, from days since J2000:
// MSD = (d - 4.5) / 1.0274912517 + 44796.0 - 0.0009626. Its constants agree with those of
// the library's form to about 1e-8 sol.
constexpr double SOL_FORMS_AGREEMENT = 5e-8;

TEST(MarsSolDate, AtJ2000AndTheWorkedExample) {
    for (const double d : {0.0, 4.5, -10000.0, 36525.0}) {
        const double expected = (d - 4.5) / 1.0274912517 + 44796.0 - 0.0009626;
        EXPECT_NEAR(mars_orbit::mars_sol_date(J2000 + d), expected, SOL_FORMS_AGREEMENT) << d;
    }
    // By that form J2000 is sol 44791.6194381, at 14:52 MTC.
    EXPECT_NEAR(mars_orbit::mars_sol_date(J2000), 44791.6194381, 1e-7);
    EXPECT_NEAR(mars_orbit::coordinated_mars_time(J2000), 0.6194381 * 24.0, 1e-5);
}

// The local times against each other: LMST - MTC = lon / 15, LTST - LMST = EOT / 15 and
// LTST = 12 h at the subsolar longitude, modulo 24 h, to the rounding of hours near 24.
constexpr double CLOCK_ROUNDING = 1e-11;

double hours_difference(double a, double b) {
    return std::remainder(a - b, 24.0);
}

TEST(LocalSolarTime, FollowsTheLongitudeAndTheEquationOfTime) {
    for (const double jd : {J2000, WORKED_JD_TT, 2460000.3, 2100000.77, 2800000.1}) {
        const double mtc = mars_orbit::coordinated_mars_time(jd);
        const double eot = mars_orbit::equation_of_time_mars(jd);
        for (const double longitude :
             {-360.0, -180.0, -90.5, -0.0, 0.0, 45.0, 137.4, 359.9, 360.0}) {
            const double lmst = mars_orbit::local_mean_solar_time(jd, longitude);
            const double ltst = mars_orbit::local_true_solar_time(jd, longitude);
            EXPECT_GE(lmst, 0.0);
            EXPECT_LT(lmst, 24.0);
            EXPECT_GE(ltst, 0.0);
            EXPECT_LT(ltst, 24.0);
            EXPECT_NEAR(hours_difference(hours_difference(lmst, mtc), longitude / 15.0), 0.0,
                        CLOCK_ROUNDING)
                << jd << " " << longitude;
            EXPECT_NEAR(hours_difference(ltst, lmst), eot / 15.0, CLOCK_ROUNDING)
                << jd << " " << longitude;
        }
        mars_time_record record;
        mars_orbit::mars_time(record, jd, 0.0);
        EXPECT_NEAR(hours_difference(
                        mars_orbit::local_true_solar_time(jd, record.subsolar_longitude), 12.0),
                    0.0, CLOCK_ROUNDING)
            << jd;
    }
}

// The equation of time against that of the analytic representation, from its own Ls and
// nu - M: over 1900-2100 at most 0.0167 degrees apart (4 s of time), the difference
// between the theory's equation of the centre and the representation's; the bound leaves
// a quarter of headroom.
constexpr double EQUATION_OF_TIME_AGREEMENT = 0.021;

TEST(EquationOfTime, AgreesWithAllisonMcEwenOver1900To2100) {
    double largest = 0.0;
    for (const double jd : dates_1900_to_2100(1.7)) {
        const analytic_season s = allison_mcewen(jd);
        const double ls = s.solar_longitude * RADIANS_PER_DEGREE;
        const double analytic = 2.861 * std::sin(2.0 * ls) - 0.071 * std::sin(4.0 * ls) +
                                0.002 * std::sin(6.0 * ls) - s.centre;
        const double difference = mars_orbit::equation_of_time_mars(jd) - analytic;
        ASSERT_NEAR(difference, 0.0, EQUATION_OF_TIME_AGREEMENT) << "at JD " << jd;
        largest = std::fmax(largest, std::fabs(difference));
    }
    std::printf("equation of time - Allison and McEwen 1900-2100: largest %.5f degrees\n", largest);
}

// ---------------------------------------------------------------------------------------
// One record, the same numbers.

// Every field of the record.
constexpr double mars_time_record::*RECORD_FIELDS[] = {
    &mars_time_record::solar_longitude,       &mars_time_record::mars_year,
    &mars_time_record::mars_sol_date,         &mars_time_record::coordinated_mars_time,
    &mars_time_record::equation_of_time_mars, &mars_time_record::subsolar_latitude,
    &mars_time_record::subsolar_longitude,    &mars_time_record::local_mean_solar_time,
    &mars_time_record::local_true_solar_time,
};
static_assert(sizeof(mars_time_record) == std::size(RECORD_FIELDS) * sizeof(double));

TEST(MarsTime, TheRecordHoldsWhatEachFunctionGives) {
    constexpr double longitude = 137.4;
    const double dates[] = {J2000, 2460000.3, 1500000.25, 4000000.5};
    orbital_elements many[std::size(dates)];
    mars_orbit::mars_elements_many(many, dates);
    for (std::size_t i = 0; i < std::size(dates); ++i) {
        const double jd = dates[i];
        mars_time_record record;
        mars_orbit::mars_time(record, jd, longitude);
        EXPECT_EQ(record.solar_longitude, solar_longitude(jd));
        EXPECT_EQ(record.mars_year, mars_orbit::mars_year(jd));
        EXPECT_EQ(record.mars_sol_date, mars_orbit::mars_sol_date(jd));
        EXPECT_EQ(record.coordinated_mars_time, mars_orbit::coordinated_mars_time(jd));
        EXPECT_EQ(record.equation_of_time_mars, mars_orbit::equation_of_time_mars(jd));
        EXPECT_EQ(record.local_mean_solar_time, mars_orbit::local_mean_solar_time(jd, longitude));
        EXPECT_EQ(record.local_true_solar_time, mars_orbit::local_true_solar_time(jd, longitude));
        EXPECT_GE(record.subsolar_longitude, 0.0);
        EXPECT_LT(record.subsolar_longitude, 360.0);
        mars_time_record from_elements;
        mars_orbit::mars_time_from_elements(from_elements, many[i], longitude);
        for (const auto field : RECORD_FIELDS) {
            EXPECT_EQ(record.*field, from_elements.*field) << "at JD " << jd;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Input without an answer: NaN, never a crash or a hang.

TEST(MarsTime, DatesWithoutAPositionGiveNaN) {
    // Beyond about 52 millennia from J2000 the theory's eccentricity reaches 1.
    for (const double jd : {NaN, INF, -INF, 1e300, -1e300, J2000 + 365250.0 * 60.0}) {
        EXPECT_TRUE(std::isnan(solar_longitude(jd))) << jd;
        EXPECT_TRUE(std::isnan(mars_orbit::mars_year(jd))) << jd;
        EXPECT_TRUE(std::isnan(mars_orbit::equation_of_time_mars(jd))) << jd;
        EXPECT_TRUE(std::isnan(mars_orbit::local_true_solar_time(jd, 0.0))) << jd;
        mars_time_record record;
        mars_orbit::mars_time(record, jd, 0.0);
        EXPECT_TRUE(std::isnan(record.solar_longitude) && std::isnan(record.subsolar_latitude) &&
                    std::isnan(record.subsolar_longitude) &&
                    std::isnan(record.local_true_solar_time))
            << jd;
        double batch = 0.0;
        mars_orbit::solar_longitude_many(std::span(&batch, 1), std::span(&jd, 1));
        EXPECT_TRUE(std::isnan(batch)) << jd;
    }
    // The clocks need only a finite date.
    for (const double jd : {NaN, INF, -INF}) {
        EXPECT_TRUE(std::isnan(mars_orbit::coordinated_mars_time(jd))) << jd;
        EXPECT_TRUE(std::isnan(mars_orbit::local_mean_solar_time(jd, 0.0))) << jd;
    }
    EXPECT_TRUE(std::isnan(mars_orbit::mars_sol_date(NaN)));
    // The obliquity needs only the orbit's plane, which the theory has out to about 80
    // millennia.
    for (const double jd : {NaN, INF, -INF, 1e300, J2000 + 365250.0 * 100.0}) {
        EXPECT_TRUE(std::isnan(mars_orbit::mars_obliquity(jd))) << jd;
    }
    const double far = J2000 + 365250.0 * 60.0;
    EXPECT_GE(mars_orbit::coordinated_mars_time(far), 0.0);
    EXPECT_LT(mars_orbit::coordinated_mars_time(far), 24.0);
}

// Returns the two neighbouring longitudes (degrees, below and above) between which the
// clock, increasing with the longitude, wraps from 24 h to 0 h near the longitude `near`
// (where it reads about 0 h at `near` + 1 and about 24 h at `near` - 1).
std::pair<double, double> wrap_longitudes(double (*clock)(double jd, double longitude), double jd,
                                          double near) {
    double below = near - 1.0;
    double above = near + 1.0;
    while (std::nextafter(below, above) < above) {
        const double middle = below + (above - below) / 2.0;
        if (middle <= below || middle >= above) break;
        (clock(jd, middle) > 12.0 ? below : above) = middle;
    }
    return {below, above};
}

double lmst_at(double jd, double longitude) {
    return mars_orbit::local_mean_solar_time(jd, longitude);
}

double ltst_at(double jd, double longitude) {
    return mars_orbit::local_true_solar_time(jd, longitude);
}

TEST(LocalSolarTime, NeverReads24AtTheInstantItWraps) {
    // At the last longitude before a clock wraps, its hours before the reduction are a
    // negative amount far below the spacing of doubles at 24: 24 less it is 24.0, which
    // must read 0 h. Where MTC is small the longitude of the wrap is small too, and the
    // sum is resolved finely.
    for (const double jd : {J2000, 2458951.548993789, 2460000.30001, 1800000.7, 3000000.2}) {
        const double mtc = mars_orbit::coordinated_mars_time(jd);
        const double eot = mars_orbit::equation_of_time_mars(jd);
        const double mean_wrap = -15.0 * mtc;
        const double true_wrap = -15.0 * mtc - eot;
        for (const auto& [name, clock, near] :
             {std::tuple{"LMST", &lmst_at, mean_wrap}, std::tuple{"LTST", &ltst_at, true_wrap}}) {
            const auto [below, above] = wrap_longitudes(clock, jd, near);
            for (const double longitude : {below, above}) {
                const double hours = clock(jd, longitude);
                EXPECT_GE(hours, 0.0) << name << " " << jd << " " << longitude;
                EXPECT_LT(hours, 24.0) << name << " " << jd << " " << longitude;
                mars_time_record record;
                mars_orbit::mars_time(record, jd, longitude);
                EXPECT_LT(record.local_mean_solar_time, 24.0) << jd << " " << longitude;
                EXPECT_LT(record.local_true_solar_time, 24.0) << jd << " " << longitude;
            }
        }
        // MTC itself just before and after the sol's end, found the same way on the date.
        double before = jd - mtc / 24.0 * 1.0275 - 1e-3;
        double after = before + 2e-3;
        while (std::nextafter(before, after) < after) {
            const double middle = before + (after - before) / 2.0;
            if (middle <= before || middle >= after) break;
            (mars_orbit::coordinated_mars_time(middle) > 12.0 ? before : after) = middle;
        }
        for (const double date : {before, after}) {
            EXPECT_GE(mars_orbit::coordinated_mars_time(date), 0.0) << date;
            EXPECT_LT(mars_orbit::coordinated_mars_time(date), 24.0) << date;
        }
    }
}

TEST(MarsTime, LongitudesOfAnySizeOrNone) {
    mars_time_record record;
    for (const double longitude : {NaN, INF, -INF}) {
        mars_orbit::mars_time(record, J2000, longitude);
        EXPECT_TRUE(std::isnan(record.local_mean_solar_time)) << longitude;
        EXPECT_TRUE(std::isnan(record.local_true_solar_time)) << longitude;
        EXPECT_TRUE(std::isfinite(record.solar_longitude)) << longitude;
        EXPECT_TRUE(std::isnan(mars_orbit::local_mean_solar_time(J2000, longitude)));
        EXPECT_TRUE(std::isnan(mars_orbit::local_true_solar_time(J2000, longitude)));
    }
    // A longitude is a direction: whole turns more or less change nothing.
    const double base = mars_orbit::local_mean_solar_time(J2000, 10.0);
    for (const double longitude : {370.0, -350.0, 3600010.0, 10.0 + 360.0 * 1e12}) {
        EXPECT_NEAR(hours_difference(mars_orbit::local_mean_solar_time(J2000, longitude), base),
                    0.0, 1e-9)
            << longitude;
    }
    EXPECT_GE(mars_orbit::local_mean_solar_time(J2000, 1e300), 0.0);
    EXPECT_LT(mars_orbit::local_mean_solar_time(J2000, 1e300), 24.0);
}

}  // namespace
