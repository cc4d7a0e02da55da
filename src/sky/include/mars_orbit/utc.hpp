// Coordinated Universal Time (UTC) and TT, by ERFA's table of leap seconds (eraDat) or a
// newer one read from an IETF leap-seconds.list file.
//
// A UTC Julian date here is ERFA's quasi Julian date: the day's fraction runs over the
// day's own length, 86 400 s and the step of UTC at its end (utc_day_length), so that on
// the day of a leap second 23:59:60.5 is a fraction of the day just under 1, and on the
// days of 1960-1971 with a step of a fraction of a second the same holds for that step. TT - UTC is
// exact from 1972 on (32.184 s + the leap seconds: 69.184 s since 2017) and follows the published
// rates of 1960-1971; UTC before 1960 does not exist (use UT). After the table's last entry no new
// leap second is assumed.
//
// Precision: a Julian date is one double, which holds an instant to 20 microseconds near
// the present; the conversions are exact to that rounding. Their round trip is measured
// by the test utc.across_leap_seconds (tests/utc_test.cpp) and python/tests/test_utc.py;
// the figure is in doc/time_scales.md (UTC).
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

// The time scale in which a date is given.
enum class time_scale : unsigned char {
    tt,   // Terrestrial Time, the dynamical time of the theory
    ut,   // Universal Time: to TT by the delta T model (mars_orbit/time_scales.hpp)
    utc,  // Coordinated Universal Time: to TT by the leap seconds
};

// Returns the Julian date TT of the UTC Julian date jd_utc in jd_tt; utc_status::ok, or
// what is wrong (jd_tt then unchanged).
// Given:    jd_utc  UTC quasi Julian date (this header)
// Returned: jd_tt   Julian date (TT), when the status is ok
//           the status: ok; before_1960 for a date before 1960-01-01 UTC; no_such_time
//           for one that is not finite, or that ERFA's calendar cannot hold
// Notes:
//  1. Any date from 1960 on that ERFA's calendar holds is converted: after the table's
//     last entry TT - UTC stays at its last value. The fraction of a day is of the
//     day's own length (utc_day_length).
//  2. Reads the table of use_leap_seconds: not to be called while another thread
//     changes it; conversions may overlap each other.
// References:
//  ERFA's eraDat, eraUtctai, eraTaiutc, eraTaitt and eraTttai (the leap seconds of the
//  IERS Bulletin C, and the rates of 1960-1971 from the BIH); IAU 1991 Resolution A4
//  (TT = TAI + 32.184 s).
// Accuracy: tests/utc_test.cpp, utc.across_leap_seconds (TT - UTC at published steps and
//  a rate of the 1960s) and utc.eight_threads_give_the_bits_of_one; against astropy,
//  python/tests/test_utc.py, test_leap_second_as_astropy_has_it.
MARS_ORBIT_API utc_status tt_from_utc(double jd_utc, double& jd_tt) noexcept;

// Returns the UTC Julian date of the Julian date TT jd_tt in jd_utc; utc_status::ok, or
// what is wrong (jd_utc then unchanged).
// Given:    jd_tt   Julian date (TT)
// Returned: jd_utc  UTC quasi Julian date (this header), when the status is ok
//           the status: ok; before_1960 for a TT whose UTC would be before 1960-01-01
//           (a TT before 1960-01-01 00:00:33.127 TT); no_such_time for one that is not
//           finite, or that ERFA's calendar cannot hold
// Notes:
//  1. The inverse of tt_from_utc to the rounding of a double; an instant inside a leap
//     second gives a fraction of its day beyond 86 400 / 86 401.
//  2. Threads: as tt_from_utc.
// References: those of tt_from_utc.
// Accuracy: tests/utc_test.cpp, utc.across_leap_seconds (the round trip) and
//  utc.the_first_seconds_of_1960_have_no_utc; python/tests/test_utc.py,
//  test_dates_without_utc.
MARS_ORBIT_API utc_status utc_from_tt(double jd_tt, double& jd_utc) noexcept;

