// UTC and TT by ERFA's leap-second table (eraDat, through eraUtctai and eraTaiutc), and
// the reading of a newer table from an IETF leap-seconds.list file.
//
// Notation:
//   d1, d2   a two-part quasi Julian date, d1 the midnight that starts the UTC day and d2
//            the fraction of that day (ERFA's convention for UTC)
//   NTP      seconds since 1900-01-01 00:00 UTC, as leap-seconds.list counts them
#include "mars_orbit/utc.hpp"

#include <erfa.h>
#include <erfaextra.h>
#include <erfam.h>

#include <cmath>
#include <cstdint>
#include <iterator>

#include "constants.hpp"
#include "mars_orbit/time_scales.hpp"

namespace mars_orbit {

namespace {

// Julian date of 1960-01-01 00:00 UTC, where UTC starts.
constexpr double JD_1960 = 2436934.5;

// The first year in which every step is a whole second.
constexpr int FIRST_WHOLE_SECOND_YEAR = 1972;

// Modified Julian date of 1900-01-01, where NTP seconds start.
constexpr std::int64_t MJD_OF_NTP_EPOCH = 15020;
constexpr double JD_OF_NTP_EPOCH = 2415020.5;
constexpr std::int64_t SECONDS_PER_DAY = 86400;

// Largest number of digits read for NTP seconds and for TAI - UTC: far more than a date
// before the year 30 000 or a difference of hours needs, and no overflow.
constexpr int MOST_NTP_DIGITS = 12;
constexpr int MOST_OFFSET_DIGITS = 4;

// ERFA's table before 1972 has 14 entries (1960-01-01 .. 1968-02-01), whose rates eraDat
// applies by their place in the table; the table in use keeps them first.
constexpr std::size_t MOST_EARLY_ENTRIES = 32;
eraLEAPSECOND table_in_use[MOST_EARLY_ENTRIES + leap_second_capacity];

// The UTC Julian date of the first day of the month of the last entry of the table that
// use_leap_seconds put in use, and the expiry given by use_leap_second_expiry (0: none).
double last_entry_in_use = 0.0;
double expiry_in_use = 0.0;

// Years from 1972 over which eraDat is asked whether it calls a year dubious: far more
// than ERFA's table and its five years after its release cover.
constexpr int MOST_YEARS_PROBED = 200;

// Splits jd into the midnight before it and the fraction after it.
void split_at_midnight(double jd, double& d1, double& d2) {
    d1 = std::floor(jd - 0.5) + 0.5;
    d2 = jd - d1;
}

bool is_blank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\v' || ch == '\f';
}

// Reads the digits at line[at ..] (at most `most`) into value; returns the new position,
// or `at` itself if there is no digit or there are too many.
std::size_t read_digits(const char* line, std::size_t size, std::size_t at, int most,
                        std::int64_t& value) {
    std::size_t p = at;
    value = 0;
    while (p < size && line[p] >= '0' && line[p] <= '9') {
        if (static_cast<int>(p - at) == most) return at;
        value = value * 10 + (line[p] - '0');
        ++p;
    }
    return p;
}

// Returns the Julian date of 00:00 on the first day of the month (Gregorian calendar).
double first_of_month(int year, int month) {
    double d1 = 0.0;
    double d2 = 0.0;
    eraCal2jd(year, month, 1, &d1, &d2);
    return d1 + d2;
}

// Returns the UTC Julian date of the first day of the first year from 1972 on that
// eraDat calls dubious (it does so from five years after ERFA's release).
double dubious_from() {
    int year = FIRST_WHOLE_SECOND_YEAR;
    for (int i = 0; i < MOST_YEARS_PROBED; ++i, ++year) {
        double seconds = 0.0;
        if (eraDat(year, 1, 1, 0.0, &seconds) != 0) break;
    }
    return first_of_month(year, 1);
}

// Returns the UT1 Julian date of the UTC Julian date jd_utc, UT1 - UTC taken as 0 as
// eraUtcut1 has it; NaN if it has none.
double ut1_of_utc(double jd_utc, double dut1 = 0.0) {
    double ut1 = NOT_A_NUMBER;
    if (!std::isfinite(jd_utc) || jd_utc < JD_1960 || !std::isfinite(dut1)) return ut1;
    double d1 = 0.0;
    double d2 = 0.0;
    split_at_midnight(jd_utc, d1, d2);
    double u1 = 0.0;
    double u2 = 0.0;
    if (eraUtcut1(d1, d2, dut1, &u1, &u2) >= 0) ut1 = u1 + u2;
    return ut1;
}

// Seconds of a day, an hour and a minute of the UTC clock.
constexpr double DAY = 86400.0;
constexpr double SECONDS_PER_HOUR = 3600.0;
constexpr double SECONDS_PER_MINUTE = 60.0;
constexpr double MILLISECONDS_PER_SECOND = 1000.0;

// The steps of TAI - UTC are given to 0.1 microsecond (the 1960s' to 7 decimals of a second).
constexpr double STEP_RESOLUTION = 1e-7;

// Returns the calendar date (Gregorian) of the midnight jd; false if it has none.
bool calendar_date_of_midnight(double jd, int& year, int& month, int& day) {
    double fraction = 0.0;
    return eraJd2cal(jd, 0.0, &year, &month, &day, &fraction) == 0;
}

// Returns the step (seconds) of TAI - UTC at the end of the UTC day year-month-day that
// starts at the midnight day_start (a Julian date), as eraDtf2d and eraUtctai take it:
// TAI - UTC at the next midnight less its value there had the day's drift (1960-1971)
// gone on. It is rounded to the table's resolution, so that a day without one has a step
// of 0 exactly, and 0.1 s is the double nearest 0.1.
double step_at_end_of_day(int year, int month, int day, double day_start) {
    double at_start = 0.0;
    double at_noon = 0.0;
    double at_end = 0.0;
    int next_year = 0;
    int next_month = 0;
    int next_day = 0;
    // Statuses: only a year after the table's last entry (1), or one before 1960, which the
    // callers refuse first.
    eraDat(year, month, day, 0.0, &at_start);
    eraDat(year, month, day, 0.5, &at_noon);
    if (calendar_date_of_midnight(day_start + 1.0, next_year, next_month, next_day)) {
        eraDat(next_year, next_month, next_day, 0.0, &at_end);
    } else {
        at_end = 2.0 * at_noon - at_start;
    }
    const double step = at_end - (2.0 * at_noon - at_start);
    return std::nearbyint(step / STEP_RESOLUTION) * STEP_RESOLUTION;
}

// Returns the length (seconds of the UTC clock) of the UTC day year-month-day that starts
// at the midnight day_start: 86 400 s and the step at its end.
double length_of_day(int year, int month, int day, double day_start) {
    return DAY + step_at_end_of_day(year, month, day, day_start);
}

// Sets day_start to the midnight (Julian date) that starts the Gregorian date year-month-day
// and length to the length of its UTC day (seconds); false if there is no such date.
bool day_of_calendar_date(int year, int month, int day, double& day_start, double& length) {
    double d1 = 0.0;
    double d2 = 0.0;
    if (eraCal2jd(year, month, day, &d1, &d2) != 0) return false;
    day_start = d1 + d2;
    length = length_of_day(year, month, day, day_start);
    return true;
}

// The UTC day of a Julian date (UTC's, or the clock's): its midnight, its date, its length.
struct utc_day {
    double start;     // Julian date of the midnight
    double fraction;  // of the date after the midnight, [0, 1)
    int year, month, day;
    double length;  // seconds of the UTC clock (length_of_day)
};

// Finds the UTC day of the Julian date jd. Returns utc_status::ok, or what is wrong.
utc_status day_of_julian_date(double jd, utc_day& out) {
    if (!std::isfinite(jd)) return utc_status::no_such_time;
    if (jd < JD_1960) return utc_status::before_1960;
    split_at_midnight(jd, out.start, out.fraction);
    if (!calendar_date_of_midnight(out.start, out.year, out.month, out.day)) {
        return utc_status::no_such_time;
    }
    out.length = length_of_day(out.year, out.month, out.day, out.start);
    return utc_status::ok;
}

}  // namespace

