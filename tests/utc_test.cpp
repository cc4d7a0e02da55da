// UTC: the calendar time of every day of 1960-2016 there and back, whatever the day's
// step; the days whose length is not 86 400 s; what does not exist in UTC; the first
// seconds of 1960; the UTC clock; the lines of a leap-seconds.list file and the tables put
// in use; the conversions from many threads against one.
#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "mars_orbit/utc.hpp"

namespace mars_orbit {
namespace {

constexpr double JD_1960 = 2436934.5;
constexpr double DAY = 86400.0;

// The step of TAI - UTC at the end of the UTC day year-month-day (seconds), from ERFA's
// eraDat alone: TAI - UTC at the next midnight less what the day's drift would give there.
double step_at_end_of_day(int year, int month, int day) {
    double d1 = 0.0;
    double d2 = 0.0;
    EXPECT_EQ(eraCal2jd(year, month, day, &d1, &d2), 0);
    int next_year = 0;
    int next_month = 0;
    int next_day = 0;
    double fraction = 0.0;
    EXPECT_EQ(eraJd2cal(d1 + d2 + 1.0, 0.0, &next_year, &next_month, &next_day, &fraction), 0);
    double at_start = 0.0;
    double at_noon = 0.0;
    double at_end = 0.0;
    eraDat(year, month, day, 0.0, &at_start);
    eraDat(year, month, day, 0.5, &at_noon);
    eraDat(next_year, next_month, next_day, 0.0, &at_end);
    return std::round((at_end - (2.0 * at_noon - at_start)) * 1e7) / 1e7;
}

// The calendar time of the day at ms milliseconds of the UTC clock after its midnight
// (the last minute may run past 60 s).
calendar_time time_of_day(int year, int month, int day, std::int64_t ms) {
    constexpr std::int64_t LAST_MINUTE = std::int64_t{23 * 60 + 59} * 60000;
    const std::int64_t in_minute = ms < LAST_MINUTE ? ms % 60000 : ms - LAST_MINUTE;
    const int hour = ms < LAST_MINUTE ? static_cast<int>(ms / 3600000) : 23;
    const int minute = ms < LAST_MINUTE ? static_cast<int>(ms % 3600000 / 60000) : 59;
    const std::int64_t whole_seconds = in_minute / 1000;
    const std::int64_t milliseconds = in_minute % 1000;
    return {
        year,   month,
        day,    hour,
        minute, static_cast<double>(whole_seconds) + static_cast<double>(milliseconds) / 1000.0};
}

// The dates (at 00:00) of every day from 1960-01-01 to 2016-12-31.
std::vector<calendar_time> days_of_1960_to_2016() {
    constexpr int DAYS = 20820;  // 2457754.5 - 2436934.5
    std::vector<calendar_time> days(DAYS);
    for (int i = 0; i < DAYS; ++i) {
        calendar_time& t = days[i];
        double fraction = 0.0;
        EXPECT_EQ(eraJd2cal(JD_1960 + i, 0.0, &t.year, &t.month, &t.day, &fraction), 0);
    }
    return days;
}

bool same_time(const calendar_time& a, const calendar_time& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
           a.minute == b.minute && a.second == b.second;
}

std::string text_of(const calendar_time& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%06.3f", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

// ---------------------------------------------------------------------------------------
// The calendar time of a UTC Julian date.

TEST(utc, every_day_of_1960_to_2016_comes_back_to_the_millisecond) {
    // On each day: its midnight, a time just after noon, the last millisecond of 24:00 -
    // 1 s, and the day's last millisecond, which a step puts before or after 24:00 (the
    // 1960s' fractions of a second, the leap seconds).
    int faults = 0;
    const std::vector<calendar_time> days = days_of_1960_to_2016();
    for (const calendar_time& d : days) {
        const double length = DAY + step_at_end_of_day(d.year, d.month, d.day);
        const auto last = static_cast<std::int64_t>(std::ceil(length * 1000.0)) - 1;
        for (const std::int64_t ms :
             {std::int64_t{0}, std::int64_t{43200050}, std::int64_t{86398999}, last}) {
            const calendar_time given = time_of_day(d.year, d.month, d.day, ms);
            double jd = 0.0;
            calendar_time back{};
            if (utc_julian_date(given, jd) != utc_status::ok || !utc_calendar_time(back, jd) ||
                !same_time(back, given)) {
                if (++faults <= 5) {
                    ADD_FAILURE() << text_of(given) << " comes back as " << text_of(back);
                }
            }
        }
    }
    EXPECT_EQ(days.size(), 20820U);
    EXPECT_EQ(faults, 0);
}

TEST(utc, the_days_whose_length_is_not_86400_seconds) {
    // From 1960 to 1971 UTC stepped by a fraction of a second at the end of 11 days; from
    // 1972 on by a whole second (27 leap seconds to 2016-12-31).
    struct day_case {
        int year, month, day;
    };
    // clang-format off
    const day_case fractional[] = {
        {1960, 12, 31}, {1961,  7, 31}, {1963, 10, 31}, {1964,  3, 31}, {1964,  8, 31},
        {1964, 12, 31}, {1965,  2, 28}, {1965,  6, 30}, {1965,  8, 31}, {1968,  1, 31},
        {1971, 12, 31},
    };
    // clang-format on
    std::vector<std::string> found;
    int leap_seconds = 0;
    for (const calendar_time& d : days_of_1960_to_2016()) {
        double length = 0.0;
        ASSERT_EQ(utc_day_length(d.year, d.month, d.day, length), utc_status::ok);
        if (length == DAY) continue;
        const std::string date =
            std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day);
        if (d.year >= 1972) {
            EXPECT_EQ(length, DAY + 1.0) << date;
            ++leap_seconds;
        } else {
            found.push_back(date);
        }
    }
    std::vector<std::string> expected;
    for (const day_case& d : fractional) {
        expected.push_back(std::to_string(d.year) + "-" + std::to_string(d.month) + "-" +
                           std::to_string(d.day));
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(leap_seconds, 27);
    double length = 0.0;
    ASSERT_EQ(utc_day_length(1968, 1, 31, length), utc_status::ok);
    EXPECT_NEAR(length, DAY - 0.1, 1e-9);
    ASSERT_EQ(utc_day_length(1971, 12, 31, length), utc_status::ok);
    EXPECT_NEAR(length, DAY + 0.107758, 1e-9);
    EXPECT_EQ(utc_day_length(2017, 2, 29, length), utc_status::no_such_time);
    EXPECT_EQ(utc_day_length(1959, 12, 31, length), utc_status::before_1960);
}

TEST(utc, across_leap_seconds) {
    struct utc_case {
        calendar_time utc;
        double tt_minus_utc;  // seconds
    };
    // clang-format off
    const utc_case cases[] = {
        {{2016, 12, 31, 23, 59, 59.5}, 68.184},
        {{2016, 12, 31, 23, 59, 60.5}, 68.184},   // the leap second itself
        {{2017,  1,  1,  0,  0,  0.0}, 69.184},
        {{1972,  1,  1,  0,  0,  0.0}, 42.184},
        {{1972,  6, 30, 23, 59, 60.0}, 42.184},
        // 1965-06-01: 3.6401300 s + (MJD 38912 - 38761) x 0.001296 s, the rate of
        // 1965-03-01 (Bulletin Horaire of the BIH)
        {{1965,  6,  1,  0,  0,  0.0}, 32.184 + 3.6401300 + (38912.0 - 38761.0) * 0.001296},
    };
    // clang-format on
    for (const utc_case& c : cases) {
        double jd_utc = 0.0;
        ASSERT_EQ(utc_julian_date(c.utc, jd_utc), utc_status::ok) << c.utc.year;
        double jd_tt = 0.0;
        ASSERT_EQ(tt_from_utc(jd_utc, jd_tt), utc_status::ok);
        // The TT of the calendar time, counted in SI seconds from the day's midnight.
        const double day_start = std::floor(jd_utc - 0.5) + 0.5;
        const double seconds = c.utc.hour * 3600.0 + c.utc.minute * 60.0 + c.utc.second;
        // A Julian date holds the instant to 40 microseconds.
        EXPECT_NEAR((jd_tt - day_start) * 86400.0 - seconds, c.tt_minus_utc, 1e-4) << c.utc.year;
        double back = 0.0;
        ASSERT_EQ(utc_from_tt(jd_tt, back), utc_status::ok);
        EXPECT_NEAR(back, jd_utc, 2e-10);
        calendar_time shown{};
        ASSERT_TRUE(utc_calendar_time(shown, back));
        EXPECT_EQ(shown.day, c.utc.day);
        EXPECT_EQ(shown.hour, c.utc.hour);
        EXPECT_EQ(shown.minute, c.utc.minute);
        EXPECT_NEAR(shown.second, c.utc.second, 1e-9);
    }
}

TEST(utc, an_instant_at_the_end_of_a_day_is_the_next_midnight) {
    // Within half a millisecond of the day's end, on days of every length: the nearest
    // reading of the clock is the next day's 00:00:00.000, never a time the day lacks.
    struct end_case {
        int year, month, day;
        double length;  // seconds
    };
    const end_case cases[] = {{2016, 12, 31, DAY + 1.0},
                              {1968, 1, 31, DAY - 0.1},
                              {1971, 12, 31, DAY + 0.107758},
                              {2016, 12, 30, DAY}};
    for (const end_case& c : cases) {
        double d1 = 0.0;
        double d2 = 0.0;
        ASSERT_EQ(eraCal2jd(c.year, c.month, c.day, &d1, &d2), 0);
        const double jd = d1 + d2 + (c.length - 0.0002) / c.length;
        calendar_time shown{};
        ASSERT_TRUE(utc_calendar_time(shown, jd));
        EXPECT_EQ(shown.hour, 0) << c.year;
        EXPECT_EQ(shown.minute, 0) << c.year;
        EXPECT_EQ(shown.second, 0.0) << c.year;
        EXPECT_NE(shown.day, c.day) << c.year;
    }
}

TEST(utc, refuses_what_does_not_exist) {
    struct time_case {
        calendar_time t;
        utc_status status;
    };
    // clang-format off
    const time_case cases[] = {
        {{2016, 12, 30, 23, 59, 60.0},   utc_status::no_such_time},  // no leap second that day
        {{2016, 12, 31, 23, 58, 60.0},   utc_status::no_such_time},  // not the day's last minute
        {{2016, 12, 31, 23, 59, 61.0},   utc_status::no_such_time},
        {{2016, 12, 31, 23, 59, 60.999}, utc_status::ok},
        {{2017,  2, 29,  0,  0,  0.0},   utc_status::no_such_time},
        {{2017,  1,  1, 24,  0,  0.0},   utc_status::no_such_time},
        {{1968,  1, 31, 23, 59, 59.95},  utc_status::no_such_time},  // removed by a step of 0.1 s
        {{1968,  1, 31, 23, 59, 59.899}, utc_status::ok},
        {{1964,  3, 31, 23, 59, 60.0999}, utc_status::ok},           // added: 0.1 s
        {{1964,  3, 31, 23, 59, 60.1},   utc_status::no_such_time},  // the next midnight
        {{1971, 12, 31, 23, 59, 60.107}, utc_status::ok},            // added: 0.107758 s
        {{1971, 12, 31, 23, 59, 60.108}, utc_status::no_such_time},
        {{1959, 12, 31, 23, 59, 59.0},   utc_status::before_1960},
    };
    // clang-format on
    for (const time_case& c : cases) {
        double jd = 0.0;
        EXPECT_EQ(utc_julian_date(c.t, jd), c.status) << text_of(c.t);
    }
    double jd = 0.0;
    EXPECT_EQ(tt_from_utc(2436934.4, jd), utc_status::before_1960);
    EXPECT_EQ(utc_from_tt(2436934.4, jd), utc_status::before_1960);
    EXPECT_EQ(tt_from_utc(std::nan(""), jd), utc_status::no_such_time);
    EXPECT_EQ(tt_from_utc(1e300, jd), utc_status::no_such_time);
    // Far ahead no new leap second is assumed: TT - UTC stays 69.184 s.
    double jd_tt = 0.0;
    ASSERT_EQ(tt_from_utc(2524593.5, jd_tt), utc_status::ok);  // 2200-01-01
    EXPECT_NEAR((jd_tt - 2524593.5) * 86400.0, 69.184, 1e-4);
}

TEST(utc, the_first_seconds_of_1960_have_no_utc) {
    // TT - UTC at 1960-01-01 00:00 UTC: 32.184 s + 1.4178180 s + (36934 - 37300) x
    // 0.0012960 s = 33.127482 s. A TT before it is a UTC of 1959, which does not exist.
    constexpr double TT_MINUS_UTC = 33.127482;
    double jd_utc = 0.0;
    for (const double seconds : {0.0, 20.0, 33.0, TT_MINUS_UTC - 0.001}) {
        EXPECT_EQ(utc_from_tt(JD_1960 + seconds / DAY, jd_utc), utc_status::before_1960) << seconds;
    }
    ASSERT_EQ(utc_from_tt(JD_1960 + (TT_MINUS_UTC + 0.001) / DAY, jd_utc), utc_status::ok);
    EXPECT_NEAR((jd_utc - JD_1960) * DAY, 0.001, 1e-4);
}

// ---------------------------------------------------------------------------------------
// The UTC clock.

TEST(utc, the_clock_reads_the_time_of_day) {
    // 06:00 of a day is its midnight + 0.25 on the clock, whatever the day's length.
    struct clock_case {
        int year, month, day;
    };
    for (const clock_case& c : {clock_case{2016, 12, 31}, clock_case{1971, 12, 31},
                                clock_case{1968, 1, 31}, clock_case{2016, 12, 30}}) {
        double d1 = 0.0;
        double d2 = 0.0;
        ASSERT_EQ(eraCal2jd(c.year, c.month, c.day, &d1, &d2), 0);
        for (const int hour : {0, 6, 12, 18}) {
            double jd_utc = 0.0;
            ASSERT_EQ(utc_from_utc_clock(d1 + d2 + hour / 24.0, jd_utc), utc_status::ok);
            calendar_time shown{};
            ASSERT_TRUE(utc_calendar_time(shown, jd_utc));
            EXPECT_TRUE(same_time(shown, {c.year, c.month, c.day, hour, 0, 0.0})) << text_of(shown);
            double clock = 0.0;
            ASSERT_EQ(utc_clock_from_utc(jd_utc, clock), utc_status::ok);
            EXPECT_NEAR(clock, d1 + d2 + hour / 24.0, 1e-9);
        }
    }
    // The leap second reads as the next midnight; what a negative step removes is no
    // reading of the clock.
    double jd_utc = 0.0;
    ASSERT_EQ(utc_julian_date({2016, 12, 31, 23, 59, 60.5}, jd_utc), utc_status::ok);
    double clock = 0.0;
    ASSERT_EQ(utc_clock_from_utc(jd_utc, clock), utc_status::ok);
    EXPECT_EQ(clock, 2457754.5);
    EXPECT_EQ(utc_from_utc_clock(2439887.5 - 0.05 / DAY, jd_utc), utc_status::no_such_time);
    EXPECT_EQ(utc_from_utc_clock(2439887.5 - 0.11 / DAY, jd_utc), utc_status::ok);
    EXPECT_EQ(utc_from_utc_clock(JD_1960 - 0.5, jd_utc), utc_status::before_1960);
    EXPECT_EQ(utc_from_utc_clock(std::nan(""), jd_utc), utc_status::no_such_time);
}

// ---------------------------------------------------------------------------------------
// The leap-second table.

// ERFA's table from 1972 to 2017, the built-in one.
std::vector<leap_second_entry> built_in_table() {
    const int steps[][2] = {{1972, 1}, {1972, 7}, {1973, 1}, {1974, 1}, {1975, 1}, {1976, 1},
                            {1977, 1}, {1978, 1}, {1979, 1}, {1980, 1}, {1981, 7}, {1982, 7},
                            {1983, 7}, {1985, 7}, {1988, 1}, {1990, 1}, {1991, 1}, {1992, 7},
                            {1993, 7}, {1994, 7}, {1996, 1}, {1997, 7}, {1999, 1}, {2006, 1},
                            {2009, 1}, {2012, 7}, {2015, 7}, {2017, 1}};
    std::vector<leap_second_entry> table;
    double seconds = 10.0;
    for (const auto& s : steps) table.push_back({s[0], s[1], seconds++});
    return table;
}

TEST(utc, leap_second_lines) {
    struct line_case {
        const char* line;
        const char* reason;  // nullptr: read
        bool has_entry;
        leap_second_entry entry;
    };
    // clang-format off
    const line_case cases[] = {
        {"2272060800\t10\t# 1 Jan 1972",  nullptr, true,  {1972, 1, 10.0}},
        {"3692217600 37 # 1 Jan 2017",    nullptr, true,  {2017, 1, 37.0}},
        {"3692217600 37",                 nullptr, true,  {2017, 1, 37.0}},
        {"#@\t3960057600",                nullptr, false, {}},
        {"   ",                           nullptr, false, {}},
        {"",                              nullptr, false, {}},
        {"3692217600",                    "expected 'NTP-seconds TAI-UTC', a comment or a blank line", false, {}},
        {"3692217600 x",                  "expected 'NTP-seconds TAI-UTC', a comment or a blank line", false, {}},
        {"3692217600 37 extra",           "expected 'NTP-seconds TAI-UTC', a comment or a blank line", false, {}},
        {"-3692217600 37",                "expected 'NTP-seconds TAI-UTC', a comment or a blank line", false, {}},
        {"99999999999999999999 37",       "expected 'NTP-seconds TAI-UTC', a comment or a blank line", false, {}},
        {"3692217601 37",                 "the NTP seconds are not at a midnight", false, {}},
        {"3692304000 37",                 "the NTP seconds are not the first day of a month", false, {}},
        {"2208988800 10",                 "an entry before 1972", false, {}},
    };
    // clang-format on
    for (const line_case& c : cases) {
        leap_second_entry entry{};
        bool has_entry = true;
        const char* reason = read_leap_second_line(c.line, std::strlen(c.line), entry, has_entry);
        if (c.reason == nullptr) {
            EXPECT_EQ(reason, nullptr) << c.line << ": " << reason;
            EXPECT_EQ(has_entry, c.has_entry) << c.line;
            if (c.has_entry) {
                EXPECT_EQ(entry.year, c.entry.year) << c.line;
                EXPECT_EQ(entry.month, c.entry.month) << c.line;
                EXPECT_EQ(entry.seconds, c.entry.seconds) << c.line;
            }
        } else {
            EXPECT_STREQ(reason, c.reason) << c.line;
        }
    }
    const std::string long_line(leap_second_line_limit + 1, '#');
    leap_second_entry entry{};
    bool has_entry = false;
    EXPECT_STREQ(read_leap_second_line(long_line.data(), long_line.size(), entry, has_entry),
                 "the line is longer than 512 characters");
}

TEST(utc, leap_second_expiry_lines) {
    struct expiry_case {
        const char* line;
        const char* reason;  // nullptr: read
        bool has_expiry;
        double jd_utc;
    };
    constexpr const char* BAD = "expected '#@' and the NTP seconds of the file's expiry";
    // clang-format off
    const expiry_case cases[] = {
        {"#@\t3960057600",     nullptr, true,  2460854.5},  // 2025-06-28, of the IETF file
        {"  #@ 3960057600  ",  nullptr, true,  2460854.5},
        {"# 3960057600",       nullptr, false, 0.0},
        {"3692217600 37",      nullptr, false, 0.0},
        {"#@",                 BAD,     false, 0.0},
        {"#@ 39600576x0",      BAD,     false, 0.0},
        {"#@ 1",               "the expiry is before 1960 or not a time of UTC", false, 0.0},
    };
    // clang-format on
    for (const expiry_case& c : cases) {
        bool has_expiry = !c.has_expiry;
        double jd = 0.0;
        const char* reason = read_leap_second_expiry(c.line, std::strlen(c.line), has_expiry, jd);
        if (c.reason == nullptr) {
            EXPECT_EQ(reason, nullptr) << c.line << ": " << reason;
            EXPECT_EQ(has_expiry, c.has_expiry) << c.line;
            if (c.has_expiry) {
                EXPECT_EQ(jd, c.jd_utc) << c.line;
            }
        } else {
            EXPECT_STREQ(reason, c.reason) << c.line;
        }
    }
}

TEST(utc, tables_that_are_refused_change_nothing) {
    const std::vector<leap_second_entry> own = built_in_table();
    struct table_case {
        const char* what;
        std::vector<leap_second_entry> table;
        const char* reason;
        std::size_t entry;   // the entry refused
        std::size_t before;  // the one it is compared with
        bool has_built_in;
    };
    constexpr std::size_t NONE = no_leap_second_entry;
    std::vector<table_case> cases;
    auto table = own;
    table[1].seconds = 12.0;  // a bad step between the first and second entries
    cases.push_back(
        {"bad second entry", table, "the entry differs from the built-in table's", 1, NONE, true});
    table = own;
    std::swap(table[14], table[15]);
    cases.push_back(
        {"swapped", table, "the entry is not dated after the one before it", 15, 14, false});
    table = own;
    table.push_back({2030, 1, 37.0});  // a step of 0 s after the built-in entries
    cases.push_back({"0 s step", table,
                     "TAI - UTC does not change by one second from the entry before it", 28, 27,
                     false});
    table = own;
    table.push_back({2030, 1, 39.0});
    cases.push_back({"2 s step", table,
                     "TAI - UTC does not change by one second from the entry before it", 28, 27,
                     false});
    table = {{1972, 1, 10.0}};  // an old file's first line alone
    cases.push_back({"partial", table,
                     "the table ends before the built-in one, whose next entry is", 0, NONE, true});
    table = own;
    table.pop_back();
    cases.push_back({"older", table, "the table ends before the built-in one, whose next entry is",
                     26, NONE, true});
    table = own;
    table[0].seconds = 11.0;
    cases.push_back({"first", table, "the entry differs from the built-in table's", 0, NONE, true});
    cases.push_back({"empty", {}, "the table has no entry", NONE, NONE, false});
    table = own;
    table.push_back({2030, 13, 38.0});
    cases.push_back({"month 13", table, "the entry's month is not 1 to 12", 28, NONE, false});
    table = own;
    table.push_back({std::numeric_limits<int>::max(), 1, 38.0});
    table.push_back({std::numeric_limits<int>::min(), 1, 39.0});  // 12 times each overflows
    cases.push_back({"year past int's twelfth", table,
                     "the entry is not dated after the one before it", 29, 28, false});
    table = own;
    for (int month = 2; table.size() <= leap_second_capacity; ++month) {
        table.push_back({2017 + month / 12, month % 12 + 1, month % 2 == 0 ? 38.0 : 37.0});
    }
    cases.push_back(
        {"513 entries", table, "the table has more than 512 entries", NONE, NONE, false});
    for (const table_case& c : cases) {
        const leap_second_refusal r = use_leap_seconds(c.table);
        EXPECT_STREQ(r.reason, c.reason) << c.what;
        EXPECT_EQ(r.entry, c.entry) << c.what;
        EXPECT_EQ(r.before, c.before) << c.what;
        EXPECT_EQ(r.has_built_in, c.has_built_in) << c.what;
        int year = 0;
        int month = 0;
        last_leap_second(year, month);
        EXPECT_EQ(year * 100 + month, 201701) << c.what;
    }
    // The built-in entry named is the one the table should have had there.
    table = own;
    table.resize(20);
    const leap_second_refusal r = use_leap_seconds(table);
    EXPECT_EQ(r.built_in.year, own[20].year);
    EXPECT_EQ(r.built_in.month, own[20].month);
    EXPECT_EQ(r.built_in.seconds, own[20].seconds);
}

TEST(utc, a_newer_table_takes_the_place_of_erfas) {
    // ERFA's table to 2017, one more step in 2030, and a negative one in 2032: 23:59:60 of
    // 2029-12-31 exists then, and 23:59:59 of 2031-12-31 does not.
    std::vector<leap_second_entry> table = built_in_table();
    table.push_back({2030, 1, 38.0});
    table.push_back({2032, 1, 37.0});
    double jd = 0.0;
    EXPECT_EQ(utc_julian_date({2029, 12, 31, 23, 59, 60.5}, jd), utc_status::no_such_time);
    ASSERT_EQ(use_leap_seconds(table).reason, nullptr);
    EXPECT_EQ(utc_julian_date({2029, 12, 31, 23, 59, 60.5}, jd), utc_status::ok);
    EXPECT_EQ(utc_julian_date({2031, 12, 31, 23, 59, 59.5}, jd), utc_status::no_such_time);
    ASSERT_EQ(utc_julian_date({2031, 12, 31, 23, 59, 58.999}, jd), utc_status::ok);
    calendar_time shown{};
    ASSERT_TRUE(utc_calendar_time(shown, jd));
    EXPECT_EQ(text_of(shown), "2031-12-31T23:59:58.999");
    double length = 0.0;
    ASSERT_EQ(utc_day_length(2031, 12, 31, length), utc_status::ok);
    EXPECT_EQ(length, DAY - 1.0);
    int year = 0;
    int month = 0;
    last_leap_second(year, month);
    EXPECT_EQ(year, 2032);
    EXPECT_EQ(month, 1);
    // The rates of the 1960s are ERFA's still.
    double jd_tt = 0.0;
    ASSERT_EQ(utc_julian_date({1965, 6, 1, 0, 0, 0.0}, jd), utc_status::ok);
    ASSERT_EQ(tt_from_utc(jd, jd_tt), utc_status::ok);
    EXPECT_NEAR((jd_tt - jd) * 86400.0, 32.184 + 3.6401300 + 151.0 * 0.001296, 1e-4);
    // Back to ERFA's own table (to 2017).
    ASSERT_EQ(use_leap_seconds(built_in_table()).reason, nullptr);
    EXPECT_EQ(utc_julian_date({2029, 12, 31, 23, 59, 60.5}, jd), utc_status::no_such_time);
}

// ---------------------------------------------------------------------------------------
// Many threads.

// The results of every conversion at the dates, in order, as bits.
std::vector<std::uint64_t> convert_all(const std::vector<double>& dates) {
    std::vector<std::uint64_t> bits;
    const auto keep = [&bits](double value) {
        std::uint64_t b = 0;
        std::memcpy(&b, &value, sizeof b);
        bits.push_back(b);
    };
    for (const double jd : dates) {
        double value = std::nan("");
        keep(static_cast<double>(tt_from_utc(jd, value)));
        keep(value);
        value = std::nan("");
        keep(static_cast<double>(utc_from_tt(jd, value)));
        keep(value);
        value = std::nan("");
        keep(static_cast<double>(utc_clock_from_utc(jd, value)));
        keep(value);
        value = std::nan("");
        keep(static_cast<double>(utc_from_utc_clock(jd, value)));
        keep(value);
        calendar_time t{};
        keep(utc_calendar_time(t, jd) ? 1.0 : 0.0);
        keep(t.year * 1e4 + t.month * 1e2 + t.day);
        keep(t.hour * 1e2 + t.minute);
        keep(t.second);
        value = std::nan("");
        keep(static_cast<double>(utc_julian_date(t, value)));
        keep(value);
    }
    return bits;
}

TEST(utc, eight_threads_give_the_bits_of_one) {
    // Dates over 1960-2030, with the ends of days that have a step.
    std::vector<double> dates(4000);
    for (int i = 0; i < 4000; ++i) dates[i] = JD_1960 - 1.0 + i * 6.4321;
    for (const double midnight : {2437300.5, 2439887.5, 2441317.5, 2457754.5}) {
        for (int ms = -1500; ms <= 500; ms += 7) dates.push_back(midnight + ms / 1000.0 / DAY);
    }
    const std::vector<std::uint64_t> one = convert_all(dates);
    constexpr int THREADS = 8;
    std::vector<std::vector<std::uint64_t>> each(THREADS);
    std::vector<std::thread> threads;
    threads.reserve(THREADS);
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&each, &dates, t] { each[t] = convert_all(dates); });
    }
    for (std::thread& t : threads) t.join();
    for (int t = 0; t < THREADS; ++t) EXPECT_TRUE(each[t] == one) << "thread " << t;
}

}  // namespace
}  // namespace mars_orbit
