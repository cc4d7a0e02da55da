// Julian dates from calendar dates and back, in the mixed and the proleptic Gregorian
// calendar.
#include "mars_orbit/calendar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

using mars_orbit::calendar_from_julian_date;
using mars_orbit::calendar_system;
using mars_orbit::calendar_time;
using mars_orbit::calendar_year_limit;
using mars_orbit::date_exists;
using mars_orbit::julian_date;
using mars_orbit::julian_date_checked;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr calendar_system MIXED = calendar_system::mixed;
constexpr calendar_system GREGORIAN = calendar_system::gregorian;

// Published Julian dates are given to 0.01 day or better and are exact for their times of
// day; the computed double is within half a unit in its last place (below 1e-9 day for
// these dates).
constexpr double PUBLISHED_JD = 1e-9;

// Half the unit in the last place of the Julian date jd, in milliseconds: how far the
// double may be from the instant it stands for.
double half_ulp_ms(double jd) {
    return 0.5 * (std::nextafter(std::fabs(jd), INF) - std::fabs(jd)) * 86400e3;
}

// Milliseconds from the calendar time b to the calendar time a.
std::int64_t ms_between(const calendar_time& a, const calendar_time& b, calendar_system calendar) {
    // The day number and the milliseconds of the day, each of a calendar time.
    const auto day_of = [calendar](calendar_time t) {
        t.hour = 0;
        t.minute = 0;
        t.second = 0.0;
        return static_cast<std::int64_t>(std::floor(julian_date(t, calendar)));
    };
    const auto ms_of_day = [](const calendar_time& t) {
        return (t.hour * 60 + t.minute) * std::int64_t{60000} + std::llround(t.second * 1000.0);
    };
    return (day_of(a) - day_of(b)) * 86400000 + (ms_of_day(a) - ms_of_day(b));
}

::testing::AssertionResult same_fields(const calendar_time& got, const calendar_time& want) {
    if (got.year == want.year && got.month == want.month && got.day == want.day &&
        got.hour == want.hour && got.minute == want.minute && got.second == want.second) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "got " << got.year << "-" << got.month << "-" << got.day << " " << got.hour << ":"
           << got.minute << ":" << got.second << ", want " << want.year << "-" << want.month << "-"
           << want.day << " " << want.hour << ":" << want.minute << ":" << want.second;
}

struct published_pair {
    calendar_time t;
    calendar_system calendar;
    double jd;
};

// Meeus, Astronomical Algorithms (2nd ed.), ch. 7: the worked examples and the table of
// Julian dates; the mixed calendar is his convention.
const published_pair PUBLISHED[] = {
    {{1957, 10, 4, 19, 26, 24.0}, MIXED, 2436116.31},  // 4.81 October: Sputnik 1
    {{333, 1, 27, 12, 0, 0.0}, MIXED, 1842713.0},
    {{2000, 1, 1, 12, 0, 0.0}, MIXED, 2451545.0},
    {{1999, 1, 1, 0, 0, 0.0}, MIXED, 2451179.5},
    {{1987, 1, 27, 0, 0, 0.0}, MIXED, 2446822.5},
    {{1987, 6, 19, 12, 0, 0.0}, MIXED, 2446966.0},
    {{1988, 1, 27, 0, 0, 0.0}, MIXED, 2447187.5},
    {{1988, 6, 19, 12, 0, 0.0}, MIXED, 2447332.0},
    {{1900, 1, 1, 0, 0, 0.0}, MIXED, 2415020.5},
    {{1600, 1, 1, 0, 0, 0.0}, MIXED, 2305447.5},
    {{1600, 12, 31, 0, 0, 0.0}, MIXED, 2305812.5},
    {{837, 4, 10, 7, 12, 0.0}, MIXED, 2026871.8},
    {{-123, 12, 31, 0, 0, 0.0}, MIXED, 1676496.5},
    {{-122, 1, 1, 0, 0, 0.0}, MIXED, 1676497.5},
    {{-1000, 7, 12, 12, 0, 0.0}, MIXED, 1356001.0},
    {{-1000, 2, 29, 0, 0, 0.0}, MIXED, 1355866.5},
    {{-1001, 8, 17, 21, 36, 0.0}, MIXED, 1355671.4},
    {{-4712, 1, 1, 12, 0, 0.0}, MIXED, 0.0},
    {{1582, 10, 4, 0, 0, 0.0}, MIXED, 2299159.5},
    {{1582, 10, 15, 0, 0, 0.0}, MIXED, 2299160.5},
    // Proleptic Gregorian: the same days after the reform, ten days apart in 1582, and the
    // epoch of the Julian period as -4713-11-24.
    {{2000, 1, 1, 12, 0, 0.0}, GREGORIAN, 2451545.0},
    {{1582, 10, 15, 0, 0, 0.0}, GREGORIAN, 2299160.5},
    {{1582, 10, 4, 0, 0, 0.0}, GREGORIAN, 2299149.5},
    {{-4713, 11, 24, 12, 0, 0.0}, GREGORIAN, 0.0},
};