utc_status tt_from_utc(double jd_utc, double& jd_tt) noexcept {
    if (!std::isfinite(jd_utc)) return utc_status::no_such_time;
    if (jd_utc < JD_1960) return utc_status::before_1960;
    double d1 = 0.0;
    double d2 = 0.0;
    split_at_midnight(jd_utc, d1, d2);
    double tai1 = 0.0;
    double tai2 = 0.0;
    if (eraUtctai(d1, d2, &tai1, &tai2) < 0) return utc_status::no_such_time;
    double tt1 = 0.0;
    double tt2 = 0.0;
    eraTaitt(tai1, tai2, &tt1, &tt2);
    jd_tt = tt1 + tt2;
    return utc_status::ok;
}

utc_status utc_from_tt(double jd_tt, double& jd_utc) noexcept {
    if (!std::isfinite(jd_tt)) return utc_status::no_such_time;
    // TT - UTC is 32.184 s + 0.943 s at the start of 1960 (1.4178180 s less 366 days of
    // 0.001296 s, the first rate of the table).
    if (jd_tt < JD_1960) return utc_status::before_1960;
    double tai1 = 0.0;
    double tai2 = 0.0;
    double d1 = 0.0;
    double d2 = 0.0;
    split_at_midnight(jd_tt, d1, d2);
    eraTttai(d1, d2, &tai1, &tai2);
    double u1 = 0.0;
    double u2 = 0.0;
    if (eraTaiutc(tai1, tai2, &u1, &u2) < 0) return utc_status::no_such_time;
    const double jd = u1 + u2;
    if (jd < JD_1960) return utc_status::before_1960;
    jd_utc = jd;
    return utc_status::ok;
}

