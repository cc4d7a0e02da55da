// Calendar dates and Julian dates: the Julian and Gregorian calendars, astronomical years.
#pragma once

#include "mars_orbit/export.hpp"

namespace mars_orbit {

// The calendar a date is written in.
enum class calendar_system {
    mixed,      // the Julian calendar up to 1582-10-04, the Gregorian from 1582-10-15 on
    gregorian,  // the proleptic Gregorian calendar, on both sides of 1582
};

// Years beyond this magnitude are outside the range of the conversions.
inline constexpr int calendar_year_limit = 1000000000;

// A calendar date and a time of day. The scale of the time (TT, UT) is the caller's.
struct calendar_time {
    int year;       // astronomical year: 0 is 1 BC, -100 is 101 BC
    int month;      // 1..12
    int day;        // 1..31
    int hour;       // 0..23
    int minute;     // 0..59
    double second;  // [0, 60)
};

// Returns true if the day (year, month, day) exists in the calendar: month 1..12, day
// within the month's length, a year within calendar_year_limit, and in the mixed calendar
// not one of the ten days 1582-10-05 .. 1582-10-14 that the reform left out.
// Given:    year, month, day  astronomical year, month (1..12), day of the month
//           calendar          the calendar the date is written in
// Returned: true if the day exists
// Notes:
//  1. Leap years: every fourth in the Julian calendar (and in the mixed one before the
//     reform), and in the Gregorian those divisible by 4 but not by 100 unless by 400;
//     year 0 is a leap year in both.
//  2. No state: calls on different threads may overlap.
// References:
//  Meeus, J. 1998, Astronomical Algorithms, 2nd ed., ch. 7.
// Accuracy: exact; tests/calendar_test.cpp, DateExists.DaysThatDoNotExist and
//  JulianDate.ReformLeavesOutTenDaysInTheMixedCalendarOnly.
MARS_ORBIT_API bool date_exists(int year, int month, int day, calendar_system calendar) noexcept;

// Returns the Julian date (days) of the calendar time t, by the algorithm of Meeus
// (Astronomical Algorithms, ch. 7) in integer arithmetic, valid for every year of either
// sign. In the mixed calendar a day before 1582-10-15 is counted in the Julian calendar.
// Given:    t         calendar date and time of day (the time scale is the caller's)
//           calendar  the calendar t is written in
// Returned: the Julian date (days, in the time scale of t)
// Notes:
//  1. t is not validated: a day that does not exist, or a time outside its range, gives
//     the Julian date that the same arithmetic gives for it (a month 13 is January of the
//     next year, day 0 the last of the month before, 24:00 the next midnight; in the mixed
//     calendar 1582-10-10 is counted as a Julian date). The result is finite for any
//     integer fields and a finite second, never undefined behaviour; a second that is NaN
//     or infinite gives NaN or an infinity. Use julian_date_checked to refuse such a t.
//  2. The result is the instant rounded once to a double: within half a unit in its last
//     place, 20 microseconds near the present, 0.32 ms for |JD| < 2^26 (years -188 446 ..
//     179 024), about 2.6 s at the calendar's limit.
//  3. No state: calls on different threads may overlap.
// References:
//  Meeus, J. 1998, Astronomical Algorithms, 2nd ed., ch. 7.
// Accuracy: tests/calendar_test.cpp: published pairs both ways
//  (JulianDate.PublishedPairsBothWays), every day after the one before, and the
//  unchecked fields (JulianDate.UncheckedFieldsOutsideTheirRangesCarryOver).
MARS_ORBIT_API double julian_date(const calendar_time& t, calendar_system calendar) noexcept;

// The checked form of julian_date. Returns false, leaving jd unchanged, if t does not
// exist: date_exists fails, or hour, minute or second is outside 0..23, 0..59, [0, 60)
// (a NaN second included); or if its Julian date, rounded to a double, lies beyond the
// calendar's limit, so that calendar_from_julian_date could not give it back (the end of
// 1000000000-12-31).
// Given:    t         calendar date and time of day (the time scale is the caller's)
//           calendar  the calendar t is written in
// Returned: jd        the Julian date of t (days), when the call returns true
//           true if t exists and was converted
// Notes:
//  1. The second may not reach 60: a leap second is UTC's (utc_julian_date,
//     mars_orbit/utc.hpp). No state: calls on different threads may overlap.
// References: those of julian_date.
// Accuracy: as julian_date; tests/calendar_test.cpp,
//  JulianDateChecked.RefusesTimesThatDoNotExistAndLeavesTheResult.
MARS_ORBIT_API bool julian_date_checked(double& jd, const calendar_time& t,
                                        calendar_system calendar) noexcept;

// Returns in out the calendar time of the Julian date jd (days), rounded to the nearest
// millisecond: out.second is a whole number of milliseconds divided by 1000, below 60, so
// an instant within half a millisecond of midnight gives 00:00:00.000 of the next day.
// Returns false, leaving out unchanged, if jd is not finite or its year is beyond
// calendar_year_limit.
// Given:    jd        Julian date (days; the time scale is the caller's)
//           calendar  the calendar to write it in
// Returned: out       every field, when the call returns true
//           true if jd was converted
// Notes:
//  1. Round trip: for every calendar time whose second is a whole number of milliseconds
//     and whose Julian date is below 2^26 days in magnitude (years -188 446 .. 179 024),
//     calendar_from_julian_date(julian_date(t)) gives t back, field for field. Further out
//     the double holds the instant only to half its unit in the last place (0.64 ms and
//     more), which the millisecond then follows; whole days and noons come back exactly up
//     to the limit of the calendar.
//  2. In the mixed calendar the days before JD 2299160.5 (1582-10-15) are Julian.
//  3. No state: calls on different threads may overlap.
// References:
//  Meeus, J. 1998, Astronomical Algorithms, 2nd ed., ch. 7.
// Accuracy: tests/calendar_test.cpp, CalendarFromJulianDate (the round trip of note 1,
//  the rounding to the millisecond, the limits and dates that are not finite).
MARS_ORBIT_API bool calendar_from_julian_date(calendar_time& out, double jd,
                                              calendar_system calendar) noexcept;

}  // namespace mars_orbit