TEST(JulianDate, PublishedPairsBothWays) {
    for (const published_pair& p : PUBLISHED) {
        const double jd = julian_date(p.t, p.calendar);
        EXPECT_NEAR(jd, p.jd, PUBLISHED_JD) << p.t.year << "-" << p.t.month << "-" << p.t.day;
        double checked = NaN;
        EXPECT_TRUE(julian_date_checked(checked, p.t, p.calendar));
        EXPECT_EQ(checked, jd);
        calendar_time back{};
        ASSERT_TRUE(calendar_from_julian_date(back, p.jd, p.calendar));
        EXPECT_TRUE(same_fields(back, p.t));
    }
}

TEST(JulianDate, ReformLeavesOutTenDaysInTheMixedCalendarOnly) {
    const double last_julian = julian_date({1582, 10, 4, 0, 0, 0.0}, MIXED);
    const double first_gregorian = julian_date({1582, 10, 15, 0, 0, 0.0}, MIXED);
    EXPECT_EQ(first_gregorian - last_julian, 1.0);
    EXPECT_EQ(julian_date({1582, 10, 15, 0, 0, 0.0}, GREGORIAN) -
                  julian_date({1582, 10, 4, 0, 0, 0.0}, GREGORIAN),
              11.0);

    // The days on either side of the gap come back as themselves.
    calendar_time t{};
    ASSERT_TRUE(calendar_from_julian_date(t, last_julian + 0.75, MIXED));
    EXPECT_TRUE(same_fields(t, {1582, 10, 4, 18, 0, 0.0}));
    ASSERT_TRUE(calendar_from_julian_date(t, first_gregorian + 0.25, MIXED));
    EXPECT_TRUE(same_fields(t, {1582, 10, 15, 6, 0, 0.0}));
    ASSERT_TRUE(calendar_from_julian_date(t, last_julian + 0.75, GREGORIAN));
    EXPECT_TRUE(same_fields(t, {1582, 10, 14, 18, 0, 0.0}));
}

TEST(DateExists, DaysThatDoNotExist) {
    struct day_case {
        int year, month, day;
        calendar_system calendar;
        bool exists;
    };
    const day_case cases[] = {
        {2025, 2, 28, MIXED, true},
        {2025, 2, 29, MIXED, false},
        {2025, 2, 30, MIXED, false},
        {2024, 2, 29, MIXED, true},
        {2025, 4, 31, MIXED, false},
        {2025, 12, 31, MIXED, true},
        {2025, 0, 1, MIXED, false},
        {2025, 13, 1, MIXED, false},
        {2025, 1, 0, MIXED, false},
        {2025, 1, 32, MIXED, false},
        {1582, 10, 4, MIXED, true},
        {1582, 10, 5, MIXED, false},
        {1582, 10, 10, MIXED, false},
        {1582, 10, 14, MIXED, false},
        {1582, 10, 15, MIXED, true},
        {1582, 10, 10, GREGORIAN, true},
        {1900, 2, 29, MIXED, false},
        {1900, 2, 29, GREGORIAN, false},
        {2000, 2, 29, MIXED, true},
        {2000, 2, 29, GREGORIAN, true},
        {1500, 2, 29, MIXED, true},
        {1500, 2, 29, GREGORIAN, false},
        {1600, 2, 29, GREGORIAN, true},
        {1700, 2, 29, MIXED, false},
        {-1000, 2, 29, MIXED, true},
        {-1000, 2, 29, GREGORIAN, false},
        {0, 2, 29, MIXED, true},
        {0, 2, 29, GREGORIAN, true},
        {-1, 2, 29, MIXED, false},
        {-4, 2, 29, MIXED, true},
        {-100, 2, 29, GREGORIAN, false},
        {-400, 2, 29, GREGORIAN, true},
        {calendar_year_limit, 12, 31, MIXED, true},
        {-calendar_year_limit, 1, 1, GREGORIAN, true},
        {calendar_year_limit + 1, 1, 1, MIXED, false},
        {-calendar_year_limit - 1, 12, 31, GREGORIAN, false},
        {std::numeric_limits<int>::min(), 1, 1, MIXED, false},
    };
    for (const day_case& c : cases) {
        EXPECT_EQ(date_exists(c.year, c.month, c.day, c.calendar), c.exists)
            << c.year << "-" << c.month << "-" << c.day
            << (c.calendar == MIXED ? " mixed" : " gregorian");
    }
}