utc_status utc_day_length(int year, int month, int day, double& seconds) noexcept {
    if (year < 1960) return utc_status::before_1960;
    double day_start = 0.0;
    if (!day_of_calendar_date(year, month, day, day_start, seconds)) {
        return utc_status::no_such_time;
    }
    return utc_status::ok;
}

utc_status utc_julian_date(const calendar_time& t, double& jd_utc) noexcept {
    if (t.year < 1960) return utc_status::before_1960;
    if (!std::isfinite(t.second) || t.second < 0.0) return utc_status::no_such_time;
    if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59) return utc_status::no_such_time;
    double day_start = 0.0;
    double length = 0.0;
    if (!day_of_calendar_date(t.year, t.month, t.day, day_start, length)) {
        return utc_status::no_such_time;
    }
    // Every minute has 60 s but the day's last, which has the step's seconds more (fewer
    // after a negative one): 60.1 s on 1964-03-31, so that its 23:59:60.1 is the next day.
    const bool last_minute = t.hour == 23 && t.minute == 59;
    const double minute_length =
        last_minute ? SECONDS_PER_MINUTE + step_at_end_of_day(t.year, t.month, t.day, day_start)
                    : SECONDS_PER_MINUTE;
    if (!(t.second < minute_length)) return utc_status::no_such_time;
    const double seconds = SECONDS_PER_HOUR * t.hour + SECONDS_PER_MINUTE * t.minute + t.second;
    jd_utc = day_start + seconds / length;
    return utc_status::ok;
}

bool utc_calendar_time(calendar_time& out, double jd_utc) noexcept {
    utc_day d{};
    if (day_of_julian_date(jd_utc, d) != utc_status::ok) return false;
    int year = d.year;
    int month = d.month;
    int day = d.day;
    // The clock's reading in milliseconds since midnight; one that rounds to the day's end
    // or past it is the next day's midnight, the nearest reading to the instant.
    const double milliseconds = std::nearbyint(d.fraction * d.length * MILLISECONDS_PER_SECOND);
    auto ms = static_cast<std::int64_t>(milliseconds);
    if (!(milliseconds < d.length * MILLISECONDS_PER_SECOND)) {
        if (!calendar_date_of_midnight(d.start + 1.0, year, month, day)) return false;
        ms = 0;
    }
    constexpr std::int64_t MS_PER_MINUTE = 60000;
    constexpr std::int64_t MS_PER_HOUR = 3600000;
    constexpr std::int64_t LAST_MINUTE_START = 23 * MS_PER_HOUR + 59 * MS_PER_MINUTE;
    int hour = 23;
    int minute = 59;
    std::int64_t in_minute = ms - LAST_MINUTE_START;  // the last minute may pass 60 s
    if (ms < LAST_MINUTE_START) {
        hour = static_cast<int>(ms / MS_PER_HOUR);
        minute = static_cast<int>(ms % MS_PER_HOUR / MS_PER_MINUTE);
        in_minute = ms % MS_PER_MINUTE;
    }
    // The whole seconds and the milliseconds, each exact, as a double.
    constexpr std::int64_t MS_PER_SECOND = 1000;
    const std::int64_t whole_seconds = in_minute / MS_PER_SECOND;
    const std::int64_t milliseconds_left = in_minute % MS_PER_SECOND;
    out = {year,
           month,
           day,
           hour,
           minute,
           static_cast<double>(whole_seconds) +
               static_cast<double>(milliseconds_left) / MILLISECONDS_PER_SECOND};
    return true;
}