// Returns in seconds the length of the UTC day year-month-day (Gregorian) on the UTC clock:
// 86 400 s and the step of TAI - UTC at its end, which ends the day's last minute earlier
// or later (86 401 s on the day of a leap second, 86 400.107758 s on 1971-12-31, 86 399.9 s
// on 1968-01-31). Returns utc_status::no_such_time for a date that does not exist,
// before_1960 before 1960; seconds is then unchanged.
// Given:    year, month, day  the UTC date (Gregorian)
// Returned: seconds           the day's length on the UTC clock (s), when the status is ok
//           the status
// Notes:
//  1. The step is TAI - UTC at the next midnight less what the day's own rate (1960-1971)
//     would give there, from eraDat, rounded to 1e-7 s: 0 exactly on a day without one.
//     After the table's last entry every day has 86 400 s.
//  2. A year before 1960 is before_1960 whatever the month and day; then a date that
//     eraCal2jd refuses (month, or day of the month) is no_such_time.
//  3. Threads: as tt_from_utc.
// References: those of tt_from_utc.
// Accuracy: tests/utc_test.cpp, utc.the_days_whose_length_is_not_86400_seconds.
MARS_ORBIT_API utc_status utc_day_length(int year, int month, int day, double& seconds) noexcept;

// Returns the UTC Julian date of the Gregorian calendar time t (UTC) in jd_utc. The second
// must be below 60 but in a day's last minute, which lasts 60 s and the step of TAI - UTC
// at the day's end (utc_day_length): up to 60.999... on the day of a leap second, up to
// 60.107757... on 1971-12-31, below 59.9 on 1968-01-31. Returns utc_status::no_such_time
// for a time that does not exist, before_1960 before 1960; jd_utc is then unchanged.
// Given:    t       Gregorian calendar time (UTC)
// Returned: jd_utc  UTC quasi Julian date (this header), when the status is ok
//           the status
// Notes:
//  1. The year is looked at first: a year before 1960 is before_1960 whatever the other
//     fields. Then a second that is negative or not finite, an hour or minute out of
//     range, a date eraCal2jd refuses, or a second at or beyond the minute's end gives
//     no_such_time.
//  2. jd_utc = the day's midnight + its seconds / the day's length: one rounding, within
//     20 microseconds near the present.
//  3. Threads: as tt_from_utc.
// References: those of tt_from_utc.
// Accuracy: tests/utc_test.cpp, utc.every_day_of_1960_to_2016_comes_back_to_the_millisecond,
//  utc.across_leap_seconds and utc.refuses_what_does_not_exist.
MARS_ORBIT_API utc_status utc_julian_date(const calendar_time& t, double& jd_utc) noexcept;

// Returns in out the Gregorian calendar time of the UTC Julian date jd_utc, rounded to the
// nearest millisecond of the UTC clock, on every day whatever its step: during a leap
// second 23:59:60.xxx; an instant within half a millisecond of the day's end is 00:00:00.000
// of the next day. The inverse of utc_julian_date: a time to the millisecond comes back
// as given (every day of 1960-2016, tests/utc_test.cpp). Returns false (out unchanged) for
// a date that is not finite, before 1960 or beyond the calendar.
// Given:    jd_utc  UTC quasi Julian date (this header)
// Returned: out     the Gregorian calendar time (UTC), second a whole number of
//                   milliseconds over 1000, when the call returns true
//           true if jd_utc was converted
// Notes:
//  1. The second is below 60 but in a day's last minute, where it stays below that
//     minute's length (utc_julian_date).
//  2. Threads: as tt_from_utc.
// References: those of tt_from_utc.
// Accuracy: tests/utc_test.cpp, utc.every_day_of_1960_to_2016_comes_back_to_the_millisecond
//  and utc.an_instant_at_the_end_of_a_day_is_the_next_midnight; python/tests/test_utc.py,
//  test_utc_calendar_times_come_back_on_every_day.
MARS_ORBIT_API bool utc_calendar_time(calendar_time& out, double jd_utc) noexcept;

