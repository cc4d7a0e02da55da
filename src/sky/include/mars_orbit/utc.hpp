// Coordinated Universal Time (UTC) and TT, by ERFA's table of leap seconds (eraDat) or a
// newer one read from an IETF leap-seconds.list file.
//
// A UTC Julian date here is ERFA's quasi Julian date: on the day of a leap second the
// day's fraction runs over its 86 401 seconds, so 23:59:60.5 is a fraction of the day
// just under 1. TT - UTC is exact from 1972 on (32.184 s + the leap seconds: 69.184 s
// since 2017) and follows the published rates of 1960-1971; UTC before 1960 does not
// exist (use UT). After the table's last entry no new leap second is assumed.
//
// Precision: a Julian date is one double, which holds an instant to 20 microseconds near
// the present; the conversions are exact to that rounding (their round trip is measured
// by tests/sky_test.cpp, utc.across_leap_seconds; README, Where Mars is in the sky, UTC).
#pragma once

#include <cstddef>
#include <span>

#include "mars_orbit/calendar.hpp"
#include "mars_orbit/export.hpp"

namespace mars_orbit {

// What a conversion to or from UTC found.
enum class utc_status : unsigned char {
    ok,
    before_1960,   // UTC is defined from 1960-01-01 on
    no_such_time,  // a calendar time that does not exist in UTC (a 61st second on a day
                   // without a leap second), or a date that is not finite
};

// Returns the Julian date TT of the UTC Julian date jd_utc in jd_tt; utc_status::ok, or
// what is wrong (jd_tt then unchanged).
// Given:    jd_utc  UTC quasi Julian date (this header)
// Returned: jd_tt   Julian date (TT), when the status is ok
//           the status: ok; before_1960 for a date before 1960-01-01 UTC; no_such_time
//           for one that is not finite, or that ERFA's calendar cannot hold
// Notes:
//  1. Any date from 1960 on that ERFA's calendar holds is converted: after the table's
//     last entry TT - UTC stays at its last value. A fraction of a leap-second day is
//     read as of its 86 401 seconds.
//  2. Reads the table of use_leap_seconds: not to be called while another thread
//     changes it; conversions may overlap each other.
// References:
//  ERFA's eraDat, eraUtctai, eraTaiutc, eraTaitt and eraTttai (the leap seconds of the
//  IERS Bulletin C, and the rates of 1960-1971 from the BIH); IAU 1991 Resolution A4
//  (TT = TAI + 32.184 s).
// Accuracy: tests/sky_test.cpp, utc.across_leap_seconds (TT - UTC at published steps
//  and a rate of the 1960s) and utc.refuses_what_does_not_exist; against astropy,
//  python/tests/test_utc.py, test_leap_second_as_astropy_has_it.
MARS_ORBIT_API utc_status tt_from_utc(double jd_utc, double& jd_tt) noexcept;

// Returns the UTC Julian date of the Julian date TT jd_tt in jd_utc; utc_status::ok, or
// what is wrong (jd_utc then unchanged).
// Given:    jd_tt   Julian date (TT)
// Returned: jd_utc  UTC quasi Julian date (this header), when the status is ok
//           the status: ok; before_1960 for a TT whose UTC would be before 1960-01-01
//           (a TT before 1960-01-01 00:00:33.13 TT); no_such_time for one that is not
//           finite, or that ERFA's calendar cannot hold
// Notes:
//  1. The inverse of tt_from_utc to the rounding of a double; an instant inside a leap
//     second gives the leap-second day's fraction beyond 86 400 seconds.
//  2. Threads: as tt_from_utc.
// References: those of tt_from_utc.
// Accuracy: tests/sky_test.cpp, utc.across_leap_seconds (the round trip); the program's
//  own columns, python/tests/test_utc.py, test_dates_without_utc and
//  test_across_the_leap_second.
MARS_ORBIT_API utc_status utc_from_tt(double jd_tt, double& jd_utc) noexcept;

// Returns the UTC Julian date of the Gregorian calendar time t (UTC) in jd_utc. The second
// may reach 60.999... on a day that ends with a leap second (and the day's own length in
// the 1960s, when steps of a fraction of a second were made); else it must be below 60.
// Returns utc_status::no_such_time for a time that does not exist, before_1960 before
// 1960; jd_utc is then unchanged.
// Given:    t       Gregorian calendar time (UTC), second in [0, 61) as above
// Returned: jd_utc  UTC quasi Julian date (this header), when the status is ok
//           the status
// Notes:
//  1. The year is looked at first: a year before 1960 is before_1960 whatever the other
//     fields. Then a second that is negative or not finite, a month, day, hour or minute
//     out of range, or a second beyond the day's last, gives no_such_time.
//  2. jd_utc is one double, d1 + d2 of eraDtf2d: within 20 microseconds near the present.
//  3. Threads: as tt_from_utc.
// References:
//  ERFA's eraDtf2d (with eraDat for the length of the day).
// Accuracy: tests/sky_test.cpp, utc.across_leap_seconds and
//  utc.refuses_what_does_not_exist.
MARS_ORBIT_API utc_status utc_julian_date(const calendar_time& t, double& jd_utc) noexcept;

// Returns in out the Gregorian calendar time of the UTC Julian date jd_utc, rounded to the
// millisecond: during a leap second, 23:59:60.xxx. Returns false (out unchanged) for a date
// that is not finite or before 1960.
// Given:    jd_utc  UTC quasi Julian date (this header)
// Returned: out     the Gregorian calendar time (UTC), second a whole number of
//                   milliseconds over 1000, below 61; when the call returns true
//           true if jd_utc was converted
// Notes:
//  1. The rounding carries into the next minute, day or year as ERFA's eraD2dtf does
//     (it knows the length of the day from the table in use). A date ERFA's calendar
//     cannot hold also gives false.
//  2. Threads: as tt_from_utc.
// References:
//  ERFA's eraD2dtf.
// Accuracy: tests/sky_test.cpp, utc.across_leap_seconds (23:59:60.5 and the times
//  either side of the steps).
MARS_ORBIT_API bool utc_calendar_time(calendar_time& out, double jd_utc) noexcept;

// One entry of a leap-second table: from the first day of month of year on,
// TAI - UTC = seconds.
struct leap_second_entry {
    int year;
    int month;
    double seconds;
};

// Most entries of a table read by read_leap_second_line: far more than the 28 of 2017.
inline constexpr std::size_t leap_second_capacity = 512;

// Most characters of a line of a leap-seconds.list file.
inline constexpr std::size_t leap_second_line_limit = 512;

// Reads one line (without its line end) of an IETF leap-seconds.list file: a comment
// (starting with '#'), a line of blanks, or "NTP-seconds TAI-UTC [# comment]" with the
// NTP seconds (since 1900-01-01 00:00) of the first instant of a month from 1972 on.
// Returns nullptr, with has_entry telling whether the line held an entry (then in entry);
// else a short reason (static text).
// Given:    line, size  the line's characters (size of them; no terminating NUL needed;
//                       line may be null when size is 0)
// Returned: entry       the entry (year, month, TAI - UTC in seconds), when has_entry
//           has_entry   whether the line held an entry
//           nullptr, or the reason the line is refused (then entry and has_entry are
//           unchanged)
// Notes:
//  1. Refused: a line longer than leap_second_line_limit; NTP seconds of more than 12
//     digits, not at a midnight, or not the first day of a month, or before 1972; TAI -
//     UTC of more than 4 digits or with a sign; anything after them but blanks and a
//     comment. The entry is not checked against the ones before: use_leap_seconds does.
//  2. No state: calls on different threads may overlap.
// References:
//  The IETF leap-seconds.list format (as published by the IERS and IANA's time zone
//  database); ERFA's eraJd2cal.
// Accuracy: exact; tests/sky_test.cpp, utc.leap_second_lines (a table of lines read and
//  refused), and tests/data/leap-seconds-2030.list and leap-seconds-bad.list through the
//  program.
MARS_ORBIT_API const char* read_leap_second_line(const char* line, std::size_t size,
                                                 leap_second_entry& entry,
                                                 bool& has_entry) noexcept;

// Puts the entries (from 1972 on, in order of date, each a step of one second from the
// one before, the first 10 s at 1972-01-01) in place of ERFA's own from 1972 on: the
// steps before 1972 and their rates stay ERFA's. Returns nullptr, or a short reason why
// the table is refused (then nothing changes).
// Notes:
//  1. A setting of the whole process, not to be made while another thread converts.
//  2. Given: entries (year, month 1..12, TAI - UTC in seconds), at most
//     leap_second_capacity. Returned: nullptr, or the reason (static text).
//  3. Refused: no entry, more than leap_second_capacity, a first entry that is not 10 s
//     at 1972-01-01, entries out of order of date, a step that is not of one second (NaN
//     included). The months are not checked to lie in 1..12, nor the years to be small
//     enough that year * 12 does not overflow an int: entries from read_leap_second_line
//     always are.
//  4. The entries are copied into static storage (ERFA keeps a pointer to it): the span
//     need not outlive the call.
// References:
//  ERFA's eraGetLeapSeconds and eraSetLeapSeconds.
// Accuracy: tests/sky_test.cpp, utc.a_newer_table_takes_the_place_of_erfas.
MARS_ORBIT_API const char* use_leap_seconds(std::span<const leap_second_entry> entries) noexcept;

// Returns the date (year, month) of the last entry of the table in use.
// Returned: year, month  of the last entry: ERFA's own (2017, 1 in ERFA 2.0.0), or that of
//                        the last use_leap_seconds
// Notes:
//  1. Reads the table: not to be called while another thread changes it.
// References: ERFA's eraGetLeapSeconds.
// Accuracy: exact; tests/sky_test.cpp, utc.a_newer_table_takes_the_place_of_erfas.
MARS_ORBIT_API void last_leap_second(int& year, int& month) noexcept;

}  // namespace mars_orbit