TEST(JulianDateChecked, RefusesTimesThatDoNotExistAndLeavesTheResult) {
    struct time_case {
        calendar_time t;
        bool exists;
    };
    const time_case cases[] = {
        {{2025, 3, 1, 0, 0, 0.0}, true},
        {{2025, 3, 1, 23, 59, 59.999}, true},
        {{2025, 3, 1, 24, 0, 0.0}, false},
        {{2025, 3, 1, -1, 0, 0.0}, false},
        {{2025, 3, 1, 12, 60, 0.0}, false},
        {{2025, 3, 1, 12, -1, 0.0}, false},
        {{2025, 3, 1, 12, 0, 60.0}, false},
        {{2025, 3, 1, 12, 0, -0.001}, false},
        {{2025, 3, 1, 12, 0, NaN}, false},
        {{2025, 3, 1, 12, 0, INF}, false},
        {{2025, 2, 30, 12, 0, 0.0}, false},
        {{1582, 10, 10, 12, 0, 0.0}, false},
        {{2025, 3, 1, 12, 0, 59.9999}, true},
        // The last day of the calendar: its end rounds, as a Julian date, into the year
        // after the limit, which could not be written back as a date.
        {{calendar_year_limit, 12, 31, 12, 0, 0.0}, true},
        {{calendar_year_limit, 12, 31, 23, 59, 59.999}, false},
        {{-calendar_year_limit, 1, 1, 0, 0, 0.0}, true},
    };
    for (const time_case& c : cases) {
        double jd = -1.0;
        EXPECT_EQ(julian_date_checked(jd, c.t, MIXED), c.exists)
            << c.t.hour << ":" << c.t.minute << ":" << c.t.second;
        if (!c.exists) {
            EXPECT_EQ(jd, -1.0);
        }
    }
    double jd = -1.0;
    EXPECT_TRUE(julian_date_checked(jd, {1582, 10, 10, 12, 0, 0.0}, GREGORIAN));
    EXPECT_EQ(jd, 2299156.0);
}

TEST(JulianDate, UncheckedFieldsOutsideTheirRangesCarryOver) {
    // A month 13 is January of the next year, day 0 the last day of the month before,
    // 24:00 the next midnight; extreme fields stay finite.
    EXPECT_EQ(julian_date({2024, 13, 1, 0, 0, 0.0}, MIXED),
              julian_date({2025, 1, 1, 0, 0, 0.0}, MIXED));
    EXPECT_EQ(julian_date({2025, 0, 1, 0, 0, 0.0}, MIXED),
              julian_date({2024, 12, 1, 0, 0, 0.0}, MIXED));
    EXPECT_EQ(julian_date({2025, 3, 0, 0, 0, 0.0}, MIXED),
              julian_date({2025, 2, 28, 0, 0, 0.0}, MIXED));
    EXPECT_EQ(julian_date({2025, 3, 1, 24, 0, 0.0}, MIXED),
              julian_date({2025, 3, 2, 0, 0, 0.0}, MIXED));
    constexpr int MAX = std::numeric_limits<int>::max();
    constexpr int MIN = std::numeric_limits<int>::min();
    EXPECT_TRUE(std::isfinite(julian_date({MAX, MAX, MAX, MAX, MAX, 1e300}, MIXED)));
    EXPECT_TRUE(std::isfinite(julian_date({MIN, MIN, MIN, MIN, MIN, -1e300}, GREGORIAN)));
    EXPECT_TRUE(std::isnan(julian_date({2025, 1, 1, 0, 0, NaN}, MIXED)));
}