// The UTC clock read as a Julian date: the midnight that starts the UTC day and the clock's
// seconds since it over 86 400 (as POSIX time counts), so that every day, whatever its
// step, is one unit long and 06:00 of any day is its midnight + 0.25.

// Returns in clock_jd the reading of the UTC clock at the UTC Julian date jd_utc. The
// seconds that a positive step adds at a day's end (a leap second, 23:59:60.xxx) read as
// the next midnight, where the clock holds while they pass. Returns utc_status::ok, or
// what is wrong (clock_jd then unchanged).
// Given:    jd_utc    UTC quasi Julian date (this header)
// Returned: clock_jd  the clock's reading (Julian date of the UTC clock), when ok
//           the status: ok; before_1960; no_such_time for a date that is not finite or
//           that ERFA's calendar cannot hold
// Notes:
//  1. clock_jd = the day's midnight + min(fraction x length, 86 400 s) / 86 400 s.
//  2. Threads: as tt_from_utc.
// References: those of tt_from_utc.
// Accuracy: tests/utc_test.cpp, utc.the_clock_reads_the_time_of_day.
MARS_ORBIT_API utc_status utc_clock_from_utc(double jd_utc, double& clock_jd) noexcept;

// Returns in jd_utc the UTC Julian date at which the UTC clock reads clock_jd. Returns
// utc_status::no_such_time for a reading the clock never shows, in the time that a
// negative step removes from a day's end (23:59:59.9 to 24:00 on 1968-01-31), and for a
// date that is not finite; before_1960 before 1960 (jd_utc then unchanged).
// Given:    clock_jd  a reading of the UTC clock (Julian date of the UTC clock)
// Returned: jd_utc    UTC quasi Julian date (this header), when the status is ok
//           the status
// Notes:
//  1. jd_utc = the day's midnight + fraction x 86 400 s / the day's length. The inverse of
//     utc_clock_from_utc but in a leap second, which that reads as the next midnight.
//  2. Threads: as tt_from_utc.
// References: those of tt_from_utc.
// Accuracy: tests/utc_test.cpp, utc.the_clock_reads_the_time_of_day.
MARS_ORBIT_API utc_status utc_from_utc_clock(double clock_jd, double& jd_utc) noexcept;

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
//     digits, not at a midnight, not the first day of a month, or before 1972; TAI - UTC
//     of more than 4 digits or with a sign; anything after them but blanks and a
//     comment. The entry is not checked against the ones before: use_leap_seconds does.
//  2. No state: calls on different threads may overlap.
// References:
//  The IETF leap-seconds.list format (as the IERS and IANA's time zone database publish
//  it); ERFA's eraJd2cal.
// Accuracy: exact; tests/utc_test.cpp, utc.leap_second_lines, and the program on files,
//  tests/utc_command_line_test.cpp, leap_second_files_that_are_refused.
MARS_ORBIT_API const char* read_leap_second_line(const char* line, std::size_t size,
                                                 leap_second_entry& entry,
                                                 bool& has_entry) noexcept;

// Reads the expiry line of an IETF leap-seconds.list file, "#@" and the NTP seconds of the
// instant after which the file is not to be trusted (it may lack a leap second announced
// since). Returns nullptr, with has_expiry telling whether the line was one (then its UTC
// Julian date in jd_utc); else a short reason (static text). Other lines are not expiry
// lines, and read_leap_second_line takes this one for a comment.
// Given:    line, size  the line's characters, as read_leap_second_line takes them
// Returned: has_expiry  whether the line is an expiry line
//           jd_utc      the expiry (UTC quasi Julian date), when has_expiry
//           nullptr, or the reason the line is refused (then has_expiry and jd_utc are
//           unchanged)
// Notes:
//  1. Refused: a line longer than leap_second_line_limit; after "#@" and blanks, no NTP
//     seconds, more than 12 digits, or anything but blanks after them; an instant before
//     1960, or one that a negative step removed from UTC.
//  2. The NTP seconds are read on the UTC clock (days of 86 400 s): utc_from_utc_clock.
//     Threads: as tt_from_utc.
// References: those of read_leap_second_line.
// Accuracy: exact; tests/utc_test.cpp, utc.leap_second_expiry_lines, and the program,
//  tests/utc_command_line_test.cpp, an_expired_file_is_said_once.
MARS_ORBIT_API const char* read_leap_second_expiry(const char* line, std::size_t size,
                                                   bool& has_expiry, double& jd_utc) noexcept;