utc_status utc_clock_from_utc(double jd_utc, double& clock_jd) noexcept {
    utc_day d{};
    if (const utc_status status = day_of_julian_date(jd_utc, d); status != utc_status::ok) {
        return status;
    }
    // The seconds a positive step adds after 24:00 read as the next midnight.
    clock_jd = d.start + std::fmin(d.fraction * d.length, DAY) / DAY;
    return utc_status::ok;
}

utc_status utc_from_utc_clock(double clock_jd, double& jd_utc) noexcept {
    utc_day d{};
    if (const utc_status status = day_of_julian_date(clock_jd, d); status != utc_status::ok) {
        return status;
    }
    const double seconds = d.fraction * DAY;
    if (!(seconds < d.length)) return utc_status::no_such_time;  // removed by a negative step
    jd_utc = d.start + seconds / d.length;
    return utc_status::ok;
}

const char* read_leap_second_line(const char* line, std::size_t size, leap_second_entry& entry,
                                  bool& has_entry) noexcept {
    if (size > leap_second_line_limit) return "the line is longer than 512 characters";
    std::size_t p = 0;
    while (p < size && is_blank(line[p])) ++p;
    if (p == size || line[p] == '#') {
        has_entry = false;
        return nullptr;
    }
    constexpr const char* BAD_LINE = "expected 'NTP-seconds TAI-UTC', a comment or a blank line";
    std::int64_t ntp = 0;
    std::size_t q = read_digits(line, size, p, MOST_NTP_DIGITS, ntp);
    if (q == p || q == size || !is_blank(line[q])) return BAD_LINE;
    p = q;
    while (p < size && is_blank(line[p])) ++p;
    std::int64_t offset = 0;
    q = read_digits(line, size, p, MOST_OFFSET_DIGITS, offset);
    if (q == p) return BAD_LINE;
    p = q;
    while (p < size && is_blank(line[p])) ++p;
    if (p < size && line[p] != '#') return BAD_LINE;
    if (ntp % SECONDS_PER_DAY != 0) return "the NTP seconds are not at a midnight";
    int year = 0;
    int month = 0;
    int day = 0;
    double fraction = 0.0;
    const std::int64_t days = ntp / SECONDS_PER_DAY;  // exact: ntp is a whole day
    const auto mjd = static_cast<double>(MJD_OF_NTP_EPOCH + days);
    if (eraJd2cal(ERFA_DJM0, mjd, &year, &month, &day, &fraction) != 0 || day != 1) {
        return "the NTP seconds are not the first day of a month";
    }
    if (year < FIRST_WHOLE_SECOND_YEAR) return "an entry before 1972";
    entry = {year, month, static_cast<double>(offset)};
    has_entry = true;
    return nullptr;
}

const char* read_leap_second_expiry(const char* line, std::size_t size, bool& has_expiry,
                                    double& jd_utc) noexcept {
    if (size > leap_second_line_limit) return "the line is longer than 512 characters";
    std::size_t p = 0;
    while (p < size && is_blank(line[p])) ++p;
    if (size - p < 2 || line[p] != '#' || line[p + 1] != '@') {
        has_expiry = false;
        return nullptr;
    }
    p += 2;
    while (p < size && is_blank(line[p])) ++p;
    std::int64_t ntp = 0;
    const std::size_t q = read_digits(line, size, p, MOST_NTP_DIGITS, ntp);
    std::size_t end = q;
    while (end < size && is_blank(line[end])) ++end;
    if (q == p || end != size) return "expected '#@' and the NTP seconds of the file's expiry";
    // NTP seconds count days of 86 400 s, as the UTC clock reads them.
    double clock_jd = JD_OF_NTP_EPOCH + static_cast<double>(ntp) / DAY;
    if (utc_from_utc_clock(clock_jd, clock_jd) != utc_status::ok) {
        return "the expiry is before 1960 or not a time of UTC";
    }
    jd_utc = clock_jd;
    has_expiry = true;
    return nullptr;
}

namespace {

// ERFA's own table (built into eraDat), copied once: the one in use may be another.
eraLEAPSECOND built_in[MOST_EARLY_ENTRIES + leap_second_capacity];
int built_in_count = 0;

// Copies ERFA's own table into built_in, once; false if it is not as expected (empty, or
// longer than built_in).
bool copy_built_in_table() {
    if (built_in_count > 0) return true;
    eraLEAPSECOND* current = nullptr;
    const int current_count = eraGetLeapSeconds(&current);
    // A count of 0 puts ERFA's own table back; the one in use is restored after.
    eraSetLeapSeconds(nullptr, 0);
    eraLEAPSECOND* own = nullptr;
    const int count = eraGetLeapSeconds(&own);
    const bool fits = count > 0 && static_cast<std::size_t>(count) <= std::size(built_in);
    if (fits) {
        for (int i = 0; i < count; ++i) built_in[i] = own[i];
    }
    if (current_count > 0 && current != own) eraSetLeapSeconds(current, current_count);
    if (!fits) return false;
    built_in_count = count;
    return true;
}

// A refusal of the whole table.
leap_second_refusal refused(const char* reason) {
    return {reason, no_leap_second_entry, no_leap_second_entry, {}, false};
}

}  // namespace