// The day after a date, counted by month lengths: an independent walk through the calendar.
calendar_time next_day(calendar_time t, calendar_system calendar) {
    const bool gregorian = calendar == GREGORIAN || t.year > 1582;
    const bool leap = t.year % 4 == 0 && (!gregorian || t.year % 100 != 0 || t.year % 400 == 0);
    const int lengths[12] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (calendar == MIXED && t.year == 1582 && t.month == 10 && t.day == 4) {
        t.day = 15;
    } else if (t.day < lengths[t.month - 1]) {
        ++t.day;
    } else if (t.month < 12) {
        t.day = 1;
        ++t.month;
    } else {
        t.day = 1;
        t.month = 1;
        ++t.year;
    }
    return t;
}

// Walks day by day from the first of January of first_year to the end of last_year and
// checks that every day exists, is one day after the one before, and comes back itself.
void walk_days(int first_year, int last_year, calendar_system calendar) {
    calendar_time t{first_year, 1, 1, 12, 0, 0.0};
    const double first = julian_date(t, calendar);
    for (std::int64_t days = 0; t.year <= last_year; t = next_day(t, calendar), ++days) {
        const double expected = first + static_cast<double>(days);
        ASSERT_TRUE(date_exists(t.year, t.month, t.day, calendar)) << t.year << "-" << t.month;
        const double jd = julian_date(t, calendar);
        ASSERT_EQ(jd, expected) << t.year << "-" << t.month << "-" << t.day;
        calendar_time back{};
        ASSERT_TRUE(calendar_from_julian_date(back, jd, calendar));
        ASSERT_TRUE(same_fields(back, t));
    }
}

TEST(JulianDate, EveryDayFollowsTheDayBefore) {
    for (const calendar_system calendar : {MIXED, GREGORIAN}) {
        walk_days(-20000, 20000, calendar);
        walk_days(calendar_year_limit - 1000, calendar_year_limit, calendar);
        walk_days(-calendar_year_limit, -calendar_year_limit + 1000, calendar);
    }
}

TEST(CalendarFromJulianDate, YearsBeyondTheLimitAndDatesThatAreNotFinite) {
    const calendar_time untouched{7, 7, 7, 7, 7, 7.0};
    for (const calendar_system calendar : {MIXED, GREGORIAN}) {
        const double last_day = julian_date({calendar_year_limit, 12, 31, 23, 0, 0.0}, calendar);
        const double first_day = julian_date({-calendar_year_limit, 1, 1, 1, 0, 0.0}, calendar);
        const double bad[] = {last_day + 1.0, first_day - 1.0, 1e12, -1e12, 1e300, NaN, INF, -INF};
        for (const double jd : bad) {
            calendar_time t = untouched;
            EXPECT_FALSE(calendar_from_julian_date(t, jd, calendar)) << jd;
            EXPECT_TRUE(same_fields(t, untouched));
        }
        calendar_time t{};
        ASSERT_TRUE(calendar_from_julian_date(t, last_day, calendar));
        EXPECT_EQ(t.year, calendar_year_limit);
        EXPECT_EQ(t.day, 31);
        ASSERT_TRUE(calendar_from_julian_date(t, first_day, calendar));
        EXPECT_EQ(t.year, -calendar_year_limit);
        EXPECT_EQ(t.day, 1);
    }
}

TEST(CalendarFromJulianDate, RoundsToTheMillisecondWithoutASixtiethSecond) {
    // Just below midnight: the next day at 00:00:00.000.
    calendar_time t{};
    const double before_midnight = 2460676.5 - 0.0004 / 86400.0;  // 2025-01-01, 0.4 ms early
    ASSERT_TRUE(calendar_from_julian_date(t, before_midnight, MIXED));
    EXPECT_TRUE(same_fields(t, {2025, 1, 1, 0, 0, 0.0}));
    const double later = 2460676.5 - 0.0006 / 86400.0;  // 0.6 ms early: still the old day
    ASSERT_TRUE(calendar_from_julian_date(t, later, MIXED));
    EXPECT_TRUE(same_fields(t, {2024, 12, 31, 23, 59, 59.999}));
    // The last double below a midnight, wherever its unit in the last place is below 1 ms.
    for (const double midnight : {2460676.5, -1000000.5, 0.5, 3.0e7 + 0.5}) {
        ASSERT_TRUE(calendar_from_julian_date(t, std::nextafter(midnight, 0.0), GREGORIAN));
        EXPECT_EQ(t.hour, 0) << midnight;
        EXPECT_EQ(t.second, 0.0) << midnight;
    }

    // Random Julian dates: the fields are in range and within half a millisecond (plus the
    // rounding of the date itself) of the instant.
    std::mt19937_64 random(20250101);
    std::uniform_real_distribution<double> jds(-2.0e8, 2.0e8);
    for (int i = 0; i < 200000; ++i) {
        const double jd = jds(random);
        ASSERT_TRUE(calendar_from_julian_date(t, jd, MIXED));
        ASSERT_TRUE(t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59);
        ASSERT_TRUE(t.second >= 0.0 && t.second < 60.0) << t.second;
        ASSERT_EQ(t.second, std::round(t.second * 1000.0) / 1000.0);
        const double error_days = std::fabs(julian_date(t, MIXED) - jd);
        ASSERT_LE(error_days * 86400e3, 0.5 + half_ulp_ms(jd)) << jd;
    }
}