// A table of leap seconds, in order of date.
using leap_second_table = std::span<const leap_second_entry>;

// The index of no entry in a leap_second_refusal.
inline constexpr std::size_t no_leap_second_entry = static_cast<std::size_t>(-1);

// Why use_leap_seconds refused a table, and the entries concerned.
struct leap_second_refusal {
    const char* reason = nullptr;               // nullptr: the table is in use; else a short reason
    std::size_t entry = no_leap_second_entry;   // the entry refused, or none: the whole table
    std::size_t before = no_leap_second_entry;  // the entry it is compared with, or none
    leap_second_entry built_in = {};  // with has_built_in: the built-in table's entry there
    bool has_built_in = false;
};

// Puts the entries (from 1972 on, in order of date) in place of ERFA's own from 1972 on:
// the steps before 1972 and their rates stay ERFA's. The entries must repeat ERFA's own
// table (built into the library, 28 entries to 2017-01-01) entry for entry, then go on
// by steps of one second, either way. Returns a refusal without a reason when the table
// is in use; else what is wrong and the entries concerned (then nothing changes).
// Notes:
//  1. A setting of the whole process, not to be made while another thread converts.
//  2. Given: entries, the table (year, month, TAI - UTC in seconds). Returned: the
//     refusal: reason nullptr when the table is in use; else a short reason (static
//     text), the index of the entry refused and of the one it is compared with, or
//     no_leap_second_entry, and the built-in table's entry where it bears on it.
//  3. Refused: no entry, more than leap_second_capacity, entries not in order of date, an
//     entry from 1972 on that is not ERFA's own, a table that ends before ERFA's own, a
//     later step that is not of one second (NaN included). The months of the entries
//     after ERFA's own are not checked to lie in 1..12, nor the years to be small enough
//     that year * 12 does not overflow an int: those of read_leap_second_line always are.
//  4. The entries are copied into static storage (ERFA keeps a pointer to it): the span
//     need not outlive the call.
// References:
//  ERFA's eraGetLeapSeconds and eraSetLeapSeconds.
// Accuracy: tests/utc_test.cpp, utc.tables_that_are_refused_change_nothing and
//  utc.a_newer_table_takes_the_place_of_erfas.
MARS_ORBIT_API leap_second_refusal use_leap_seconds(leap_second_table entries) noexcept;

// Returns the date (year, month) of the last entry of the table in use.
// Returned: year, month  of the last entry: ERFA's own (2017, 1 in ERFA 2.0.0), or that of
//                        the table of the last use_leap_seconds
// Notes:
//  1. Reads the table: not to be called while another thread changes it.
// References: ERFA's eraGetLeapSeconds.
// Accuracy: exact; tests/utc_test.cpp, utc.a_newer_table_takes_the_place_of_erfas.
MARS_ORBIT_API void last_leap_second(int& year, int& month) noexcept;

// Returns the UTC Julian date up to which the table in use is known to hold: the first
// day of the year from which eraDat calls its own table's years dubious (2027-01-01 with
// ERFA 2.0.0), or, if later, the first day of the month of the last entry of a table put
// in use by use_leap_seconds, or the expiry given to use_leap_second_expiry.
// Returned: the UTC Julian date (UTC quasi Julian date, a midnight for the first two)
// Notes:
//  1. The year eraDat calls dubious is found once, at the first call (five years after
//     ERFA's release); the other two are those of the last settings.
//  2. Reads settings of the whole process: not to be called while another thread makes
//     them.
// References: ERFA's eraDat (its years called dubious).
// Accuracy: exact; tests/sky_test.cpp, utc.the_earth_turns_by_the_ut1_of_the_date_in_its_scale.
MARS_ORBIT_API double leap_second_table_end() noexcept;