leap_second_refusal use_leap_seconds(leap_second_table entries) noexcept {
    if (entries.empty()) return refused("the table has no entry");
    if (entries.size() > leap_second_capacity)
        return refused("the table has more than 512 entries");
    if (!copy_built_in_table()) return refused("ERFA's own table is not as expected");
    // ERFA's own entries: the steps before 1972 (with their rates, by their place in the
    // table), then those from 1972 on, which the table must repeat.
    std::size_t early = 0;
    while (early < static_cast<std::size_t>(built_in_count) &&
           built_in[early].iyear < FIRST_WHOLE_SECOND_YEAR) {
        ++early;
    }
    if (early > MOST_EARLY_ENTRIES) return refused("ERFA's own table is not as expected");
    const std::size_t own_later = static_cast<std::size_t>(built_in_count) - early;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].month < 1 || entries[i].month > 12) {
            return {"the entry's month is not 1 to 12", i, no_leap_second_entry, {}, false};
        }
    }
    // The order of dates first: two entries swapped are told as such. (Compared field by
    // field: a year times 12 may be past an int's range in a table a caller builds.)
    for (std::size_t i = 1; i < entries.size(); ++i) {
        const leap_second_entry& a = entries[i - 1];
        const leap_second_entry& b = entries[i];
        if (b.year < a.year || (b.year == a.year && b.month <= a.month)) {
            return {"the entry is not dated after the one before it", i, i - 1, {}, false};
        }
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const leap_second_entry& b = entries[i];
        if (i < own_later) {
            const eraLEAPSECOND& own = built_in[early + i];
            if (b.year != own.iyear || b.month != own.month || b.seconds != own.delat) {
                return {"the entry differs from the built-in table's",
                        i,
                        no_leap_second_entry,
                        {own.iyear, own.month, own.delat},
                        true};
            }
        } else if (i > 0 && std::fabs(b.seconds - entries[i - 1].seconds) != 1.0) {
            return {"TAI - UTC does not change by one second from the entry before it",
                    i,
                    i - 1,
                    {},
                    false};
        }
    }
    if (entries.size() < own_later) {
        const eraLEAPSECOND& own = built_in[early + entries.size()];
        return {"the table ends before the built-in one, whose next entry is",
                entries.size() - 1,
                no_leap_second_entry,
                {own.iyear, own.month, own.delat},
                true};
    }
    for (std::size_t i = 0; i < early; ++i) table_in_use[i] = built_in[i];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        table_in_use[early + i] = {entries[i].year, entries[i].month, entries[i].seconds};
    }
    eraSetLeapSeconds(table_in_use, static_cast<int>(early + entries.size()));
    last_entry_in_use = first_of_month(entries.back().year, entries.back().month);
    return {};
}

void last_leap_second(int& year, int& month) noexcept {
    eraLEAPSECOND* current = nullptr;
    const int count = eraGetLeapSeconds(&current);
    year = current[count - 1].iyear;
    month = current[count - 1].month;
}

void use_leap_second_expiry(double jd_utc) noexcept {
    if (std::isfinite(jd_utc)) expiry_in_use = jd_utc;
}

double leap_second_table_end() noexcept {
    static const double dubious = dubious_from();
    return std::fmax(dubious, std::fmax(last_entry_in_use, expiry_in_use));
}

double ut1_of_date(double date, time_scale scale) noexcept {
    return ut1_of_date(date, scale, 0.0);
}

double ut1_of_date(double date, time_scale scale, double dut1) noexcept {
    if (!std::isfinite(dut1)) return NOT_A_NUMBER;
    switch (scale) {
        case time_scale::ut:
            return date;
        case time_scale::utc:
            return ut1_of_utc(date, dut1);
        case time_scale::tt:
            break;
    }
    double jd_utc = 0.0;
    if (utc_from_tt(date, jd_utc) == utc_status::ok && jd_utc < leap_second_table_end()) {
        return ut1_of_utc(jd_utc, dut1);
    }
    return ut_from_tt(date);
}

}  // namespace mars_orbit