// A Julian date below 2^26 days in magnitude (years -188 446 .. 179 024 in both
// calendars) is a double whose unit in the last place is at most 2^-27 day, 0.64 ms: half
// of it is below the half millisecond that the rounding allows, so every instant to the
// millisecond comes back. From 2^26 days on the unit is 1.29 ms and some do not.
constexpr double MS_ROUND_TRIP_JD = 67108864.0;  // 2^26

// A calendar time with the fields drawn at random, the year from the given range.
calendar_time random_time(std::mt19937_64& random, int first_year, int last_year,
                          calendar_system calendar) {
    std::uniform_int_distribution<int> years(first_year, last_year);
    std::uniform_int_distribution<int> months(1, 12);
    std::uniform_int_distribution<int> days(1, 31);
    std::uniform_int_distribution<int> hours(0, 23);
    std::uniform_int_distribution<int> minutes(0, 59);
    std::uniform_int_distribution<int> milliseconds(0, 59999);
    calendar_time t{years(random), months(random), days(random), 0, 0, 0.0};
    while (!date_exists(t.year, t.month, t.day, calendar)) t.day = days(random);
    t.hour = hours(random);
    t.minute = minutes(random);
    t.second = milliseconds(random) / 1000.0;
    return t;
}

TEST(CalendarFromJulianDate, RoundTripToTheMillisecond) {
    struct span {
        int first_year, last_year, count;
    };
    const span spans[] = {
        {-188000, 179000, 400000},  // the whole span where the Julian date holds a millisecond
        {1570, 1595, 100000},       // around the reform
        {-5, 5, 100000},            // around year 0
        {1950, 2050, 100000},
    };
    std::mt19937_64 random(1582);
    for (const calendar_system calendar : {MIXED, GREGORIAN}) {
        for (const span& s : spans) {
            for (int i = 0; i < s.count; ++i) {
                const calendar_time t = random_time(random, s.first_year, s.last_year, calendar);
                const double jd = julian_date(t, calendar);
                ASSERT_LT(std::fabs(jd), MS_ROUND_TRIP_JD);
                calendar_time back{};
                ASSERT_TRUE(calendar_from_julian_date(back, jd, calendar));
                ASSERT_TRUE(same_fields(back, t)) << "jd " << jd;
            }
        }
    }
}

TEST(CalendarFromJulianDate, FarRoundTripWithinTheResolutionOfTheJulianDate) {
    // Beyond 2^26 days the double holds the instant only to half its unit in the last
    // place: the time comes back within that (and the half millisecond of rounding), and
    // the date itself exactly, out to a million years and to the limit of the calendar.
    std::mt19937_64 random(4712);
    for (const calendar_system calendar : {MIXED, GREGORIAN}) {
        for (const int limit : {1000000, calendar_year_limit}) {
            for (int i = 0; i < 100000; ++i) {
                calendar_time t = random_time(random, -limit, limit, calendar);
                const double jd = julian_date(t, calendar);
                calendar_time back{};
                ASSERT_TRUE(calendar_from_julian_date(back, jd, calendar));
                const auto error_ms = static_cast<double>(ms_between(back, t, calendar));
                ASSERT_LE(std::fabs(error_ms), half_ulp_ms(jd) + 0.5) << "jd " << jd;

                t.hour = 12;  // noon: a whole Julian date, exact at every year
                t.minute = 0;
                t.second = 0.0;
                ASSERT_TRUE(calendar_from_julian_date(back, julian_date(t, calendar), calendar));
                ASSERT_TRUE(same_fields(back, t));
            }
        }
    }
}

}  // namespace