// Takes jd_utc (a UTC Julian date), the expiry of the table put in use by
// use_leap_seconds (the "#@" line of its leap-seconds.list file), as a date up to which
// it holds, for leap_second_table_end. NaN leaves it as it was.
// Given:    jd_utc  the expiry (UTC quasi Julian date), as read_leap_second_expiry gives it
// Notes:
//  1. A setting of the whole process, as use_leap_seconds is.
//  2. Any finite date is taken, and takes the place of the one before (an earlier one
//     too); an infinite one, like NaN, leaves it. It can only put leap_second_table_end
//     later than the table's own end, never earlier.
// References: the "#@" line of the IETF leap-seconds.list format.
// Accuracy: exact; tests/sky_test.cpp, utc.the_earth_turns_by_the_ut1_of_the_date_in_its_scale.
MARS_ORBIT_API void use_leap_second_expiry(double jd_utc) noexcept;

// Returns the Julian date in UT1 that turns the Earth at the instant `date`, given in the
// scale (days):
//  - time_scale::ut: the date itself;
//  - time_scale::utc: the UTC taken as UT1 (UT1 - UTC, DUT1, is kept under 0.9 s), as
//    eraUtcut1 has it with DUT1 = 0: on the day of a leap second UT1 runs on through the
//    second instead of stretching the day, so that 23:59:60.5 is 00:00:00.5 of the next
//    day (the quasi Julian date would be up to 1 s late);
//  - time_scale::tt: within the leap-second table's span, from 1960-01-01 to
//    leap_second_table_end, the UTC of the instant taken as UT1 as with utc; outside it
//    the UT of delta T (ut_from_tt).
// NaN for a date that is NaN or has no UTC in the scale utc.
// Given:    date   Julian date, in the scale
//           scale  the scale of date
// Returned: the Julian date (UT1), or NaN
// Notes:
//  1. At the ends of the span the UT1 of TT jumps by TT - UTC less delta T: 0.024 s back
//     as the span starts at 1960-01-01 (the model's delta T), 0.019 s back as it ends at
//     2027-01-01 (ERFA 2.0.0's table; delta T held at its last observed value there).
//  2. A date in ut comes back as given, infinities and NaN included; one in utc before
//     1960 or not finite gives NaN; one in tt gives NaN for NaN and follows ut_from_tt
//     outside the span.
//  3. Reads the leap-second table and leap_second_table_end: not to be called while
//     another thread changes them.
// References:
//  ERFA's eraUtcut1 (with DUT1 = 0); Espenak & Meeus 2006 (delta_t, for tt outside the
//  span).
// Accuracy: tests/sky_test.cpp, utc.the_earth_turns_by_the_ut1_of_the_date_in_its_scale
//  (each scale, the span's ends, NaN); of UT1 itself, within DUT1 (0.9 s) inside the span
//  and delta_t's error outside it (doc/time_scales.md).
MARS_ORBIT_API double ut1_of_date(double date, time_scale scale) noexcept;

// The same with the published UT1 - UTC (DUT1, seconds) where UT1 comes from UTC: with
// time_scale::utc, and with tt within the leap-second table's span, UT1 = UTC + dut1 (by
// eraUtcut1, which spreads it over a leap second's day as ERFA does); in ut, and outside
// the span, dut1 is not used. A dut1 of 0 gives ut1_of_date's value bit for bit.
// Given:    date, scale  as in ut1_of_date
//           dut1         UT1 - UTC (s), as the IERS publishes it (within 0.9 s)
// Returned: the Julian date (UT1), or NaN (as ut1_of_date; and for a dut1 not finite)
// References: those of ut1_of_date; IERS Bulletins A and D (DUT1).
// Accuracy: exact to eraUtcut1; tests/sky_test.cpp,
//  utc.the_earth_turns_by_the_ut1_of_the_date_in_its_scale.
MARS_ORBIT_API double ut1_of_date(double date, time_scale scale, double dut1) noexcept;

}  // namespace mars_orbit
